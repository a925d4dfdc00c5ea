/*
 * Builds the grid bathymetry from a raster. Rows flip so that the raster's north row becomes grid
 * row nj, values become positive-down depths, and each cell is marked water or land against the
 * least depth. The two scans read the depth and water vectors that bathymetry_from_raster fills,
 * index for index.
 */
#include "bathymetry.hpp"

#include <algorithm>

#include "input_error.hpp"
#include "model/text_tools.hpp"
#include "raster.hpp"

namespace ktz::mkcase {

int Bathymetry::count_water() const
{
    return static_cast<int>(std::count(water.begin(), water.end(), std::uint8_t{1}));
}

double Bathymetry::max_water_depth() const
{
    // Starts below any real depth, so one water cell sets the result, even one above the datum
    // with a negative depth; with no water cell this sentinel comes back.
    double deepest = -1.0e300;
    for (std::size_t g = 0; g < depth.size(); ++g)
        if (water[g]) deepest = std::max(deepest, depth[g]);
    return deepest;
}

Bathymetry bathymetry_from_raster(const Raster& raster, const RasterReading& reading, const std::string& name)
{
    Bathymetry b;
    b.ni = raster.ncols;
    b.nj = raster.nrows;
    b.cell_size = raster.cellsize;
    b.origin_x = raster.xllcorner;
    b.origin_y = raster.yllcorner;
    b.depth.assign(static_cast<std::size_t>(b.ni) * b.nj, 0.0);
    b.water.assign(b.depth.size(), 0);
    for (int j = 1; j <= b.nj; ++j) {
        for (int i = 1; i <= b.ni; ++i) {
            // Grid row j reads raster row nj + 1 - j: with nj = 4, row j = 1 reads raster row 4.
            const double value = raster.at(i, b.nj + 1 - j);
            const std::size_t g = b.index(i, j);
            if (value == raster.nodata) continue; // land, depth 0
            b.depth[g] = reading.elevations ? -value : value;
            b.water[g] = b.depth[g] >= reading.min_depth ? 1 : 0;
        }
    }
    if (b.count_water() == 0) {
        throw InputError(name + ": no water cells: every cell is NODATA (" + plain_number(raster.nodata) +
                         ") or shallower than the least depth " + plain_number(reading.min_depth) +
                         " m (--min-depth)" + (reading.elevations ? ", the values read as elevations" : ""));
    }
    return b;
}

} // namespace ktz::mkcase
