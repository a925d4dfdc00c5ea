#pragma once
// A small basin for the output tests: 6 x 5 cells of 100 m, 5 m deep, with a land cell and a dry
// shoal, tied to a grid whose datasets folder is "Datasets"; its files go to a temporary
// directory, which is also the working directory while the test runs (the hot-start pointer
// files are written there).
#include <filesystem>
#include <string>
#include <vector>

#include "output/zarn_helpers.hpp"
#include "support/make_basin.hpp"
#include "support/temp_dir.hpp"

namespace ktz::test {

// The grid cells of interest (grid numbering g = (row - 1) * 6 + column, from 1).
inline constexpr int land_grid_cell = 9;       // column 3, row 2
inline constexpr int shoal_grid_cell = 17;     // column 5, row 3: a bank 0.5 m above the datum, dry
inline constexpr int wet_grid_cell = 8;        // column 2, row 2
inline constexpr int east_edge_grid_cell = 12; // column 6, row 2: its east face is a ghost's
inline constexpr const char* grid_guid = "0f8fad5b-d9cb-469f-a165-70867728950e";

inline BasinSpec output_basin_spec()
{
    BasinSpec spec;
    spec.nx = 6;
    spec.ny = 5;
    spec.depth = [](double x, double y) {
        return (x > 400.0 && x < 500.0 && y > 200.0 && y < 300.0) ? -0.5 : 5.0;
    };
    spec.land = [](int ix, int iy) { return ix == 3 && iy == 2; };
    // A tilted level sets the basin sloshing, so that levels and flows change from step to step.
    spec.level = [](double x, double) { return 0.2 * (x - 300.0) / 300.0; };
    spec.hydro_timestep = 10.0;
    return spec;
}

inline Model output_basin(const BasinSpec& spec = output_basin_spec())
{
    Model m = make_basin(spec);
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

// Makes a directory the working directory for the lifetime of the object.
class WorkingDirectory {
public:
    explicit WorkingDirectory(const std::filesystem::path& dir) : previous_(std::filesystem::current_path())
    {
        std::filesystem::current_path(dir);
    }
    ~WorkingDirectory() { std::filesystem::current_path(previous_); }
    WorkingDirectory(const WorkingDirectory&) = delete;
    WorkingDirectory& operator=(const WorkingDirectory&) = delete;

private:
    std::filesystem::path previous_;
};

// Reads a scalar or vector dataset's stored times and one time step's values.
struct StoredDataset {
    std::vector<double> times;
    std::vector<float> values; // of the requested step
};

inline StoredDataset read_dataset(const std::string& file_name, const std::string& path, int step = 1,
                                  int ncomponents = 1)
{
    StoredDataset d;
    zarn::File file;
    if (zarn::zr_open_file(file_name, true, file) < 0) return d;
    zarn::Group dataset;
    if (zarn::zr_open_group(file, path, dataset) < 0) return d;
    int count = 0;
    int nvalues = 0;
    zarn::zr_get_dataset_num_times(dataset, count);
    zarn::zr_get_dataset_numvals(dataset, nvalues);
    d.times.resize(static_cast<std::size_t>(std::max(count, 0)));
    zarn::zr_get_dataset_times(dataset, d.times);
    if (step <= count) {
        d.values.resize(static_cast<std::size_t>(nvalues * ncomponents));
        if (ncomponents == 1)
            zarn::zr_read_scalar_values_timestep(dataset, step, d.values);
        else
            zarn::zr_read_vector_values_timestep(dataset, step, ncomponents, d.values);
    }
    return d;
}

} // namespace ktz::test
