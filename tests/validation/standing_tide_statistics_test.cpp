// Statistics of a standing tide. The tide of the closed-channel case (tidal_channel_test.cpp: an M2
// tide of 5 cm at the mouth of a frictionless channel 10 m deep, closed 70.5 km away, k L = 1.0)
// stands as a0 cos(k (L - x)) / cos(k L) with the current
//   u(x) = a0 sqrt(g / h) sin(k (L - x)) / cos(k L),
// so over whole periods the largest level at the closed end is a0 / cos(k L), the largest current
// at a distance x from the mouth is the amplitude above, and the mean current is nil (up to the
// level and current of a standing wave are a quarter period apart, so they carry no Stokes drift).
//
// After a ramp of four periods the statistics sample 100 times over two periods (every 0.248 h, so
// that the samples of the mean cover whole periods evenly); the summary fields are read back from
// the solution file. Sampling every 0.248 h catches the crest of a 12.42-hour tide within
// cos(pi 0.248 / 12.42) = 0.998 of it, and the free oscillations the ramp leaves add a little to a largest
// value (where a harmonic fit would filter them out), so the tolerance is 5 %, as for the amplitude itself.
// The probe of the level is the cell next to the closed end; that of the current the third cell from the
// mouth, where the current is 0.83 of its largest value at the mouth.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "model/constants.hpp"
#include "output/outputs.hpp"
#include "support/advance_hydro_step.hpp"
#include "support/boundary_case.hpp"
#include "support/read_dataset.hpp"
#include "validation/validation_figures.hpp"

namespace ktz {
namespace {

constexpr double depth = 10.0;
constexpr double amplitude = 0.05;
const double omega = 28.9841 * pi / 180.0 / 3600.0; // M2, rad/s
const double period_hours = 360.0 / 28.9841;
constexpr int ramp_periods = 4;
constexpr int window_periods = 2;
const double interval = window_periods * period_hours / 100.0; // hours

TEST(Validation, StatisticsOfAStandingTide)
{
    test::BasinSpec desc;
    desc.nx = 71;
    desc.ny = 3;
    desc.cell_size = 1000.0;
    desc.depth = [](double, double) { return depth; };
    desc.manning_n = 0.0;
    desc.hydro_timestep = 50.0;
    const double start = std::ceil(ramp_periods * period_hours / interval) * interval;
    const double end = start + (100 - 1) * interval; // the 100th sample
    const double hours = end + 0.1;
    test::BoundaryCase k(desc, hours);
    Settings& s = k.m.settings;
    s.tidal_boundary = true;
    s.tidal_cells = k.column_ids(1, 1, desc.ny);
    s.tidal_constituents = {{"M2", amplitude, 0.0}};
    k.initialize();

    Model& m = k.m;
    s.duration_ramp = ramp_periods * period_hours;
    m.clock.ramp = 0.0f;
    m.cells.datasets_folder = "Datasets";
    m.cells.datasets_guid = "5b1e0c7e-2f0c-4a55-9c11-3f43a4b9d0a1";
    s.solution_file = k.file("channel_sol.h5");
    s.global_statistics = true;
    s.statistics_start = start;
    s.statistics_end = end;
    s.statistics_interval = interval;
    init_sim_stats(m, k.rep);

    const int steps = static_cast<int>(std::lround(hours * 3600.0 / desc.hydro_timestep));
    for (int n = 0; n < steps; ++n)
        test::advance_hydro_step(m, k.rep);
    EXPECT_EQ(m.outputs.stats.samples, 100);
    EXPECT_TRUE(m.outputs.stats.written);

    const auto stored = [&](const char* name, int components) {
        const test::StoredDataset d =
            test::read_dataset(s.solution_file, statistics_path(s, name), 1, components);
        EXPECT_EQ(d.times, std::vector<double>{end}) << name;
        return d.values;
    };
    const double length = (desc.nx - 0.5) * desc.cell_size;
    const double kl = omega / std::sqrt(gravity * depth) * length;
    const double head_amplitude = amplitude / std::cos(kl);
    const int head = k.grid_id(desc.nx, 2) - 1;
    const double tolerance = 0.05;
    EXPECT_LE(test::report_figure("largest level at the closed end", stored("Water_Level_Maximum", 1)[head],
                                  head_amplitude, "m", tolerance),
              tolerance);

    const int probe_column = 3;
    const double x = (probe_column - 1) * desc.cell_size; // from the mouth
    const double current =
        head_amplitude * std::sqrt(gravity / depth) * std::sin(kl - omega / std::sqrt(gravity * depth) * x);
    const int probe = k.grid_id(probe_column, 2) - 1;
    const double largest = stored("Current_Maximum_Mag", 1)[probe];
    EXPECT_LE(test::report_figure("largest current near the mouth", largest, current, "m/s", tolerance),
              tolerance);
    EXPECT_NEAR(std::fabs(stored("Current_Maximum", 2)[2 * probe]), largest, 1e-6)
        << "a current along the channel";
    const double residual = stored("Current_Residual_Mag", 1)[probe];
    EXPECT_LE(test::report_figure("mean current near the mouth (scale: largest)", residual, 0.0, "m/s", 0.01,
                                  current),
              0.01);
}

} // namespace
} // namespace ktz
