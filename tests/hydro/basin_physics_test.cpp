// Physical invariants of the flow solver on small basins in memory: rest, mass, the seiche period.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "model/constants.hpp"
#include "support/advance_hydro_step.hpp"
#include "support/make_basin.hpp"

namespace ktz {
namespace {

using test::advance_hydro_step;
using test::BasinSpec;
using test::make_basin;

// Rough bathymetry with a shoal that stands above the water (dry, filled to 0.9 of the drying
// depth), an island and two stretches of land along the coast that make concave corners.
BasinSpec rough_basin()
{
    BasinSpec desc;
    desc.nx = 12;
    desc.ny = 9;
    desc.depth = [](double x, double y) {
        if (x > 900.0 && y > 600.0) return -0.5; // shoal in the north-east
        return 6.0 + 2.0 * std::sin(x / 150.0) * std::cos(y / 90.0);
    };
    desc.land = [](int ix, int iy) {
        return (ix == 6 && iy == 5) || (iy == 9 && ix <= 3) || (iy == 1 && ix >= 10);
    };
    desc.manning_n = 0.03;
    desc.latitude = 40.0;
    desc.hydro_timestep = 2.0;
    return desc;
}

// A flat level over an uneven bed is an exact steady state: any flow is a spurious force from the
// bed, the land edges, the dry shoal or the ghost cells. The level 0.37 m is not a binary fraction,
// so the total depths carry rounding and the pressure balance must hold exactly for them too.
TEST(BasinAtRest, StaysAtRestToTheLastBit)
{
    BasinSpec desc = rough_basin();
    desc.level = [](double, double) { return 0.37; };
    Model m = make_basin(desc);
    ASSERT_TRUE(m.settings.use_advection_terms && m.settings.use_mixing_terms);
    ASSERT_FALSE(m.hydro.concave_corners.empty());
    const std::vector<double> start = m.hydro.eta.raw();
    int dry_cells = 0;
    for (int i = 1; i <= m.cells.ncells; ++i)
        dry_cells += m.hydro.wet(i) == 0;
    ASSERT_GT(dry_cells, 0);

    for (int n = 0; n < 1000; ++n)
        advance_hydro_step(m);

    for (int i = 1; i <= m.cells.ncells; ++i) {
        ASSERT_EQ(m.hydro.etan(i), start[static_cast<std::size_t>(i)]) << "cell " << i;
        ASSERT_EQ(m.hydro.qx(i), 0.0f) << "west face of cell " << i;
        ASSERT_EQ(m.hydro.qy(i), 0.0f) << "south face of cell " << i;
    }
}

// Every face flow leaves one cell and enters the next, so a closed basin that stays wet keeps its
// volume up to round-off while it sloshes (the film rule, the one source, never acts).
TEST(ClosedBasin, ConservesWaterVolumeWhileSloshing)
{
    BasinSpec desc = rough_basin();
    desc.depth = [](double x, double y) { return 6.0 + 2.0 * std::sin(x / 150.0) * std::cos(y / 90.0); };
    desc.land = [](int ix, int iy) { return ix == 6 && iy == 5; };
    desc.level = [](double x, double) { return 0.3 * std::cos(pi * x / 1200.0); };
    Model m = make_basin(desc);
    const double v0 = test::water_volume(m);

    double largest_flow = 0.0;
    for (int n = 0; n < 500; ++n) {
        advance_hydro_step(m);
        for (int i = 1; i <= m.cells.ncells; ++i) {
            ASSERT_TRUE(m.hydro.wet(i)) << "cell " << i << " fell dry";
            largest_flow = std::max(largest_flow, std::fabs(double(m.hydro.qx(i))));
        }
    }
    EXPECT_GT(largest_flow, 0.1); // it really sloshes
    EXPECT_NEAR(test::water_volume(m), v0, 1e-12 * v0);
}

// Times at which a sampled series crosses zero downwards, by linear interpolation between steps.
std::vector<double> downward_crossings(const std::vector<double>& series, double dt)
{
    std::vector<double> times;
    for (std::size_t k = 1; k < series.size(); ++k) {
        if (series[k - 1] > 0.0 && series[k] <= 0.0) {
            times.push_back(dt * (double(k - 1) + series[k - 1] / (series[k - 1] - series[k])));
        }
    }
    return times;
}

// The first mode of a closed frictionless basin of length L and depth h has the period 2L/sqrt(g h).
// Started from a cosine-shaped level, the level at the west end swings with that period.
TEST(Seiche, ClosedFrictionlessBasinHasPeriodTwoLOverWaveSpeed)
{
    BasinSpec desc;
    desc.nx = 40;
    desc.ny = 3;
    desc.cell_size = 100.0;
    desc.depth = [](double, double) { return 10.0; };
    desc.level = [](double x, double) { return 0.01 * std::cos(pi * x / 4000.0); };
    desc.manning_n = 0.0;
    desc.use_advection_terms = false;
    desc.hydro_timestep = 2.0;
    Model m = make_basin(desc);
    const double expected = 2.0 * 4000.0 / std::sqrt(gravity * 10.0); // 808.2 s

    const int probe = m.cells.grid_to_cell[static_cast<std::size_t>(desc.nx + 1)]; // west end, middle row
    std::vector<double> level{m.hydro.eta(probe)};
    for (int n = 0; n < 1100; ++n) {
        advance_hydro_step(m);
        level.push_back(m.hydro.eta(probe));
    }
    const std::vector<double> crossings = downward_crossings(level, desc.hydro_timestep);
    ASSERT_GE(crossings.size(), 2u);
    EXPECT_NEAR(crossings[1] - crossings[0], expected, 0.01 * expected);
}

} // namespace
} // namespace ktz
