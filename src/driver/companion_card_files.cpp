// The companion card files of the control file: salinity and cohesive sediment.
#include <string>

#include "driver/control_file.hpp"
#include "driver/fatal_error.hpp"
#include "driver/text_tools.hpp"

namespace ktz {
namespace {

// Cards of the salinity file; each handler writes into the settings the CardContext carries. The
// two boundary-condition cards set their switch whether or not the read succeeds, while
// SALINITY_IC reports itself only when its value was read.
CardTable salinity_file_cards()
{
    CardTable t;
    t["SALINITY_IC"] = [](CardLine& c, CardContext& x) {
        if (c.read(x.s.salinity_ic)) say(x.rep, "Salt IC = " + plain_number(x.s.salinity_ic));
    };
    // An output card with no text after it leaves the dataset as it was.
    t["GLOBAL_SALT_CONC_OUTPUT"] = [](CardLine& c, CardContext& x) {
        if (const auto path = c.next_text())
            set_dataset(x.s.glbl_salt_conc_output, x.s.glbl_salt_conc_output.file, *path);
    };
    t["SALT_FLOW_BC_INPUT"] = [](CardLine& c, CardContext& x) {
        c.read(x.s.salt_flow_bc_input);
        x.s.salt_flow_bc = true;
    };
    t["SALT_WSE_BC_INPUT"] = [](CardLine& c, CardContext& x) {
        c.read(x.s.salt_wse_bc_input);
        x.s.salt_wse_bc = true;
    };
    t["SALT_TIMESTEP"] = [](CardLine& c, CardContext& x) { c.read(x.s.salt_timestep); };
    return t;
}

// Cards of the cohesive file. END_PARAMETERS has a handler that does nothing, so the table knows
// that card without acting on it.
CardTable cohesive_file_cards()
{
    CardTable t;
    t["COHESIVE_E"] = [](CardLine& c, CardContext& x) { c.read(x.s.cohesive_e); };
    t["COHESIVE_TCRIT_EROSION"] = [](CardLine& c, CardContext& x) { c.read(x.s.cohesive_tcrit_erosion); };
    t["COHESIVE_TCRIT_DEPOSITION"] = [](CardLine& c, CardContext& x) {
        c.read(x.s.cohesive_tcrit_deposition);
    };
    t["COHESIVE_WS_MAX"] = [](CardLine& c, CardContext& x) { c.read(x.s.cohesive_ws_max); };
    t["COHESIVE_CONC_MAX"] = [](CardLine& c, CardContext& x) { c.read(x.s.cohesive_conc_max); };
    t["COHESIVE_CONC_PEAK"] = [](CardLine& c, CardContext& x) { c.read(x.s.cohesive_conc_peak); };
    t["GLOBAL_COHES_CONC_OUTPUT"] = [](CardLine& c, CardContext& x) {
        if (const auto path = c.next_text())
            set_dataset(x.s.glbl_cohes_conc_output, x.s.glbl_cohes_conc_output.file, *path);
    };
    t["GLOBAL_COHES_TBMAX_OUTPUT"] = [](CardLine& c, CardContext& x) {
        if (const auto path = c.next_text())
            set_dataset(x.s.glbl_cohes_tbmax_output, x.s.glbl_cohes_tbmax_output.file, *path);
    };
    t["COHES_FLOW_BC_INPUT"] = [](CardLine& c, CardContext& x) {
        c.read(x.s.cohes_flow_bc_input);
        x.s.cohes_flow_bc = true;
    };
    t["END_PARAMETERS"] = [](CardLine&, CardContext&) {};
    return t;
}

} // namespace

// Salinity is switched on and the initial concentration set to 32 before the cards are read, so a
// SALINITY_IC card in the file overrides that default. With no such card the run starts at 32.
void read_salinity_card_file(const std::string& path, CardContext& x)
{
    x.s.calc_salinity = true;
    x.s.salinity_ic = 32.0f;
    read_cards(read_card_file(path, "salinity card file"), 0, salinity_file_cards(), x,
               " WARNING: UNRECOGNIZED CARD: ");
}

void read_cohesive_card_file(Settings& s, Reporter& rep)
{
    // The file is looked for in the control file's folder. When it is absent the function returns
    // before touching any setting, so the formulation and cohesive parameters keep whatever they
    // held before.
    const std::string path = in_control_dir(s, "cohesive_transport.ktcards");
    if (!file_exists(path)) return;

    // Without sediment transport the formulation is set to none, yet the file is still read and
    // its checks still stop the run on bad values.
    if (!s.calc_sediment_transport) {
        rep.diag(" sedtrans is not activated but cohesive cards available");
        rep.diag(" cohesive transport will not be simulated");
        s.sed_trans_formulation = FORMULATION_NONE;
    } else {
        s.sed_trans_formulation = FORMULATION_COHES;
    }
    // These defaults are in the units of the card file; a card read below replaces its value
    // before the conversions.
    s.cohesive_e = 1.0f;
    s.cohesive_tcrit_erosion = 1.2f;
    s.cohesive_tcrit_deposition = 0.8f;
    s.cohesive_ws_max = 1.0f;
    s.cohesive_conc_max = 1000000.0f;
    s.cohesive_conc_peak = 300.0f;

    CardContext x{s, rep};
    read_cards(read_card_file(path, "cohesive card file"), 0, cohesive_file_cards(), x,
               " WARNING: UNRECOGNIZED CARD: ");

    // This test runs before the conversions, so both concentrations are compared as given in the
    // file.
    if (s.cohesive_conc_peak > s.cohesive_conc_max)
        throw FatalError(kSeeDiag, " COHESIVE ERROR: c_peak cannot be greater than c_max", false);

    // The transport works with the erosion rate per second, concentrations as volume fractions
    // of solids (the peak taken off the maximum) and fall velocities in m/s.
    const float solids = static_cast<float>(1000.0 * s.sediment_density);
    // Example with a sediment_density of 2.65: solids is 2650, a peak of 300 becomes about 0.1132,
    // and a maximum of 1000000 becomes about 377.36 - 0.1132 = 377.25. The peak must be converted
    // first because the maximum subtracts the converted peak.
    s.cohesive_e = s.cohesive_e / 3.6e6f;
    s.cohesive_conc_peak = s.cohesive_conc_peak / solids;
    s.cohesive_conc_max = s.cohesive_conc_max / solids - s.cohesive_conc_peak;
    s.cohesive_ws_max = s.cohesive_ws_max / 1000.0f;

    // The critical stresses are not converted, so this test gives the same answer here as it would
    // before the conversions.
    if (s.cohesive_tcrit_deposition > s.cohesive_tcrit_erosion) {
        throw FatalError(kSeeDiag,
                         " COHESIVE ERROR: tcrit for deposition cannot be greater than\n"
                         "                 the tcrit for erosion",
                         false);
    }
    rep.diag(" found and read in cohesive input file");
}

} // namespace ktz
