#include "driver/time_loop.hpp"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <ctime>

#include "boundary/boundaries.hpp"
#include "forcing/forcing.hpp"
#include "hydro/hydro.hpp"
#include "model/constants.hpp"
#include "model/fatal_error.hpp"
#include "model/model.hpp"
#include "model/stop_signal.hpp"
#include "model/text_tools.hpp"
#include "output/outputs.hpp"
#include "output/run_log.hpp"
#include "parallel/parallel.hpp"
#include "salinity/salinity.hpp"
#include "sediment/sediment.hpp"

namespace ktz {

float ramp_factor(double timehrs, double ramp_hours)
{
    if (ramp_hours == 0.0) return 1.0f;
    return static_cast<float>(0.5 - 0.5 * std::cos(std::min(timehrs, ramp_hours) * pi / ramp_hours));
}

void update_ramp(Clock& clock, const Settings& s)
{
    if (clock.ramp < 1.0f) clock.ramp = ramp_factor(clock.timehrs, s.duration_ramp);
}

void advance_clock(Clock& clock, const Settings& s)
{
    clock.timehrs += s.hydro_timestep / 3600.0;
    clock.timesecs += s.hydro_timestep;
    if (s.rainfall_on) clock.rain_clock += s.hydro_timestep;
}

int compute_nsteps(double run_end_time, double timehrs, double hydro_timestep)
{
    const double steps = std::trunc((run_end_time - timehrs) * 3600.0 / hydro_timestep + 1.0);
    if (steps > INT_MAX) {
        throw FatalError(kSeeDiag, " ERROR: the run needs " + plain_number(steps) + " time steps of " +
                                       plain_number(hydro_timestep) + " s, more than the " +
                                       std::to_string(INT_MAX) + " the step counter holds");
    }
    return steps < INT_MIN ? INT_MIN : static_cast<int>(steps);
}

Progress progress_due(int istep, double hydro_timestep)
{
    const auto k300 = static_cast<long long>(300.0 / hydro_timestep);
    const auto k1800 = static_cast<long long>(1800.0 / hydro_timestep);
    const long long k = static_cast<long long>(istep) + 1;
    if (k300 == 0 || k1800 == 0 || k % k300 != 0) return Progress::none;
    return k % k1800 == 0 ? Progress::long_line : Progress::short_line;
}

std::optional<std::string> progress_line(int istep, int nsteps, double hydro_timestep, double timehrs,
                                         std::string_view long_line_tail)
{
    const Progress due = progress_due(istep, hydro_timestep);
    if (due == Progress::none) return std::nullopt;

    std::string count(1, ' ');
    count += std::to_string(static_cast<long long>(istep) + 1) + " of " +
             std::to_string(static_cast<long long>(nsteps) - 1);
    if (due == Progress::short_line) return count + " time steps";
    return pad_right(count + " time steps ", 39) + "- " + fixed(rround8(timehrs, 2), 2) + " Hrs" +
           std::string(long_line_tail);
}

std::string elapsed_time_line(std::string_view label, double seconds)
{
    const double h = std::trunc(seconds / 3600.0);
    const double r = seconds - 3600.0 * h;
    const double m = static_cast<double>(static_cast<long long>(r) / 60);
    const double s = r - 60.0 * m;
    const auto whole = [](double x) { return std::to_string(static_cast<long long>(std::floor(x))); };
    std::string line = "  - " + std::string(label) + ": ";
    if (h >= 1.0) line += whole(h) + " hrs, ";
    return line + whole(m) + " min, " + whole(s) + " s";
}

void stop_if_signalled(const Model& m, Reporter& rep)
{
    // On several processes all of them stop after the same step.
    const int signal = agreed_stop_signal(m, stop_signal_received());
    if (signal == 0) return;
    const Clock& clock = m.clock;
    rep.both(" RUN STOPPED BY " + signal_name(signal) + " AT MODEL TIME " + fixed(clock.timehrs, 4) +
             " HOURS, AFTER STEP " + std::to_string(std::min(clock.istep, clock.nsteps)) + " OF " +
             std::to_string(clock.nsteps));
    throw StopSignalled{signal};
}

// Outputs come before the flow update on purpose: a step writes the state the previous step
// left. The routines of the processes join the step at their places as they are built. On several
// processes the halos are refreshed after the pass that last writes a field a neighbour reads.
void advance_one_step(Model& m, Reporter& rep)
{
    StepProfile& p = m.profile; // times each routine when KTZ_PROFILE is set
    update_ramp(m.clock, m.settings);

    // Boundaries, waves and extrapolations for this step
    p.time(ROUTINE_WSE_BC, [&] { update_wse_bc(m); });             // water-level and tidal boundaries
    p.time(ROUTINE_Q_BC, [&] { update_q_bc(m); });                 // flow boundaries
    p.time(ROUTINE_UV_FROM_QXQY, [&] { update_uv_from_qxqy(m); }); // face velocities from the face flows
    exchange_halos(m, HaloPoint::face_velocities);
    p.time(ROUTINE_RAD_STR, [&] { update_rad_str(m, rep); }); // wave forces on the faces
    p.time(ROUTINE_WAVES, [&] { update_waves(m); });          // wave heights, periods and directions
    exchange_halos(m, HaloPoint::waves);
    // flows and velocities beyond the boundaries
    p.time(ROUTINE_EXTRAPOLATIONS, [&] { update_q_and_u_extrapolations(m); });
    exchange_halos(m, HaloPoint::boundary_faces);

    // Outputs of the state the previous step left
    p.time(ROUTINE_GLOBAL_OUTPUTS, [&] { write_global_outputs_mb(m, rep); }); // solution file
    p.time(ROUTINE_CELL_OUTPUTS, [&] { write_cell_outputs_ascii(m); });       // observation-cell time series

    // Flow
    p.time(ROUTINE_WIND, [&] { update_wind(m, rep); });              // wind stress and atmospheric pressure
    p.time(ROUTINE_FRIC_AND_DIFF, [&] { update_fric_and_diff(m); }); // bottom friction and eddy viscosity
    exchange_halos(m, HaloPoint::friction);
    p.time(ROUTINE_MOMENTUM, [&] { updatemomentum(m); }); // face flows
    p.time(ROUTINE_WETDRY, [&] { update_wetdry(m); });    // dry-face limiter
    exchange_halos(m, HaloPoint::face_flows);
    p.time(ROUTINE_WSE, [&] { update_wse(m); }); // continuity: new water levels
    exchange_halos(m, HaloPoint::levels);
    account_boundary_flows(m);                     // run log: volume through the boundaries
    p.time(ROUTINE_WABC, [&] { update_wabc(m); }); // along-boundary flow and wave set-up

    // Transport
    p.time(ROUTINE_SEDTRANS, [&] { update_sedtrans(m, rep); }); // sediment transport and bed change
    p.time(ROUTINE_SALINITY, [&] { update_salinity(m); });      // salinity, when on
    if (m.settings.rainfall_on) p.time(ROUTINE_RAIN_EVAP, [&] { rain_evap(m); }); // rainfall and evaporation

    // Close the step
    p.time(ROUTINE_VARIABLES, [&] { update_variables(m); }); // new state becomes the old state
    p.time(ROUTINE_ENVELOPES, [&] { update_envelopes(m); }); // maximum envelopes
    if (m.settings.global_statistics) p.time(ROUTINE_SIM_STATS, [&] { sim_stats(m, rep); }); // statistics
    advance_clock(m.clock, m.settings);
    // hot-start file when one is due
    p.time(ROUTINE_HOTSTART_CHECK, [&] { check_auto_or_normal_hotstart_write(m, rep); });
    if (p.on) ++p.steps;
}

void run_time_loop(Model& m, Reporter& rep)
{
    Clock& clock = m.clock;
    const Settings& s = m.settings;
    clock.nsteps = compute_nsteps(clock.run_end_time, clock.timehrs, s.hydro_timestep);

    const std::clock_t cpu_start = std::clock();
    const auto wall_start = std::chrono::steady_clock::now();
    rep.console("");
    rep.console(" *******************");
    rep.console(" START OF SIMULATION");
    rep.console(" *******************");

    clock.ramp = s.duration_ramp == 0.0 ? 1.0f : 0.0f;
    RunLog& log = m.outputs.run_log;
    log.loop_start = wall_start;
    log.loop_started = true;
    log.steps_done = 0;
    write_run_log(m, RunState::running, "", rep);
    for (clock.istep = 1; clock.istep <= clock.nsteps; ++clock.istep) {
        const int solution_writes = m.outputs.solution_writes;
        advance_one_step(m, rep);
        log.steps_done = clock.istep;
        const Progress due = progress_due(clock.istep, s.hydro_timestep);
        if (due != Progress::none) {
            // The wall clock only in the program's runs: a model stepped inside a test keeps the
            // lines as they always read.
            const std::string tail =
                due == Progress::long_line && log.on ? progress_wall_clock(m) : std::string();
            rep.both(*progress_line(clock.istep, clock.nsteps, s.hydro_timestep, clock.timehrs, tail));
            sample_courant(m); // every 300 s of model time
        }
        // The log follows the solution file and the long progress lines.
        if (m.outputs.solution_writes != solution_writes || due == Progress::long_line) {
            if (due == Progress::none) sample_courant(m);
            write_run_log(m, RunState::running, "", rep);
        }
        stop_if_signalled(m, rep);
    }

    const double cpu_seconds = static_cast<double>(std::clock() - cpu_start) / CLOCKS_PER_SEC;
    const double wall_seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();
    rep.console(" *******************");
    rep.console("  END OF SIMULATION ");
    rep.console(" *******************");
    // The run's own record that it reached its end, for whoever reads the log later.
    rep.diag(" END OF SIMULATION AT " + fixed(clock.timehrs, 4) + " HOURS");
    if (s.openmp_threads >= 2) rep.console(elapsed_time_line("System time", wall_seconds));
    rep.console(elapsed_time_line("CPU time", cpu_seconds));
    if (m.profile.on) {
        rep.both(" TIME STEP PROFILE (wall time per routine)");
        for (const std::string& line : profile_lines(m.profile))
            rep.both(line);
    }
}

} // namespace ktz
