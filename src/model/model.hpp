#pragma once
// The run-wide state: one Model owned by main (or by a test), passed by reference to every
// routine. No globals: a test builds and steps a small model in-process.
#include "boundary/boundary_state.hpp"
#include "forcing/forcing_state.hpp"
#include "grid/cells.hpp"
#include "hydro/hydro_state.hpp"
#include "hydro/rainfall_state.hpp"
#include "model/clock.hpp"
#include "model/settings.hpp"
#include "model/step_profile.hpp"
#include "output/output_state.hpp"
#include "parallel/parallel_state.hpp"
#include "salinity/salinity_state.hpp"
#include "sediment/transport_state.hpp"
#include "structures/structure_state.hpp"

namespace ktz {

struct Model {
    Settings settings;       // one value per card; fixed after start-up
    Clock clock;             // timehrs, timesecs, istep, nsteps, ramp
    Cells cells;             // numbering, neighbours, geometry, depth
    Hydro hydro;             // levels, flows, velocities, friction, viscosity
    Rainfall rainfall;       // the rainfall and evaporation series (rainfall runs only)
    Boundaries bc;           // boundary strings and their series
    Forcing forcing;         // wind, pressure and wave fields
    Transport transport;     // sediment transport records
    Salinity salinity;       // salinity records
    Structures structures;   // rubble mounds and culverts
    Outputs outputs;         // output lists, observation cells, hot-start bookkeeping
    StepProfile profile;     // per-routine timer of the time step (off unless KTZ_PROFILE is set)
    Decomposition parallel;  // this process's share of the grid in a run on several processes
};

} // namespace ktz
