// The along-boundary wave set-up: the records' pair geometry, dry stretches, and the set-up slope
// that balances a wave force along a boundary.
#include <gtest/gtest.h>

#include <cmath>

#include "boundary/boundary_file_writer.hpp"
#include "boundary/boundary_kernels.hpp"
#include "support/boundary_case.hpp"

namespace ktz {
namespace {

using test::basin;
using test::BasinSpec;
using test::BoundaryCase;

// A single string up the west edge (b north of a), a multiple string along the top row (b east of
// a) and a single string that jumps a cell (a closed pair).
TEST(WaveSetupRecords, PairGeometryFollowsTheStringsDirection)
{
    BoundaryCase k(basin(4, 4), 2.0);
    const std::string f = k.file("bc.h5");
    write_water_level_string(f, "Up", k.column_ids(1, 1, 3), {0.0, 2.0}, {0.0, 0.0});
    write_water_level_string(f, "Jump", {k.grid_id(4, 1), k.grid_id(4, 3)}, {0.0, 2.0}, {0.0, 0.0});
    write_multi_water_level_string(f, "Top", k.row_ids(4, 3, 1), {0.0, 2.0}, {{0, 0}, {0, 0}, {0, 0}});
    k.m.settings.hdriver_cellstrings = {{f, "Up"}, {f, "Jump"}};
    k.m.settings.multi_hdriver_cellstrings = {{f, "Top"}};
    k.initialize();
    EXPECT_TRUE(k.m.bc.wabc.empty()); // created by the stress set-up only
    initialize_wabc(k.m, true);
    const std::vector<WaveSetupRecord>& r = k.m.bc.wabc;
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].label, "SWABC_001");
    EXPECT_EQ(r[1].label, "SWABC_002");
    EXPECT_EQ(r[2].label, "MWABC_001");

    // Up: b = ncn(a): y-pair, sign -1, the force of b's south face.
    EXPECT_EQ(r[0].component, (std::vector<int>{2, 2, 0}));
    EXPECT_EQ(r[0].sign, (std::vector<int>{-1, -1, 0}));
    EXPECT_EQ(r[0].force_cell, (std::vector<int>{k.cell(1, 2), k.cell(1, 3), 0}));
    EXPECT_EQ(r[0].spacing, (std::vector<float>{100.0f, 100.0f, 0.0f}));
    EXPECT_EQ(r[0].width, (std::vector<float>{100.0f, 100.0f, 0.0f}));
    // Jump: not neighbours, closed.
    EXPECT_EQ(r[1].component, (std::vector<int>{0, 0}));
    // Top, listed east to west: b = ncw(a): x-pair, sign +1, the force of a's west face.
    EXPECT_EQ(r[2].component, (std::vector<int>{1, 1, 0}));
    EXPECT_EQ(r[2].sign, (std::vector<int>{1, 1, 0}));
    EXPECT_EQ(r[2].force_cell, (std::vector<int>{k.cell(3, 4), k.cell(2, 4), 0}));
    EXPECT_TRUE(r[2].multiple_levels);

    // A closed pair carries nothing whatever the levels and forces.
    k.m.forcing.wavefy.fill(0.01f);
    k.m.hydro.eta(k.cell(4, 1)) = 0.5;
    update_wabc(k.m);
    EXPECT_EQ(r[1].q[0], 0.0f);
    EXPECT_EQ(r[1].setup, (std::vector<float>{0.0f, 0.0f}));
}

// A wave force along a dry stretch of boundary moves no water: the set-up stays zero.
TEST(WaveSetup, DryStretchKeepsZeroFlowAndSetup)
{
    BasinSpec desc = basin(4, 4);
    desc.depth = [](double x, double) { return x < 100.0 ? -2.0 : 4.0; };
    BoundaryCase k(desc, 2.0);
    write_water_level_string(k.file("bc.h5"), "W", k.column_ids(1, 1, 4), {0.0, 2.0}, {0.0, 0.0});
    k.m.settings.hdriver_cellstrings = {{k.file("bc.h5"), "W"}};
    k.initialize();
    initialize_wabc(k.m, true);
    k.m.forcing.wavefy.fill(0.02f);
    for (int step = 0; step < 50; ++step) {
        update_wse_bc(k.m);
        update_wabc(k.m);
    }
    const WaveSetupRecord& r = k.m.bc.wabc[0];
    EXPECT_EQ(r.q, std::vector<float>(4, 0.0f));
    EXPECT_EQ(r.setup, std::vector<float>(4, 0.0f));
}

// A uniform wave force F along a boundary over a flat bed builds a set-up slope that balances it,
//   -0.5 g (Ha^2 - Hb^2) / L + sigma F = 0   for every pair,
// the string's water being only moved along it (the set-ups sum to zero, equal cells). The
// along-boundary channel rings with little friction, so the balance is that of the time mean.
// Started from the balanced slope it stays there.
TEST(WaveSetup, UniformForceBuildsTheBalancingSlope)
{
    const double force = 2.0e-4; // northward wave force on the y-faces (m2/s2)
    const double dt = 2.0;
    BasinSpec desc = basin(3, 6);
    desc.depth = [](double, double) { return 3.0; };
    desc.hydro_timestep = dt;
    BoundaryCase k(desc, 1.0e3);
    write_water_level_string(k.file("bc.h5"), "W", k.column_ids(1, 1, 6), {0.0, 1.0e3}, {0.0, 0.0});
    k.m.settings.hdriver_cellstrings = {{k.file("bc.h5"), "W"}};
    k.initialize();
    initialize_wabc(k.m, true);
    k.m.forcing.wavefy.fill(static_cast<float>(force));
    const WaveSetupRecord& r = k.m.bc.wabc[0];
    const std::size_t n = r.cells.size();

    // Time mean of the level difference of each pair over many ringing periods.
    const int steps = 40000;
    std::vector<double> mean_difference(n - 1, 0.0);
    for (int step = 0; step < steps; ++step) {
        update_wse_bc(k.m);
        update_wabc(k.m);
        for (std::size_t j = 0; j + 1 < n; ++j)
            mean_difference[j] += (r.setup[j + 1] - r.setup[j]) / steps;
    }
    // Balance: Hb^2 - Ha^2 = 2 F L / g, so Hb - Ha = 2 F L / (g (Ha + Hb)) ~ F L / (g H).
    const double balanced = force * 100.0 / (gravity * 3.0);
    for (std::size_t j = 0; j + 1 < n; ++j)
        EXPECT_NEAR(mean_difference[j], balanced, 0.03 * balanced) << "pair " << j;
    double total = 0.0;
    for (float s : r.setup)
        total += s;
    EXPECT_NEAR(total, 0.0, 1e-6);

    // Start from the balanced set-up: nothing moves.
    WaveSetupRecord& record = k.m.bc.wabc[0];
    double h = 3.0 - 0.01;
    for (std::size_t j = 0; j < n; ++j) {
        record.setup[j] = static_cast<float>(h - 3.0);
        record.q[j] = 0.0f;
        h = std::sqrt(double(record.setup[j] + 3.0) * (record.setup[j] + 3.0) +
                      2.0 * force * 100.0 / gravity);
    }
    const std::vector<float> start = record.setup;
    for (int step = 0; step < 1000; ++step) {
        update_wse_bc(k.m);
        update_wabc(k.m);
    }
    for (std::size_t j = 0; j < n; ++j)
        EXPECT_NEAR(record.setup[j], start[j], 2e-5) << "cell " << j;
}

} // namespace
} // namespace ktz
