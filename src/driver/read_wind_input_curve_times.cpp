#include "driver/zarn_card_readers.hpp"

namespace ktz {

// The wind curve lives in a Zarn file. This is the one place the card reader asks for its
// length: once the data-model library is part of the build, the "Times" property is read here,
// when the card is met, and a missing file, group or property stops the run naming the card and
// the file. Until then the card records the file and path and the curve has no times.
void read_wind_input_curve_times(Settings& s)
{
    s.wind_curve_ntimes = 0;
}

} // namespace ktz
