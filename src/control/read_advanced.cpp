// The advanced-options file: switches and coefficients users rarely change, in a card file beside
// the control file. Its values override the control file's and are checked with them. Cards that
// change what the run does announce themselves on the console.
#include <string>

#include "control/control_file.hpp"
#include "control/sediment_cards.hpp"
#include "model/text_tools.hpp"

namespace ktz {
namespace {

// Cards that read and store exactly as in the control file.
constexpr const char* kSameAsControlFile[] = {
    "VEGETATION_STEM_DENSITY",
    "VEGETATION_DIAMETER",
    "VEGETATION_HEIGHT",
    "GLBL_CONCENTRATION_OUTPUT",
    "GLBL_CONC_CAPAC_OUTPUT",
    "ADAPTATION_COEFF_SUSPENDED",
    "ADAPTATION_LENGTH_BED",
    "ADAPTATION_LENGTH_TOTAL",
    "EDDY_VISCOSITY_CONSTANT",
    "EDDY_VISCOSITY_BOTTOM",
    "EDDY_VISCOSITY_WAVE",
    "EDDY_VISCOSITY_BREAKING",
    "EDDY_VISCOSITY_HORIZ",
    "EDDY_VISCOSITY_HORIZONTAL",
    "NET_ADVECTION_SCHEME",
    "NET_BEDSLOPE_SCHEME",
    "NET_DIFFUSION_SCHEME",
    "SEDIMENT_FALL_VELOCITY",
    "NET_AVALANCHING_METHOD",
    "NET_TRANSPORT_CAPACITY",
    "COHESIVE_E",
    "COHESIVE_TCRIT_EROSION",
    "COHESIVE_TCRIT_DEPOSITION",
    "COHESIVE_WS_MAX",
    "COHESIVE_CONC_MAX",
    "COHESIVE_CONC_PEAK",
    "GLBL_COHES_CONC_OUTPUT",
    "GLBL_COHES_TBMAX_OUTPUT",
    "COHES_FLOW_BC_INPUT",
    "CALC_SALINITY",
    "SALINITY_IC",
    "SALINITY_CALC_INTERVAL",
    "GLBL_SALT_CONC_OUTPUT",
    "SAL_OUT_TIMES_LIST",
    "OPENMP_THREADS",
    "NUM_THREADS",
    "NONCONFORMING_GRID",
    "SED_TRAN_CALC_INTERVAL",
    "MORPH_UPDATE_INTERVAL",
    "SEDIMENT_DENSITY",
    "WATER_DENSITY",
    "SLOPE_COEFFICIENT",
    "SEDIMENT_POROSITY",
    "WATER_TEMPERATURE",
    "BED_LOAD_SCALE_FACTOR",
    "SUSP_LOAD_SCALE_FACTOR",
    "MORPH_ACCEL_FACTOR",
};

// "ADVANCED OPTIONS FILE WILL BE USED" before the first line an advanced card writes.
void notice(CardContext& x)
{
    // The flag lives in the shared CardContext, so the header line is written before the first
    // announced card and not again. read_advanced clears the flag before each reading of the file.
    if (!x.advanced_notice) say(x.rep, "ADVANCED OPTIONS FILE WILL BE USED");
    x.advanced_notice = true;
}

// Every console line of an advanced card goes through here so that the header comes first. Cards
// that change a setting silently, such as INCLUDE_VEGETATION, NETOVERRIDE and
// SED_TRAN_FORMULATION, never call it, and so never cause the header to appear.
void announce(CardContext& x, const std::string& line)
{
    notice(x);
    say(x.rep, line);
}

} // namespace

// Builds a new table on each call. The listed cards share the control file's readers unchanged.
// The cards defined below replace or add readers, and several of them carry the same names as
// control-file cards but also print a console line. Any name not in the table is left to
// read_cards to report with the warning prefix that read_advanced passes.
CardTable advanced_file_cards()
{
    // at() throws std::out_of_range for a name the control-file table lacks, so every entry of
    // kSameAsControlFile has to exist in control_file_cards().
    const CardTable control = control_file_cards();
    CardTable t;
    for (const char* card : kSameAsControlFile)
        t[card] = control.at(card);

    t["USE_AVALANCHING"] = [](CardLine& c, CardContext& x) {
        // Only OFF has an effect. Any other word leaves avalanching as it was and prints nothing.
        if (c.switch_word() != "OFF") return;
        x.s.use_avalanching = false;
        announce(x, "-- AVALANCHING IS \"OFF\"");
    };
    t["REPOSE_ANGLE"] = [](CardLine& c, CardContext& x) {
        // The card gives degrees and the setting holds their tangent, so 45 degrees is stored as
        // 1.0. Without a number the old value stays, and the line is announced with that old
        // value.
        if (const auto degrees = c.next_real()) x.s.repose_angle = repose_tangent(*degrees);
        announce(x, "-- REPOSE ANGLE SET TO \"" + plain_number(x.s.repose_angle));
    };
    t["USE_FRIC_AMUT_FILES"] = [](CardLine& c, CardContext& x) {
        // Switch words are compared as three characters, so ON is matched with its trailing blank.
        // Any other word returns before the announcement.
        if (c.switch_word() != "ON ") return;
        x.s.use_fric_amut_files = true;
        announce(x, "-- FRICTION OUTPUT IS \"ON\"");
    };
    // No item is read: the card's presence alone sets the switch.
    t["KTZ_DEVELOPER"] = [](CardLine&, CardContext& x) {
        x.s.ktz_developer = true;
        announce(x, "-- DEVLOPER ACCESS IS GRANTED");
    };
    // Announced whatever the word: the line shows the word that was read.
    t["USE_WAVE_BULK_FILES"] = [](CardLine& c, CardContext& x) {
        const std::string word = c.switch_word();
        // Only OFF changes the switch. The END_PARAMETERS reader in the run cards then sets the
        // wave file to NONE when the switch is off at the time that card is met.
        if (word == "OFF") x.s.use_wave_bulk_files = false;
        announce(x, "-- WAVE BULK FILES WILL NOT BE USED\"" + word + "\"");
    };
    t["WRITE_PREVIOUS_FORMAT"] = [](CardLine&, CardContext& x) {
        x.s.write_previous_format = true;
        announce(x, "-- ASCII OUTPUT OF SOME DATA WILL BE GENERATED");
    };
    t["WRITE_RAM_OUTPUT"] = [](CardLine&, CardContext& x) {
        // RAM output also turns on the previous-format output and sets the output mode to 2,
        // whatever those were before.
        x.s.write_ram_output = true;
        x.s.write_previous_format = true;
        x.s.output_mode = 2;
        announce(x, "-- RAM OUTPUT WILL BE GENERATED");
    };
    t["OUTPUT_WAVEINFO"] = [](CardLine& c, CardContext& x) {
        // Only YES sets the switch, yet the line is announced for any word, including a missing
        // one.
        if (c.switch_word() == "YES") x.s.output_waveinfo = true;
        announce(x, "-- WAVE DATASET INFORMATION WILL BE GENERATED");
    };
    t["WIND_DRAG_COEFFICIENT"] = [](CardLine& c, CardContext& x) {
        // The announced value is whatever the setting holds after the read.
        c.read(x.s.wind_drag_coefficient);
        announce(x, "-- WIND DRAG COEFFICIENT SET TO " + plain_number(x.s.wind_drag_coefficient));
    };
    t["INCLUDE_VEGETATION"] = [](CardLine& c, CardContext& x) {
        // Only sets the switch, never clears it, and prints nothing.
        if (c.switch_word() == "ON ") x.s.include_vegetation = true;
    };
    t["NETOVERRIDE"] = [](CardLine& c, CardContext& x) {
        if (c.switch_word() != "ON ") return;
        // Chooses the NET scheme with 0.4 and the flag set, then fixes the wave and breaking eddy
        // viscosities. This replaces values from EDDY_VISCOSITY_WAVE or EDDY_VISCOSITY_BREAKING
        // cards read before it, while those cards read after it still win.
        choose_net_scheme(x.s, 0.4, true);
        x.s.eddy_viscosity_wave = 0.5;
        x.s.eddy_viscosity_breaking = 2.5;
    };
    // Here the NET choice also switches sediment transport on, with a larger horizontal viscosity.
    t["SED_TRAN_FORMULATION"] = [](CardLine& c, CardContext& x) {
        // A missing item gives the empty string, which matches no keyword and leaves the
        // formulation unchanged. Unlike the control-file reader, LUND-RONA and EXNER are not
        // accepted here, and NET passes 0.6 with the flag set.
        const std::string word = keyword_value(c.next_text().value_or(""), 12);
        if (word == "WATANABE")
            x.s.sed_trans_formulation = FORMULATION_WATANABE;
        else if (word == "LUND_RONA")
            x.s.sed_trans_formulation = FORMULATION_LUND_RONA;
        else if (word == "A-D")
            x.s.sed_trans_formulation = FORMULATION_AD;
        else if (word == "COHES")
            x.s.sed_trans_formulation = FORMULATION_COHES;
        else if (word == "NET")
            choose_net_scheme(x.s, 0.6, true);
    };
    t["WRITE_SCATTER_SOLUTION"] = [](CardLine& c, CardContext& x) {
        // The first item names the scatter file. An optional second item builds the dataset path,
        // so a name " run1 " gives "2DScatterModule/run1/Datasets". Output is switched on even
        // when neither item is read.
        c.read(x.s.scatter_file);
        std::string name;
        if (c.read(name)) x.s.scatter_path = "2DScatterModule/" + trim(name) + "/Datasets";
        x.s.write_scatter_solution = true;
        announce(x, "-- SOLUTION WILL ALSO BE WRITTEN AS ASCII IN SCATTER FORMAT");
    };
    // The card's presence sets the switch to false; no item is read.
    t["VECTOR_OUTPUT_AT_CENTERS"] = [](CardLine&, CardContext& x) { x.s.vector_output_at_centers = false; };
    return t;
}


// Clears the notice flag so that this file prints its own header line, then reads every card
// through a freshly built table and ends with a blank console line.
void read_advanced(const std::string& path, CardContext& x)
{
    x.advanced_notice = false;
    read_cards(read_card_file(path, "advanced-options file"), 0, advanced_file_cards(), x,
               "WARNING: ADVANCED CARD NOT FOUND - ");
    x.rep.console("");
}

} // namespace ktz
