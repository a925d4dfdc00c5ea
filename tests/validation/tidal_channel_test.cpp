// Tide in a frictionless channel closed at one end: a tide of amplitude a0 at the mouth of a channel
// of uniform depth h and length L, closed at its head, stands as a0 cos(k (L - x)) / cos(k L) with
// k = omega / sqrt(g h) (the linear standing wave: incident and reflected waves meeting at the
// closed end). The amplitude at the closed end is a0 / cos(k L).
//
// The channel is 10 m deep, three cells wide and 71 cells of 1 km long; an M2 tide of 5 cm is
// imposed at the middle of the first column (tidal constituent string), so L runs from there to the
// closed east edge, 70.5 km, and k L = 1.0: amplification 1.85, far enough from the quarter-wave
// resonance (k L = pi / 2) that a 1 % error in wave speed changes the amplitude by only
// tan(k L) = 1.6 %. The tidal wavelength is 440 cells; a0 / h = 0.005 keeps the wave linear. A ramp
// over four tidal periods starts the tide smoothly; a frictionless basin keeps whatever free
// oscillation the start leaves, so the amplitude is the M2 harmonic fitted over the next twelve
// periods, onto which the free modes (the first at 1.57 times the tidal frequency) project only by
// the leakage of that window (with a two-period ramp and a four-period window that leakage alone
// was 0.6 %). The probe is the cell next to the closed end, half a cell
// (k dx / 2 = 0.007 rad) from it: its amplitude is cos(0.007) = 0.99998 of the end value.
//
// The case runs twice: in memory through the time loop's own step, and as the program a user runs,
// from a control file with the constituent block, a tidal string in the parameter file and the
// level at the closed end written as an observation time series.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "boundary/boundary_file_writer.hpp"
#include "model/constants.hpp"
#include "support/advance_hydro_step.hpp"
#include "support/boundary_case.hpp"
#include "support/run_folder.hpp"
#include "validation/validation_figures.hpp"

