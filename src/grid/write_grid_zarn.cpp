// The grid writer: a grid file in the layout the grid reader reads (see write_grid_zarn.hpp).
#include "grid/write_grid_zarn.hpp"

#include <cstdint>
#include <cstdio>
#include <random>
#include <stdexcept>

#include "grid/grid.hpp"
#include "zarn/zarn.hpp"

namespace ktz {

namespace {

// Every failure of the writer ends here, as a std::runtime_error whose text starts with the grid
// file path; the writer never reports failure through a return value.
[[noreturn]] void refuse(const std::string& path, const std::string& problem)
{
    throw std::runtime_error("grid file " + path + ": " + problem);
}

// A random (version 4) GUID in its 36-character text form.
std::string new_guid()
{
    std::random_device device;
    // std::random_device yields unsigned int draws, so the first is shifted up 32 bits and XORed
    // with a second to fill the 64-bit seed of the generator.
    std::mt19937_64 generator((std::uint64_t(device()) << 32) ^ device());
    std::uint8_t bytes[16];
    // Two 64-bit words fill the 16 bytes, each stored low byte first: b = 0 takes bits 0 to 7 of
    // the word.
    for (int k = 0; k < 16; k += 8) {
        const std::uint64_t word = generator();
        for (int b = 0; b < 8; ++b)
            bytes[k + b] = static_cast<std::uint8_t>(word >> (8 * b));
    }
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0f) | 0x40); // version 4
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3f) | 0x80); // RFC 4122 variant
    // The text form has 32 hex digits and 4 hyphens, 36 characters, plus the terminating null, so
    // 37 chars hold it exactly.
    char text[37];
    std::snprintf(text, sizeof text, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x",
                  bytes[0], bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8],
                  bytes[9], bytes[10], bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return text;
}

// Each name is joined under grid_group with '/', so an empty name or one holding a slash would
// move the item out of the layout that grid_paths reports. Sizes follow the edge counts: 3 CoordsI
// and 2 CoordsJ edges give 6 cells, so CellTypes, bathymetry and Manning need exactly 6 values,
// while each optional array is either empty (not written) or 6 long.
void check_spec(const std::string& path, const GridSpec& desc)
{
    for (const std::string* name : {&desc.grid_group, &desc.datasets_folder, &desc.bathymetry_name,
                                    &desc.mannings_n_name, &desc.d50_name, &desc.vegetation_name,
                                    &desc.hardbottom_name, &desc.salinity_name}) {
        if (name->empty() || name->find('/') != std::string::npos)
            refuse(path, "the group and dataset name \"" + *name + "\" must be one non-empty path component");
    }
    if (desc.guid.size() > 36) refuse(path, "the GUID \"" + desc.guid + "\" is longer than 36 characters");
    if (desc.coords_i.empty() || desc.coords_j.empty())
        refuse(path, "a grid needs at least one column and one row edge (CoordsI, CoordsJ)");
    const std::size_t cells = desc.coords_i.size() * desc.coords_j.size();
    auto check = [&](std::size_t size, const char* what, bool optional) {
        if (size != cells && !(optional && size == 0))
            refuse(path, std::string(what) + " holds " + std::to_string(size) + " values for " +
                             std::to_string(desc.coords_i.size()) + " x " +
                             std::to_string(desc.coords_j.size()) + " grid cells");
    };
    check(desc.cell_types.size(), "CellTypes", false);
    check(desc.bathymetry.size(), "the bathymetry", false);
    check(desc.mannings_n.size(), "the Manning coefficients", false);
    check(desc.latitudes.size(), "Lats", true);
    check(desc.d50.size(), "the grain sizes", true);
    check(desc.vegetation_density.size(), "the stem densities", true);
    check(desc.hardbottom.size(), "the hard-bottom depths", true);
    check(desc.salinity.size(), "the salinities", true);
}

void write_dataset(const std::string& path, const zarn::Group& folder, const std::string& name,
                   const char* units, const std::vector<float>& values)
{
    zarn::Group dataset;
    // Each dataset gets one time step, at time 0.0 hours, which is the step the reader reads as
    // time step 1.
    if (zarn::zr_create_scalar_dataset(folder, name, units, "Hours", 0, dataset) < 0 ||
        zarn::zr_write_scalar_timestep(dataset, 0.0, values) < 0) {
        refuse(path, "cannot write the dataset " + name);
    }
}

} // namespace

