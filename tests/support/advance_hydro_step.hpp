#pragma once
// One time step as the time loop runs it, with the routines that exist so far, in step order:
// boundaries, extrapolations, outputs, hydrodynamics and the hot-start check. The ramp is left as
// the test set it. The clock advances.
#include "driver/model.hpp"
#include "driver/reporter.hpp"

namespace ktz::test {

// Console and diagnostic lines of the output routines go to `rep`.
void advance_hydro_step(Model& m, Reporter& rep);
// The same with the lines dropped.
void advance_hydro_step(Model& m);

} // namespace ktz::test
