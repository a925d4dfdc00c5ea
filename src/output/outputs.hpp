#pragma once
// The output routines in the order a run calls them; their tables are in output_state.hpp.
#include <span>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "output/output_state.hpp"

namespace ktz {

struct Model;
struct Settings;
class Reporter;

// --- Set-up, once, in this order after the transport set-up and before the initial state --------
// The four output time lists handed to the WSE, VEL, TRANS, EDDY and MORPH groups; entries before
// the clock are skipped. Stops the run when a list ends before the clock, when a dataset that
// will be written has no file or path or a path that cannot take it (naming the card and the path),
// or when a steered run lacks a path its steering file needs (check_steering_paths).
void initialize_output_lists_cwr(Model& m);
// Opens the observation-cell text files (header on new files; a hot start appends).
void initialize_cell_outputs_ascii_cwr(Model& m);
// After the initial state: a WARNING for each output time list of the solution groups that ends
// before the end of the run (nothing is written after its last time), and for each that holds
// times off the time steps of the run (such a time is written from the state of the step within
// half a step of it, under its own time). `nsteps` steps from the clock as it stands.
void warn_output_list_times(const Model& m, int nsteps, Reporter& rep);
// After the initial state, with MAXIMUM_ENVELOPES_OUTPUT: the envelopes start from the state the
// run starts from, unless the hot-start file the run continues from brought them.
void initialize_envelopes(Model& m);
// After the initial state: a WARNING for each hot start that was asked for but will never be
// written in a run of `nsteps` steps (HOT_START_TIME before the start, after the end or between
// two steps, or without HOT_START_OUTPUT_FILE; a first automatic hot start after the last step).
void warn_unmet_hot_starts(const Model& m, int nsteps, Reporter& rep);
// After the initial state, when GLOBAL_STATISTICS is on: the statistics sums, all 0. Stops the run
// when no solution file is named; warns when the window ends outside the run's steps. The sediment
// sums read the transport rate of the sediment transport computed in this run (none: no sums).
void init_sim_stats(Model& m, Reporter& rep);
// The same with the sediment sums reading `sediment_rate` (null: no sediment sums).
void init_sim_stats(Model& m, Reporter& rep, TransportRateOf sediment_rate);

// --- Per step, in step order ---------------------------------------------------------------------
// After the face extrapolations: the solution datasets due at this step's clock. Stops the run
// after writing when a value was NaN, at once when a write fails (naming card, path and time).
void write_global_outputs_mb(Model& m, Reporter& rep);
// Right after it: one line per observation file when a group's next time is reached.
void write_cell_outputs_ascii(Model& m);
// After the new state became the old one, before the clock advances: a statistics sample at each
// multiple of the interval within the window, and the statistics datasets at its end.
void sim_stats(Model& m, Reporter& rep);
// After the new state became the old one: the maximum envelopes take in the state the step left.
void update_envelopes(Model& m);
// Last of the step, after the clock advanced: the single and the automatic hot starts.
void check_auto_or_normal_hotstart_write(Model& m, Reporter& rep);

// --- End of a steered run --------------------------------------------------------------------------
// The steering file "GXL_STEER.H5" for the wave model, written anew: bed depth (a rubble mound at
// least 1 m above the datum), water level and face velocities of the wet cells, one time step at
// the seconds clock. A NaN stops the run naming the field.
void write_steering_data(const Model& m, Reporter& rep);
// At set-up of a steered run: the three GLOBAL_*_OUTPUT paths that name the steering datasets must
// be given; a missing one stops the run naming its card.
void check_steering_paths(const Settings& s);

// --- Hot-start file ------------------------------------------------------------------------------
// Appends the model state as one time step (seconds, already rounded) to the hot-start file
// `file`, creating it when needed. Also used at the end of a steered run. With `keep_steps` N > 0
// the file then holds only its latest N steps (this one the last), and grows no further.
// The file is replaced whole once the step is complete: a run killed meanwhile leaves it as it
// was. A step that cannot be written leaves the file as it was and is reported as a warning;
// the run goes on. Returns whether the step was written.
bool write_hotstart_data_zarn(const Model& m, const std::string& file, double time_seconds, Reporter& rep,
                              int keep_steps = 0);
// The values one hot start stores (all its datasets together), and the number of its datasets.
std::size_t hotstart_values_per_step(const Model& m);
int hotstart_datasets_per_step(const Model& m);

// --- Automatic hot starts ------------------------------------------------------------------------
// True when the automatic hot start due at `next_hours` falls to the step whose clock reads
// `clock_seconds`: the step nearest the due time (the later of two equally near ones), or the
// first step for a due time before it.
bool auto_hotstart_due(double next_hours, double clock_seconds, double hydro_timestep);
// The automatic hot starts a run of `nsteps` steps writes: one per due time, at most one per step.
int auto_hotstarts_in_run(double interval_hours, double hydro_timestep, int nsteps);

// The expected size of "AUTO_HOTSTART.H5" at the end of a run.
struct HotstartFileSize {
    int saved_steps = 0;               // steps the file holds before the run (a continued file)
    int new_steps = 0;                 // automatic hot starts the run writes
    int kept_steps = 0;                // steps the file holds at the end (AUTO_HOT_START_KEEP)
    std::uintmax_t bytes_per_step = 0; // one step of every dataset, with its share of the file's index
    std::uintmax_t layout_bytes = 0;   // the file's groups, attributes and first index nodes
    std::uintmax_t bytes() const
    {
        return kept_steps > 0 ? layout_bytes + bytes_per_step * static_cast<std::uintmax_t>(kept_steps) : 0;
    }
};
// For a run of `nsteps` steps with the model's settings and grid (the file, if any, is read for
// the steps it holds). All zero without automatic hot starts. Used by the setup summary, and by a
// check of the free disk space before a run.
HotstartFileSize expected_auto_hotstart_size(const Model& m, int nsteps);
// ktzflow --check: warns when "AUTO_HOTSTART.H5" at the end of a run of `nsteps` steps would not
// fit in `free_bytes`, the free space of the disk of the run folder (the working folder, where the
// file is written). Each automatic hot start writes the new file beside the old one before it
// replaces it, so the run needs about twice the expected size, less what the file takes already.
// Returns the check's figure line ("" without automatic hot starts).
std::string check_auto_hotstart_space(const Model& m, int nsteps, std::uintmax_t free_bytes, Reporter& rep);

// --- Wave information ----------------------------------------------------------------------------
// OUTPUT_WAVEINFO: one radiation-stress record (x, y of every grid cell, grid order) at time
// `t_hours` into the vector dataset wave_stress_output_path of the solution file, unless that
// dataset holds a time at or after it already. Nothing without a solution file.
void zarn_stress_output(const Model& m, double t_hours, std::span<const float> values, Reporter& rep);
// The water level's folder followed by "rad_stress".
std::string wave_stress_output_path(const Settings& s);

// --- Envelope file ---------------------------------------------------------------------------------
// Writes the envelopes as they stand at model time `hours` into the MAXIMUM_ENVELOPES_OUTPUT file,
// replacing it whole (written beside it, then renamed, so a reader never meets half a file): with
// the water level at its output times and at the end of the run. A file that cannot be written
// is reported as a warning; the run goes on.
void write_envelopes(const Model& m, double hours, Reporter& rep);

// --- Pieces shared with tests --------------------------------------------------------------------
// The 16-character exponent form of an observation value: "  0.12345678E+01".
std::string exponent_field(float value);
// Path of the statistics dataset `name`: "Datasets/" + SIMULATION_LABEL up to its first blank
// ("Solution" when none) + "/Stats/" + name.
std::string statistics_path(const Settings& s, std::string_view name);
// True when the step whose clock is `clock` (hours) takes a statistics sample: a multiple of
// `interval` lies within half a step `tol` of the clock (clock - tol <= t < clock + tol) and within
// the window start..end.
bool statistics_sample_due(double clock, double tol, double start, double end, double interval);

} // namespace ktz
