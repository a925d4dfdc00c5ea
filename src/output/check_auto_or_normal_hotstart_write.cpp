// The time-driven hot starts, checked after the clock advanced each step: the single hot start at
// HOT_START_TIME into the HOT_START_OUTPUT_FILE, and the automatic ones every
// AUTO_HOT_START_INTERVAL hours into "AUTO_HOTSTART.H5" (with or without a HOT_START_OUTPUT_FILE),
// each announced in "HOTSTART.INFO" for the host. A steered run writes its hot start at the end of the run
// instead of the single one. The seconds clock is model time in every run (a continuation starts it at the
// time it continues from), so HOT_START_TIME and the automatic times are model times, and so are the stored
// times.
//
// The window is HYDRO_TIMESTEP / 7200 seconds on either side of the requested time (the same tol
// as the hour windows of the solution output, here applied to seconds): the clock advances by
// whole steps, so requested times on a multiple of the step are met, and the time stored is the
// clock rounded to 0.0001 s, which the hot-start reader searches for.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

#include "model/fatal_error.hpp"
#include "model/model.hpp"
#include "model/reporter.hpp"
#include "model/text_tools.hpp"
#include "output/outputs.hpp"

namespace ktz {

namespace {

constexpr const char* auto_hotstart_file = "AUTO_HOTSTART.H5";
constexpr const char* hotstart_info_file = "HOTSTART.INFO";

// The pointer file: the file name in a 200-character field, then the time in seconds, each as a
// list-output record with its leading blank.
void write_hotstart_info(double time_seconds)
{
    std::ofstream info(hotstart_info_file, std::ios::out | std::ios::trunc);
    char time_text[64];
    std::snprintf(time_text, sizeof time_text, " %.4f", time_seconds);
    std::string name = auto_hotstart_file;
    name.resize(200, ' ');
    info << ' ' << name << '\n' << time_text << '\n';
    info.close();
    if (!info) throw FatalError(kSeeDiag, std::string(" ERROR: CANNOT WRITE ") + hotstart_info_file);
}

// The seconds clock after each step k = 1..nsteps is start + k dt; the hot-start tests look for
// the requested time within tol of it (see check_auto_or_normal_hotstart_write). Returns why a
// requested time is never met, "" when a step meets it.
std::string why_never_met(double requested, double start, double dt, int nsteps, double tol)
{
    const double k = std::round((requested - start) / dt);
    for (const double step : {k - 1.0, k, k + 1.0}) {
        if (step < 1.0 || step > nsteps) continue;
        const double t = start + step * dt;
        if (std::fabs(t - tol) <= requested && requested <= std::fabs(t + tol)) return {};
    }
    const auto hours = [](double seconds) { return fixed(seconds / 3600.0, 4) + " h"; };
    if (requested < start + dt - tol) {
        return "it is not after the start of the run at " + hours(start) +
               " (hot starts are written after a time step)";
    }
    const double end = start + nsteps * dt;
    if (requested > end + tol) return "it lies after the end of the run at " + hours(end);
    const double before = start + std::floor((requested - start) / dt) * dt;
    return "it falls between the time steps at " + hours(before) + " and " + hours(before + dt) + " (" +
           plain_number(dt) + " s apart)";
}

} // namespace

void warn_unmet_hot_starts(const Model& m, int nsteps, Reporter& rep)
{
    const Settings& s = m.settings;
    const double start = m.clock.timesecs;
    const double dt = s.hydro_timestep;
    const double tol = m.outputs.time_tolerance;
    // A steered run writes its hot start at the end of the run instead.
    if (s.hot_start_output && !s.steering) {
        const std::string why = why_never_met(3600.0 * s.hot_start_time, start, dt, nsteps, tol);
        if (!why.empty()) {
            rep.both(" WARNING: HOT_START_TIME " + plain_number(s.hot_start_time) + " h: " + why +
                     "; no hot start is written to " + s.hot_start_output_file);
        }
    } else if (!s.hot_start_output && s.hot_start_time != 0.0 && !s.steering) {
        rep.both(" WARNING: HOT_START_TIME " + plain_number(s.hot_start_time) +
                 " h is given without HOT_START_OUTPUT_FILE; no hot start is written at that time");
    }
    if (s.auto_hot_start_interval > 0.0) {
        const std::string why =
            why_never_met(3600.0 * m.outputs.next_auto_hotstart_time, start, dt, nsteps, tol);
        if (!why.empty()) {
            rep.both(" WARNING: AUTO_HOT_START_INTERVAL " + plain_number(s.auto_hot_start_interval) +
                     " h: the first automatic hot start at " + fixed(m.outputs.next_auto_hotstart_time, 4) +
                     " h is never written: " + why);
        }
    }
}

void check_auto_or_normal_hotstart_write(Model& m, Reporter& rep)
{
    const Settings& s = m.settings;
    Outputs& o = m.outputs;
    const double t = m.clock.timesecs;
    const double tol = o.time_tolerance;
    auto due = [&](double requested) {
        return std::fabs(t - tol) <= requested && requested <= std::fabs(t + tol);
    };

    if (!o.single_hotstart_written && !s.steering && due(3600.0 * s.hot_start_time)) {
        if (s.hot_start_output) write_hotstart_data_zarn(m, s.hot_start_output_file, rround8(t, 4), rep);
        rep.console("");
        o.single_hotstart_written = true;
    }

    // The interval alone asks for the automatic hot starts: HOTSTART.INFO names the file, and a
    // killed long run must have it to continue from.
    if (s.auto_hot_start_interval > 0.0 && due(3600.0 * o.next_auto_hotstart_time)) {
        const double stored_time = rround8(t, 4);
        write_hotstart_data_zarn(m, auto_hotstart_file, stored_time, rep);
        rep.console("");
        write_hotstart_info(stored_time);
        o.next_auto_hotstart_time += s.auto_hot_start_interval;
    }
}

} // namespace ktz
