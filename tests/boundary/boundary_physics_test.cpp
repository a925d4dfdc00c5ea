// Whole-model checks of the boundaries: a channel fed by a discharge and drained over a fixed level
// comes to a steady state that passes on what it receives, and a tidal boundary holds its cells at
// the tide of the constituent block, step after step.
#include <gtest/gtest.h>

#include <cmath>

#include "boundary/boundary_file_writer.hpp"
#include "support/advance_hydro_step.hpp"
#include "support/boundary_case.hpp"

namespace ktz {
namespace {

using test::BasinSpec;
using test::BoundaryCase;

// A channel of 20 x 2 cells of 100 m, 2 m deep: 1 m2/s enters through the west faces of column 1
// (100 m3/s per face), the level of column 20 is held at 0. Bed friction (Manning 0.025 at 0.5 m/s)
// damps the channel's ringing within about 15 minutes; after 4 hours the flow is steady and what
// leaves through the fixed-level cells is what enters, within 0.5 % (continuity is exact, so the
// difference measures how far from steady the channel still is).
TEST(BoundaryPhysics, ChannelPassesItsInflowToTheFixedLevelAtSteadyState)
{
    BasinSpec desc;
    desc.nx = 20;
    desc.ny = 2;
    desc.depth = [](double, double) { return 2.0; };
    desc.hydro_timestep = 5.0;
    BoundaryCase k(desc, 4.0);
    const std::string f = k.file("channel.h5");
    write_discharge_string(f, "Inflow", k.column_ids(1, 1, 2), {0.0, 4.0}, {100.0, 100.0});
    write_water_level_string(f, "Outlet", k.column_ids(20, 1, 2), {0.0, 4.0}, {0.0, 0.0});
    k.m.settings.qdriver_cellstrings = {{f, "Inflow"}};
    k.m.settings.hdriver_cellstrings = {{f, "Outlet"}};
    k.initialize();

    Model& m = k.m;
    const int steps = static_cast<int>(4.0 * 3600.0 / desc.hydro_timestep);
    for (int step = 0; step < steps; ++step)
        test::advance_hydro_step(m);

    const Cells& c = m.cells;
    double inflow = 0.0;
    double into_outlet = 0.0;
    double out_of_domain = 0.0;
    for (int row = 1; row <= 2; ++row) {
        inflow += m.hydro.qx(k.cell(1, row)) * c.dy(k.cell(1, row));
        into_outlet += m.hydro.qx(k.cell(20, row)) * c.dy(k.cell(20, row));
        out_of_domain += m.hydro.qx(c.nce(k.cell(20, row))) * c.dy(k.cell(20, row));
    }
    EXPECT_NEAR(inflow, 200.0, 1e-3);
    EXPECT_NEAR(into_outlet, inflow, 0.005 * inflow);
    EXPECT_NEAR(out_of_domain, inflow, 0.005 * inflow);
    // The channel stands still: the level at the inflow end no longer moves.
    const int head = k.cell(1, 1);
    const double level = m.hydro.eta(head);
    test::advance_hydro_step(m);
    EXPECT_NEAR(m.hydro.eta(head), level, 1e-5);
    EXPECT_GT(level, 0.05); // the friction head that drives 1 m2/s down 2 km of channel
}

// A tidal string along the west edge of a basin, two constituent lines, a one-hour ramp: after
// every step its cells stand at ramp(t) (A1 cos(t 28.9841 - P1) + A2 cos(t 30 - P2)), t the time
// at the start of the step, the continuity update leaving them alone.
TEST(BoundaryPhysics, TidalBoundaryFollowsTheConstituentSumEveryStep)
{
    BasinSpec desc;
    desc.nx = 8;
    desc.ny = 4;
    desc.hydro_timestep = 6.0;
    BoundaryCase k(desc, 2.0);
    Settings& s = k.m.settings;
    s.tidal_boundary = true;
    s.tidal_cells = k.column_ids(1, 1, 4);
    s.tidal_constituents = {{"first", 0.6, 40.0}, {"second", 0.25, -70.0}};
    k.initialize();

    Model& m = k.m;
    const double ramp_hours = 1.0;
    s.duration_ramp = ramp_hours;
    m.clock.ramp = 0.0f; // the time loop's ramp, from the start of the run
    const int steps = static_cast<int>(2.0 * 3600.0 / desc.hydro_timestep);
    for (int step = 0; step < steps; ++step) {
        const double t = m.clock.timehrs;
        test::advance_hydro_step(m);
        ASSERT_EQ(m.clock.ramp, static_cast<float>(0.5 - 0.5 * std::cos(std::min(t, ramp_hours) *
                                                                        3.141592653589793 / ramp_hours)));
        const double tide = double(m.clock.ramp) * (0.6 * std::cos((t * 28.9841 - 40.0) * 0.017453293) +
                                                    0.25 * std::cos((t * 30.0 - -70.0) * 0.017453293));
        for (int row = 1; row <= 4; ++row) {
            ASSERT_NEAR(m.hydro.eta(k.cell(1, row)), tide, 1e-12) << "step " << step << ", row " << row;
            ASSERT_EQ(m.hydro.etan(k.cell(1, row)), m.hydro.eta(k.cell(1, row)));
        }
    }
    // The tide has entered the basin: the far end moves too.
    EXPECT_GT(std::abs(m.hydro.eta(k.cell(8, 2))), 0.01);
}

} // namespace
} // namespace ktz
