#pragma once
// The output tables: the global solution output lists, the observation-cell time series and the
// hot-start bookkeeping.
#include <array>
#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "model/cell_array.hpp"
#include "parallel/parallel_state.hpp"

namespace ktz {

struct Model;
class Reporter;

// Time zero of the run, from STARTING_JDATE and STARTING_JDATE_HOUR (compute_reftime).
struct RefTime {
    double julian_day = 0.0; // Julian day with day fraction: the "Reftime" of every written dataset
    std::string text;        // "MM/DD/YYYY HH:00:00" for the setup summary
};

// The groups of the global solution output, in the order the per-step writer visits them; EDDY
// only switches the eddy-viscosity dataset on, which is written at water-level times.
enum class OutputGroupName { wse, vel, trans, morph, eddy };

// One group of the global solution output: a copy of the numbered time list its card selects and
// the index of its next entry. The WSE, VEL, TRANS and MORPH indices are saved in hot starts.
struct OutputGroup {
    bool active = false;       // a list 1..4 with at least one time was selected
    std::vector<double> times; // the group's output times (hours), copied from its list
    int k = 1;                 // 1-based index of the next output time
    int n = 0;                 // number of output times
    double next_time() const { return times[static_cast<std::size_t>(k - 1)]; }
};

// One text file of an observation group: one column per observation cell.
struct ObservationFile {
    std::string name;                                 // file name as opened
    float (*value)(const Model&, int cell) = nullptr; // the observed quantity at a computational cell
    std::ofstream stream;                             // open for the whole run
    // A hot start appends to the file an earlier run left: at the first step of this run the file
    // loses that run's lines dated at or after the time this run starts from, which this run
    // writes again (the header and the earlier lines stay).
    bool cut_back = false;
};

// A group of observation cells written at one interval (flow rates, hydrodynamics, cohesive,
// salinity).
struct ObservationGroup {
    std::vector<int> grid_cells;        // observation cells as listed on the cards (grid cell numbers)
    std::vector<int> cells;             // the same cells as computational cells
    int increment = 0;                  // output interval (s)
    float next_time = 0.0f;             // next output time (hours); saved in hot starts
    std::vector<ObservationFile> files; // in the order they are written; empty: the group is off
    bool on() const { return !files.empty(); }
};

// A face between a cell whose level continuity computes and a cell that is not computed: a cell
// whose level a boundary imposes, or a ghost cell beyond the edge of the water (a wall, or a face
// whose flow a discharge or velocity boundary sets).
struct BoundaryFace {
    int flow = 0;       // the face's index in qx (x faces) or qy (y faces)
    bool x = true;      // an x face (west or east of the computed cell) or a y face
    double into = 1.0;  // +1 when a positive flow enters the computed cell, -1 when it leaves it
    double width = 0.0; // face width (m)
};

// The volume balance of the run log, over the cells whose level continuity computes:
//   stored - stored_at_start = inflow - outflow + rainfall + bed change + film water.
// Rainfall is what the rain records put in (less evaporation); the bed change is the room a moving
// bed makes for water (or takes from it) under a level that stays where it is; the film water is
// what the film rule adds to cells drained below a tenth of the drying depth. Continuity conserves
// water exactly otherwise, so the film water is the balance's remainder (with the round-off).
struct VolumeBalance {
    std::vector<BoundaryFace> faces; // set up once with the initial state
    double stored_at_start = 0.0;    // m3
    double inflow = 0.0;             // m3 that crossed the faces into the computed cells since the start
    double outflow = 0.0;            // m3 that left them
    double rainfall_at_start = 0.0;  // the rainfall total (Rainfall::volume_added) when the run started
    std::vector<double> depth_at_start; // depths of the computed cells at the start, with sediment transport
    SharedCells flow_cells;             // the cells holding the faces' flows, held alike by every process
    // The stored volume and the room the bed made as last summed, for the log of a run on several
    // processes (all of them sum, rank 0 writes).
    double stored = 0.0;
    double bed_change = 0.0;
};

// The run log "KTZ_RUN.json" that a scheduler or a dashboard follows: written by the program's
// runs (not by --check, nor by a model stepped inside a test).
struct RunLog {
    bool on = false;
    std::string file = "KTZ_RUN.json";
    VolumeBalance balance;
    double largest_courant = 0.0;      // the largest combined Courant number sampled so far
    double largest_courant_time = 0.0; // model time (hours) at which it was seen
    double start_time = 0.0;           // model time (hours) at which the run starts
    int steps_done = 0;                // time steps made so far
    std::chrono::system_clock::time_point started;    // when the run began (calendar time)
    std::chrono::steady_clock::time_point loop_start; // when the time loop began
    bool loop_started = false;
    bool initialized = false;          // initialize_run_log ran: the balance and the Courant number exist
    bool write_failed = false;         // the log could not be written once (reported then, not again)
};

// A transport rate of a cell for the statistics: x and y components, m2/s of solids.
struct TransportRate {
    double x = 0.0;
    double y = 0.0;
};
using TransportRateOf = TransportRate (*)(const Model&, int cell);

// The simulation statistics over the GLOBAL_STATISTICS window: per computational cell (1..ncells),
// sized by the set-up when statistics are on, summed at each sample and written at the end of the
// window. Not saved in hot starts: a continued run starts its statistics afresh.
struct Statistics {
    bool on = false;      // GLOBAL_STATISTICS set up for this run
    bool written = false; // the window has ended and its datasets are written
    int samples = 0;      // samples taken, shared by the flow and the sediment sums

