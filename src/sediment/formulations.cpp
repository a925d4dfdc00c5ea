// The table of transport formulations: each one's entry points, built from the shared pieces of
// sediment.hpp and its own routines. A formulation joins the model with a row here.
#include "sediment/formulations.hpp"

#include "model/model.hpp"
#include "scalar/scalar_transport.hpp"
#include "sediment/cohesive.hpp"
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

// Lund-RONA: an equilibrium total load, as Watanabe's.
void lund_rona_interval(Model& m, Reporter&)
{
    st_lundrona(m);
    st_wet_dry_check(m);
    if (m.settings.use_avalanching) st_avalanche(m);
    st_hardbottom(m);
    st_bed_changes_4(m);
}

const TransportFormulation lund_rona_formulation = {
    "LUND-RONA", nullptr, nullptr, lund_rona_interval, apply_morphology, nullptr,
};

// Advection-diffusion: a suspended concentration of its own, carried by the face flows summed every
// step; per interval the bed load and the bed exchange, the hard bottom, the concentration, then
// the bed change of the bed load and of the exchange. The morphology refreshes the volumes.
void advection_diffusion_setup(Model& m, Reporter&)
{
    initialize_advection_diffusion(m);
}

void advection_diffusion_step(Model& m)
{
    accumulate_face_flows(m.transport.suspended.record, m);
}

void advection_diffusion_interval(Model& m, Reporter&)
{
    st_adeq(m);
    st_wet_dry_check(m);
    if (m.settings.use_avalanching) st_avalanche(m);
    st_hardbottom_ad(m);
    update_adss_conc(m);
    st_bed_changes_4(m);
    add_suspended_exchange(m);
}

void advection_diffusion_morphology(Model& m, Reporter&)
{
    st_morphology(m);
    reset_suspended_volumes(m);
}

const TransportFormulation advection_diffusion = {
    "A-D",
    advection_diffusion_setup,
    advection_diffusion_step,
    advection_diffusion_interval,
    advection_diffusion_morphology,
    nullptr,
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

// Cohesive sediment: no bed load; the suspended mud sums its face flows every step and, per
// transport interval, exchanges with the bed, moves, and leaves the exchange in dh. When the bed
// moves the water volumes follow it (the concentration stays: the water the bed displaces leaves
// the model with its mud, as it leaves the continuity balance).
void cohesive_each_step(Model& m)
{
    accumulate_face_flows(m.transport.cohesive.record, m);
}

void cohesive_interval(Model& m, Reporter&)
{
    const double interval = m.transport.sed_elapsed;
    st_cohesive(m);
    st_hardbottom_cohes(m);
    update_cohes_conc(m, interval);
    cohesive_bed_change(m, interval);
}

void cohesive_morphology(Model& m, Reporter&)
{
    st_morphology(m);
    // The water over the moved bed, at the level of this step's end.
    const Cells& c = m.cells;
    CellArray<double>& vol = m.transport.cohesive.record.vol;
    for (int i = 1; i <= c.ncells; ++i)
        vol(i) = (c.depth(i) + m.hydro.etan(i)) * c.dx(i) * c.dy(i);
}

const TransportFormulation cohesive = {
    "COHES", initialize_cohesive, cohesive_each_step, cohesive_interval, cohesive_morphology, nullptr,
};

} // namespace

const TransportFormulation* transport_formulation(int code)
{
    switch (code) {
    case FORMULATION_WATANABE: return &watanabe;
    case FORMULATION_LUND_RONA: return &lund_rona_formulation;
    case FORMULATION_AD: return &advection_diffusion;
    case FORMULATION_NET: return &net;
    case FORMULATION_COHES: return &cohesive;
    default: return nullptr;
    }
}

} // namespace ktz
