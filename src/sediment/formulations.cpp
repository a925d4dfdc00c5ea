// The table of transport formulations: each one's entry points, built from the shared pieces of
// sediment.hpp and its own routines. A formulation joins the model with a row here.
#include "sediment/formulations.hpp"

#include "model/model.hpp"
#include "sediment/sediment.hpp"

namespace ktz {

namespace {

// Watanabe: an equilibrium total load, no records of its own. Per transport interval the rates,
// the dry-neighbour test, avalanching (when on), the hard bottom, then the bed change of the rates.
void watanabe_interval(Model& m, Reporter&)
{
    st_watanabe(m);
    st_wet_dry_check(m);
    if (m.settings.use_avalanching) st_avalanche(m);
    st_hardbottom(m);
    st_bed_changes_4(m);
}

void apply_morphology(Model& m, Reporter&)
{
    st_morphology(m);
}

const TransportFormulation watanabe = {
    "WATANABE", nullptr, nullptr, watanabe_interval, apply_morphology, nullptr,
};

// Non-equilibrium total load: its own records and bed-change rates. The bed moves at each
// morphology update, and the avalanching of the chosen method follows each bed update, so that
// the slopes the update made steep relax before the flow sees them.
void net_morphology(Model& m, Reporter& rep)
{
    bedchange_net(m, rep);
    if (!m.settings.use_avalanching) return;
    switch (m.settings.net_avalanching_method) {
    case 1: avalanche(m); break;
    case 2: avalanchefast5(m); break;
    case 3: avalanchefast9(m); break;
    default: break;
    }
}

const TransportFormulation net = {
    "NET", initialize_net, nullptr, noneqfast, net_morphology, nullptr,
};

} // namespace

const TransportFormulation* transport_formulation(int code)
{
    switch (code) {
    case FORMULATION_WATANABE: return &watanabe;
    case FORMULATION_NET: return &net;
    default: return nullptr;
    }
}

} // namespace ktz