GridPaths grid_paths(const GridSpec& desc)
{
    // The paths come from the names alone, in the layout write_grid_zarn uses; for example
    // grid_group "Grid", datasets_folder "Data" and bathymetry_name "Depth" give
    // "Grid/Data/Depth". An optional path stays unset when its values are empty, and the latitudes
    // path becomes "NONE" instead.
    const std::string folder = desc.grid_group + "/" + desc.datasets_folder + "/";
    const std::string properties = desc.grid_group + "/PROPERTIES/";
    GridPaths paths;
    paths.bathymetry_dataset = folder + desc.bathymetry_name;
    paths.grid_cell_types = properties + "CellTypes";
    paths.mannings_n_dataset = folder + desc.mannings_n_name;
    paths.cell_latitudes = desc.latitudes.empty() ? "NONE" : properties + "Lats";
    if (!desc.d50.empty()) paths.d50_dataset = folder + desc.d50_name;
    if (!desc.vegetation_density.empty()) paths.vegetation_stem_density = folder + desc.vegetation_name;
    if (!desc.hardbottom.empty()) paths.hardbottom_dataset = folder + desc.hardbottom_name;
    if (!desc.salinity.empty()) paths.salinity_ic_spatial = folder + desc.salinity_name;
    return paths;
}

// Only geometry and values are carried over; the names, GUID, hard-bottom depths and salinities
// keep the defaults of a fresh GridSpec.
GridSpec grid_spec_from(const GridData& grid)
{
    GridSpec desc;
    desc.coords_i = grid.coords_i;
    desc.coords_j = grid.coords_j;
    desc.cell_types = grid.cell_types;
    desc.bathymetry = grid.bathymetry;
    desc.mannings_n = grid.mannings_n;
    desc.latitudes = grid.latitude;
    desc.d50 = grid.d50;
    desc.vegetation_density = grid.vegetation_density;
    return desc;
}

std::string write_grid_zarn(const std::string& path, const GridSpec& desc)
{
    check_spec(path, desc);
    // An empty GUID draws a new one; the GUID used is returned so the caller can match the output
    // files to this grid.
    const std::string guid = desc.guid.empty() ? new_guid() : desc.guid;

    zarn::File file;
    // An existing file at this path is replaced.
    if (zarn::zr_create_file(path, /*overwrite=*/true, file) < 0) refuse(path, "cannot be created");
    zarn::Group grid;
    zarn::Group properties;
    if (zarn::zr_create_generic_group(file, desc.grid_group, grid) < 0 ||
        zarn::zr_create_property_group(grid, properties) < 0) {
        refuse(path, "cannot make the grid group " + desc.grid_group);
    }
    // The edges go on the grid group itself and CellTypes on its property group, where the reader
    // looks for them; Lats is written only when latitudes were given.
    if (zarn::zr_write_property_float(grid, "CoordsI", desc.coords_i, -1) < 0 ||
        zarn::zr_write_property_float(grid, "CoordsJ", desc.coords_j, -1) < 0 ||
        zarn::zr_write_property_int(properties, "CellTypes", desc.cell_types, -1) < 0 ||
        (!desc.latitudes.empty() &&
         zarn::zr_write_property_float(properties, "Lats", desc.latitudes, -1) < 0)) {
        refuse(path, "cannot write the grid properties");
    }

    zarn::Group folder;
    // The folder carries the GUID, which the reader reads back as the datasets GUID tying output
    // files to the grid.
    if (zarn::zr_create_multi_datasets_group(file, desc.grid_group + "/" + desc.datasets_folder, guid,
                                             folder) < 0)
        refuse(path, "cannot make the datasets folder " + desc.datasets_folder);
    write_dataset(path, folder, desc.bathymetry_name, "m", desc.bathymetry);
    write_dataset(path, folder, desc.mannings_n_name, "none", desc.mannings_n);
    if (!desc.d50.empty()) write_dataset(path, folder, desc.d50_name, "m", desc.d50);
    if (!desc.vegetation_density.empty())
        write_dataset(path, folder, desc.vegetation_name, "none", desc.vegetation_density);
    if (!desc.hardbottom.empty()) write_dataset(path, folder, desc.hardbottom_name, "m", desc.hardbottom);
    if (!desc.salinity.empty()) write_dataset(path, folder, desc.salinity_name, "ppt", desc.salinity);

    // A failed close counts as a failed write, so no GUID is returned for a file that may be
    // incomplete.
    if (zarn::zr_close_file(file) < 0) refuse(path, "cannot be closed");
    return guid;
}

} // namespace ktz
