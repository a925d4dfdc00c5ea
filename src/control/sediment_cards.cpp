// Cards of sediment transport and morphology, and of cohesive sediment.
#include "control/sediment_cards.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "control/card_table.hpp"
#include "control/scalar_card.hpp"
#include "model/constants.hpp"
#include "model/text_tools.hpp"

namespace ktz {
namespace {

// Keyword values are compared on their first 12 characters, blanks at the end ignored.
std::string keyword(CardLine& card)
{
    // A missing item gives the empty string, which matches no keyword.
    return keyword_value(card.next_text().value_or(""), 12);
}

// An unknown word leaves the formulation unchanged. LUND_RONA, LUND-RONA and EXNER all select the
// same formulation, and NET passes 0.4 with the flag cleared.
void read_formulation(CardLine& card, CardContext& x)
{
    const std::string word = keyword(card);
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

// A grain size entered in millimetres, held in metres.
bool read_grain_size(CardLine& card, Settings& s)
{
    const auto millimetres = card.next_real();
    // The card gives millimetres and the setting holds metres, so 0.2 becomes 0.0002. The result
    // reports whether a number was read, so callers change their flags only on success.
    if (millimetres) s.sediment_grain_size = *millimetres / 1000.0;
    return millimetres.has_value();
}

// Only the first size class is used: its DIAMETER line (metres) gives the grain size; a second
// class is an error of the control file.
void read_size_class(CardLine& card, CardContext& x)
{
    // The block count lives in the context and is shared across calls. A second block raises the
    // error flag but is still read through to its end, so that its lines are not taken as cards.
    say_not_available(x.rep, "SEDIMENT_SIZE_CLASS_BEGIN");
    say(x.rep, "  Single grain size defined by DIAMETER value");
    ++x.size_class_blocks;
    if (x.size_class_blocks > 1) {
        say(x.rep, "Explicit presently uses only one size class");
        x.error_flag = true;
    }
    // Lines are read one by one until SEDIMENT_SIZE_CLASS_END. Empty lines are skipped, and each
    // other line's name is peeked at before being consumed.
    while (card.next_line()) {
        if (card.at_end()) continue;
        const std::string name = *card.peek_text();
        if (name == "SEDIMENT_SIZE_CLASS_END") return;
        card.next_text();
        // DIAMETER is taken as metres and stored without conversion, and only from the first
        // block. Other names in the block are ignored.
        if (name == "DIAMETER" && x.size_class_blocks == 1) card.read(x.s.sediment_grain_size);
    }
    card.fail("the file ends before SEDIMENT_SIZE_CLASS_END");
}

void read_porosity(CardLine& card, Settings& s)
{
    const auto n = card.next_real();
    if (!n) return;
    // The bed change is divided by the solid fraction 1 - n: a porosity of 1 or more leaves none.
    if (*n < 0.0 || *n >= 1.0) card.fail("the porosity " + std::to_string(*n) + " is not between 0 and 1");
    // What is stored is 1 / (1 - n), not the porosity itself: n = 0.4 gives about 1.667. A
    // porosity of 0 stores 1.
    s.sediment_porosity = 1.0 / (1.0 - *n);
}

void read_output_path(CardLine& card, OutputDatasetCard& dataset)
{
    // The path is applied with set_dataset, keeping the dataset's current file.
    if (const auto path = card.next_text()) set_dataset(dataset, dataset.file, *path);
}

} // namespace

// Returns 1 to 3 for the known profiles and 0 for any other word. The CONCENTRATION_PROFILE reader
// turns 0 into the error flag.
int concentration_profile_code(std::string_view keyword)
{
    if (keyword == "EXPONENTIAL") return 1;
    if (keyword == "VAN_RIJN") return 2;
    if (keyword == "LUND-RONA" || keyword == "LUND_RONA") return 3;
    return 0;
}

int net_transport_capacity_code(std::string_view text)
{
    // RELEASE is recognised by its first 8 characters (the word and a blank); the others whole,
    // blanks at the end ignored.
    if (pad_right(text.substr(0, 8), 8) == "RELEASE ") return 0;
    const std::string word = keyword_value(text, 75);
    if (word == "WATANABE") return 2;
    if (word == "VAN_RIJN") return 3;
    if (word == "WU") return 4;
    return 1;
}

int net_scheme_code(std::string_view word, bool centred_allowed)
{
    // An unknown word gives 1. CEN gives 3 only when centred schemes are allowed, and 1 otherwise.
    if (word == "HLP") return 2;
    if (word == "OFF") return 0;
    if (centred_allowed && word == "CEN") return 3;
    return 1;
}

void set_adaptation_coeff_suspended(Settings& s, double value)
{
    s.adaptation_coeff_suspended = value;
    // Method 1 when the value is within 0.1 of 1: both 0.95 and 1.05 give 1, while 0.5 gives 2.
    s.adaptation_method_suspended = std::fabs(value - 1.0) < 0.1 ? 1 : 2;
}

void set_adaptation_length_bed(Settings& s, double value)
{
    s.adaptation_length_bed = value;
    // Zero and positive lengths give method 1, negative ones method 2.
    s.adaptation_method_bed = value >= 0.0 ? 1 : 2;
}

void set_adaptation_length_total(Settings& s, double value)
{
    s.adaptation_length_total = value;
    // A positive length gives 0, and a value within 0.1 of -1 gives 1. Zero and any other negative
    // give 2: for example, -1.05 gives 1 and -3 gives 2.
    s.adaptation_method_total = value > 0.0 ? 0 : std::fabs(value + 1.0) < 0.1 ? 1 : 2;
}

double repose_tangent(double degrees)
{
    // Degrees to the tangent of the angle, using the program's pi.
    return std::tan(degrees * pi / 180.0);
}

void add_sediment_cards(CardTable& t)
{
    // --- Transport and its formulation ---
    t["CALC_SEDIMENT_TRANSPORT"] = [](CardLine& c, CardContext& x) {
        const std::string word = c.switch_word();
        // Any word other than ON or OFF leaves the switch unchanged.
        if (word == "ON ") x.s.calc_sediment_transport = true;
        if (word == "OFF") x.s.calc_sediment_transport = false;
    };
    t["SED_TRANS_FORMULATION"] = read_formulation;
    t["SED_TRAN_FORMULATION"] = read_formulation;
    t["NETOVERRIDE"] = [](CardLine& c, CardContext& x) {
        if (c.switch_word() == "ON ") choose_net_scheme(x.s, 0.4, true);
    };
    t["CONCENTRATION_PROFILE"] = [](CardLine& c, CardContext& x) {
        const int code = concentration_profile_code(keyword(c));
        // An unknown profile raises the error flag and keeps the previous profile.
        if (code == 0)
            x.error_flag = true;
        else
            x.s.concentration_profile = code;
    };
    // TRANSPORT_FORMULA uses the same reader as CONCENTRATION_PROFILE.
    t["TRANSPORT_FORMULA"] = t["CONCENTRATION_PROFILE"];

    // --- Intervals and the start of the morphology ---
    t["SED_TRAN_CALC_TIMESTEP"] = [](CardLine& c, CardContext& x) { c.read(x.s.sed_tran_calc_interval); };
    t["SED_TRAN_CALC_INTERVAL"] = [](CardLine& c, CardContext& x) {
        // The salinity interval follows the transport interval only when a value is read. A later
        // SALINITY_CALC_INTERVAL card can still change it.
        if (c.read(x.s.sed_tran_calc_interval)) x.s.salinity_calc_interval = x.s.sed_tran_calc_interval;
    };
    t["SED_TRAN_MORPH_UPDATE"] = [](CardLine& c, CardContext& x) {
        // The card gives hours and the setting holds seconds, so 0.5 becomes 1800.
        // MORPH_UPDATE_INTERVAL stores its value as given.
        if (const auto hours = c.next_real()) x.s.morph_update_interval = *hours * 3600.0;
    };
    t["MORPH_UPDATE_INTERVAL"] = [](CardLine& c, CardContext& x) { c.read(x.s.morph_update_interval); };
    // ON: morphology from the start, during the ramp; OFF: from the end of the ramp, as the final
    // DURATION_RAMP gives it (resolved with the derived switches). Of this card and
    // MORPH_START_TIME the later one read decides.
    t["CALC_MORPH_DURING_RAMP"] = [](CardLine& c, CardContext& x) {
        // Only the first two letters are compared, so OFF is recognised as "OF".
        const std::string word = c.switch_word().substr(0, 2);
        if (word == "ON") x.s.calc_morph_during_ramp = 1;
        if (word == "OF") x.s.calc_morph_during_ramp = 0;
    };
    t["MORPH_START_TIME"] = [](CardLine& c, CardContext& x) {
        if (const auto hours = scalar_card(c, "days", "hours")) {
            // A negative start is raised to 0. The value -1 records that the start time, not the
            // ramp switch, decides.
            x.s.morph_start_time = std::max(0.0, double(*hours));
            x.s.calc_morph_during_ramp = -1;
        }
    };

    // --- Grain size ---
    t["SEDIMENT_GRAIN_SIZE"] = [](CardLine& c, CardContext& x) {
        // Only this card sets grain_size_set. CONSTANT_GRAIN_SIZE and TRANSPORT_GRAIN_SIZE clear
        // it and turn variable grain size off, and D50_DATASET turns variable grain size back on.
        if (read_grain_size(c, x.s)) x.s.grain_size_set = true;
    };
    t["CONSTANT_GRAIN_SIZE"] = [](CardLine& c, CardContext& x) {
        if (!read_grain_size(c, x.s)) return;
        x.s.grain_size_set = false;
        x.s.variable_grain_size = false;
    };
    t["TRANSPORT_GRAIN_SIZE"] = [](CardLine& c, CardContext& x) {
        if (!read_grain_size(c, x.s)) return;
        x.s.grain_size_set = false;
        x.s.variable_grain_size = false;
        say(x.rep, "Using variable bed D50 and constant transport grain size");
    };
    t["D50_DATASET"] = [](CardLine& c, CardContext& x) {
        if (c.read(x.s.d50_dataset)) x.s.variable_grain_size = true;
    };
    t["SEDIMENT_SIZE_CLASS_BEGIN"] = read_size_class;

    // --- Sediment and bed properties ---
    t["SEDIMENT_DENSITY"] = [](CardLine& c, CardContext& x) { c.read(x.s.sediment_density); };
    t["WATER_DENSITY"] = [](CardLine& c, CardContext& x) { c.read(x.s.water_density); };
    t["SLOPE_COEFFICIENT"] = [](CardLine& c, CardContext& x) { c.read(x.s.slope_coefficient); };
    t["BEDSLOPE_COEFFICIENT"] = t["SLOPE_COEFFICIENT"];
    t["SEDIMENT_POROSITY"] = [](CardLine& c, CardContext& x) { read_porosity(c, x.s); };
    t["A_COEFFICIENT_WATANABE"] = [](CardLine& c, CardContext& x) { c.read(x.s.a_coefficient_watanabe); };
    t["THETA_CRITICAL"] = [](CardLine& c, CardContext& x) { c.read(x.s.theta_critical); };
    t["WATER_TEMPERATURE"] = [](CardLine& c, CardContext& x) { c.read(x.s.water_temperature); };
    t["RIPPLE_CALCULATIONS"] = [](CardLine& c, CardContext& x) {
        const std::string word = c.switch_word();
        if (word == "ON ") x.s.ripple_calculations = 1;
        if (word == "OFF") x.s.ripple_calculations = 0;
    };
    t["BED_LOAD_SCALE_FACTOR"] = [](CardLine& c, CardContext& x) { c.read(x.s.bed_load_scale_factor); };
    t["SUSP_LOAD_SCALE_FACTOR"] = [](CardLine& c, CardContext& x) { c.read(x.s.susp_load_scale_factor); };
    t["MORPH_ACCEL_FACTOR"] = [](CardLine& c, CardContext& x) { c.read(x.s.morph_accel_factor); };
    t["SED_DIFFMAX"] = [](CardLine& c, CardContext& x) { c.read(x.s.sed_diffmax); };
    t["HARDBOTTOM_DATASET"] = [](CardLine& c, CardContext& x) {
        c.next_text(); // the file item: the dataset is read from the grid file
        c.read(x.s.hardbottom_dataset);
    };
    t["USE_AVALANCHING"] = [](CardLine& c, CardContext& x) {
        // Only OFF has an effect; avalanching is never switched on here.
        if (c.switch_word() == "OFF") x.s.use_avalanching = false;
    };
    t["REPOSE_ANGLE"] = [](CardLine& c, CardContext& x) {
        if (const auto degrees = c.next_real()) x.s.repose_angle = repose_tangent(*degrees);
    };

    // --- Non-equilibrium scheme ---
    t["ADAPTATION_COEFF_SUSPENDED"] = [](CardLine& c, CardContext& x) {
        // A card without a number leaves both the value and its derived method unchanged.
        if (const auto v = c.next_real()) set_adaptation_coeff_suspended(x.s, *v);
    };
    t["ADAPTATION_LENGTH_BED"] = [](CardLine& c, CardContext& x) {
        if (const auto v = c.next_real()) set_adaptation_length_bed(x.s, *v);
    };
    t["ADAPTATION_LENGTH_TOTAL"] = [](CardLine& c, CardContext& x) {
        if (const auto v = c.next_real()) set_adaptation_length_total(x.s, *v);
    };
    t["SEDIMENT_FALL_VELOCITY"] = [](CardLine& c, CardContext& x) { c.read(x.s.sediment_fall_velocity); };
    t["NET_ADVECTION_SCHEME"] = [](CardLine& c, CardContext& x) {
        // Centred schemes are not allowed for advection, so CEN gives 1 here.
        x.s.net_advection_scheme = net_scheme_code(c.switch_word(), false);
    };
    t["NET_BEDSLOPE_SCHEME"] = [](CardLine& c, CardContext& x) {
        x.s.net_bedslope_scheme = net_scheme_code(c.switch_word(), true);
    };
    t["NET_DIFFUSION_SCHEME"] = [](CardLine& c, CardContext& x) {
        // Only OFF gives 0; any other word, including a missing one, gives 1.
        x.s.net_diffusion_scheme = c.switch_word() == "OFF" ? 0 : 1;
    };
    t["NET_AVALANCHING_METHOD"] = [](CardLine& c, CardContext& x) { c.read(x.s.net_avalanching_method); };
    t["NET_TRANSPORT_CAPACITY"] = [](CardLine& c, CardContext& x) {
        if (const auto text = c.next_text()) x.s.net_transport_capacity = net_transport_capacity_code(*text);
    };
    t["NET_INFLOW_BC_CONC"] = [](CardLine& c, CardContext& x) {
        // EQUILIBRIUM gives 1. Any other word, or a missing one, gives 0.
        x.s.net_inflow_bc_conc = keyword_value(c.next_text().value_or(""), 75) == "EQUILIBRIUM" ? 1 : 0;
    };
    t["NET_LOADING_FACTOR"] = [](CardLine& c, CardContext& x) { c.read(x.s.net_loading_factor); };
    t["HIDING_EXPOSURE_COEFFICIENT"] = [](CardLine& c, CardContext& x) {
        c.read(x.s.hiding_exposure_coefficient);
    };

    // --- Components of other schemes, stored only ---
    t["ONSHORE_SED_TRANS_SF"] = [](CardLine& c, CardContext& x) { c.read(x.s.onshore_sed_trans_sf); };
    t["OFFSHORE_SED_TRANS_SF"] = [](CardLine& c, CardContext& x) { c.read(x.s.offshore_sed_trans_sf); };
    t["ROLLER_SED_TRANS_SF"] = [](CardLine& c, CardContext& x) { c.read(x.s.roller_sed_trans_sf); };
    t["UNDERTOW_SED_TRANS_SF"] = [](CardLine& c, CardContext& x) { c.read(x.s.undertow_sed_trans_sf); };
    t["WAVE_ASYM_SED_TRANS_SF"] = [](CardLine& c, CardContext& x) { c.read(x.s.wave_asym_sed_trans_sf); };
    t["SURFZONE"] = [](CardLine& c, CardContext& x) {
        const std::string word = c.switch_word();
        if (word == "ON ") {
            x.s.surfzone = true;
            // The message is printed only for ON.
            say(x.rep, "Surf Zone Calcs are implemented");
        }
        if (word == "OFF") x.s.surfzone = false;
    };
    t["SURFZONE_SLOPE"] = [](CardLine& c, CardContext& x) {
        if (c.read(x.s.surfzone_slope)) say(x.rep, "Critical Slope implemented in Surf Zone calcs");
    };
    t["RNST"] = [](CardLine& c, CardContext& x) {
        c.read(x.s.rnst);
        // The reduced transport function is switched on and announced even when no number is read.
        x.s.rnst_on = true;
        say(x.rep, "near shore reduced transport function used");
    };

    // --- Outputs of the transport ---
    t["GLBL_CONCENTRATION_OUTPUT"] = [](CardLine& c, CardContext& x) {
        read_output_path(c, x.s.glbl_concentration_output);
    };
    t["GLBL_CONC_CAPAC_OUTPUT"] = [](CardLine& c, CardContext& x) {
        read_output_path(c, x.s.glbl_conc_capac_output);
    };
    t["USE_FRIC_AMUT_FILES"] = [](CardLine& c, CardContext& x) {
        if (c.switch_word() == "ON ") x.s.use_fric_amut_files = true;
    };

    // --- Cohesive sediment ---
    t["COHESIVE_E"] = [](CardLine& c, CardContext& x) {
        c.read(x.s.cohesive_e);
        // The card also forces the cohesive formulation, replacing one chosen earlier. A
        // formulation card read later can change it again.
        x.s.sed_trans_formulation = FORMULATION_COHES;
    };
    t["COHESIVE_TCRIT_EROSION"] = [](CardLine& c, CardContext& x) { c.read(x.s.cohesive_tcrit_erosion); };
    t["COHESIVE_TCRIT_DEPOSITION"] = [](CardLine& c, CardContext& x) {
        c.read(x.s.cohesive_tcrit_deposition);
    };
    t["COHESIVE_WS_MAX"] = [](CardLine& c, CardContext& x) { c.read(x.s.cohesive_ws_max); };
    t["COHESIVE_CONC_MAX"] = [](CardLine& c, CardContext& x) { c.read(x.s.cohesive_conc_max); };
    t["COHESIVE_CONC_PEAK"] = [](CardLine& c, CardContext& x) { c.read(x.s.cohesive_conc_peak); };
    t["GLBL_COHES_CONC_OUTPUT"] = [](CardLine& c, CardContext& x) {
        read_output_path(c, x.s.glbl_cohes_conc_output);
    };
    t["GLBL_COHES_TBMAX_OUTPUT"] = [](CardLine& c, CardContext& x) {
        read_output_path(c, x.s.glbl_cohes_tbmax_output);
    };
    t["COHES_FLOW_BC_INPUT"] = [](CardLine& c, CardContext& x) {
        // Taken from the control file's folder here: the cohesive card file, read after the
        // control file's names are resolved, sets it too.
        if (!c.read(x.s.cohes_flow_bc_input)) return;
        x.s.cohes_flow_bc_input = in_control_dir(x.s, x.s.cohes_flow_bc_input);
        // The boundary input is switched on only when a name was read.
        x.s.cohes_flow_bc = true;
    };
}

} // namespace ktz
