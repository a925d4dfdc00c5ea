// The Coriolis force turns a free current through a full circle in the inertial period 2 pi / f,
// whatever the orientation of the grid: the Earth's rotation does not depend on how the grid is
// drawn.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "model/constants.hpp"
#include "support/advance_hydro_step.hpp"
#include "support/make_basin.hpp"

namespace ktz {
namespace {

using test::advance_hydro_step;

// A uniform current of 0.1 m/s eastward in a wide, shallow, frictionless basin with a strong
// rotation f = 0.01 1/s (period 628 s). The walls only matter within a Rossby radius
// sqrt(g h)/f = 313 m of the coast; the probe at the centre is 2 km from it and sees the free
// inertial oscillation u = U cos(f t), so the current's x-component crosses zero downward at T/4
// and upward at 3T/4. Returns those two times and the final x-flows.
struct InertialRun {
    double down = 0.0, up = 0.0;
    std::vector<float> qx;
};

InertialRun run_inertial_oscillation(double grid_angle)
{
    test::BasinSpec desc;
    desc.nx = 40;
    desc.ny = 40;
    desc.depth = [](double, double) { return 1.0; };
    desc.manning_n = 0.0;
    desc.use_advection_terms = false;
    desc.use_mixing_terms = false;
    desc.grid_angle = grid_angle;
    desc.hydro_timestep = 5.0;
    Model m = make_basin(desc);
    for (int i = 1; i <= m.cells.ncells; ++i) {
        m.cells.fcor(i) = 0.01;
        if (m.cells.active(i, XMOMENTUM)) m.hydro.qx_old(i) = m.hydro.qx(i) = 0.1f;
    }
    const int probe = m.cells.grid_to_cell[static_cast<std::size_t>(19 * desc.nx + 20)];

    InertialRun run;
    float previous = m.hydro.qx_old(probe);
    for (int n = 1; n <= 120; ++n) {
        advance_hydro_step(m);
        const float now = m.hydro.qx_old(probe);
        const double t = desc.hydro_timestep * (n - 1 + previous / double(previous - now));
        if (previous > 0.0f && now <= 0.0f && run.down == 0.0) run.down = t;
        if (previous < 0.0f && now >= 0.0f && run.up == 0.0) run.up = t;
        previous = now;
    }
    run.qx = m.hydro.qx.raw();
    return run;
}

TEST(Coriolis, InertialPeriodIsTwoPiOverF)
{
    const InertialRun run = run_inertial_oscillation(0.0);
    const double period = 2.0 * pi / 0.01;
    ASSERT_GT(run.down, 0.0);
    ASSERT_GT(run.up, run.down);
    EXPECT_NEAR(2.0 * (run.up - run.down), period, 0.01 * period);
}

TEST(Coriolis, RotatedGridHasTheSameInertialPeriod)
{
    // Weakening the force by cos(angle) would halve it at 60 degrees and remove it at 90.
    const InertialRun straight = run_inertial_oscillation(0.0);
    for (double angle : {60.0, 90.0}) {
        const InertialRun rotated = run_inertial_oscillation(angle);
        EXPECT_EQ(rotated.down, straight.down) << "grid angle " << angle;
        EXPECT_EQ(rotated.up, straight.up) << "grid angle " << angle;
        EXPECT_EQ(rotated.qx, straight.qx) << "grid angle " << angle;
    }
}

} // namespace
} // namespace ktz
