#pragma once
// Cards whose values are lists read at once from a Zarn file named on the card.
#include "model/settings.hpp"

namespace ktz {

// TIDAL_CELLSTRING: the integer property "Cells" of the group at the card's path, read from the
// PARAMS_FILE file into `tidal_cells`.
void read_tidal_cellstring_cells(Settings& s);

// WIND_INPUT_CURVE: the number of times of the wind curve, the property "Times" of the group at
// the card's path in the card's file, into `wind_curve_ntimes`.
void read_wind_input_curve_times(Settings& s);

} // namespace ktz
