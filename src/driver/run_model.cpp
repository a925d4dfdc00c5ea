#include "driver/run_model.hpp"

#include <omp.h>

#include "boundary/boundaries.hpp"
#include "control/card_line.hpp"
#include "control/control_file.hpp"
#include "control/structure_cards.hpp"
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
#include "output/zarn_helpers.hpp"
#include "sediment/sediment.hpp"
#include "salinity/salinity.hpp"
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
}

// The start-up sequence. Initialisers of the subsystems join at their places as they are built.
void start_up(const std::vector<std::string>& args, Model& m, Reporter& rep)
{
    if (!rep.has_diag() && !rep.open_diag_file("KTZ_DIAG.TXT"))
        throw FatalError("ERROR: cannot create KTZ_DIAG.TXT in the working directory", "");
    print_header(rep);

    m.settings = Settings{}; // every card's default
    m.settings.openmp_max_threads = omp_get_max_threads();
    m.profile.on = profile_requested();
    choose_control_file(args, m.settings, rep);
    read_control_file(m.settings, rep); // with its companion card files and the missing-card checks
    m.outputs.reftime = compute_reftime(m.settings); // reference date and time from STARTING_JDATE(_HOUR)
    read_cohesive_card_file(m.settings, rep);
    count_grid_cells_and_d50(m, rep);                // grid size and the per-grid-cell grain size
    compute_derived_switches(m, rep);
    read_grid_zarn(m, rep);                          // grid, cell numbering, neighbours, geometry
    initialize_hydro(m);                             // solver arrays and the cold-start levels
    check_structure_cells(m.settings, m.cells);      // rubble mounds and culverts on water cells
    print_status(m, rep);                            // setup information
    warn_not_yet_computed(m.settings, rep);          // cards of processes this version lacks

    // Initialisers, in this order
    initialize_bc(m, rep);                           // boundary strings and their series
    initialize_stresses(m, rep);                     // waves, along-boundary set-up, wind and pressure
    initialize_extrapolations_cwr(m);                // face-extrapolation lists
    initialize_transport(m, rep);                    // sediment transport arrays and the hard bottom
    initialize_salinity(m, rep);                     // salinity records (with the transport set-up)
    initialize_output_lists_cwr(m);                  // solution output times
    initialize_cell_outputs_ascii_cwr(m);            // observation-cell files
    initialize_structures_cwr(m, rep);               // rubble mounds and culverts
    initialize_cold_hot_start_zr_cwr(m, rep);        // initial state
    initialize_rain_evap(m);                         // rainfall series, from the hour the run starts in
    initialize_envelopes(m);                         // maximum envelopes from the initial state
    // A continuation moves the end of the run later than initialize_bc knew it: every boundary
    // series must still reach it.
    check_bc_run_end(m, m.clock.run_end_time);
    warn_unmet_hot_starts(m, compute_nsteps(m.clock.run_end_time, m.clock.timehrs, m.settings.hydro_timestep),
                          rep);
    if (m.settings.global_statistics) init_sim_stats(m, rep); // statistics sums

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

    // Every step divides by the time step; a run without a positive one cannot start.
    if (!(s.hydro_timestep > 0.0)) {
        throw FatalError(kSeeDiag, " ERROR: HYDRO_TIMESTEP must be a time step above 0 seconds (found " +
                                       plain_number(s.hydro_timestep) + ")");
    }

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

    // The switches of the numerical processes are derived here as they join:
    derive_sediment_constants(m, rep); // grain constants, intervals in whole steps, morphology start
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
    write_envelopes(m, m.clock.timehrs, rep);
    rep.console("");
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
