#pragma once
// The model clock: every other routine reads it; only the time loop advances it.
namespace ktz {

struct Clock {
    double timehrs = 0.0;   // hours since the run's reference time
    double timesecs = 0.0;  // seconds, advanced by HYDRO_TIMESTEP each step
    int istep = 0;          // number of the current step, from 1
    int nsteps = 0;         // steps of the run
    float ramp = 0.0f;      // 0..1, multiplies boundary, atmospheric and wave forcing
    double run_end_time = 0.0; // hours: DURATION_RUN, plus the steering start in a steered run
                               // (a hot start that continues an earlier run extends it)
    double rain_clock = 0.0;   // seconds of model time since the hour of the last rainfall record
                               // ended, advanced only with rainfall on
};

} // namespace ktz
