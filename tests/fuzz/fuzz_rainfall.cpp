// The rainfall and evaporation file (RF_FILENAME), read as the rainfall process reads it at
// start-up.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_files.hpp"
#include "hydro/hydro.hpp"
#include "model/fatal_error.hpp"
#include "model/model.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace ktz;
    Model m;
    m.settings.rainfall_on = true;
    m.settings.hydro_timestep = 1.0;
    m.settings.rf_filename =
        fuzz::write_scratch("rain.txt", std::string_view(reinterpret_cast<const char*>(data), size));
    try {
        initialize_rain_evap(m);
    } catch (const FatalError&) {
    }
    return 0;
}
