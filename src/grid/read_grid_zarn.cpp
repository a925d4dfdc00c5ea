// Grid input: the two passes over the grid file, the latitudes and the vegetation density, ending
// in the cell mapping.
//
// The grid file (GRID_FILE) holds, with the paths given by the cards:
//   the grid group, the first component of BATHYMETRY_DATASET:   "CoordsI", "CoordsJ" (float)
//   the group part of GRID_CELL_TYPES:                            "CellTypes" (int)
//   BATHYMETRY_DATASET, MANNINGS_N_DATASET, D50_DATASET:          scalar datasets, time step 1
//   the parent of BATHYMETRY_DATASET:                             the "MULTI DATASETS" folder whose
//                                                                 name and GUID the output files carry
// The latitudes come from the float property "Lats" in the group part of CELL_LATITUDES inside the
// PARAMS_FILE that stood when that card was read, or from AVERAGE_LATITUDE.
// Every item is checked as it is read: what the model cannot read stops the run here, naming the
// card, the file and the item, rather than leaving cells with values never read.
#include <algorithm>
#include <cassert>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "grid/grid.hpp"
#include "grid/zarn_input.hpp"
#include "model/fatal_error.hpp"
#include "model/model.hpp"
#include "model/reporter.hpp"
#include "zarn/zarn.hpp"

