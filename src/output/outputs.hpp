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

    // --- Hot-start bookkeeping: set once by the initial-state set-up
    // (initialize_cold_hot_start_zr_cwr), then read by the solution and hot-start writers.
    double time_tolerance = 0.0;           // HYDRO_TIMESTEP / 7200, in seconds: a requested output
                                           // time t is met when |clock - tol| <= t <= |clock + tol|
    double next_auto_hot_start_time = 0.0; // hours on the seconds clock: ELAPSED_TIME +
                                           // AUTO_HOT_START_INTERVAL; each automatic hot start
                                           // advances it by the interval
};

} // namespace ktz
