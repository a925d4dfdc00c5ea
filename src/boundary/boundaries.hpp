#pragma once
// The boundary tables: water-level, tidal, flow and water-level/velocity cell strings with their series.
#include "driver/cell_array.hpp"

namespace ktz {

struct Boundaries {
};

} // namespace ktz
