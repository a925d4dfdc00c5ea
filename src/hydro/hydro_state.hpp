#pragma once
// The hydrodynamic fields: levels at cell centres, unit flows and velocities on the west and south
// faces, friction and viscosity coefficients.
//
// Placement: eta, etan, totdepth and visc sit at the cell centre; qx(i) and u(i) on the west face of
// cell i, qy(i) and v(i) on its south face, positive towards +x and +y. The east face of i is the
// west face of nce(i), its north face the south face of ncn(i).
// Precision: levels double; flows, velocities and coefficients single (arithmetic in double,
// rounded to single when stored).
#include <array>
#include <cstdint>
#include <vector>

#include "hydro/cell_blocks.hpp"
#include "model/cell_array.hpp"

namespace ktz {

struct Model;

// A boundary face whose flow and velocity are copied from the first interior face.
struct ExtrapolationPair {
    int target = 0; // cell whose face receives the copy
    int source = 0; // cell whose face is copied
};

// An inner corner of the coast where the advective corner fluxes are set from the two water
// faces that meet there: c's north side and d's east side are land, w = ncw(c) and d = ncn(w)
// are water; a = ncn(c) and b = nce(d) are the two ghost cells standing on that land.
struct ConcaveCorner {
    int a = 0, b = 0, c = 0, d = 0;
};

// What the boundary set-up hands to the solver. The boundary code fills `water_level_cells` and the
// imposed-face flags; initialize_extrapolations_cwr builds the four lists from the cells.
struct BoundaryFaceTables {
    // Cells of every water-level string in the order single-level strings, the tidal string,
    // multiple-level strings, each in its cell order.
    std::vector<int> water_level_cells;
    std::vector<ExtrapolationPair> north, south, east, west; // extrapolation lists, in cell order
    // 1 where a boundary imposes the flow of the west (qx) or south (qy) face of the cell: the
    // dry-face limiter leaves such a flow alone, so a discharge enters a dry cell.
    CellFlags qx_imposed, qy_imposed;
};

struct Hydro {
    CellArray<double> eta;           // water level at the start of the step (m)
    CellArray<double> etan;          // water level at the end of the step (m)
    CellArray<double> totdepth;      // total depth depth + etan after the continuity update (m)
    CellArray<float> qx, qy;         // unit flow of the west / south face at the end of the step (m2/s)
    CellArray<float> qx_old, qy_old; // unit flow of the west / south face at the start of the step
    CellArray<float> u, v;           // velocity of the west / south face from the start-of-step flows (m/s)
    CellFlags wet;                   // 1: total depth above DRYING_DEPTH after the continuity update; a ghost as its donor
    CellArray<float> uc, vc;         // cell-centre velocities of the sediment formulations (m/s)

    CellArray<float> visc;     // eddy viscosity (m2/s)
    CellArray<float> cfx, cfy; // bottom-friction coefficient of the west / south face
    // Wall sides of the west ([0]) and south ([1]) face: ghost cells flanking the face, 0..4.
    CellArray<std::array<std::uint8_t, 2>> walls;

    // Momentum flux work arrays. fxx, fyy sit at the cell centre, fxy, fyx at its south-west corner;
    // advx, advy are the flux divergences on the west / south face (m2/s2).
    CellArray<float> fxx, fyy, fxy, fyx;
    CellArray<float> advx, advy;

    std::vector<int> corner_zero_cells;         // cells whose viscous corner fluxes are zero
    CellFlags corner_zero;                      // 1 for the cells of corner_zero_cells
    std::vector<ConcaveCorner> concave_corners; // in ascending order of c

    BoundaryFaceTables boundary_faces;

    // The computational cells in blocks for the cell loops (see cell_blocks.hpp), built with the
    // corner lists once the cells are mapped.
    std::vector<CellBlock> blocks;
};

} // namespace ktz
