// Volume balance over wetting and drying cycles. Every face flow leaves one cell and enters the
// next, so the water in the cells whose level the model computes changes only by what crosses the
// faces to the boundary cells, and by the one source of the scheme: the film rule, which refills a
// cell drained below a tenth of the drying depth D to that tenth, adding water taken from nowhere.
//
// Each case runs a channel of 40 cells of 100 m, three wide, whose upper part floods and falls dry
// again under a water level imposed on the first column. Over the cycle the change of volume of the
// other columns is set against the net inflow through the faces from the first column, step by step
// as the model moves it; the scale of the comparison is the volume that entered (the prism). The
// film rule's addition is measured apart, from the levels the continuity equation gives before the
// film rule acts, so that the balance closes to round-off once it is counted, and the figure shows
// how much it adds.
//
// Tolerance: a cell is drained below the film only when one step's outflow exceeds what it holds
// above 0.1 D while it is still wet (above D), so each such cell step adds less than D times the cell
// area (500 m3 here). The uncounted difference is held to 1 % of the prism, which allows the film
// rule some twenty such events per million m3 of prism (the drawdown below has 48 on a prism of
// 3.7e6 m3 and adds 0.4 %); the balance with the film rule counted is held to 1e-9 of the prism.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "boundary/boundary_file_writer.hpp"
#include "support/advance_hydro_step.hpp"
#include "support/boundary_case.hpp"
#include "validation/validation_figures.hpp"

