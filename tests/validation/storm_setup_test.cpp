// Set-up in a closed basin under the forcing of a storm: a steady wind, a steady slope of the
// atmospheric pressure and a steady wave force, each brought in over two hours. Once the water has
// settled it is at rest, and the momentum balance of every face reduces to the pressure gradient
// against the forcing:
//   wind and waves:  g H d(eta)/dx = F  (F the kinematic wind stress or wave force, H = h + eta),
//                    so (h + eta)^2 = C + 2 F x / g, C fixed by the volume of the basin;
//   pressure:        d(eta)/dx = -dp/dx (p the pressure head), the inverse barometer: the sea stands
//                    1 cm higher for each millibar less, whatever its depth.
// The basin is the seiche case's channel, 10 km long and 10 m deep (100 x 3 cells of 100 m), with
// Manning friction; the set-up is the level difference between its end cells, averaged over the
// last seiche period (2020 s) so that what is left of the swing the forcing started cancels out.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "forcing/forcing.hpp"
#include "forcing/forcing_file_writer.hpp"
#include "forcing/forcing_kernels.hpp"
#include "model/constants.hpp"
#include "model/reporter.hpp"
#include "support/advance_hydro_step.hpp"
#include "support/make_basin.hpp"
#include "support/temp_dir.hpp"
#include "validation/validation_figures.hpp"

