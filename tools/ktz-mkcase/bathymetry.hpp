#pragma once
// The bathymetry of a case on the model's grid: columns i = 1..ni from west to east, rows
// j = 1..nj from south to north, square cells; each grid cell is water or land.
#include <cstdint>
#include <string>
#include <vector>

namespace ktz::mkcase {

struct Raster;

struct Bathymetry {
    int ni = 0;
    int nj = 0;
    double cell_size = 0.0;      // m
    double origin_x = 0.0;       // world coordinates of the south-west corner of the grid (m)
    double origin_y = 0.0;
    std::vector<double> depth;        // still-water depth, positive downward (m), per grid cell
    std::vector<std::uint8_t> water;  // 1 water, 0 land, per grid cell

    // Grid-cell index from 0 of column i, row j (both from 1): the grid id less 1.
    std::size_t index(int i, int j) const { return static_cast<std::size_t>(j - 1) * ni + (i - 1); }
    // The grid id (from 1) the model's boundary strings and observation cells use.
    int grid_id(int i, int j) const { return (j - 1) * ni + i; }
    bool is_water(int i, int j) const { return water[index(i, j)] != 0; }
    int count_water() const;
    // The depth of the deepest water cell.
    double max_water_depth() const;
};

// How raster values become depths and land.
struct RasterReading {
    bool elevations = false;  // the values are bed elevations (positive up): depth = -value
    double min_depth = -3.0;  // a cell whose depth is below this (m, positive down) is land
};

// The raster on the model's grid: the raster's north row becomes grid row nj. NODATA cells and
// cells shallower than `reading.min_depth` are land. Throws InputError naming the raster file
// `name` when no water cell is left.
Bathymetry bathymetry_from_raster(const Raster& raster, const RasterReading& reading, const std::string& name);

} // namespace ktz::mkcase
