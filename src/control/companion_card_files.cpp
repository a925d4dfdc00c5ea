// The companion card files of the control file: salinity and cohesive sediment.
#include <string>

#include "control/control_file.hpp"
#include "model/fatal_error.hpp"
#include "model/text_tools.hpp"

namespace ktz {

CardTable salinity_file_cards()
{
    const CardTable control = control_file_cards();
    CardTable t;
    t["SALINITY_IC"] = [](CardLine& c, CardContext& x) {
        if (c.read(x.s.salinity_ic)) say(x.rep, "Salt IC = " + plain_number(x.s.salinity_ic));
    };
    t["GLOBAL_SALT_CONC_OUTPUT"] = control.at("GLBL_SALT_CONC_OUTPUT");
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

// The cohesive cards as in the control file, except that here the erosion rate does not choose
// the formulation (the presence of the file does) and the output cards are spelt GLOBAL_.
CardTable cohesive_file_cards()
{
    const CardTable control = control_file_cards();
    CardTable t;
    for (const char* card : {"COHESIVE_TCRIT_EROSION", "COHESIVE_TCRIT_DEPOSITION", "COHESIVE_WS_MAX",
                             "COHESIVE_CONC_MAX", "COHESIVE_CONC_PEAK", "COHES_FLOW_BC_INPUT"})
        t[card] = control.at(card);
    t["COHESIVE_E"] = [](CardLine& c, CardContext& x) { c.read(x.s.cohesive_e); };
    t["GLOBAL_COHES_CONC_OUTPUT"] = control.at("GLBL_COHES_CONC_OUTPUT");
    t["GLOBAL_COHES_TBMAX_OUTPUT"] = control.at("GLBL_COHES_TBMAX_OUTPUT");
    t["END_PARAMETERS"] = [](CardLine&, CardContext&) {};
    return t;
}

void read_salinity_card_file(const std::string& path, CardContext& x)
{
    x.s.calc_salinity = true;
    x.s.salinity_ic = 32.0f;
    read_cards(read_card_file(path, "salinity card file"), 0, salinity_file_cards(), x,
               " WARNING: UNRECOGNIZED CARD: ");
}

void read_cohesive_card_file(Settings& s, Reporter& rep)
{
    const std::string path = in_control_dir(s, "cohesive_transport.ktcards");
    if (!file_exists(path)) return;

    if (!s.calc_sediment_transport) {
        rep.diag(" sedtrans is not activated but cohesive cards available");
        rep.diag(" cohesive transport will not be simulated");
        s.sed_trans_formulation = FORMULATION_NONE;
    } else {
        s.sed_trans_formulation = FORMULATION_COHES;
    }
    s.cohesive_e = 1.0f;
    s.cohesive_tcrit_erosion = 1.2f;
    s.cohesive_tcrit_deposition = 0.8f;
    s.cohesive_ws_max = 1.0f;
    s.cohesive_conc_max = 1000000.0f;
    s.cohesive_conc_peak = 300.0f;

    CardContext x{s, rep};
    read_cards(read_card_file(path, "cohesive card file"), 0, cohesive_file_cards(), x,
               " WARNING: UNRECOGNIZED CARD: ");

    // The values stay as given: the transport set-up checks them and converts them to its units,
    // as it does those of the control file.
    rep.diag(" found and read in cohesive input file");
}

} // namespace ktz
