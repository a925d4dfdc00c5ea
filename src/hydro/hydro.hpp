#pragma once
// The hydrodynamic fields: levels at cell centres, unit flows and velocities on the west and south faces, friction and viscosity coefficients.
#include "driver/cell_array.hpp"

namespace ktz {

struct Hydro {
};

} // namespace ktz
