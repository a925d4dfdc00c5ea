#pragma once
// The pieces of initialize_bc, in the order it calls them. Private to the boundary code.
#include "boundary/boundaries.hpp"

namespace ktz {

// The end of the run that boundary series must reach (hours): DURATION_RUN, or the clock's run end
// when a steered run moves it later.
double bc_run_end(const Model& m);

// Water-level strings: single levels, the tidal string, multiple levels. Each clears the equations
// its cells no longer solve.
void initialize_hdriver_strings(Model& m);
void initialize_tidal_string(Model& m, Reporter& rep);
void initialize_multi_hdriver_strings(Model& m);

// Face-velocity strings and their five face lists.
void initialize_velocity_strings(Model& m);
// Discharge strings, their side and the faces they impose.
void initialize_discharge_strings(Model& m, Reporter& rep);

} // namespace ktz