    // Flow: the largest level (from the first sample on), the largest centre speed, the centre
    // velocity of the largest x and y components (signed), the sums of the centre velocity.
    CellArray<double> eta_max, speed_max, u_max, v_max, u_sum, v_sum;

    // Sediment: the rate the sums read, or null when no sediment transport is computed in this run
    // (then its sums are neither kept nor written). Sums per component of 86400 x rate (m2/day):
    // positive, negative (0 included), net and gross (absolute) contributions.
    TransportRateOf sediment_rate = nullptr;
    CellArray<double> qs_pos_x, qs_pos_y, qs_neg_x, qs_neg_y, qs_net_x, qs_net_y, qs_gross_x, qs_gross_y;
};

// The maximum envelopes of MAXIMUM_ENVELOPES_OUTPUT: per cell (ghost cells included, so that a
// hot-start file holds them like every other field), the extremes of the state at the end of
// every step since the run began, and when they were reached. A cell counts only while it is wet
// (eta + depth above DRYING_DEPTH, as for the solution output); -999 until it first is. Times are
// model hours, as the solution file's. Single precision, as written, so that a hot-start file
// carries them on unchanged.
struct Envelopes {
    bool on = false;                 // MAXIMUM_ENVELOPES_OUTPUT names a file
    bool restored = false;           // read from the hot-start file this run continues from
    CellArray<float> max_level;      // highest water level (m)
    CellArray<float> max_depth;      // highest total depth eta + depth (m)
    CellArray<float> max_speed;      // highest cell-centre current speed (m/s)
    CellArray<float> time_max_level; // model time of the highest level (h)
    CellArray<float> time_max_speed; // model time of the highest speed (h)
    CellArray<float> time_first_wet; // model time the cell was first wet (h)
};

// Each envelope field: its dataset in the envelope file (under "<datasets folder>/Envelopes/")
// and in the hot-start file's "HotstartInfo".
struct EnvelopeField {
    const char* dataset;
    const char* hotstart;
    CellArray<float> Envelopes::*values;
};
inline constexpr std::array<EnvelopeField, 6> envelope_fields = {{
    {"max_wse", "MAX.WSE", &Envelopes::max_level},
    {"max_depth", "MAX.DEPTH", &Envelopes::max_depth},
    {"max_speed", "MAX.SPEED", &Envelopes::max_speed},
    {"time_max_wse", "MAX.WSE.TIME", &Envelopes::time_max_level},
    {"time_max_speed", "MAX.SPEED.TIME", &Envelopes::time_max_speed},
    {"time_first_wet", "FIRST.WET.TIME", &Envelopes::time_first_wet},
}};

struct Outputs {
    RefTime reftime; // time zero of the run; set once at start-up

    // Global solution output, indexed by OutputGroupName.
    std::array<OutputGroup, 5> groups;
    OutputGroup& group(OutputGroupName g) { return groups[static_cast<std::size_t>(g)]; }
    const OutputGroup& group(OutputGroupName g) const { return groups[static_cast<std::size_t>(g)]; }

    // Observation-cell time series, in the order they are written each step.
    ObservationGroup flow_obs;     // FLOW_OBS_CELLS: x and y unit flows
    ObservationGroup elev_obs;     // ELEV_OBS_CELLS: velocities and water level
    ObservationGroup cohesive_obs; // cohesive concentration and bed stress at the ELEV_OBS cells
    ObservationGroup salinity_obs; // salinity at the ELEV_OBS cells

    int solution_writes = 0; // steps at which the solution file was written (the run log follows them)

    Statistics stats; // GLOBAL_STATISTICS
    Envelopes envelopes; // maximum envelopes, when MAXIMUM_ENVELOPES_OUTPUT is given

    // Hot starts.
    bool single_hotstart_written = false; // the HOT_START_TIME hot start is done (it never recurs)

    // --- Set by the initial state (cold or hot start) and advanced by the hot-start writer -------
    double time_tolerance = 0.0;          // HYDRO_TIMESTEP / 7200: half a step in hours around a
                                          // solution output time; the hot-start tests compare the
                                          // same number with seconds (|clock - tol| <= t <= |clock + tol|)
    double next_auto_hotstart_time = 0.0; // hours: the start time of the run (ELAPSED_TIME, or the
                                          // time a continuation starts from) + AUTO_HOT_START_INTERVAL,
                                          // then one interval more after each automatic hot start

    // The run log, and the wall clock it reports.
    RunLog run_log;
};

} // namespace ktz
