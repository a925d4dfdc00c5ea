#pragma once
// Writing a grid file in the layout the grid reader reads, for the tests and for the case-building
// tools. The file holds, with the default names:
//   Grid/CoordsI, Grid/CoordsJ            east and north cell edges along the grid axes (float)
//   Grid/PROPERTIES/CellTypes             1 or more water, 0 or less land, per grid cell (int)
//   Grid/PROPERTIES/Lats                  latitude per grid cell, degrees (float; optional)
//   Grid/Datasets                         a "MULTI DATASETS" folder with the grid's GUID, holding
//     Depth, ManningsN                    scalar datasets of one time step per grid cell
//     D50, StemDensity                    (optional) grain size (m) and vegetation stem density
//     HardBottom                          (optional) depth of a non-erodible layer (m, -999: none)
//     Salinity                            (optional) initial salinity (ppt)
// Per-grid-cell values are in grid-index order: g = (j - 1) ni + i for column i (west to east) and
// row j (south to north), the value of g at [g - 1].
#include <string>
#include <vector>

namespace ktz {

struct GridData;

struct GridSpec {
    // --- Content ----------------------------------------------------------------------------------
    std::vector<float> coords_i;           // ni east edges of the columns, increasing from the origin (m)
    std::vector<float> coords_j;           // nj north edges of the rows (m)
    std::vector<int> cell_types;           // ni * nj cell types
    std::vector<float> bathymetry;         // ni * nj still-water depths, positive downward (m)
    std::vector<float> mannings_n;         // ni * nj Manning coefficients
    std::vector<float> latitudes;          // empty, or ni * nj latitudes (degrees)
    std::vector<float> d50;                // empty, or ni * nj median grain sizes (m)
    std::vector<float> vegetation_density; // empty, or ni * nj stem densities
    std::vector<float> hardbottom;         // empty, or ni * nj hard-bottom depths (m, down; -999: none)
    std::vector<float> salinity;           // empty, or ni * nj initial salinities (ppt)

    // --- Names --------------------------------------------------------------------------------------
    std::string grid_group = "Grid";          // at the file root
    std::string datasets_folder = "Datasets"; // the "MULTI DATASETS" folder inside the grid group
    std::string guid;                         // its GUID (36 characters); empty: a new random one
    std::string bathymetry_name = "Depth";
    std::string mannings_n_name = "ManningsN";
    std::string d50_name = "D50";
    std::string vegetation_name = "StemDensity";
    std::string hardbottom_name = "HardBottom";
    std::string salinity_name = "Salinity";
};

// The card values that point the model at a grid file written from `desc`.
struct GridPaths {
    std::string bathymetry_dataset;      // BATHYMETRY_DATASET, e.g. "Grid/Datasets/Depth"
    std::string grid_cell_types;         // GRID_CELL_TYPES, e.g. "Grid/PROPERTIES/CellTypes"
    std::string mannings_n_dataset;      // MANNINGS_N_DATASET
    std::string cell_latitudes;          // CELL_LATITUDES; "NONE" without latitudes
    std::string d50_dataset;             // D50_DATASET; empty without grain sizes
    std::string vegetation_stem_density; // VEGETATION_STEM_DENSITY path; empty without densities
    std::string hardbottom_dataset;      // HARDBOTTOM_DATASET path; empty without a hard bottom
    std::string salinity_ic_spatial;     // SALINITY_IC_SPATIAL path; empty without salinities
};
GridPaths grid_paths(const GridSpec& desc);

// The content of an in-memory grid (coordinates, types, depths, Manning coefficients, latitudes and
// grain sizes; vegetation densities when it has them) with the default names.
GridSpec grid_spec_from(const GridData& grid);

// Writes the grid file at `path`, replacing a file of that name, and returns the GUID it carries.
// Throws std::runtime_error naming the file and the item when the description is inconsistent (sizes
// that do not match ni x nj, names that are empty or contain "/") or the file cannot be written.
std::string write_grid_zarn(const std::string& path, const GridSpec& desc);

} // namespace ktz
