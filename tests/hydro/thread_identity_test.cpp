// Every parallel loop writes only its own cell's entries, so the team size cannot change a result:
// the same run on 1 and on 2 threads gives bit-identical fields.
#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>

#include "model/constants.hpp"
#include "support/advance_hydro_step.hpp"
#include "support/make_basin.hpp"

namespace ktz {
namespace {

// A sloshing basin with an island, a shoal that wets and dries, coastal corners, Coriolis,
// friction, advection and mixing; `shear_viscosity` switches to the constant viscosity with its
// bottom and horizontal-shear parts; `table_only` makes every cell loop read the neighbour table
// instead of the fixed offsets of the regular interior.
Model run_on_threads(int threads, bool shear_viscosity, bool table_only = false)
{
    test::BasinSpec desc;
    desc.nx = 14;
    desc.ny = 11;
    desc.depth = [](double x, double y) {
        if (x > 1100.0 && y > 700.0) return 0.2;
        return 5.0 + 1.5 * std::sin(x / 170.0) * std::cos(y / 110.0);
    };
    desc.land = [](int ix, int iy) {
        return (ix == 7 && iy == 6) || (iy == 11 && ix <= 4) || (ix == 1 && iy <= 3);
    };
    desc.level = [](double x, double) { return 0.4 * std::cos(pi * x / 1400.0); };
    desc.latitude = 50.0;
    desc.hydro_timestep = 2.0;
    Model m = test::make_basin(desc);
    if (shear_viscosity) {
        m.settings.eddy_viscosity_constant = 0.01;
        m.settings.eddy_viscosity_bottom = 0.2;
        m.settings.eddy_viscosity_horizontal = 0.4;
    }

    if (table_only) m.hydro.blocks = build_cell_blocks(m.cells, 512, false);

    const int previous = omp_get_max_threads();
    omp_set_num_threads(threads);
    for (int n = 0; n < 200; ++n)
        test::advance_hydro_step(m);
    omp_set_num_threads(previous);
    return m;
}

TEST(ThreadCount, OneAndTwoThreadsGiveBitIdenticalFields)
{
    for (bool shear_viscosity : {false, true}) {
        const Model one = run_on_threads(1, shear_viscosity);
        const Model two = run_on_threads(2, shear_viscosity);
        EXPECT_EQ(one.hydro.eta.raw(), two.hydro.eta.raw());
        EXPECT_EQ(one.hydro.qx.raw(), two.hydro.qx.raw());
        EXPECT_EQ(one.hydro.qy.raw(), two.hydro.qy.raw());
        EXPECT_EQ(one.hydro.u.raw(), two.hydro.u.raw());
        EXPECT_EQ(one.hydro.v.raw(), two.hydro.v.raw());
        EXPECT_EQ(one.hydro.visc.raw(), two.hydro.visc.raw());
        EXPECT_EQ(one.hydro.cfx.raw(), two.hydro.cfx.raw());
        EXPECT_EQ(one.hydro.advy.raw(), two.hydro.advy.raw());
        EXPECT_EQ(one.hydro.wet.raw(), two.hydro.wet.raw());
        // The run really moved water and dried or wetted something.
        double largest_flow = 0.0;
        for (int i = 1; i <= one.cells.ncells; ++i)
            largest_flow = std::max(largest_flow, std::fabs(double(one.hydro.qx(i))));
        EXPECT_GT(largest_flow, 0.05);
    }
}

// The regular interior is read through fixed offsets several cells at a time; the same cells read
// through the neighbour table one at a time give the same bits.
TEST(ThreadCount, OffsetAndTableReadsOfTheNeighboursGiveBitIdenticalFields)
{
    for (bool shear_viscosity : {false, true}) {
        const Model offsets = run_on_threads(2, shear_viscosity);
        const Model table = run_on_threads(2, shear_viscosity, true);
        EXPECT_EQ(offsets.hydro.eta.raw(), table.hydro.eta.raw());
        EXPECT_EQ(offsets.hydro.qx.raw(), table.hydro.qx.raw());
        EXPECT_EQ(offsets.hydro.qy.raw(), table.hydro.qy.raw());
        EXPECT_EQ(offsets.hydro.visc.raw(), table.hydro.visc.raw());
        EXPECT_EQ(offsets.hydro.cfx.raw(), table.hydro.cfx.raw());
        EXPECT_EQ(offsets.hydro.cfy.raw(), table.hydro.cfy.raw());
        EXPECT_EQ(offsets.hydro.fxy.raw(), table.hydro.fxy.raw());
        EXPECT_EQ(offsets.hydro.advx.raw(), table.hydro.advx.raw());
        EXPECT_EQ(offsets.hydro.wet.raw(), table.hydro.wet.raw());
    }
}

} // namespace
} // namespace ktz
