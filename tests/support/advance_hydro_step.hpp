#pragma once
// One time step as the time loop runs it (advance_one_step), with the step counter advanced as
// the loop does. The ramp follows the clock and DURATION_RAMP until it reaches 1, as in a run; the
// basins of make_basin start with ramp 1, so their forcing acts in full from the first step.
#include "model/model.hpp"
#include "model/reporter.hpp"

namespace ktz::test {

// Console and diagnostic lines of the output routines go to `rep`.
void advance_hydro_step(Model& m, Reporter& rep);
// The same with the lines dropped.
void advance_hydro_step(Model& m);

} // namespace ktz::test
