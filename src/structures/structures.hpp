#pragma once
// The structure lists: rubble-mound (porous) cells and culverts.
#include "driver/cell_array.hpp"

namespace ktz {

struct Structures {
};

} // namespace ktz
