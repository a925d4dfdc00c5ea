#pragma once
// One time step of the hydrodynamics as the time loop runs it, with the routines that exist so
// far, in step order: boundaries and hydrodynamics; waves, wind, transport and outputs are not
// called. The ramp is left as the test set it. The clock advances.
#include "driver/model.hpp"

namespace ktz::test {

void advance_hydro_step(Model& m);

} // namespace ktz::test
