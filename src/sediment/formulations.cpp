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

} // namespace

const TransportFormulation* transport_formulation(int code)
{
    switch (code) {
    case FORMULATION_WATANABE: return &watanabe;
    default: return nullptr;
    }
}

} // namespace ktz
