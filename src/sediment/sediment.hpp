#pragma once
// The sediment routines in the order a run calls them; their records are in transport_state.hpp,
// the entry points of the formulations in formulations.hpp.
#include <span>

#include "sediment/lund_rona.hpp"
#include "sediment/transport_state.hpp"

namespace ktz {

struct Model;
class Reporter;

// --- Start-up ------------------------------------------------------------------------------------
// With the derived switches, when sediment transport is on: the grain constants, the transport
// and morphology intervals in whole steps (written back to SED_TRAN_CALC_INTERVAL and
// MORPH_UPDATE_INTERVAL), the morphology start time and the acceleration factor of the
// formulation (written back to MORPH_START_TIME and MORPH_ACCEL_FACTOR), THETA_CRITICAL as used.
void derive_sediment_constants(Model& m, Reporter& rep);
// After the extrapolation lists, before the outputs and the initial state: the transport arrays,
// the clocks, the hard-bottom list and the records of the formulation.
void initialize_transport(Model& m, Reporter& rep);

// --- Per step: the driver ------------------------------------------------------------------------
// After the continuity and the water-level/velocity boundaries: the transport at its interval and
// the bed change at the morphology interval, through the active formulation.
void update_sedtrans(Model& m, Reporter& rep);

// --- The shared pieces of the formulations, in the order a transport interval uses them ----------
// Cell-centre velocities uc, vc from the new flows and levels (one-sided at water-level boundaries).
void update_q_forsedtrans(Model& m);
// Watanabe's total load from the excess bed shear stress (current, and waves where there are any).
void st_watanabe(Model& m);
// The wave heights the Lund-RONA formulas read: the wave field, or with RNST its copy smoothed over
// wet neighbours; nullptr without waves.
const float* lund_rona_wave_heights(Model& m);
// The Lund-RONA physics of cell i: its depth, current, grain size and, where `wave_height` is given,
// its waves (height at most 0.7 of the depth).
LundRonaResult lund_rona_at_cell(const Model& m, int i, const float* wave_height);
// Lund-RONA's equilibrium total load, bed plus suspended, each scaled by its factor.
void st_lundrona(Model& m);
// Advection-diffusion: the bed load, the erosion and deposition rates and the diffusivity of the
// suspended sediment of every wet cell.
void st_adeq(Model& m);
// No transport towards a dry neighbour.
void st_wet_dry_check(Model& m);
// Extra transport down slopes steeper than the angle of repose.
void st_avalanche(Model& m);
// No transport out of a cell that could cut below its hard bottom in this interval.
void st_hardbottom(Model& m);
// Advection-diffusion: no bed load and no erosion in a cell that has reached its hard bottom.
void st_hardbottom_ad(Model& m);
// Advection-diffusion: the bed exchange of the interval, then the suspended sediment carried and
// mixed by the flow.
void update_adss_conc(Model& m);
// The interval's bed change from the transport rates, into dh: bed-slope correction, divergence,
// outflow through open sides.
void st_bed_changes_4(Model& m);
// Advection-diffusion: the bed's gain from the suspended sediment, deposition less erosion, into dh.
void add_suspended_exchange(Model& m);
// Once per morphology interval: dh applied to the depth, dh zeroed, a film of water kept.
void st_morphology(Model& m);
// Advection-diffusion, after the bed moved: the volumes of the suspended sediment's record from the
// new depths and levels.
void reset_suspended_volumes(Model& m);
// Advection-diffusion set-up: the record of the suspended sediment (clean water), the rates.
void initialize_advection_diffusion(Model& m);

// --- The non-equilibrium total-load scheme (NET) ------------------------------------------------
// Its records, the side codes of the cells without a neighbour and the hard bottom of each cell;
// stops on a grain finer than 0.065 mm, or a negative Watanabe coefficient with that capacity.
void initialize_net(Model& m, Reporter& rep);
// After a hot start: the load saved as "NET.CONC" (one value per cell and ghost cell; none: no
// load), the rest of the records from the restored state (depths from the restored levels, face
// flows from the restored start-of-step flows, no capacity yet, the storage factor of every call).
void restore_net_load(Model& m, std::span<const float> values);
// One transport interval: the load carried, adapted towards capacity and exchanged with the bed;
// the bed-change rate summed for bedchange_net; the transport rates for the outputs.
void noneqfast(Model& m, Reporter& rep);
// Once per morphology interval: the mean bed-change rate of the calls since the last update moves
// the bed over the interval, a film of water kept.
void bedchange_net(Model& m, Reporter& rep);
// The bed-moving avalanching of the scheme, run after each bed update (NET_AVALANCHING_METHOD
// 1, 2, 3): each moves bed material down slopes steeper than the angle of repose, keeping the
// bed volume, never out of a cell on its hard bottom.
void avalanche(Model& m);
void avalanchefast5(Model& m);
void avalanchefast9(Model& m);

// The terms of one cell's concentration update, for the failure dump.
struct NetUpdateTerms {
    double En = 0.0, E = 0.0, S = 0.0;
    double FX = 0.0, GY = 0.0, MX = 0.0, NY = 0.0, SBX = 0.0, SBY = 0.0;
};
// A concentration that came out NaN at cell i: the cell's state and the update's terms to the
// console, the scheme's fields to "last_timestep.h5" (stamped with the model time), then a stop.
[[noreturn]] void net_failure_dump(const Model& m, int i, const NetUpdateTerms& terms, Reporter& rep);

} // namespace ktz