namespace ktz {

namespace {

// The stop for an item that cannot be read: " ERROR: CARD value: problem".
[[noreturn]] void stop_on_input(const std::string& card, const std::string& value, const std::string& problem)
{
    throw FatalError(kSeeDiag, " ERROR: " + card + " " + trim_right(value) + ": " + problem);
}

// The bathymetry path that cannot be opened. A grid file that cannot be opened gives the same
// stop, with one more line saying so.
[[noreturn]] void stop_on_bathymetry_path(const Settings& s, Reporter& rep, bool file_unreadable)
{
    const std::string grid_file = trim_right(s.grid_file);
    std::string detail =
        " --The BATHYMETRY_DATASET path (" + trim_right(s.bathymetry_dataset) + ") does not exist";
    if (file_unreadable) {
        detail += "\n --The GRID_FILE (" + grid_file + ") cannot be opened as a Zarn file";
        // A name taken from a relative control-file folder: the whole path the run tried.
        if (!is_absolute_path(grid_file)) detail += "\n   (tried " + full_path(grid_file) + ")";
    }
    rep.console(" Problem in " + grid_file);
    rep.console(detail);
    throw FatalError("ERROR: Check KTZ_DIAG.TXT", " ERROR: IN " + grid_file + "\n" + detail,
                     /*diag_to_console=*/false);
}

zarn::File open_grid_file(const Settings& s, Reporter& rep)
{
    zarn::File file;
    if (zarn::zr_open_file(trim_right(s.grid_file), /*read_only=*/true, file) < 0)
        stop_on_bathymetry_path(s, rep, /*file_unreadable=*/true);
    return file;
}

// A group (or dataset group) inside a file that the card names; stops when it cannot be opened.
zarn::Group open_named_group(const zarn::Object& file, const std::string& path, const std::string& card,
                             const std::string& card_value, const std::string& file_name)
{
    zarn::Group group;
    if (zarn::zr_open_group(file, openable(path), group) < 0)
        stop_on_input(card, card_value, "there is no group " + quoted(openable(path)) + " in " + file_name);
    return group;
}

// Time step 1 of a per-grid-cell dataset: ncells_grid values, the first ones when it holds more.
// Values a sparse dataset leaves out stay `unset`.
std::vector<float> read_grid_dataset(const zarn::Object& dataset, std::size_t ncells_grid, float unset,
                                     const std::string& card, const std::string& path,
                                     const std::string& file)
{
    std::vector<float> values(ncells_grid, unset);
    if (std::string why = read_dataset_step(dataset, 1, values, /*exact_count=*/false); !why.empty())
        stop_on_input(card, path,
                      "the dataset in " + file + " cannot be read for " + std::to_string(ncells_grid) +
                          " grid cells: " + why);
    return values;
}

// The latitude of every grid cell (degrees): the "Lats" property, or AVERAGE_LATITUDE everywhere.
// Of the two cards the later one read wins; the card reader leaves the other one inactive.
std::vector<float> read_latitudes(const Settings& s, std::size_t ncells_grid)
{
    if (names_nothing(s.cell_latitudes))
        return std::vector<float>(ncells_grid, static_cast<float>(s.average_latitude));

    const std::string file_name = trim_right(s.latitude_file);
    zarn::File file;
    if (zarn::zr_open_file(file_name, /*read_only=*/true, file) < 0)
        stop_on_input("CELL_LATITUDES", s.cell_latitudes,
                      "the latitude file " + quoted(full_path(file_name)) +
                          " (the PARAMS_FILE before the card) cannot be opened "
                          "as a Zarn file");
    const zarn::Group group = open_named_group(file, group_part(trim_right(s.cell_latitudes)),
                                               "CELL_LATITUDES", s.cell_latitudes, file_name);
    std::vector<float> latitudes;
    if (std::string why = read_float_property(group, "Lats", ncells_grid, latitudes); !why.empty())
        stop_on_input("CELL_LATITUDES", s.cell_latitudes,
                      "the property \"Lats\" in " + file_name + ": " + why);
    return latitudes;
}

// The stem density of every grid cell, from time step 1 of VEGETATION_STEM_DENSITY.
std::vector<float> read_vegetation(const Settings& s, std::size_t ncells_grid)
{
    const std::string file_name = trim_right(s.vegetation_stem_density.file);
    const std::string path = trim_right(s.vegetation_stem_density.path);
    zarn::File file;
    if (zarn::zr_open_file(file_name, /*read_only=*/true, file) < 0)
        throw FatalError(kSeeDiag,
                         " VEGETATION ERROR: Could not open file " + file_name +
                             (is_absolute_path(file_name) ? std::string() : " (" + full_path(file_name) + ")"),
                         /*diag_to_console=*/false);
    zarn::Group dataset;
    if (zarn::zr_open_group(file, path, dataset) < 0)
        throw FatalError(kSeeDiag, " VEGETATION ERROR: Invalid dataset path " + path);
    return read_grid_dataset(dataset, ncells_grid, 0.0f, "VEGETATION_STEM_DENSITY", path, file_name);
}

// The coordinates and cell types of the grid group and the cell-type group.
void read_grid_geometry(const zarn::Object& file, const Settings& s, std::size_t ncells_grid, GridData& grid)
{
    const std::string file_name = trim_right(s.grid_file);
    const std::string bathymetry_path = trim_right(s.bathymetry_dataset);
    const std::string grid_group_path = first_component(bathymetry_path);
    const zarn::Group grid_group =
        open_named_group(file, grid_group_path, "BATHYMETRY_DATASET", bathymetry_path, file_name);
    const zarn::Group types_group = open_named_group(file, group_part(trim_right(s.grid_cell_types)),
                                                     "GRID_CELL_TYPES", s.grid_cell_types, file_name);

    auto edge_count = [&](const char* name) {
        int count = 0;
        if (std::string why = property_count(grid_group, name, count); !why.empty())
            stop_on_input("BATHYMETRY_DATASET", bathymetry_path,
                          "the grid group " + quoted(grid_group_path) + " in " + file_name +
                              " has no readable " + quoted(name) + ": " + why);
        return count;
    };
    auto read_edges = [&](const char* name, int count, std::vector<float>& edges) {
        if (std::string why = read_float_property(grid_group, name, static_cast<std::size_t>(count), edges);
            !why.empty())
            stop_on_input("BATHYMETRY_DATASET", bathymetry_path,
                          quoted(name) + " of the grid group in " + file_name + ": " + why);
    };
    grid.ni = edge_count("CoordsI");
    grid.nj = edge_count("CoordsJ");
    if (std::int64_t(grid.ni) * grid.nj != static_cast<std::int64_t>(ncells_grid))
        throw grid_structure_error();
    read_edges("CoordsI", grid.ni, grid.coords_i);
    read_edges("CoordsJ", grid.nj, grid.coords_j);
    grid.cell_types.assign(ncells_grid, 0);
    if (std::string why = read_int_property(types_group, "CellTypes", grid.cell_types); !why.empty())
        stop_on_input("GRID_CELL_TYPES", s.grid_cell_types, "\"CellTypes\" in " + file_name + ": " + why);
    // A grid of land only would run its whole duration computing nothing.
    if (std::none_of(grid.cell_types.begin(), grid.cell_types.end(), [](int type) { return type >= 1; })) {
        stop_on_input("GRID_CELL_TYPES", s.grid_cell_types,
                      "the grid has no water cells (no cell type of 1 or more in \"CellTypes\" of " +
                          file_name + ")");
    }
}

} // namespace

void count_grid_cells_and_d50(Model& m, Reporter& rep)
{
    const Settings& s = m.settings;
    Cells& c = m.cells;
    const std::string file_name = trim_right(s.grid_file);
    const zarn::File file = open_grid_file(s, rep);

    const zarn::Group types_group = open_named_group(file, group_part(trim_right(s.grid_cell_types)),
                                                     "GRID_CELL_TYPES", s.grid_cell_types, file_name);
    int count = 0;
    if (std::string why = property_count(types_group, "CellTypes", count); !why.empty())
        stop_on_input("GRID_CELL_TYPES", s.grid_cell_types, "\"CellTypes\" in " + file_name + ": " + why);
    if (count < 1)
        stop_on_input("GRID_CELL_TYPES", s.grid_cell_types, "\"CellTypes\" in " + file_name + " is empty");
    c.ncells_grid = count;

    c.d50_grid.assign(static_cast<std::size_t>(count) + 1, 0.0f);
    if (names_nothing(s.d50_dataset)) {
        std::fill(c.d50_grid.begin() + 1, c.d50_grid.end(), static_cast<float>(s.sediment_grain_size));
        return;
    }
    const std::string path = trim_right(s.d50_dataset);
    const zarn::Group dataset = open_named_group(file, path, "D50_DATASET", path, file_name);
    const std::vector<float> d50 =
        read_grid_dataset(dataset, static_cast<std::size_t>(count), 0.0f, "D50_DATASET", path, file_name);
    std::copy(d50.begin(), d50.end(), c.d50_grid.begin() + 1);
}

std::vector<float> read_grid_cell_dataset(const Model& m, Reporter& rep, const std::string& card,
                                          const std::string& path, float unset)
{
    const std::string file_name = trim_right(m.settings.grid_file);
    const zarn::File file = open_grid_file(m.settings, rep);
    const std::string dataset_path = trim_right(path);
    const zarn::Group dataset = open_named_group(file, dataset_path, card, dataset_path, file_name);
    const std::size_t count = static_cast<std::size_t>(m.cells.ncells_grid);
    return read_grid_dataset(dataset, count, unset, card, dataset_path, file_name);
}

void read_grid_zarn(Model& m, Reporter& rep)
{
    const Settings& s = m.settings;
    Cells& c = m.cells;
    const std::size_t ncells_grid = static_cast<std::size_t>(c.ncells_grid);
    assert(ncells_grid > 0 && c.d50_grid.size() == ncells_grid + 1 && "count_grid_cells_and_d50 comes first");

    const std::string file_name = trim_right(s.grid_file);
    const std::string bathymetry_path = trim_right(s.bathymetry_dataset);
    const std::string manning_path = trim_right(s.mannings_n_dataset);
    GridData grid;
    {
        const zarn::File file = open_grid_file(s, rep);
        zarn::Group bathymetry;
        if (zarn::zr_open_group(file, bathymetry_path, bathymetry) < 0)
            stop_on_bathymetry_path(s, rep, /*file_unreadable=*/false);

        // The folder of the bathymetry dataset ties the output files to this grid.
        const std::string folder_path = parent_path(bathymetry_path);
        const zarn::Group folder =
            open_named_group(file, folder_path, "BATHYMETRY_DATASET", bathymetry_path, file_name);
        std::string guid;
        if (int status = zarn::zr_get_datasets_sdo_guid(folder, guid); status < 0)
            stop_on_input("BATHYMETRY_DATASET", bathymetry_path,
                          "the datasets folder " + quoted(openable(folder_path)) + " in " + file_name +
                              " has no readable \"Guid\" (" + zarn_failure_reason(status) + ")");
        c.datasets_guid = guid;
        c.datasets_folder = last_component(folder_path);

        const zarn::Group manning =
            open_named_group(file, manning_path, "MANNINGS_N_DATASET", manning_path, file_name);
        read_grid_geometry(file, s, ncells_grid, grid);
        // Depths not read stay NaN, which the mapping refuses in a water cell.
        grid.bathymetry = read_grid_dataset(bathymetry, ncells_grid, std::numeric_limits<float>::quiet_NaN(),
                                            "BATHYMETRY_DATASET", bathymetry_path, file_name);
        grid.mannings_n = read_grid_dataset(manning, ncells_grid, std::numeric_limits<float>::quiet_NaN(),
                                            "MANNINGS_N_DATASET", manning_path, file_name);
    }
    grid.latitude = read_latitudes(s, ncells_grid);
    grid.d50.assign(c.d50_grid.begin() + 1, c.d50_grid.end());
    if (s.include_vegetation) grid.vegetation_density = read_vegetation(s, ncells_grid);

    old_to_hd_map(m, grid);
}

} // namespace ktz
