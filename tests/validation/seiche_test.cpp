// Seiche in a closed basin: the first mode of a closed, frictionless basin of length L and uniform
// depth h swings with the period T = 2 L / sqrt(g h) (Merian). The basin is 10 km long and 10 m deep,
// three cells wide (a 1D channel between walls), 100 cells of 100 m along it: the mode's half
// wavelength spans 100 cells, so the dispersion of the staggered grid and of the forward-backward
// step (both of order (k dx)^2 / 24 and (c dt / dx)^2 (k dx)^2 / 24) shifts the period by less than
// 1e-4. A starting amplitude of 2 cm in 10 m keeps the wave linear (a / h = 0.002): the nonlinear
// correction to the period is of order (a / h)^2. Advection and mixing stay on as in a run.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "model/constants.hpp"
#include "support/advance_hydro_step.hpp"
#include "support/make_basin.hpp"
#include "validation/validation_figures.hpp"

namespace ktz {
namespace {

TEST(Validation, SeichePeriodInAClosedBasin)
{
    const double length = 10000.0;
    const double depth = 10.0;
    test::BasinSpec desc;
    desc.nx = 100;
    desc.ny = 3;
    desc.cell_size = length / desc.nx;
    desc.depth = [=](double, double) { return depth; };
    desc.level = [=](double x, double) { return 0.02 * std::cos(pi * x / length); };
    desc.manning_n = 0.0; // frictionless: the period of theory
    desc.hydro_timestep = 5.0; // Courant number c dt / dx = 0.49
    Model m = test::make_basin(desc);
    const double expected = 2.0 * length / std::sqrt(gravity * depth); // 2020.3 s

    // The two end cells of the middle row swing in opposition; both are timed over five periods.
    const int west = m.cells.grid_to_cell[static_cast<std::size_t>(desc.nx + 1)];
    const int east = m.cells.grid_to_cell[static_cast<std::size_t>(2 * desc.nx)];
    std::vector<double> west_level{m.hydro.eta(west)};
    std::vector<double> east_level{-m.hydro.eta(east)};
    const int steps = static_cast<int>(5.2 * expected / desc.hydro_timestep);
    for (int n = 0; n < steps; ++n) {
        test::advance_hydro_step(m);
        west_level.push_back(m.hydro.eta(west));
        east_level.push_back(-m.hydro.eta(east));
    }

    for (const auto& [name, series] : {std::pair{"seiche period, west end", west_level},
                                       std::pair{"seiche period, east end", east_level}}) {
        const std::vector<double> crossings = test::downward_crossings(series, desc.hydro_timestep);
        ASSERT_GE(crossings.size(), 5u) << name;
        const double period = (crossings.back() - crossings.front()) / double(crossings.size() - 1);
        EXPECT_LE(test::report_figure(name, period, expected, "s", 0.02), 0.02);
    }
}

} // namespace
} // namespace ktz