namespace ktz {
namespace {

constexpr double kLength = 10000.0;
constexpr double kDepth = 10.0;
constexpr double kSeichePeriod = 2020.3; // 2 L / sqrt(g h)

Model channel()
{
    test::BasinSpec desc;
    desc.nx = 100;
    desc.ny = 3;
    desc.cell_size = kLength / desc.nx;
    desc.depth = [](double, double) { return kDepth; };
    desc.hydro_timestep = 5.0;
    Model m = test::make_basin(desc);
    // Wind and waves grow over two hours; the pressure slope grows as its snapshots do.
    m.settings.duration_ramp = 2.0;
    m.clock.ramp = 0.0f;
    return m;
}

// The level of the east end cell less the west end cell of the middle row, averaged over the last
// seiche period of a run of `hours`.
double settled_setup(Model& m, double hours)
{
    const int west = m.cells.grid_to_cell[101];
    const int east = m.cells.grid_to_cell[200];
    const double dt = m.settings.hydro_timestep;
    const int steps = static_cast<int>(hours * 3600.0 / dt);
    const int window = static_cast<int>(std::lround(kSeichePeriod / dt));
    double sum = 0.0;
    for (int n = 0; n < steps; ++n) {
        test::advance_hydro_step(m);
        if (n >= steps - window) sum += m.hydro.eta(east) - m.hydro.eta(west);
    }
    return sum / window;
}

// The settled set-up under a uniform force F (m2/s2) along x: (h + eta)^2 = C + 2 F x / g with the
// volume of the still basin, between the centres of the end cells.
double steady_setup(double force)
{
    const double a = 2.0 * force / gravity;
    const auto volume = [&](double c) {
        return 2.0 / (3.0 * a) * (std::pow(c + a * kLength, 1.5) - std::pow(c, 1.5)) - kDepth * kLength;
    };
    double low = kDepth * kDepth - a * kLength, high = kDepth * kDepth;
    for (int n = 0; n < 200; ++n) {
        const double mid = (low + high) / 2.0;
        (volume(mid) > 0.0 ? high : low) = mid;
    }
    const double c = (low + high) / 2.0;
    const auto level = [&](double x) { return std::sqrt(c + a * x) - kDepth; };
    return level(kLength - 50.0) - level(50.0);
}

TEST(Validation, WindSetupInAClosedBasin)
{
    test::TempDir dir;
    Model m = channel();
    // A steady wind of 20 m/s from the west.
    write_wind_curve(dir.file("wind.h5"), "Wind", {0.0, 100.0}, {20.0, 20.0}, {270.0, 270.0});
    m.settings.wind_curve_file = dir.file("wind.h5");
    m.settings.wind_curve_path = "Wind";
    Reporter rep = Reporter::capturing();
    initialize_stresses(m, rep);

    const double tau = air_water_density_ratio * wind_drag_coefficient(20.0, 0.4) * 400.0;
    const double measured = settled_setup(m, 5.0);
    const double expected = steady_setup(tau);
    EXPECT_LE(test::report_figure("wind set-up, 20 m/s over 10 km", measured, expected, "m", 0.02), 0.02);
    test::report_note("kinematic stress " + std::to_string(tau) +
                      " m2/s2; the linear estimate tau L / (g h) is " +
                      std::to_string(tau * (kLength - 100.0) / (gravity * kDepth)) + " m");
}

TEST(Validation, InverseBarometerInAClosedBasin)
{
    test::TempDir dir;
    Model m = channel();
    // A pressure rising 10 mbar from west to east, grown linearly over the first two hours, on a
    // node grid of 3 x 2 nodes around the basin; no wind.
    const std::vector<double> xs = {-100.0, 5000.0, 10100.0};
    std::vector<double> x, y;
    for (double ny : {-100.0, 400.0}) {
        for (double nx : xs) {
            x.push_back(nx);
            y.push_back(ny);
        }
    }
    auto field = [&](double slope) {
        std::vector<double> p;
        for (double nx : x)
            p.push_back(1012.0 + slope * 10.0 * (nx - kLength / 2.0) / kLength);
        return p;
    };
    const std::vector<double> calm(x.size(), 0.0);
    write_node_coordinates(dir.file("storm.xy"), x, y);
    write_oceanweather_file(dir.file("storm.win"), 2, 3, 0.25, 0.25, 15.0, -98.0,
                            {{2010010100, 0, {calm, calm}}, {2010010200, 0, {calm, calm}}});
    write_oceanweather_file(
        dir.file("storm.pre"), 2, 3, 0.25, 0.25, 15.0, -98.0,
        {{2010010100, 0, {field(0.0)}}, {2010010102, 0, {field(1.0)}}, {2010010200, 0, {field(1.0)}}});
    Settings& s = m.settings;
    s.oceanweather_wind_file = dir.file("storm.win");
    s.oceanweather_xy_file = dir.file("storm.xy");
    s.pressure_file = dir.file("storm.pre");
    s.wind_field = s.pressure_field = true;
    Reporter rep = Reporter::capturing();
    initialize_stresses(m, rep);

    const double measured = settled_setup(m, 5.0);
    const double expected = -head_per_millibar * 10.0 * (kLength - 100.0) / kLength;
    EXPECT_LE(test::report_figure("inverse barometer, 10 mbar over 10 km", measured, expected, "m", 0.02),
              0.02);
}

TEST(Validation, WaveSetupUnderAUniformWaveForce)
{
    test::TempDir dir;
    Model m = channel();
    // One record of a uniform force of 1e-3 m2/s2 towards +x: constant for the run.
    const double force = 1.0e-3;
    std::vector<float> record;
    for (int g = 0; g < m.cells.ncells_grid; ++g) {
        record.push_back(static_cast<float>(force));
        record.push_back(0.0f);
    }
    m.settings.grid_file = dir.file("grid.h5");
    write_wave_dataset(m.settings.grid_file, "Waves/rstress", 2, {0.0}, {record});
    m.settings.rad_stress_on = true;
    m.settings.wave_rstress_dataset = "Waves/rstress";
    Reporter rep = Reporter::capturing();
    initialize_stresses(m, rep);

    const double measured = settled_setup(m, 5.0);
    const double expected = steady_setup(static_cast<float>(force));
    EXPECT_LE(test::report_figure("wave set-up, uniform force over 10 km", measured, expected, "m", 0.02),
              0.02);
}

} // namespace
} // namespace ktz
