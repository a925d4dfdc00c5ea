// The extrapolation lists of the water-level boundaries, built once after the boundary set-up.
// At a cell B whose level a boundary imposes, the face towards the outside has no momentum
// equation; its flow is copied from the first interior face across B:
//   north: ncn(B) is a ghost          -> the ghost's south face (target ncn(B)) from B's south face;
//   south: ncs(B) is a ghost, ncn(B)>0 -> B's south face from the south face of ncn(B);
//   east:  nce(B) is a ghost          -> the ghost's west face (target nce(B)) from B's west face;
//   west:  ncw(B) is a ghost, nce(B)>0 -> B's west face from the west face of nce(B).
// Lists follow string order and cell order; a cell may enter several lists.
#include <cassert>

#include "model/model.hpp"

namespace ktz {

void initialize_extrapolations_cwr(Model& m)
{
    const Cells& c = m.cells;
    BoundaryFaceTables& b = m.hydro.boundary_faces;
    auto ghost = [&](int k) { return k > c.ncells; };
    b.north.clear();
    b.south.clear();
    b.east.clear();
    b.west.clear();
    for (int cell : b.water_level_cells) {
        assert(cell >= 1 && cell <= c.ncells);
        if (ghost(c.ncn(cell))) b.north.push_back({c.ncn(cell), cell});
        if (ghost(c.ncs(cell)) && c.ncn(cell) > 0) b.south.push_back({cell, c.ncn(cell)});
        if (ghost(c.nce(cell))) b.east.push_back({c.nce(cell), cell});
        if (ghost(c.ncw(cell)) && c.nce(cell) > 0) b.west.push_back({cell, c.nce(cell)});
    }
}

} // namespace ktz
