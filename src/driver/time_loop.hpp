#pragma once
// The explicit time loop: the ramp of the forcing, the clocks, one step of every process in
// order, the progress lines and the time report at the end.
#include <optional>
#include <string>
#include <string_view>

#include "model/model.hpp"
#include "model/reporter.hpp"

namespace ktz {

// Cosine ramp of the forcing over the first `ramp_hours` hours:
//   ramp = 0.5 - 0.5 cos(min(t, R) pi / R),
// rising smoothly from 0 to exactly 1 at t = R, so the boundaries and the wind do not start the
// basin with a shock. A ramp of no duration is 1 from the start.
float ramp_factor(double timehrs, double ramp_hours);

// Recomputes the ramp from the clock at the start of the step until it reaches 1.
void update_ramp(Clock& clock, const Settings& s);

// Advances the model clocks (and the rainfall clock of a rainfall run) by one time step.
void advance_clock(Clock& clock, const Settings& s);

// Steps of a run from `timehrs` to `run_end_time`: trunc((end - start) 3600 / dt + 1). The added
// step makes the run reach its end time. More steps than the step counter holds stop the run.
int compute_nsteps(double run_end_time, double timehrs, double hydro_timestep);

// Which progress line is due after step `istep`, k = istep + 1: a short one when k steps are a
// whole multiple of 300 s, a long one when they are also a multiple of 1800 s.
enum class Progress { none, short_line, long_line };
Progress progress_due(int istep, double hydro_timestep);

// The progress line after step `istep`, if one is due: a short line every 300 s of model time,
// with the model time at column 40 every 1800 s, followed by `long_line_tail` (the wall time and
// the time to the end). None when the step is longer than 300 s.
std::optional<std::string> progress_line(int istep, int nsteps, double hydro_timestep, double timehrs,
                                         std::string_view long_line_tail = {});

// "  - CPU time: 1 hrs, 2 min, 5 s" for `label` "CPU time"; without the hours under one hour.
std::string elapsed_time_line(std::string_view label, double seconds);

// One time step of the model: every process in the order of the step.
void advance_one_step(Model& m, Reporter& rep);

// The loop over all steps with its start and end banners, progress lines and time report. After
// each step it stops the run when a stop signal arrived (stop_if_signalled).
void run_time_loop(Model& m, Reporter& rep);

// When SIGINT or SIGTERM arrived (model/stop_signal.hpp): writes " RUN STOPPED BY SIGTERM AT
// MODEL TIME ... HOURS, AFTER STEP k OF n" to the console and the diagnostic file and throws
// StopSignalled. Nothing otherwise.
void stop_if_signalled(const Model& m, Reporter& rep);

} // namespace ktz
