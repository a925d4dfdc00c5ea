#pragma once
// The salinity records.
#include "driver/cell_array.hpp"

namespace ktz {

struct Salinity {
};

} // namespace ktz
