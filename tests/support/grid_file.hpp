#pragma once
// Grid files for the tests: written by the project's grid writer, with the settings that point the
// grid reader at them, and the model read back through the start-up's own grid input.
#include <string>

#include "grid/write_grid_zarn.hpp"
#include "model/model.hpp"
#include "support/make_basin.hpp"

namespace ktz::test {

// Writes `desc` to `path` and returns settings naming that file and its groups and datasets
// (GRID_FILE, BATHYMETRY_DATASET, GRID_CELL_TYPES, MANNINGS_N_DATASET; CELL_LATITUDES with the file
// as PARAMS_FILE when the description has latitudes; D50_DATASET and VEGETATION_STEM_DENSITY when it has
// them, vegetation left off), with a time step of 1 s.
Settings write_grid_file(const std::string& path, const GridSpec& desc);

// The control-file cards (GRID_FILE, BATHYMETRY_DATASET, GRID_CELL_TYPES, MANNINGS_N_DATASET) that
// name a grid file written from `desc` as `file_name`; a name without a folder is taken in the
// control file's folder.
std::string grid_cards(const std::string& file_name, const GridSpec& desc);

// Writes the grid of the basin `basin` (as make_basin builds it) to the file `path` and returns the
// cards that name it by `card_name` (the name as the control file gives it).
std::string write_basin_grid(const std::string& path, const BasinSpec& basin, const std::string& card_name);

// The model the start-up builds from these settings: grid count and grain sizes, grid input and
// cell mapping, hydrodynamic set-up. Fatal errors pass to the caller.
Model model_from_grid_file(const Settings& settings);

} // namespace ktz::test