namespace ktz {
namespace {

constexpr double m2_period_hours = 360.0 / 28.9841;

// A channel of 40 x 3 cells of 100 m with the bed `depth` and the start level `level`.
test::BasinSpec channel(std::function<double(double)> depth, double level, double manning_n)
{
    test::BasinSpec desc;
    desc.nx = 40;
    desc.ny = 3;
    desc.cell_size = 100.0;
    desc.depth = [=](double x, double) { return depth(x); };
    desc.level = [=](double, double) { return level; };
    desc.manning_n = manning_n;
    desc.hydro_timestep = 5.0;
    return desc;
}

// Runs `hours` of the case and reports its balance; the case's boundary is set up.
void check_balance(const std::string& name, test::BoundaryCase& k, double hours)
{
    Model& m = k.m;
    const Cells& c = m.cells;
    Hydro& h = m.hydro;
    const double dt = m.settings.hydro_timestep;
    const auto computed = [&](int i) { return i >= 1 && i <= c.ncells && c.active(i, CONTINUITY); };
    const auto boundary = [&](int i) { return i >= 1 && i <= c.ncells && !c.active(i, CONTINUITY); };
    const auto volume = [&] {
        double v = 0.0;
        for (int i = 1; i <= c.ncells; ++i)
            if (computed(i)) v += (h.eta(i) + c.depth(i)) * c.dx(i) * c.dy(i);
        return v;
    };

    const double v0 = volume();
    double net_inflow = 0.0, prism = 0.0, film = 0.0;
    int film_events = 0;
    std::vector<int> was_wet(static_cast<std::size_t>(c.ncells + 1), 0);
    std::vector<int> was_dry(static_cast<std::size_t>(c.ncells + 1), 0);
    std::vector<double> before(static_cast<std::size_t>(c.ncells + 1));
    const int steps = static_cast<int>(std::lround(hours * 3600.0 / dt));
    for (int n = 0; n < steps; ++n) {
        for (int i = 1; i <= c.ncells; ++i)
            before[static_cast<std::size_t>(i)] = h.eta(i);
        test::advance_hydro_step(m);
        double inflow = 0.0;
        for (int i = 1; i <= c.ncells; ++i) {
            if (!computed(i)) continue;
            const double area = c.dx(i) * c.dy(i);
            // The flows of this step, as the continuity update used them.
            const double west = double(h.qx(i)) * c.dy(i), east = double(h.qx(c.nce(i))) * c.dy(i);
            const double south = double(h.qy(i)) * c.dx(i), north = double(h.qy(c.ncn(i))) * c.dx(i);
            if (boundary(c.ncw(i))) inflow += west * dt;
            if (boundary(c.nce(i))) inflow -= east * dt;
            if (boundary(c.ncs(i))) inflow += south * dt;
            if (boundary(c.ncn(i))) inflow -= north * dt;
            const double continuity = before[static_cast<std::size_t>(i)] + dt * (west - east + south - north) / area;
            const double added = (h.eta(i) - continuity) * area;
            film += added;
            film_events += added != 0.0;
            (h.wet(i) ? was_wet : was_dry)[static_cast<std::size_t>(i)] = 1;
        }
        net_inflow += inflow;
        if (inflow > 0.0) prism += inflow;
    }
    const double change = volume() - v0;

    int wetted_and_dried = 0;
    for (int i = 1; i <= c.ncells; ++i)
        wetted_and_dried += was_wet[static_cast<std::size_t>(i)] && was_dry[static_cast<std::size_t>(i)];
    EXPECT_GE(wetted_and_dried, 3 * 10) << name << ": at least ten columns should flood and fall dry";

    char line[240];
    std::snprintf(line, sizeof line,
                  "%s: prism %.4g m3, cells wetted and dried %d; film rule added %.4g m3 in %d cell steps "
                  "(%.4f %% of the prism); balance with it counted %.2g m3",
                  name.c_str(), prism, wetted_and_dried, film, film_events, 100.0 * film / prism,
                  change - net_inflow - film);
    test::report_note(line);
    const double tolerance = 0.01;
    EXPECT_LE(test::report_figure("volume change vs net inflow, " + name, change, net_inflow, "m3", tolerance,
                                  prism),
              tolerance);
    // Counted with the film rule, the balance closes to round-off: the scheme has no other source.
    EXPECT_NEAR(change, net_inflow + film, 1e-9 * prism) << name;
}

// A beach rising from 3.9 m deep at the mouth to 1.9 m above the rest level at the head, under one
// period of an M2 tide of 1.5 m starting at low water, with Manning friction 0.025: the upper half
// floods and drains gradually, and nothing is ever drained below the film.
TEST(Validation, VolumeBalanceOverATidalCycleOnABeach)
{
    const double amplitude = 1.5;
    test::BoundaryCase k(channel([](double x) { return 4.0 - 6.0 * x / 4000.0; }, -amplitude, 0.025),
                         m2_period_hours + 0.1);
    Settings& s = k.m.settings;
    s.tidal_boundary = true;
    s.tidal_cells = k.column_ids(1, 1, 3);
    s.tidal_constituents = {{"M2", amplitude, 180.0}}; // low water at time 0
    k.initialize();
    check_balance("tidal beach", k, m2_period_hours);
}

// A flat at 0.5 m depth rising to 1 m above the rest level, behind a 3.5 m step down to a channel
// 4 m deep, frictionless. The level at the mouth rises from -1 m to +1 m over three hours, holds for
// an hour, then falls back to -1 m within ten minutes: the flat empties over the step in a rush, the
// face flows at the step (whose face depth the deep side makes large) draw the cells at the edge
// below the film, and the film rule acts.
TEST(Validation, VolumeBalanceOverARapidDrawdownFromAFlat)
{
    const double hours = 6.0;
    test::BoundaryCase k(channel([](double x) { return x < 2000.0 ? 4.0 : 0.5 - 1.5 * (x - 2000.0) / 2000.0; },
                                 -1.0, 0.0),
                         hours);
    const std::string f = k.file("drawdown.h5");
    write_water_level_string(f, "Mouth", k.column_ids(1, 1, 3), {0.0, 3.0, 4.0, 4.0 + 1.0 / 6.0, hours},
                             {-1.0, 1.0, 1.0, -1.0, -1.0});
    k.m.settings.hdriver_cellstrings = {{f, "Mouth"}};
    k.initialize();
    check_balance("rapid drawdown", k, hours);
}

} // namespace
} // namespace ktz
