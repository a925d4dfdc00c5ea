// The cell mapping: from the rectangular grid to the computational cells, their ghost cells and
// geometry. Computational cells are the water cells numbered by rows from south to north, west to
// east within a row; every side of a computational cell without a water neighbour gets its own
// ghost cell, numbered after the computational cells in the order cell 1..ncells and within a
// cell north, east, south, west. A ghost cell mirrors its donor: same size, depth and grain size.
#include <cmath>
#include <cstdint>
#include <string>

#include "grid/grid.hpp"
#include "model/constants.hpp"
#include "model/fatal_error.hpp"
#include "model/model.hpp"

namespace ktz {

namespace {

enum Side : int { NORTH = 0, EAST = 1, SOUTH = 2, WEST = 3 };

// Input that does not fit the grid's ni x nj shape would index outside the arrays: stop.
void check_grid_shape(const GridData& grid, const Settings& settings)
{
    const std::int64_t cells = std::int64_t(grid.ni) * std::int64_t(grid.nj);
    if (grid.ni < 1 || grid.nj < 1 || std::int64_t(grid.cell_types.size()) != cells ||
        std::int64_t(grid.coords_i.size()) != grid.ni || std::int64_t(grid.coords_j.size()) != grid.nj) {
        throw grid_structure_error();
    }
    auto check = [&](const std::vector<float>& values, const char* what) {
        if (std::int64_t(values.size()) != cells) {
            throw FatalError(kSeeDiag, " MAPPING ERROR: the " + std::string(what) + " holds " +
                                           std::to_string(values.size()) + " values for " +
                                           std::to_string(cells) + " grid cells");
        }
    };
    check(grid.bathymetry, "bathymetry dataset");
    check(grid.mannings_n, "Manning dataset");
    check(grid.latitude, "latitude list");
    check(grid.d50, "grain-size list");
    if (settings.include_vegetation) check(grid.vegetation_density, "vegetation stem-density dataset");
}

// Cell sizes are differences of the edge coordinates: edges that do not increase from the origin
// would give cells of zero or negative size, and the continuity update divides by the cell area.
void check_edges(const std::vector<float>& edges, const char* name)
{
    float previous = 0.0f;
    for (std::size_t k = 0; k < edges.size(); ++k) {
        if (!(edges[k] > previous) || !std::isfinite(edges[k])) {
            throw FatalError(kSeeDiag, " MAPPING ERROR: " + std::string(name) + "(" + std::to_string(k + 1) +
                                           ") = " + std::to_string(edges[k]) +
                                           " does not lie beyond the edge before it (" +
                                           std::to_string(previous) + "): every cell needs a positive size");
        }
        previous = edges[k];
    }
}

// A water cell's depth and Manning coefficient enter every step; one that is not a number would
// spread through the solution without a word.
void check_water_cell_values(const GridData& grid, const Settings& settings)
{
    for (std::size_t k = 0; k < grid.cell_types.size(); ++k) {
        if (grid.cell_types[k] < 1) continue;
        const int g = static_cast<int>(k) + 1;
        const std::string where = " of grid cell " + std::to_string(g) + " (column " +
                                  std::to_string((g - 1) % grid.ni + 1) + ", row " +
                                  std::to_string((g - 1) / grid.ni + 1) + "), a water cell, is ";
        if (!std::isfinite(grid.bathymetry[k])) {
            throw FatalError(kSeeDiag, " ERROR: BATHYMETRY_DATASET " + settings.bathymetry_dataset +
                                           ": the depth" + where + std::to_string(grid.bathymetry[k]));
        }
        if (!std::isfinite(grid.mannings_n[k])) {
            throw FatalError(kSeeDiag, " ERROR: MANNINGS_N_DATASET " + settings.mannings_n_dataset +
                                           ": the Manning coefficient" + where +
                                           std::to_string(grid.mannings_n[k]));
        }
    }
}

// The water grid cell at (i, j), or 0 outside the grid or on land.
int cell_at(const Cells& c, int i, int j)
{
    if (i < 1 || i > c.ni || j < 1 || j > c.nj) return 0;
    return c.grid_to_cell[static_cast<std::size_t>((j - 1) * c.ni + i)];
}

// Water neighbours of cell n on the four sides (0 where there is none).
std::array<int, 4> water_neighbours(const Cells& c, int i, int j)
{
    return {cell_at(c, i, j + 1), cell_at(c, i + 1, j), cell_at(c, i, j - 1), cell_at(c, i - 1, j)};
}

// Numbers the water cells and returns the number of sides without a water neighbour.
int number_cells(Cells& c, const GridData& grid)
{
    c.ni = grid.ni;
    c.nj = grid.nj;
    c.ncells_grid = grid.ni * grid.nj;
    c.grid_to_cell.assign(static_cast<std::size_t>(c.ncells_grid) + 1, 0);
    c.ncells = 0;
    for (int g = 1; g <= c.ncells_grid; ++g) {
        if (grid.cell_types[static_cast<std::size_t>(g - 1)] >= 1) c.grid_to_cell[g] = ++c.ncells;
    }
    int empty_sides = 0;
    for (int j = 1; j <= c.nj; ++j) {
        for (int i = 1; i <= c.ni; ++i) {
            if (cell_at(c, i, j) == 0) continue;
            for (int neighbour : water_neighbours(c, i, j))
                empty_sides += neighbour == 0;
        }
    }
    return empty_sides;
}

void size_cell_arrays(Cells& c)
{
    const int n = c.ncells_all;
    for (CellArray<int>* a : {&c.cell_to_grid, &c.col, &c.row, &c.ncn, &c.nce, &c.ncs, &c.ncw})
        a->resize(n, 0);
    for (CellArray<double>* a : {&c.dx, &c.dy, &c.dxw, &c.dys, &c.xc, &c.yc, &c.depth, &c.initial_depth,
                                 &c.mann_n, &c.fcor, &c.d50, &c.vegetation_density}) {
        a->resize(n, 0.0);
    }
    c.active_flags.resize(n, {0, 0, 0});
    c.donor.assign(static_cast<std::size_t>(n - c.ncells) + 1, 0);
}

// Cell values from the grid cell, and the world coordinates of the centre. The grid is rotated by
// theta = 360 - GRID_ANGLE degrees about its origin; the rotation is evaluated in single precision
// and widened before the origin is added, as the stored grids were made.
void fill_computational_cells(Cells& c, const GridData& grid, const Settings& s)
{
    const float theta = s.grid_angle != 0.0 ? static_cast<float>((360.0 - s.grid_angle) * pi / 180.0) : 0.0f;
    const float cos_theta = std::cos(theta);
    const float sin_theta = std::sin(theta);
    for (int j = 1; j <= c.nj; ++j) {
        for (int i = 1; i <= c.ni; ++i) {
            const int n = cell_at(c, i, j);
            if (n == 0) continue;
            const int g = (j - 1) * c.ni + i;
            const std::size_t k = static_cast<std::size_t>(g - 1);
            const float east = grid.coords_i[static_cast<std::size_t>(i - 1)];
            const float north = grid.coords_j[static_cast<std::size_t>(j - 1)];
            const float width = i > 1 ? east - grid.coords_i[static_cast<std::size_t>(i - 2)] : east;
            const float height = j > 1 ? north - grid.coords_j[static_cast<std::size_t>(j - 2)] : north;
            c.cell_to_grid(n) = g;
            c.col(n) = i;
            c.row(n) = j;
            c.dx(n) = width;
            c.dy(n) = height;
            c.depth(n) = grid.bathymetry[k];
            c.initial_depth(n) = grid.bathymetry[k];
            c.mann_n(n) = grid.mannings_n[k];
            c.fcor(n) = grid.latitude[k]; // degrees until the Coriolis parameter replaces it
            c.d50(n) = grid.d50[k];
            if (s.include_vegetation) c.vegetation_density(n) = grid.vegetation_density[k];
            const float e = east - width / 2.0f;
            const float f = north - height / 2.0f;
            c.xc(n) = static_cast<double>(e * cos_theta - f * sin_theta) + s.grid_origin_x;
            c.yc(n) = static_cast<double>(e * sin_theta + f * cos_theta) + s.grid_origin_y;
            c.active_flags(n) = {1, 1, 1};
        }
    }
}

// Neighbour table; each empty side gets the next ghost cell, which points back to its donor.
void link_neighbours_and_ghosts(Cells& c)
{
    std::array<CellArray<int>*, 4> table = {&c.ncn, &c.nce, &c.ncs, &c.ncw};
    int ghost = c.ncells;
    for (int n = 1; n <= c.ncells; ++n) {
        const std::array<int, 4> water = water_neighbours(c, c.col(n), c.row(n));
        for (int side = NORTH; side <= WEST; ++side) {
            int neighbour = water[static_cast<std::size_t>(side)];
            if (neighbour == 0) {
                neighbour = ++ghost;
                const int opposite = (side + 2) % 4;
                (*table[static_cast<std::size_t>(opposite)])(neighbour) = n;
                c.dx(neighbour) = c.dx(n);
                c.dy(neighbour) = c.dy(n);
                c.depth(neighbour) = c.depth(n);
                c.d50(neighbour) = c.d50(n);
                c.donor[static_cast<std::size_t>(neighbour - c.ncells)] = n;
            }
            (*table[static_cast<std::size_t>(side)])(n) = neighbour;
        }
    }
}

// Face flags, centre spacings and the Coriolis parameter f = 2 Omega sin(latitude), with Omega
// from the solar day held in single precision.
// A ghost cell's spacings are those of the mirrored cell (dxw = dx, dys = dy): the horizontal-shear
// viscosity divides by the spacing across the south face of a north ghost and across the west face
// of an east ghost, which a zero there would turn into an infinity.
void set_flags_spacings_coriolis(Cells& c)
{
    const double omega = static_cast<float>(2.0 * pi / 86400.0);
    for (int i = 1; i <= c.ncells; ++i) {
        c.active_flags(i)[XMOMENTUM] = c.ncw(i) <= c.ncells;
        c.active_flags(i)[YMOMENTUM] = c.ncs(i) <= c.ncells;
        c.dxw(i) = (c.dx(i) + c.dx(c.ncw(i))) / 2.0;
        c.dys(i) = (c.dy(i) + c.dy(c.ncs(i))) / 2.0;
        c.fcor(i) = 2.0 * omega * std::sin(c.fcor(i) * 2.0 * pi / 360.0);
    }
    for (int k = c.ncells + 1; k <= c.ncells_all; ++k) {
        c.dxw(k) = c.dx(k);
        c.dys(k) = c.dy(k);
    }
}

} // namespace

std::string why_not_a_water_cell(const Cells& cells, int id)
{
    const bool in_grid =
        id >= 1 && id <= cells.ncells_grid && static_cast<std::size_t>(id) < cells.grid_to_cell.size();
    if (!in_grid) return "is not in the grid (cells 1 to " + std::to_string(cells.ncells_grid) + ")";
    if (cells.grid_to_cell[static_cast<std::size_t>(id)] <= 0) return "is a land cell";
    return {};
}

FatalError grid_structure_error()
{
    return FatalError(kSeeDiag, " MAPPING ERROR: Grid structure is not understood by this code",
                      /*diag_to_console=*/false);
}

void old_to_hd_map(Model& m, const GridData& grid)
{
    check_grid_shape(grid, m.settings);
    check_edges(grid.coords_i, "CoordsI");
    check_edges(grid.coords_j, "CoordsJ");
    check_water_cell_values(grid, m.settings);
    Cells& c = m.cells;
    const int empty_sides = number_cells(c, grid);
    c.ncells_all = c.ncells + empty_sides; // one ghost cell per empty side
    size_cell_arrays(c);
    fill_computational_cells(c, grid, m.settings);
    link_neighbours_and_ghosts(c);
    set_flags_spacings_coriolis(c);
}

} // namespace ktz
