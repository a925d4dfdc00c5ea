#pragma once
// The output routines in the order a run calls them; their tables are in output_state.hpp.
#include <string>

#include "output/output_state.hpp"

namespace ktz {

struct Model;
class Reporter;

// --- Set-up, once, in this order after the transport set-up and before the initial state --------
// The four output time lists handed to the WSE, VEL, TRANS, EDDY and MORPH groups; entries before
// the clock are skipped. Stops the run when a list ends before the clock, or when a dataset that
// will be written has no file or path or a path that cannot take it (naming the card and the path).
void initialize_output_lists_cwr(Model& m);
// Opens the observation-cell text files (header on new files; a hot start appends).
void initialize_cell_outputs_ascii_cwr(Model& m);
// After the initial state: a WARNING for each output time list of the solution groups that ends
// before the end of the run (nothing is written after its last time), and for each that holds
// times off the time steps of the run (such a time is written from the state of the step within
// half a step of it, under its own time). `nsteps` steps from the clock as it stands.
void warn_output_list_times(const Model& m, int nsteps, Reporter& rep);
// After the initial state: a WARNING for each hot start that was asked for but will never be
// written in a run of `nsteps` steps (HOT_START_TIME before the start, after the end or between
// two steps, or without HOT_START_OUTPUT_FILE; a first automatic hot start that no step meets).
void warn_unmet_hot_starts(const Model& m, int nsteps, Reporter& rep);

// --- Per step, in step order ---------------------------------------------------------------------
// After the face extrapolations: the solution datasets due at this step's clock. Stops the run
// after writing when a value was NaN, at once when a write fails (naming card, path and time).
void write_global_outputs_mb(Model& m, Reporter& rep);
// Right after it: one line per observation file when a group's next time is reached.
void write_cell_outputs_ascii(Model& m);
// Last of the step, after the clock advanced: the single and the automatic hot starts.
void check_auto_or_normal_hotstart_write(Model& m, Reporter& rep);

// --- Hot-start file ------------------------------------------------------------------------------
// Appends the model state as one time step (seconds, already rounded) to the hot-start file
// `file`, creating it when needed. Also used at the end of a steered run.
// A time step that cannot be written is reported as a warning; the run goes on.
void write_hotstart_data_zarn(const Model& m, const std::string& file, double time_seconds, Reporter& rep);

// --- Pieces shared with tests --------------------------------------------------------------------
// The 16-character exponent form of an observation value: "  0.12345678E+01".
std::string exponent_field(float value);

} // namespace ktz
