#pragma once
// The cell model: computational cells 1..ncells (the water cells of the grid, numbered by rows
// from south to north, west to east within a row) and ghost cells ncells+1..ncells_all, one for
// every side of a computational cell that has no water neighbour. A ghost mirrors its donor.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/cell_array.hpp"

namespace ktz {

// Columns of `active`: x-momentum of the west face, y-momentum of the south face, continuity.
enum ActiveFlag : int { XMOMENTUM = 0, YMOMENTUM = 1, CONTINUITY = 2 };

struct Cells {
    int ni = 0;          // grid columns
    int nj = 0;          // grid rows
    int ncells_grid = 0; // ni * nj
    int ncells = 0;      // computational cells
    int ncells_all = 0;  // computational plus ghost cells

    std::vector<int> grid_to_cell; // per grid index g = (j-1)*ni + i (from 1): cell number, 0 for land
    std::vector<float> d50_grid;   // per grid index g (from 1): median grain size (m), read before the grid
    CellArray<int> cell_to_grid;   // grid index of cell i
    CellArray<int> col;            // grid column i of cell i
    CellArray<int> row;            // grid row j of cell i

    // Neighbour table: north, east, south, west. For a ghost cell only the entry pointing back to
    // its donor is set; the other three are 0.
    CellArray<int> ncn, nce, ncs, ncw;
    std::vector<int> donor; // donor of ghost cell ncells+k, k from 1 (slot 0 unused)
    int donor_of(int ghost) const { return donor[static_cast<std::size_t>(ghost - ncells)]; }

    // active(i, XMOMENTUM|YMOMENTUM|CONTINUITY): which equations of the cell are computed. Four
    // bytes per cell, the last unused: the cell loops read flags at a stride of 4 several cells at a time.
    CellArray<std::array<std::uint8_t, 4>> active_flags;
    bool active(int i, int which) const { return active_flags(i)[which] != 0; }

    CellArray<double> dx, dy;             // cell size along the grid's x and y axes (m)
    CellArray<double> dxw;                // centre-to-centre spacing across the west face (m)
    CellArray<double> dys;                // centre-to-centre spacing across the south face (m)
    CellArray<double> xc, yc;             // cell-centre world coordinates (m)
    CellArray<double> depth;              // still-water depth, positive downward (m)
    CellArray<double> initial_depth;      // depth as read, for the morphology
    CellArray<double> mann_n;             // Manning coefficient
    CellArray<double> fcor;               // Coriolis parameter (1/s)
    CellArray<double> d50;                // median grain size (m)
    CellArray<double> vegetation_density; // stem density, vegetation runs only

    std::string datasets_guid;   // GUID of the group holding the bathymetry dataset
    std::string datasets_folder; // name of that group, for the solution files
};

// Why grid cell `id` (a grid id as cards and boundary files give them) names no computational cell:
// "" when it is a water cell of the grid; otherwise "is not in the grid (cells 1 to N)" or "is a
// land cell", to follow the id in a message.
std::string why_not_a_water_cell(const Cells& cells, int id);

} // namespace ktz
