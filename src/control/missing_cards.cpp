/*
 * Checks that the cards needed by the chosen sediment transport formulation were given, counting a
 * value of exactly -1.0 as a missing card. Each missing card is reported, and the function returns
 * whether any was missing. The cohesive formulation needs none of these cards, and an unrecognised
 * formulation is itself reported as a missing card.
 */
#include <string>

#include "control/control_file.hpp"

namespace ktz {

bool report_missing_sediment_cards(const Settings& s, Reporter& rep)
{
    bool missing = false;
    // The non-equilibrium scheme also records its findings in the diagnostic file.
    const auto report = [&](const std::string& line, bool to_diag) {
        say(rep, line);
        if (to_diag) rep.diag(" " + line);
        // Any report, including the one for a wrong formulation, makes the result true.
        missing = true;
    };
    const auto check = [&](double value, const char* card, bool to_diag = false) {
        if (value == -1.0) report(std::string("ERROR: MISSING CARD - ") + card, to_diag);
    };
    const auto check_lund_rona_cards = [&] {
        check(s.water_temperature, "WATER_TEMPERATURE");
        check(s.bed_load_scale_factor, "BED_LOAD_SCALE_FACTOR");
        check(s.susp_load_scale_factor, "SUSP_LOAD_SCALE_FACTOR");
    };

    switch (s.sed_trans_formulation) {
    case FORMULATION_WATANABE:
        check(s.a_coefficient_watanabe, "A_COEFFICIENT_WATANABE");
        check(s.theta_critical, "THETA_CRITICAL");
        break;
    case FORMULATION_LUND_RONA:
        check_lund_rona_cards();
        break;
    case FORMULATION_AD:
        check(s.concentration_profile, "CONCENTRATION_PROFILE");
        // The advection-diffusion formulation needs the concentration profile plus the three cards
        // of the Lund-Rona formulation.
        check_lund_rona_cards();
        break;
    case FORMULATION_NET:
        check(s.bed_load_scale_factor, "BED_LOAD_SCALE_FACTOR", true);
        check(s.susp_load_scale_factor, "SUSP_LOAD_SCALE_FACTOR", true);
        // Under the net formulation, the Watanabe coefficient is required only when the transport
        // capacity option is 2.
        if (s.net_transport_capacity == 2) check(s.a_coefficient_watanabe, "A_COEFFICIENT_WATANABE", true);
        break;
    case FORMULATION_COHES:
        break;
    default:
        report("ERROR: WRONG OR MISSING CARD - SED_TRANS_FORMULATION", false);
    }
    return missing;
}

} // namespace ktz
