#pragma once
// A small basin for the output tests: 6 x 5 cells of 100 m, 5 m deep, with a land cell and a dry
// shoal, tied to a grid whose datasets folder is "Datasets"; its files go to a temporary
// directory, which is also the working directory while the test runs (the hot-start pointer
// files are written there).
#include <string>

#include "output/zarn_helpers.hpp"
#include "support/make_basin.hpp"
#include "support/read_dataset.hpp"
#include "support/temp_dir.hpp"
#include "support/working_folder.hpp"

namespace ktz::test {

// The grid cells of interest (grid numbering g = (row - 1) * 6 + column, from 1).
inline constexpr int land_grid_cell = 9;       // column 3, row 2
inline constexpr int shoal_grid_cell = 17;     // column 5, row 3: a bank 0.5 m above the datum, dry
inline constexpr int wet_grid_cell = 8;        // column 2, row 2
inline constexpr int east_edge_grid_cell = 12; // column 6, row 2: its east face is a ghost's
inline constexpr const char* grid_guid = "0f8fad5b-d9cb-469f-a165-70867728950e";

inline BasinSpec output_basin_spec()
{
    BasinSpec desc;
    desc.nx = 6;
    desc.ny = 5;
    desc.depth = [](double x, double y) {
        return (x > 400.0 && x < 500.0 && y > 200.0 && y < 300.0) ? -0.5 : 5.0;
    };
    desc.land = [](int ix, int iy) { return ix == 3 && iy == 2; };
    // A tilted level sets the basin sloshing, so that levels and flows change from step to step.
    desc.level = [](double x, double) { return 0.2 * (x - 300.0) / 300.0; };
    desc.hydro_timestep = 10.0;
    return desc;
}

inline Model output_basin(const BasinSpec& desc = output_basin_spec())
{
    Model m = make_basin(desc);
    m.cells.datasets_folder = "Datasets";
    m.cells.datasets_guid = grid_guid;
    Settings s;
    s.starting_jdate = "08060";
    m.outputs.reftime = compute_reftime(s);
    return m;
}

inline int cell_of(const Model& m, int grid_cell)
{
    return m.cells.grid_to_cell[static_cast<std::size_t>(grid_cell)];
}

} // namespace ktz::test
