/*
 * Writes grid descriptions with the project's grid writer and builds either the settings or the
 * control-file cards that name the file and its datasets. model_from_grid_file then reads such a
 * grid back through the start-up's own steps, so tests see the model the program would build.
 */
#include "support/grid_file.hpp"

#include "grid/grid.hpp"
#include "hydro/hydro.hpp"
#include "model/reporter.hpp"

namespace ktz::test {

Settings write_grid_file(const std::string& path, const GridSpec& desc)
{
    write_grid_zarn(path, desc);
    const GridPaths paths = grid_paths(desc);
    Settings s;
    s.hydro_timestep = 1.0;
    s.grid_file = path;
    s.bathymetry_dataset = paths.bathymetry_dataset;
    s.grid_cell_types = paths.grid_cell_types;
    s.mannings_n_dataset = paths.mannings_n_dataset;
    s.cell_latitudes = paths.cell_latitudes;
    // Per-cell latitudes make the grid file serve as both the params and latitude file, with
    // average_latitude set to -1 alongside them.
    if (!desc.latitudes.empty()) {
        s.params_file = path;
        s.latitude_file = path;
        s.average_latitude = -1.0;
    }
    s.d50_dataset = paths.d50_dataset;
    // Vegetation density only gets a file and path when the description has values; no vegetation
    // switch is set here.
    if (!desc.vegetation_density.empty()) {
        s.vegetation_stem_density.file = path;
        s.vegetation_stem_density.path = paths.vegetation_stem_density;
    }
    return s;
}

std::string grid_cards(const std::string& file_name, const GridSpec& desc)
{
    const GridPaths paths = grid_paths(desc);
    const std::string file = "'" + file_name + "'";
    return "GRID_FILE " + file + "\nBATHYMETRY_DATASET " + file + " '" + paths.bathymetry_dataset +
           "'\nGRID_CELL_TYPES '" + paths.grid_cell_types + "'\nMANNINGS_N_DATASET " + file + " '" +
           paths.mannings_n_dataset + "'\n";
}

std::string write_basin_grid(const std::string& path, const BasinSpec& basin, const std::string& card_name)
{
    GridSpec desc = grid_spec_from(make_grid(basin));
    // The written file carries no per-cell latitudes, and the returned cards name no latitude
    // dataset.
    desc.latitudes.clear(); // AVERAGE_LATITUDE
    write_grid_zarn(path, desc);
    return grid_cards(card_name, desc);
}

Model model_from_grid_file(const Settings& settings)
{
    Model m;
    m.settings = settings;
    // Lines from the reading steps are captured and dropped.
    Reporter rep = Reporter::capturing();
    // The order follows the start-up: cells counted and grain sizes read, then the grid read and
    // mapped, and only then the hydrodynamic set-up on the mapped cells.
    count_grid_cells_and_d50(m, rep);
    read_grid_zarn(m, rep);
    initialize_hydro(m);
    return m;
}

} // namespace ktz::test
