/*
 * Names the timing slots of one step's routines, decides from the KTZ_PROFILE environment variable
 * whether timing is wanted, and turns a StepProfile's per-routine seconds and step count into a
 * text table, one line per timed routine, between a heading and a total line.
 */
#include "model/step_profile.hpp"

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace ktz {

const char* step_routine_name(StepRoutine slot)
{
    // The names are looked up by casting the slot to an index, so their order must follow the
    // StepRoutine values.
    static constexpr std::array<const char*, ROUTINE_COUNT> names = {
        "update_wse_bc",
        "update_q_bc",
        "update_uv_from_qxqy",
        "update_rad_str",
        "update_waves",
        "update_q_and_u_extrapolations",
        "write_global_outputs_mb",
        "write_cell_outputs_ascii",
        "update_wind",
        "update_fric_and_diff",
        "updatemomentum",
        "update_wetdry",
        "update_wse",
        "update_wabc",
        "update_sedtrans",
        "update_salinity",
        "rain_evap",
        "update_variables",
        "update_envelopes",
        "sim_stats",
        "check_auto_or_normal_hotstart_write"};
    return names[static_cast<std::size_t>(slot)];
}

bool profile_requested()
{
    const char* value = std::getenv("KTZ_PROFILE");
    // Any value other than unset, empty or "0" turns timing on.
    return value != nullptr && std::string_view(value) != "" && std::string_view(value) != "0";
}

std::vector<std::string> profile_lines(const StepProfile& profile)
{
    double total = 0.0;
    for (double s : profile.seconds)
        total += s;
    std::vector<std::string> lines;
    char line[128];
    std::snprintf(line, sizeof line, " %-36s %10s %7s %12s", "routine", "seconds", "share", "ms per step");
    lines.emplace_back(line);
    // With no steps counted, the divisor is 1, so the last column shows whole milliseconds instead
    // of dividing by zero.
    const double steps = profile.steps > 0 ? static_cast<double>(profile.steps) : 1.0;
    for (int k = 0; k < ROUTINE_COUNT; ++k) {
        const double s = profile.seconds[static_cast<std::size_t>(k)];
        if (s <= 0.0) continue;
        // For example, 2.0 s of an 8.0 s total over 400 steps prints a share of 25.0% and 5.000 ms
        // per step.
        std::snprintf(line, sizeof line, " %-36s %10.3f %6.1f%% %12.3f",
                      step_routine_name(static_cast<StepRoutine>(k)), s,
                      total > 0.0 ? 100.0 * s / total : 0.0, 1000.0 * s / steps);
        lines.emplace_back(line);
    }
    std::snprintf(line, sizeof line, " %-36s %10.3f %6.1f%% %12.3f", "total", total, 100.0,
                  1000.0 * total / steps);
    lines.emplace_back(line);
    return lines;
}

} // namespace ktz
