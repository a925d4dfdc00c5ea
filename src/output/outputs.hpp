#pragma once
// The output tables: solution output time lists, observation cells and hot-start bookkeeping.
#include "driver/cell_array.hpp"

namespace ktz {

struct Outputs {
};

} // namespace ktz
