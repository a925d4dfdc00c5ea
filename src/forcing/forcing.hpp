#pragma once
// The forcing fields of wind, atmospheric pressure and waves; neutral (zero) until a forcing fills them.
#include "driver/cell_array.hpp"

namespace ktz {

struct Forcing {
};

} // namespace ktz
