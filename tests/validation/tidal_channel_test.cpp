// Tide in a frictionless channel closed at one end: a tide of amplitude a0 at the mouth of a channel
// of uniform depth h and length L, closed at its head, stands as a0 cos(k (L - x)) / cos(k L) with
// k = omega / sqrt(g h) (the linear standing wave: incident and reflected waves meeting at the
// closed end). The amplitude at the closed end is a0 / cos(k L).
//
// The channel is 10 m deep, three cells wide and 71 cells of 1 km long; an M2 tide of 5 cm is
// imposed at the middle of the first column (tidal constituent string), so L runs from there to the
// closed east edge, 70.5 km, and k L = 1.0: amplification 1.85, far enough from the quarter-wave
// resonance (k L = pi / 2) that a 1 % error in wave speed changes the amplitude by only
// tan(k L) = 1.6 %. The tidal wavelength is 440 cells. A ramp over two tidal periods starts the tide
// smoothly; a frictionless basin keeps whatever free oscillation the start leaves, so the amplitude
// is the M2 harmonic fitted over the next four whole periods, onto which the free modes (the first
// at 1.57 times the tidal frequency) project only by the leakage of that window. The probe is the
// cell next to the closed end, half a cell (k dx / 2 = 0.007 rad) from it: its amplitude is
// cos(0.007) = 0.99998 of the end value.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "driver/constants.hpp"
#include "support/advance_hydro_step.hpp"
#include "support/boundary_case.hpp"
#include "validation/validation_figures.hpp"

namespace ktz {
namespace {

TEST(Validation, TideAtTheClosedEndOfAFrictionlessChannel)
{
    const double depth = 10.0;
    const double amplitude = 0.05;
    const double m2_speed = 28.9841;                            // degrees per hour
    const double omega = m2_speed * pi / 180.0 / 3600.0;        // rad/s
    const double period_hours = 360.0 / m2_speed;               // 12.42 h

    test::BasinSpec spec;
    spec.nx = 71;
    spec.ny = 3;
    spec.cell_size = 1000.0;
    spec.depth = [=](double, double) { return depth; };
    spec.manning_n = 0.0;
    spec.hydro_timestep = 50.0; // Courant number 0.49
    const int ramp_periods = 2;
    const int fitted_periods = 4;
    const double hours = (ramp_periods + fitted_periods) * period_hours;
    test::BoundaryCase k(spec, hours);
    Settings& s = k.m.settings;
    s.tidal_boundary = true;
    s.tidal_cells = k.column_ids(1, 1, spec.ny);
    s.tidal_constituents = {{"M2", amplitude, 0.0}};
    k.initialize();

    Model& m = k.m;
    s.duration_ramp = ramp_periods * period_hours;
    m.clock.ramp = 0.0f; // the run's ramp from the start

    const double length = (spec.nx - 0.5) * spec.cell_size;
    const double kl = omega / std::sqrt(gravity * depth) * length;
    const double expected = amplitude / std::cos(kl);

    const int probe = k.cell(spec.nx, 2);
    const int mouth = k.cell(1, 2);
    const double dt = spec.hydro_timestep;
    const int ramp_steps = static_cast<int>(std::lround(ramp_periods * period_hours * 3600.0 / dt));
    // Whole periods are not whole steps: the window is the nearest whole number of steps.
    const int fit_steps = static_cast<int>(std::lround(fitted_periods * period_hours * 3600.0 / dt));
    for (int n = 0; n < ramp_steps; ++n)
        test::advance_hydro_step(m);
    std::vector<double> head;
    std::vector<double> mouth_level;
    for (int n = 0; n < fit_steps; ++n) {
        test::advance_hydro_step(m);
        head.push_back(m.hydro.eta(probe));
        mouth_level.push_back(m.hydro.eta(mouth));
    }

    // The mouth holds the tide it is given; the head amplifies it.
    EXPECT_NEAR(test::harmonic_amplitude(mouth_level, dt, omega), amplitude, 1e-3 * amplitude);
    const double measured = test::harmonic_amplitude(head, dt, omega);
    test::report_note("k L = " + std::to_string(kl) + ", amplification 1 / cos(k L) = " +
                      std::to_string(1.0 / std::cos(kl)) + ", measured " + std::to_string(measured / amplitude));
    EXPECT_LE(test::report_figure("tidal amplitude at the closed end", measured, expected, "m", 0.05), 0.05);
}

} // namespace
} // namespace ktz
