#pragma once
// The grid as read from the grid file, and the routines that turn it into the cell model.
#include <cstddef>
#include <vector>

namespace ktz {

struct Model;

// The rectangular grid in its own numbering: grid column i = 1..ni (west to east), row j = 1..nj
// (south to north), grid index g = (j - 1) * ni + i. Per-grid-cell vectors hold ni * nj values in
// grid-index order, value of g at [g - 1]. Nothing here knows about files.
struct GridData {
    int ni = 0;                            // grid columns
    int nj = 0;                            // grid rows
    std::vector<float> coords_i;           // CoordsI(1..ni) at [i - 1]: distance from the origin to the east
                                           // edge of column i along the grid's x axis (m); CoordsI(0) = 0
    std::vector<float> coords_j;           // CoordsJ(1..nj) at [j - 1]: to the north edge of row j (m)
    std::vector<int> cell_types;           // 1 or more: water cell; 0 or less: land
    std::vector<float> bathymetry;         // still-water depth, positive downward (m)
    std::vector<float> mannings_n;         // Manning coefficient
    std::vector<float> latitude;           // degrees (CELL_LATITUDES, or AVERAGE_LATITUDE everywhere)
    std::vector<float> d50;                // median grain size (m)
    std::vector<float> vegetation_density; // stem density; read only when INCLUDE_VEGETATION is on

    std::size_t ncells_grid() const { return cell_types.size(); }
};

// Numbers the water cells, builds the neighbour table with its ghost cells, the face flags and the
// per-cell geometry (sizes, spacings, centre coordinates, depth, Manning, Coriolis parameter) in
// m.cells. Reads GRID_ANGLE, GRID_ORIGIN_X/Y and INCLUDE_VEGETATION from m.settings.
// A grid whose arrays do not match ni x nj stops with a FatalError.
void old_to_hd_map(Model& m, const GridData& grid);

} // namespace ktz
