#pragma once
// The run log "KTZ_RUN.json" in the working folder: what a scheduler or a dashboard needs to follow
// a run without reading its console. It is rewritten whole at the start of the time loop, at every
// step that writes the solution file, with every long progress line and at the end, each time into
// a temporary file that then replaces the log in one rename, so a reader never meets half a file.
//
//   {"format": "KTZ_RUN 1", "program": ..., "control_file": ..., "pid": ...,
//    "state": "running" | "finished" | "stopped", "stop_reason": "",
//    "started": "2024-03-15T06:30:00Z", "updated": ...,
//    "model_time_h": ..., "run_start_h": ..., "run_end_h": ...,
//    "steps_done": ..., "steps_total": ..., "steps_to_do": ...,
//    "wall_time_s": ..., "estimated_remaining_s": ... | null, "estimated_end": "..." | null,
//    "volume_balance_m3": {"stored": ..., "stored_at_start": ..., "boundary_inflow": ...,
//                          "boundary_outflow": ..., "rainfall": ..., "bed_change": ...,
//                          "film_water_added": ...},
//    "largest_courant_number": {"value": ..., "model_time_h": ...}}
#include <optional>
#include <string>
#include <string_view>

#include "output/output_state.hpp"

namespace ktz {

struct Model;
class Reporter;

enum class RunState { running, finished, stopped };

// After the initial state: the boundary faces of the volume balance and the water stored at the
// start, the first Courant sample and the calendar start of the run.
void initialize_run_log(Model& m);

// Per step, right after continuity: the volume that crossed the boundary faces with this step's
// flows (a few hundred faces; no pass over the cells).
void account_boundary_flows(Model& m);

// Water in the cells whose level continuity computes (m3); a rubble mound holds its porosity of it.
double stored_volume(const Model& m);

// The room for water that the moving bed has made in those cells since the start (m3; negative
// where it filled them), under levels held where they were: 0 without sediment transport.
double bed_change_volume(const Model& m);

// The combined Courant number of the state as it stands, kept when it is the largest so far.
void sample_courant(Model& m);

// Wall time since the time loop began, and the time its remaining steps should take at the pace
// so far (none before the first step is done).
struct WallClock {
    double elapsed = 0.0;
    std::optional<double> remaining;
};
WallClock wall_clock(const Model& m);

// "0:04:05" (hours:minutes:seconds, hours as many as needed).
std::string hours_minutes_seconds(double seconds);

// What the long progress lines carry after the model time: "   wall 0:01:23, end in about 0:04:10".
std::string progress_wall_clock(const Model& m);

// The log's text for the run as it stands.
std::string run_log_text(const Model& m, RunState state, std::string_view stop_reason);

// Rewrites the log (nothing when it is off). A log that cannot be written is reported once, as a
// WARNING; the run goes on.
void write_run_log(Model& m, RunState state, std::string_view stop_reason, Reporter& rep);

} // namespace ktz
