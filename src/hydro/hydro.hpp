#pragma once
// The hydrodynamic routines in the order a time step calls them; their fields are in
// hydro_state.hpp.

#include "hydro/hydro_state.hpp"

namespace ktz {

struct Model;
class Reporter;

// --- Set-up, once, right after the cell mapping -------------------------------------------------
// Sizes every hydrodynamic array and the forcing, salinity and boundary-face fields the solver
// reads (at their neutral values), sets the cold-start levels and builds the corner lists and the
// wall-count table.
void initialize_hydro(Model& m);
void register_hydro_fields(Model& m);
void build_corner_lists(Model& m);
void build_wall_counts(Model& m);
// Total depth and wet flag of every cell from its level etan (the cold start here; a hot start
// after restoring the levels).
void set_totdepth_and_wet(Model& m);
// After the boundary set-up: the four extrapolation lists from the water-level boundary cells.
void initialize_extrapolations_cwr(Model& m);
// A state read from a file: no flow and no velocity on a face that is closed in this run (between
// a water cell and land or a wall ghost), unless a boundary sets that face's flow.
void zero_closed_face_flows(Model& m);
// After the initial state: the rainfall series (RF_FILENAME), positioned at the model clock.
void initialize_rain_evap(Model& m);
// After the initial state: a WARNING when the rainfall records run out before the last of the
// run's `nsteps` steps (the run would stop there), so that a check or the start of a run says so.
void warn_short_rainfall(const Model& m, int nsteps, Reporter& rep);

// --- Per step, in step order ---------------------------------------------------------------------
void update_uv_from_qxqy(Model& m);           // face velocities from the start-of-step flows
void update_q_and_u_extrapolations(Model& m); // flows onto the water-level boundary faces
void update_fric_and_diff(Model& m);          // eddy viscosity, friction coefficients, uw2
void update_eddy_viscosity(Model& m);         //   its viscosity part, when the mixing terms are on
void updatemomentum(Model& m);                // new face flows qx, qy
void update_wetdry(Model& m);                 // no flow out of a dry cell
void update_wse(Model& m);                    // continuity: new levels etan, wet flags
void rain_evap(Model& m);                     // rainfall and evaporation, once per model hour
void update_variables(Model& m);              // new state becomes the old one (last of the step)

} // namespace ktz
