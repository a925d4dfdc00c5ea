#pragma once
// The structure routines; their lists are in structure_state.hpp.

#include "structures/structure_state.hpp"

namespace ktz {

struct Model;

// Porous flow through the rubble-mound faces, after the ordinary face update of the momentum step.
void update_rubble_mound_faces(Model& m);

} // namespace ktz
