// A restored state may hold a flow on a face that is closed in this run: a face between a water
// cell and land or the edge of the grid (a wall ghost), which no equation ever updates. Such a
// flow would stay for the rest of the run and carry water through the wall. The model's own state
// never holds one, so a state read from a file is put in the same form here: a face keeps its
// flow when it lies between two computational cells or when a boundary sets its flow (a
// water-level boundary's outer face, a discharge face, a face-velocity face); every other face
// gets no flow and no velocity. Called after the boundary set-up and the extrapolation lists.
#include <vector>

#include "hydro/hydro.hpp"
#include "model/model.hpp"

namespace ktz {

void zero_closed_face_flows(Model& m)
{
    const Cells& c = m.cells;
    Hydro& h = m.hydro;
    const std::size_t n = static_cast<std::size_t>(c.ncells_all) + 1;
    std::vector<char> open_x(n, 0); // the west face of cell i
    std::vector<char> open_y(n, 0); // the south face of cell i
    const auto at = [](int cell) { return static_cast<std::size_t>(cell); };

    // Faces between two computational cells.
    for (int i = 1; i <= c.ncells; ++i) {
        open_x[at(i)] = c.ncw(i) >= 1 && c.ncw(i) <= c.ncells;
        open_y[at(i)] = c.ncs(i) >= 1 && c.ncs(i) <= c.ncells;
    }

    // Faces whose flow a boundary sets.
    const BoundaryFaceTables& faces = h.boundary_faces;
    for (const auto* pairs : {&faces.north, &faces.south})
        for (const ExtrapolationPair& pair : *pairs)
            open_y[at(pair.target)] = 1;
    for (const auto* pairs : {&faces.east, &faces.west})
        for (const ExtrapolationPair& pair : *pairs)
            open_x[at(pair.target)] = 1;
    for (const DischargeString& string : m.bc.qdriver)
        for (int cell : string.cells)
            (string.y_direction ? open_y : open_x)[at(cell)] = 1;
    // The face-velocity lists set these faces: north, east, west when the north neighbour is in the
    // water; north, east, south for the east one; east, south, west for the south one; north,
    // south, west for the west one; all four at a corner.
    enum Face { north = 1, east = 2, south = 4, west = 8 };
    const int list_faces[5] = {north | east | west, north | east | south, east | south | west,
                               north | south | west, north | east | south | west};
    for (std::size_t list = 0; list < m.bc.velocity_faces.size(); ++list) {
        for (const VelocityFace& face : m.bc.velocity_faces[list]) {
            const CellString& string = m.bc.multi_vdriver[static_cast<std::size_t>(face.string)];
            const int cell = string.cells[static_cast<std::size_t>(face.position)];
            const int set = list_faces[list];
            if (set & north) open_y[at(c.ncn(cell))] = 1;
            if (set & east) open_x[at(c.nce(cell))] = 1;
            if (set & south) open_y[at(cell)] = 1;
            if (set & west) open_x[at(cell)] = 1;
        }
    }

    for (int i = 1; i <= c.ncells_all; ++i) {
        if (!open_x[at(i)]) h.qx_old(i) = h.qx(i) = h.u(i) = 0.0f;
        if (!open_y[at(i)]) h.qy_old(i) = h.qy(i) = h.v(i) = 0.0f;
    }
}

} // namespace ktz
