#pragma once
// The per-routine timer of the time step: how much of the wall time of the time loop each routine
// of a step takes. Off by default; switched on for a run by the environment variable KTZ_PROFILE=1
// (read once at start-up). When off, a step pays one predictable test of a bool per routine and no
// clock is read.
#include <array>
#include <chrono>
#include <string>
#include <vector>

namespace ktz {

// The routines of a step, in step order.
enum StepRoutine : int {
    ROUTINE_WSE_BC,
    ROUTINE_Q_BC,
    ROUTINE_UV_FROM_QXQY,
    ROUTINE_RAD_STR,
    ROUTINE_WAVES,
    ROUTINE_EXTRAPOLATIONS,
    ROUTINE_GLOBAL_OUTPUTS,
    ROUTINE_CELL_OUTPUTS,
    ROUTINE_WIND,
    ROUTINE_FRIC_AND_DIFF,
    ROUTINE_MOMENTUM,
    ROUTINE_WETDRY,
    ROUTINE_WSE,
    ROUTINE_WABC,
    ROUTINE_SEDTRANS,
    ROUTINE_SALINITY,
    ROUTINE_RAIN_EVAP,
    ROUTINE_VARIABLES,
    ROUTINE_ENVELOPES,
    ROUTINE_SIM_STATS,
    ROUTINE_HOTSTART_CHECK,
    ROUTINE_COUNT
};

struct StepProfile {
    bool on = false;
    std::array<double, ROUTINE_COUNT> seconds{}; // wall seconds spent in each routine
    long steps = 0;                              // steps timed

    // Runs `routine`, adding its wall time to `slot` when the timer is on.
    template <class Routine> void time(StepRoutine slot, Routine&& routine)
    {
        if (!on) {
            routine();
            return;
        }
        const auto start = std::chrono::steady_clock::now();
        routine();
        seconds[slot] += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
};

// The name of a routine as the profile table shows it.
const char* step_routine_name(StepRoutine slot);

// True when the environment asks for the per-routine timer (KTZ_PROFILE set to anything but "" or "0").
bool profile_requested();

// The profile table: one line per routine that took time, its seconds and its share of the timed
// total, with a line for the total.
std::vector<std::string> profile_lines(const StepProfile& profile);

} // namespace ktz
