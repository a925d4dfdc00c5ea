// Cards of sediment transport and morphology, and of cohesive sediment.
#include "driver/sediment_cards.hpp"

#include <string>

#include "driver/card_table.hpp"

namespace ktz {
namespace {

// Keyword values are compared on their first 12 characters.
std::string keyword(CardLine& card)
{
    // A card with no text yields an empty word, which matches no keyword; a word longer than 12
    // characters is cut to 12 before comparison, so it matches only if a keyword fits within that
    // prefix.
    return card.next_text().value_or("").substr(0, 12);
}

void read_formulation(CardLine& card, CardContext& x)
{
    const std::string word = keyword(card);
    // An unrecognised word leaves the formulation as it was and raises no error flag.
    if (word == "WATANABE")
        x.s.sed_trans_formulation = FORMULATION_WATANABE;
    else if (word == "LUND_RONA" || word == "LUND-RONA" || word == "EXNER")
        x.s.sed_trans_formulation = FORMULATION_LUND_RONA;
    else if (word == "A-D")
        x.s.sed_trans_formulation = FORMULATION_AD;
    else if (word == "NET")
        choose_net_scheme(x.s, 0.4, false);
    else if (word == "COHES")
        x.s.sed_trans_formulation = FORMULATION_COHES;
}

} // namespace

int concentration_profile_code(std::string_view keyword)
{
    // Comparison is exact and case-sensitive; the 0 result lets the card handler flag an unknown
    // keyword.
    if (keyword == "EXPONENTIAL") return 1;
    if (keyword == "VAN_RIJN") return 2;
    if (keyword == "LUND-RONA" || keyword == "LUND_RONA") return 3;
    return 0;
}

int net_transport_capacity_code(std::string_view text)
{
    if (text == "RELEASE") return 0;
    if (text == "WATANABE") return 2;
    if (text == "VAN_RIJN") return 3;
    if (text == "WU") return 4;
    // Any text not listed, including a misspelling, falls back to 1 without an error.
    return 1;
}

void add_sediment_cards(CardTable& t)
{
    t["CALC_SEDIMENT_TRANSPORT"] = [](CardLine& c, CardContext& x) {
        const std::string word = c.switch_word();
        // Only these two words change the switch; any other word leaves the current value.
        if (word == "ON ") x.s.calc_sediment_transport = true;
        if (word == "OFF") x.s.calc_sediment_transport = false;
    };
    t["SED_TRANS_FORMULATION"] = read_formulation;
    t["SED_TRAN_FORMULATION"] = read_formulation;
    t["CONCENTRATION_PROFILE"] = [](CardLine& c, CardContext& x) {
        const int code = concentration_profile_code(keyword(c));
        // An unknown keyword sets the error flag and keeps the earlier profile.
        if (code == 0)
            x.error_flag = true;
        else
            x.s.concentration_profile = code;
    };
    // This copies the handler stored above, so it must follow that assignment; placed earlier, it
    // would copy an empty function.
    t["TRANSPORT_FORMULA"] = t["CONCENTRATION_PROFILE"];
    t["A_COEFFICIENT_WATANABE"] = [](CardLine& c, CardContext& x) { c.read(x.s.a_coefficient_watanabe); };
    t["THETA_CRITICAL"] = [](CardLine& c, CardContext& x) { c.read(x.s.theta_critical); };
    t["WATER_TEMPERATURE"] = [](CardLine& c, CardContext& x) { c.read(x.s.water_temperature); };
    t["BED_LOAD_SCALE_FACTOR"] = [](CardLine& c, CardContext& x) { c.read(x.s.bed_load_scale_factor); };
    t["SUSP_LOAD_SCALE_FACTOR"] = [](CardLine& c, CardContext& x) { c.read(x.s.susp_load_scale_factor); };
    t["NET_TRANSPORT_CAPACITY"] = [](CardLine& c, CardContext& x) {
        // A card without text keeps the default.
        if (const auto text = c.next_text()) x.s.net_transport_capacity = net_transport_capacity_code(*text);
    };
    t["SEDIMENT_DENSITY"] = [](CardLine& c, CardContext& x) { c.read(x.s.sediment_density); };
    t["WATER_DENSITY"] = [](CardLine& c, CardContext& x) { c.read(x.s.water_density); };
}

} // namespace ktz
