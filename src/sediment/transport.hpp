#pragma once
// The transport records: sediment transport rates, bed change and the per-cell records of the transport formulations.
#include "driver/cell_array.hpp"

namespace ktz {

struct Transport {
};

} // namespace ktz