namespace ktz {
namespace {

constexpr double depth = 10.0;
constexpr double amplitude = 0.05;
constexpr double m2_speed = 28.9841; // degrees per hour
const double omega = m2_speed * pi / 180.0 / 3600.0; // rad/s
const double period_hours = 360.0 / m2_speed;        // 12.42 h
constexpr int ramp_periods = 4;
constexpr int fitted_periods = 12;

test::BasinSpec tidal_channel()
{
    test::BasinSpec desc;
    desc.nx = 71;
    desc.ny = 3;
    desc.cell_size = 1000.0;
    desc.depth = [](double, double) { return depth; };
    desc.manning_n = 0.0;
    desc.hydro_timestep = 50.0; // Courant number 0.49
    return desc;
}

// The amplitude theory expects at the closed end.
double expected_amplitude(const test::BasinSpec& desc)
{
    const double length = (desc.nx - 0.5) * desc.cell_size;
    const double kl = omega / std::sqrt(gravity * depth) * length;
    test::report_note("k L = " + std::to_string(kl) + ", amplification 1 / cos(k L) = " +
                      std::to_string(1.0 / std::cos(kl)));
    return amplitude / std::cos(kl);
}

TEST(Validation, TideAtTheClosedEndOfAFrictionlessChannel)
{
    const test::BasinSpec desc = tidal_channel();
    const double hours = (ramp_periods + fitted_periods) * period_hours;
    test::BoundaryCase k(desc, hours);
    Settings& s = k.m.settings;
    s.tidal_boundary = true;
    s.tidal_cells = k.column_ids(1, 1, desc.ny);
    s.tidal_constituents = {{"M2", amplitude, 0.0}};
    k.initialize();

    Model& m = k.m;
    s.duration_ramp = ramp_periods * period_hours;
    m.clock.ramp = 0.0f; // the run's ramp from the start

    const int probe = k.cell(desc.nx, 2);
    const int mouth = k.cell(1, 2);
    const double dt = desc.hydro_timestep;
    const int ramp_steps = static_cast<int>(std::lround(ramp_periods * period_hours * 3600.0 / dt));
    const int fit_steps = static_cast<int>(std::lround(fitted_periods * period_hours * 3600.0 / dt));
    for (int n = 0; n < ramp_steps; ++n)
        test::advance_hydro_step(m);
    std::vector<double> times, head, mouth_level;
    for (int n = 0; n < fit_steps; ++n) {
        test::advance_hydro_step(m);
        times.push_back(m.clock.timesecs);
        head.push_back(m.hydro.eta(probe));
        mouth_level.push_back(m.hydro.eta(mouth));
    }

    // The mouth holds the tide it is given; the head amplifies it.
    EXPECT_NEAR(test::harmonic_amplitude(times, mouth_level, omega), amplitude, 1e-3 * amplitude);
    const double expected = expected_amplitude(desc);
    const double measured = test::harmonic_amplitude(times, head, omega);
    EXPECT_LE(test::report_figure("tidal amplitude at the closed end", measured, expected, "m", 0.05), 0.05);
}

TEST(Validation, TideAtTheClosedEndOfAFrictionlessChannelRunAsAProgram)
{
    const test::BasinSpec desc = tidal_channel();
    const test::RunFolder run(desc);
    write_tidal_string(run.file("params.h5"), "Boundaries/Tide", run.column_ids(1, 1, desc.ny));
    const int head_id = run.grid_id(desc.nx, 2);
    const int mouth_id = run.grid_id(1, 2);
    std::ostringstream cards;
    cards.precision(10);
    cards << "HYDRO_TIMESTEP " << desc.hydro_timestep << "\n"
          << "DURATION_RUN " << (ramp_periods + fitted_periods) * period_hours + 0.1 << "\n"
          << "DURATION_RAMP " << ramp_periods * period_hours / 24.0 << "\n" // days
          << "PARAMS_FILE params.h5\n"
          << "TIDAL_CELLSTRING params.h5 'Boundaries/Tide'\n"
          << "TIDAL_CONSTITUENTS_BEGIN\nM2 " << amplitude << " 0.0\nTIDAL_CONSTITUENTS_END\n"
          << "ELEV_OBS_CELLS_BEGIN\n " << head_id << "\n " << mouth_id << "\nELEV_OBS_CELLS_END\n"
          << "TIME_SERIES_INCREMENT 300\n"
          << "ETA_TIME_SERIES_OUTPUT channel.dat\n";
    run.write_control("channel.ktcards", cards.str());
    const test::ProcessResult r = run.run("channel.ktcards");
    ASSERT_EQ(r.status, 0) << r.console << run.text_of("KTZ_DIAG.TXT");

    // The lines of the fitted periods: time (hours), the head, the mouth.
    std::istringstream lines(run.text_of("channel_eta.txt"));
    std::string line;
    std::getline(lines, line); // the header
    const double from = ramp_periods * period_hours;
    const double to = (ramp_periods + fitted_periods) * period_hours;
    std::vector<double> times, head, mouth_level;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        double t = 0.0, at_head = 0.0, at_mouth = 0.0;
        ASSERT_TRUE(fields >> t >> at_head >> at_mouth) << line;
        if (t < from || t >= to) continue;
        times.push_back(t * 3600.0);
        head.push_back(at_head);
        mouth_level.push_back(at_mouth);
    }
    ASSERT_GE(times.size(), 500u);

    EXPECT_NEAR(test::harmonic_amplitude(times, mouth_level, omega), amplitude, 1e-3 * amplitude);
    const double expected = expected_amplitude(desc);
    const double measured = test::harmonic_amplitude(times, head, omega);
    EXPECT_LE(test::report_figure("tidal amplitude at the closed end, program", measured, expected, "m", 0.05),
              0.05);
}

} // namespace
} // namespace ktz
