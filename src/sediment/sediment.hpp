#pragma once
// The sediment routines in the order a run calls them; their records are in transport_state.hpp,
// the entry points of the formulations in formulations.hpp.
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
// No transport towards a dry neighbour.
void st_wet_dry_check(Model& m);
// Extra transport down slopes steeper than the angle of repose.
void st_avalanche(Model& m);
// No transport out of a cell that could cut below its hard bottom in this interval.
void st_hardbottom(Model& m);
// The interval's bed change from the transport rates, into dh: bed-slope correction, divergence,
// outflow through open sides.
void st_bed_changes_4(Model& m);
// Once per morphology interval: dh applied to the depth, dh zeroed, a film of water kept.
void st_morphology(Model& m);

} // namespace ktz
