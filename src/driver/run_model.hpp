#pragma once
// The run driver: start-up in its fixed order, the time loop and the end of the run.
#include <string>
#include <string_view>
#include <vector>

#include "model/fatal_error.hpp"
#include "model/model.hpp"
#include "model/reporter.hpp"

namespace ktz {

// The control file every run falls back to.
inline constexpr const char* kDefaultControlFile = "ktz2d.ktcards";

// Runs the model as the program does: start-up, time loop, end-of-run report. `args` are the
// command-line arguments after the program name (the first one names the control file). Returns
// normally at the end of the run (the caller then pauses with "SUCCESS:"); a fatal condition
// throws FatalError. The diagnostic file KTZ_DIAG.TXT is opened in the working directory unless
// `rep` already has a diagnostic destination (a capturing reporter keeps it in memory).
void run_model(const std::vector<std::string>& args, Model& m, Reporter& rep);

// Start-up: diagnostic file and banner, card defaults, control file and its companions, derived
// switches, grid, setup summary and the initialisers of every subsystem, in that order.
void start_up(const std::vector<std::string>& args, Model& m, Reporter& rep);

// The control file of the run: the first argument when that file exists, otherwise
// "ktz2d.ktcards"; a missing control file stops the run. Sets `control_file` and `control_dir`.
void choose_control_file(const std::vector<std::string>& args, Settings& s, Reporter& rep);

// The switches and the clock start computed once all cards are known.
void compute_derived_switches(Model& m, Reporter& rep);

// A WARNING when the run makes no time step (the end of the run not a step after its start, as
// when DURATION_RUN is missing or misspelt); nothing otherwise.
void warn_if_no_time_step(const Model& m, int nsteps, Reporter& rep);

// How often a sediment run computes transport and updates the bed (console and diagnostic file).
void report_sediment_intervals(const Settings& s, Reporter& rep);

// The end of a run after the loop: a steered run hands its state to the wave model.
void finish_run(Model& m, Reporter& rep);

// The run log of a run that stopped (on an error or a signal) before its end: state "stopped" and
// `reason`. Nothing when the control file was not found, or when the log is off.
void record_run_stop(Model& m, std::string_view reason, Reporter& rep);

// "error: " and the lines of a fatal stop's explanation joined into one.
std::string stop_reason(const FatalError& error);

// Writes a fatal stop's texts and performs its pause (the caller then exits with status 1).
void report_fatal_error(const FatalError& error, Reporter& rep);

} // namespace ktz
