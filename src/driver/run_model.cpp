#include "driver/run_model.hpp"

#include <omp.h>

#include <filesystem>

#include "boundary/boundaries.hpp"
#include "control/card_line.hpp"
#include "control/control_file.hpp"
#include "control/structure_cards.hpp"
#include "driver/forcing_coverage.hpp"
#include "driver/not_yet_computed.hpp"
#include "driver/print_header.hpp"
#include "driver/print_status.hpp"
#include "driver/time_loop.hpp"
#include "forcing/forcing.hpp"
#include "grid/grid.hpp"
#include "hydro/hydro.hpp"
#include "model/stop_signal.hpp"
#include "model/text_tools.hpp"
#include "output/outputs.hpp"
#include "output/run_log.hpp"
#include "output/zarn_helpers.hpp"
#include "parallel/parallel.hpp"
#include "salinity/salinity.hpp"
#include "sediment/sediment.hpp"
#include "structures/structures.hpp"

namespace ktz {

void run_model(const std::vector<std::string>& args, Model& m, Reporter& rep)
{
    start_up(args, m, rep);
    {
        // From the first step to the last file of the run, SIGINT and SIGTERM end the run between
        // two steps, after the output in hand is written (run_time_loop checks).
        const StopSignalGuard stop_signals;
        run_time_loop(m, rep);
        finish_run(m, rep);
        stop_if_signalled(m, rep);
    }
    write_run_log(m, RunState::finished, "", rep);
}

// The start-up sequence. Initialisers of the subsystems join at their places as they are built.
//
// ktzflow --check runs the same sequence with a reporter that keeps the fatal stop of a step and
// goes on (Reporter::attempt), so that one check reports every problem: each step runs as long as
// the steps it needs got through (nothing after the grid runs without a grid, and the checks that
// count time steps need a time step). In a normal run attempt() only calls the step.
void start_up(const std::vector<std::string>& args, Model& m, Reporter& rep)
{
    const bool check_only = m.settings.check_only;
    if (!check_only && !rep.has_diag() && !rep.open_diag_file("KTZ_DIAG.TXT"))
        throw FatalError("ERROR: cannot create KTZ_DIAG.TXT in the working directory", "");
    if (m.outputs.run_log.on) {
        // A log an earlier run left would tell a dashboard about that run until this one writes.
        std::error_code ignored;
        std::filesystem::remove(m.outputs.run_log.file, ignored);
    }
    print_header(rep);

    m.settings = Settings{}; // every card's default
    m.settings.check_only = check_only;
    m.settings.openmp_max_threads = omp_get_max_threads();
    m.profile.on = profile_requested();
    if (!rep.attempt([&] { choose_control_file(args, m.settings, rep); })) return;
    // with its companion card files and the missing-card checks
    rep.attempt([&] { read_control_file(m.settings, rep); });
    rep.attempt([&] {
        m.outputs.reftime = compute_reftime(m.settings); // reference date and time from STARTING_JDATE(_HOUR)
        read_cohesive_card_file(m.settings, rep);
    });
    // grid size and the per-grid-cell grain size
    const bool grid_counted = rep.attempt([&] { count_grid_cells_and_d50(m, rep); });
    const bool timestep = rep.attempt([&] { compute_derived_switches(m, rep); });
    if (!grid_counted || !rep.attempt([&] {
            read_grid_zarn(m, rep); // grid, cell numbering, neighbours, geometry
            decompose_grid(m);      // this process's band of rows (several processes)
            initialize_hydro(m);    // solver arrays and the cold-start levels
        }))
        return;
    rep.attempt(
        [&] { check_structure_cells(m.settings, m.cells); }); // rubble mounds and culverts on water cells
    print_status(m, rep);                                     // setup information
    warn_not_yet_computed(m.settings, rep);                   // cards of processes this version lacks

    // Initialisers, in this order
    rep.attempt([&] { initialize_bc(m, rep); });          // boundary strings and their series
    rep.attempt([&] { initialize_stresses(m, rep); });    // waves, along-boundary set-up, wind and pressure
    initialize_extrapolations_cwr(m);                     // face-extrapolation lists
    rep.attempt([&] { initialize_transport(m, rep); });   // sediment transport arrays and the hard bottom
    rep.attempt([&] { initialize_salinity(m, rep); });    // salinity records (with the transport set-up)
    rep.attempt([&] { initialize_output_lists_cwr(m); }); // solution output times
    rep.attempt([&] { initialize_cell_outputs_ascii_cwr(m); });                  // observation-cell files
    rep.attempt([&] { initialize_structures_cwr(m, rep); });                     // rubble mounds and culverts
    if (!rep.attempt([&] { initialize_cold_hot_start_zr_cwr(m, rep); })) return; // initial state
    rep.attempt([&] { initialize_rain_evap(m); }); // rainfall series, from the hour the run starts in
    rep.attempt([&] { initialize_envelopes(m); }); // maximum envelopes from the initial state
    if (!timestep) return;
    // A continuation moves the end of the run later than initialize_bc knew it: every boundary
    // series must still reach it.
    check_bc_run_end(m, m.clock.run_end_time, &rep);
    warn_late_bc_series(m, rep);
    warn_uncovered_forcing(m, rep);
    int nsteps = 0;
    if (!rep.attempt([&] {
            nsteps = compute_nsteps(m.clock.run_end_time, m.clock.timehrs, m.settings.hydro_timestep);
        }))
        return;
    warn_unmet_hot_starts(m, nsteps, rep);
    warn_short_rainfall(m, nsteps, rep);
    warn_output_list_times(m, nsteps, rep);
    warn_if_no_time_step(m, nsteps, rep);
    if (m.settings.global_statistics) init_sim_stats(m, rep); // statistics sums
    refuse_undecomposed_processes(m);                         // what several processes cannot compute yet
    initialize_run_log(m); // volume balance and Courant number of the start

    if (m.settings.calc_sediment_transport) report_sediment_intervals(m.settings, rep);
}

void choose_control_file(const std::vector<std::string>& args, Settings& s, Reporter& rep)
{
    std::string name = kDefaultControlFile;
    if (args.empty()) {
        rep.console(std::string(" No arguments passed, using default name \"") + kDefaultControlFile + "\"");
    } else if (file_exists(args[0])) {
        name = args[0];
    } else {
        rep.console(" \"" + trim(args[0]) + "\" not found, using default");
    }
    if (!file_exists(name)) {
        throw FatalError("ERROR: PARAMETER FILE NOT FOUND, CHECK KTZ_DIAG.TXT",
                         " Default parameter file not found - Stopping", false);
    }
    s.control_file = name;
    s.control_dir = fileparts(name).directory;
}

void compute_derived_switches(Model& m, Reporter& rep)
{
    Settings& s = m.settings;
    Clock& clock = m.clock;

    // Gravity is the constant of constants.hpp. Steering mode was set by its cards.
    clock.run_end_time = s.duration_run;
    if (is_cold_start(s)) {
        clock.timehrs = 0.0;
        clock.timesecs = 0.0;
    } else if (s.steering) {
        clock.timehrs = s.elapsed_time;
        clock.timesecs = 3600.0 * s.elapsed_time;
        clock.run_end_time += s.elapsed_time;
    }
    // A hot start without steering leaves the clock to the hot-start reader, which continues from
    // the last time saved and moves the run end (and DURATION_RUN) on by it.

    if (s.openmp_threads >= 1) omp_set_num_threads(s.openmp_threads);

    // Every step divides by the time step; a run without a positive one cannot start. (The clock
    // is set first, so that a check goes on to read the grid and the boundaries.)
    if (!(s.hydro_timestep > 0.0)) {
        throw FatalError(kSeeDiag, " ERROR: HYDRO_TIMESTEP must be a time step above 0 seconds (found " +
                                       plain_number(s.hydro_timestep) + ")");
    }

    // The switches of the numerical processes are derived here as they join:
    derive_sediment_constants(m, rep); // grain constants, intervals in whole steps, morphology start
}

void warn_if_no_time_step(const Model& m, int nsteps, Reporter& rep)
{
    // The loop makes nsteps steps, and the progress lines count nsteps - 1 of them: a run of one
    // step or none moves the clock by at most one step and computes nothing the user asked for.
    if (nsteps > 1) return;
    const Settings& s = m.settings;
    const Clock& clock = m.clock;
    rep.both(" WARNING: the run has no time step to make: it ends at " + plain_number(clock.run_end_time) +
             " h and starts at " + plain_number(clock.timehrs) + " h (DURATION_RUN " +
             plain_number(s.duration_run) + " h, HYDRO_TIMESTEP " + plain_number(s.hydro_timestep) +
             " s); is DURATION_RUN missing or misspelt?");
}

void report_sediment_intervals(const Settings& s, Reporter& rep)
{
    const auto interval = [](double seconds) {
        return seconds >= 900.0 ? fixed(seconds / 3600.0, 3) + " HOURS" : fixed(seconds, 3) + " SECONDS";
    };
    rep.both(" SEDIMENT TRANSPORT WILL BE CALCULATED EVERY " + interval(s.sed_tran_calc_interval));
    rep.both(" MORPHOLOGY CHANGE WILL BE UPDATED EVERY " + interval(s.morph_update_interval));
    rep.console("");
}

void finish_run(Model& m, Reporter& rep)
{
    if (m.settings.steering) {
        // The hand-over is stamped with the requested hot-start time, whatever the clock reached.
        const Settings& s = m.settings;
        m.clock.timesecs = rround8(3600.0 * s.hot_start_time, 8);
        if (s.hot_start_output) write_hotstart_data_zarn(m, s.hot_start_output_file, m.clock.timesecs, rep);
        write_steering_data(m, rep);
    }
    if (m.outputs.envelopes.on) gather_outputs_to_root(m);
    write_envelopes(m, m.clock.timehrs, rep);
    rep.console("");
}

void record_run_stop(Model& m, std::string_view reason, Reporter& rep)
{
    // A run that did not find its control file leaves no file but the diagnostic file.
    if (m.settings.control_file.empty()) return;
    write_run_log(m, RunState::stopped, reason, rep);
}

std::string stop_reason(const FatalError& error)
{
    const std::string& text = error.diag_text.empty() ? error.console_text : error.diag_text;
    std::string reason;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string line = trim(std::string_view(text).substr(start, end - start));
        if (!line.empty()) reason += (reason.empty() ? "" : " ") + line;
        start = end + 1;
    }
    return "error: " + reason;
}

void report_fatal_error(const FatalError& error, Reporter& rep)
{
    if (!error.diag_text.empty()) {
        if (error.diag_to_console) rep.console(error.diag_text);
        rep.diag(error.diag_text);
    }
    if (error.own_prompt) {
        rep.console(error.console_text);
        rep.wait_for_line();
    } else {
        rep.pause(error.console_text);
    }
}

} // namespace ktz
