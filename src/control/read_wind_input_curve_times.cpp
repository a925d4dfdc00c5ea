#include "boundary/boundary_group.hpp"
#include "control/zarn_card_readers.hpp"

namespace ktz {

// The wind curve's length is read when its card is met: the "Times" property of the group at the
// card's path in the card's file. A missing file, group or property, or a time that is not a
// number, stops the run naming the card, the file and the group.
void read_wind_input_curve_times(Settings& s)
{
    const BoundaryGroup curve({"WIND_INPUT_CURVE", s.wind_curve_file, s.wind_curve_path});
    s.wind_curve_ntimes = static_cast<int>(curve.floats("Times").size());
}

} // namespace ktz
