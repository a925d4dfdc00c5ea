#pragma once
// The output tables: solution output time lists, observation cells and hot-start bookkeeping.
#include <string>

#include "driver/cell_array.hpp"

namespace ktz {

// Time zero of the run, from STARTING_JDATE and STARTING_JDATE_HOUR (compute_reftime).
struct RefTime {
    double julian_day = 0.0; // Julian day with day fraction: the "Reftime" of every written dataset
    std::string text;        // "MM/DD/YYYY HH:00:00" for the setup summary
};

struct Outputs {
    RefTime reftime; // time zero of the run; set once at start-up
};

} // namespace ktz
