#pragma once
// Bathymetry rasters in the ESRI ASCII grid format, the exchange format every GIS writes:
//   ncols         4
//   nrows         3
//   xllcorner     500000.0      (or xllcenter: the centre of the south-west cell)
//   yllcorner     4100000.0     (or yllcenter)
//   cellsize      50.0
//   NODATA_value  -9999         (optional; -9999 when absent)
//   4.1 4.3 4.0 3.2             nrows lines of ncols values, the northernmost row first
//   ...
// Header keys are matched without regard to case. Each row of the raster is one line of the file.
#include <iosfwd>
#include <string>
#include <vector>

namespace ktz::mkcase {

struct Raster {
    int ncols = 0;
    int nrows = 0;
    double xllcorner = 0.0;      // west edge of the raster (m)
    double yllcorner = 0.0;      // south edge (m)
    double cellsize = 0.0;       // width and height of a cell (m)
    double nodata = -9999.0;     // the value that marks a cell without data
    std::vector<double> values;  // nrows x ncols, row by row from the north, west to east in a row

    // The value of column c (from 1, west to east) in row r (from 1, north to south).
    double at(int c, int r) const { return values[static_cast<std::size_t>(r - 1) * ncols + (c - 1)]; }
};

// Reads the raster from `in`; `name` is the file name the errors give. Throws InputError naming
// the file, the line and the text found for a header that is missing, repeated, unknown or not a
// number, a size or cell size that is not positive, a value that is not a number, a row of the
// wrong length, and too few or too many rows.
Raster parse_raster(std::istream& in, const std::string& name);

// The raster in the file `path`; InputError when it cannot be opened.
Raster read_raster(const std::string& path);

} // namespace ktz::mkcase
