// Steady discharge down a sloping channel: far from its ends, a long channel of constant slope S
// carrying the unit discharge q runs at the Manning normal depth, where bed friction balances the
// slope, q = h^(5/3) sqrt(S) / n (a wide channel: the hydraulic radius is the depth).
//
// The channel is 6 km long, 60 cells of 100 m and three cells wide; its bed falls 1 m per km
// (S = 0.001), Manning n = 0.03, q = 1 m2/s enters through the west faces (100 m3/s per face) and
// the east column is held at a level 10 % deeper than normal depth. The backwater of that level
// decays upstream over e-folding lengths of 3 h (1 - Fr^2) / (10 S) = 0.26 km, so in the measured
// reach, 1 to 3 km from the inflow and more than 3 km (eleven e-folding lengths) from the outlet,
// the depth the model settles to is its own normal depth, not the one imposed. The outer edges of
// the grid are no walls to the side-wall friction, which is also switched off, so the channel is
// the wide channel of the formula.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "boundary/boundary_file_writer.hpp"
#include "support/advance_hydro_step.hpp"
#include "support/boundary_case.hpp"
#include "validation/validation_figures.hpp"

namespace ktz {
namespace {

TEST(Validation, SteadyChannelFlowRunsAtManningNormalDepth)
{
    const double slope = 0.001;
    const double manning = 0.03;
    const double q = 1.0; // m2/s
    const double normal_depth = std::pow(q * manning / std::sqrt(slope), 0.6); // 0.969 m

    test::BasinSpec desc;
    desc.nx = 60;
    desc.ny = 3;
    desc.cell_size = 100.0;
    desc.depth = [=](double x, double) { return 1.0 + slope * x; };
    desc.level = [=](double x, double) { return normal_depth - (1.0 + slope * x); };
    desc.manning_n = manning;
    desc.use_wall_friction_terms = false;
    desc.hydro_timestep = 5.0;
    const double hours = 4.0;
    test::BoundaryCase k(desc, hours);
    const std::string f = k.file("channel.h5");
    const double outlet_bed = 1.0 + slope * (desc.nx - 0.5) * desc.cell_size;
    const double outlet_level = 1.1 * normal_depth - outlet_bed;
    write_discharge_string(f, "Inflow", k.column_ids(1, 1, desc.ny), {0.0, hours},
                           {q * desc.cell_size, q * desc.cell_size});
    write_water_level_string(f, "Outlet", k.column_ids(desc.nx, 1, desc.ny), {0.0, hours},
                             {outlet_level, outlet_level});
    k.m.settings.qdriver_cellstrings = {{f, "Inflow"}};
    k.m.settings.hdriver_cellstrings = {{f, "Outlet"}};
    k.initialize();

    Model& m = k.m;
    // Mean depth and the largest departure from normal depth over the measured reach.
    const auto reach = [&] {
        double sum = 0.0;
        double worst = 0.0;
        int cells = 0;
        for (int ix = 11; ix <= 30; ++ix) {
            for (int iy = 1; iy <= desc.ny; ++iy) {
                const int i = k.cell(ix, iy);
                const double h = m.hydro.eta(i) + m.cells.depth(i);
                sum += h;
                worst = std::max(worst, std::fabs(h - normal_depth));
                ++cells;
            }
        }
        return std::pair{sum / cells, worst};
    };

    const int steps = static_cast<int>(hours * 3600.0 / desc.hydro_timestep);
    double depth_an_hour_before = 0.0;
    for (int n = 1; n <= steps; ++n) {
        test::advance_hydro_step(m);
        if (n == steps - static_cast<int>(3600.0 / desc.hydro_timestep)) depth_an_hour_before = reach().first;
    }
    const auto [depth, worst] = reach();
    const double tolerance = 0.03;
    EXPECT_LE(test::report_figure("normal depth, mean over the reach", depth, normal_depth, "m", tolerance),
              tolerance);
    EXPECT_LE(test::report_figure("normal depth, cell farthest from it", normal_depth + worst, normal_depth, "m",
                                  tolerance),
              tolerance);
    // Settled: the depth no longer moves over the last hour.
    EXPECT_NEAR(depth, depth_an_hour_before, 1e-4 * normal_depth);
    // And what enters leaves: the flow in the reach is the inflow.
    const int mid = k.cell(20, 2);
    EXPECT_NEAR(m.hydro.qx(mid), q, 1e-3 * q);
}

} // namespace
} // namespace ktz
