#pragma once
// The grid and the initial state: the grid as read from the grid file, the routines that read it
// and turn it into the cell model, and the initial state from a cold or a hot start. The start-up
// sequence calls them in this order:
//   count_grid_cells_and_d50           after the control and cohesive card files are read
//   read_grid_zarn, then the hydrodynamic set-up    after the derived switches
//   initialize_cold_hot_start_zr_cwr   last of the initialisers, after the structures
#include <cstddef>
#include <string>
#include <vector>

#include "model/fatal_error.hpp"

namespace ktz {

struct Model;
struct Settings;
class Reporter;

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
// A grid whose arrays do not match ni x nj, whose edge coordinates do not increase, or with a depth
// that is not a number in a water cell stops with a FatalError.
void old_to_hd_map(Model& m, const GridData& grid);

// The stop of a grid whose cell count is not its columns times its rows.
FatalError grid_structure_error();

// First pass over the grid file: the number of grid cells (m.cells.ncells_grid, the length of the
// "CellTypes" property of GRID_CELL_TYPES) and the median grain size of every grid cell
// (m.cells.d50_grid), from D50_DATASET or the constant grain size.
void count_grid_cells_and_d50(Model& m, Reporter& rep);

// The grid file (GRID_FILE): coordinates, cell types, bathymetry, Manning coefficients, the
// datasets folder and its GUID; the latitudes (CELL_LATITUDES or AVERAGE_LATITUDE) and the
// vegetation density; then the cell mapping. Needs count_grid_cells_and_d50 first. Every input
// that cannot be read stops the run (FatalError) naming its card, file and item.
void read_grid_zarn(Model& m, Reporter& rep);

// Time step 1 of a per-grid-cell dataset of the grid file (GRID_FILE) at `path`, named on `card`:
// one value per grid cell in grid order; values a sparse dataset leaves out are `unset`. A dataset
// that cannot be opened or read stops the run naming the card, the path and the file.
std::vector<float> read_grid_cell_dataset(const Model& m, Reporter& rep, const std::string& card,
                                          const std::string& path, float unset);

// True when INITIAL_STARTUP_FILE names no hot-start file: absent, "DEFAULT" or "NONE" in any case.
bool is_cold_start(const Settings& s);

// The initial state: the cold start keeps what the hydrodynamic set-up left; a hot start restores
// the state of the INITIAL_STARTUP_FILE at the run's start time (and, unsteered, continues from its
// last time, moving the clock and extending DURATION_RUN). Sets the time tolerance and the next
// automatic hot-start time in m.outputs.
void initialize_cold_hot_start_zr_cwr(Model& m, Reporter& rep);

} // namespace ktz
