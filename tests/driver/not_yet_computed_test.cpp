// The processes whose cards are read but not computed yet: a run whose cards ask for one is told
// so, naming the card; a run that asks for none hears nothing.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "driver/not_yet_computed.hpp"

namespace ktz {
namespace {

// The cards named in the WARNING lines, in order.
std::vector<std::string> warned_cards(const std::string& text)
{
    std::vector<std::string> cards;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const std::string prefix = " WARNING: ";
        // rfind at position 0 tests that the line starts with the prefix; a line that does not
        // still gets a card pushed, so the case fails on both the line and the list.
        EXPECT_EQ(line.rfind(prefix, 0), 0u) << line;
        EXPECT_NE(line.find(" is not part of this version; the card has no effect on it"), std::string::npos)
            << line;
        // The card is the text between the prefix and the first ": " after it.
        cards.push_back(line.substr(prefix.size(), line.find(": ", prefix.size()) - prefix.size()));
    }
    return cards;
}

TEST(NotYetComputed, EveryCardThatAsksForAMissingProcessIsNamed)
{
    const struct {
        const char* what;
        // Sets only the fields a case needs on a default Settings.
        std::function<void(Settings&)> cards;
        std::vector<std::string> warned;
    } cases[] = {
        {"hydrodynamics only", [](Settings&) {}, {}},
        {"a formulation without sediment transport",
         [](Settings& s) { s.sed_trans_formulation = FORMULATION_WATANABE; }, {}},
        // Watanabe transport moves the bed, with avalanching and a hard bottom.
        {"Watanabe transport on a hard bottom",
         [](Settings& s) {
             s.calc_sediment_transport = true;
             s.sed_trans_formulation = FORMULATION_WATANABE;
             s.hardbottom_dataset = "Grid/Datasets/Hard";
         },
         {}},
        {"Lund-RONA transport", [](Settings& s) {
             s.calc_sediment_transport = true;
             s.sed_trans_formulation = FORMULATION_LUND_RONA;
         },
         {}},
        {"advection-diffusion transport", [](Settings& s) {
             s.calc_sediment_transport = true;
             s.sed_trans_formulation = FORMULATION_AD;
         },
         {}},
        {"non-equilibrium transport on a hard bottom, no avalanching",
         [](Settings& s) {
             s.calc_sediment_transport = true;
             s.sed_trans_formulation = FORMULATION_NET;
             s.use_avalanching = false;
             s.hardbottom_dataset = "Grid/Datasets/Hard";
         },
         {}},
        {"salinity and rainfall, which are computed",
         [](Settings& s) {
             s.calc_salinity = true;
             s.rainfall_on = true;
         },
         {}},
        {"wind, pressure and waves",
         [](Settings& s) {
             s.wind_curve_file = "wind.h5";
             s.oceanweather_wind_file = "storm.win";
             s.pressure_field = true;
             s.waves_on = true;
             s.rad_stress_on = true;
         },
         {}}, // computed: no warning
        {"structures, statistics and steering: only the culverts carry no water",
         [](Settings& s) {
             // Of the four, only the culverts give a warning, named by their card STRUCT_CUL.
             s.rubble_mounds_on = true;
             s.culverts_on = true;
             s.global_statistics = true;
             s.steering = true;
         },
         {"STRUCT_CUL"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh Settings per case, so no switch from an earlier case leaks into the next.
        Settings s;
        c.cards(s);
        Reporter rep = Reporter::capturing();
        warn_not_yet_computed(s, rep);
        EXPECT_EQ(warned_cards(rep.console_text()), c.warned) << rep.console_text();
        // Every warning goes to the diagnostic file exactly as to the console, and an empty list
        // leaves both empty.
        EXPECT_EQ(rep.diag_text(), rep.console_text());
    }
}

} // namespace
} // namespace ktz
