// The case builder's bathymetry raster reader: a raster or the builder's InputError.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "input_error.hpp"
#include "raster.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    try {
        const ktz::mkcase::Raster raster = ktz::mkcase::parse_raster(in, "fuzz.asc");
        if (!raster.values.empty()) (void)raster.at(raster.ncols, raster.nrows);
    } catch (const ktz::mkcase::InputError&) {
    }
    return 0;
}
