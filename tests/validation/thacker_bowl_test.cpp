// Thacker's planar oscillation in a parabolic bowl, with wetting and drying. In the frictionless
// bowl of depth h0 (1 - r^2 / a^2) below the rest level, the shallow-water equations, advection
// included, have an exact solution in which the water body keeps its shape and slides to and fro
// as a whole: the velocity is uniform, u = xi omega sin(omega t), the surface is a tilted plane,
//   eta(x, y, t) = (h0 / a^2) (-2 xi x cos(omega t) - xi^2 cos^2(omega t)),
// the shoreline is the circle of radius a about (X, 0) with X = -xi cos(omega t), and
// omega = sqrt(2 g h0) / a. The level at the centre of the bowl is -(h0 xi^2 / a^2) cos^2(omega t).
//
// The bowl is 5 m deep and 5 km in radius (omega = 1.98e-3 /s, period 53 min) and the water body is
// displaced by xi = 1 km (a fifth of the radius; speeds up to 2 m/s). Cells of 100 m put 100 cells
// across the water. The model's shoreline is the contour of the drying depth D (a cell is wet above
// it), found along the middle row by linear interpolation between the last cell deeper than D and
// the first that is not; its exact counterpart is where the exact total depth is D, at
// |x - X| = a sqrt(1 - D / h0). The run starts from the exact state at rest (t = 0, X = -xi) and is
// compared with the exact solution at every step over one period.
//
// Tolerances from the drying depth. A cell that falls dry keeps between 0.1 D and D of water that
// no longer flows out, and a dry cell takes water only once its neighbour is wet, so the front
// advances a cell at a time: the wet/dry front carries a position error of the order of one cell
// width, plus the distance over which the total depth near the shore changes by D, a D / (2 h0)
// (here 25 m). The shoreline tolerance is one cell plus that distance, 125 m, relative to the
// shoreline's excursion xi. The water the front strands and the film it leaves (up to D on every
// cell it passes) are taken from the moving body: spread over the body they lower the level by a
// fraction of D, so the centre level is held to D, relative to its exact swing h0 xi^2 / a^2.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "model/constants.hpp"
#include "support/advance_hydro_step.hpp"
#include "support/make_basin.hpp"
#include "validation/validation_figures.hpp"

namespace ktz {
namespace {

TEST(Validation, ThackerPlanarOscillationInAParabolicBowl)
{
    const double h0 = 5.0;
    const double a = 5000.0;
    const double xi = 1000.0;
    const double dx = 100.0;
    const double dry = 0.05; // the drying depth, DRYING_DEPTH's default
    const double omega = std::sqrt(2.0 * gravity * h0) / a;
    const double period = 2.0 * pi / omega;

    test::BasinSpec desc;
    desc.nx = 131; // odd: the bowl's centre is the centre of the middle cell
    desc.ny = 111;
    desc.cell_size = dx;
    const double xc = 0.5 * desc.nx * dx;
    const double yc = 0.5 * desc.ny * dx;
    desc.depth = [=](double x, double y) {
        const double r2 = (x - xc) * (x - xc) + (y - yc) * (y - yc);
        return h0 * (1.0 - r2 / (a * a));
    };
    desc.level = [=](double x, double) { return h0 / (a * a) * (-2.0 * xi * (x - xc) - xi * xi); };
    desc.manning_n = 0.0;
    desc.drying_depth = dry;
    desc.hydro_timestep = 5.0; // Courant number (sqrt(g h0) + u) dt / dx = 0.45
    Model m = test::make_basin(desc);

    const int middle_row = (desc.ny + 1) / 2;
    const int centre_col = (desc.nx + 1) / 2;
    const auto cell = [&](int ix) {
        return m.cells.grid_to_cell[static_cast<std::size_t>((middle_row - 1) * desc.nx + ix)];
    };
    const auto total_depth = [&](int ix) { return m.hydro.eta(cell(ix)) + m.cells.depth(cell(ix)); };
    // The drying-depth contour along the middle row, walking out from the centre in direction step.
    const auto shoreline = [&](int step) {
        int ix = centre_col;
        while (total_depth(ix + step) > dry)
            ix += step;
        const double h_wet = total_depth(ix);
        const double h_dry = total_depth(ix + step);
        const double x_wet = (ix - 0.5) * dx - xc;
        return x_wet + step * dx * (h_wet - dry) / (h_wet - h_dry);
    };
    const double reach = a * std::sqrt(1.0 - dry / h0);

    const int steps = static_cast<int>(std::lround(period / desc.hydro_timestep));
    const double start_volume = test::water_volume(m);
    // The largest error of a quantity over the period and the time it came.
    struct Worst {
        double error = 0.0;
        double time = 0.0;
        void take(double e, double t)
        {
            if (e > error) error = e, time = t;
        }
    } west, east, centre;
    for (int n = 1; n <= steps; ++n) {
        test::advance_hydro_step(m);
        const double t = n * desc.hydro_timestep;
        const double x_shift = -xi * std::cos(omega * t);
        const double exact_centre = -h0 * xi * xi / (a * a) * std::pow(std::cos(omega * t), 2);
        west.take(std::fabs(shoreline(-1) - (x_shift - reach)), t);
        east.take(std::fabs(shoreline(+1) - (x_shift + reach)), t);
        centre.take(std::fabs(m.hydro.eta(cell(centre_col)) - exact_centre), t);
        if (n % (steps / 8) == 0 || n == steps) {
            char line[200];
            std::snprintf(line, sizeof line,
                          "t/T %.3f  west shore %8.1f (exact %8.1f)  east shore %8.1f (exact %8.1f)  "
                          "centre level %7.4f (exact %7.4f)",
                          t / period, shoreline(-1), x_shift - reach, shoreline(+1), x_shift + reach,
                          m.hydro.eta(cell(centre_col)), exact_centre);
            test::report_note(line);
        }
    }

    // The bowl is closed: its volume changes only by what the film rule adds.
    test::report_note("volume of the bowl after one period: change " +
                      std::to_string(test::water_volume(m) - start_volume) + " m3 of " + std::to_string(start_volume));
    const double shore_tolerance = (dx + a * dry / (2.0 * h0)) / xi;
    const double level_swing = h0 * xi * xi / (a * a);
    const double level_tolerance = dry / level_swing;
    test::report_note("largest errors over the period at t/T = " + std::to_string(west.time / period) + ", " +
                      std::to_string(east.time / period) + ", " + std::to_string(centre.time / period));
    EXPECT_LE(test::report_figure("Thacker: west shoreline, largest error", west.error, 0.0, "m",
                                  shore_tolerance, xi),
              shore_tolerance);
    EXPECT_LE(test::report_figure("Thacker: east shoreline, largest error", east.error, 0.0, "m",
                                  shore_tolerance, xi),
              shore_tolerance);
    EXPECT_LE(test::report_figure("Thacker: centre level, largest error", centre.error, 0.0, "m",
                                  level_tolerance, level_swing),
              level_tolerance);
}

} // namespace
} // namespace ktz
