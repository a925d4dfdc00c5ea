// The case builder's text series readers: boundary series, hourly rain and evaporation, and the
// wind series. Each reads the same input and ends in its series or the builder's InputError.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "input_error.hpp"
#include "series.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace ktz::mkcase;
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        std::istringstream in(text);
        parse_series(in, "fuzz.txt");
    } catch (const InputError&) {
    }
    try {
        std::istringstream in(text);
        parse_rain(in, "fuzz.txt");
    } catch (const InputError&) {
    }
    try {
        std::istringstream in(text);
        parse_wind_series(in, "fuzz.txt");
    } catch (const InputError&) {
    }
    return 0;
}
