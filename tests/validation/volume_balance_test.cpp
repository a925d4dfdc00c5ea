// Volume balance over a wetting and drying cycle. Every face flow leaves one cell and enters the
// next, so the water in the cells whose level the model computes changes only by what crosses the
// faces to the boundary cells, and by the one source of the scheme: the film rule, which refills a
// cell drained below a tenth of the drying depth to that tenth, adding water taken from nowhere.
//
// A channel of 40 cells of 100 m, three wide, rises from 3.9 m deep at its mouth to 1.9 m above
// the rest level at its head; an M2 tide of 1.5 m at the mouth (first column), starting at low
// water, floods the upper half of the channel and drains it again. Over one tidal period the change
// of volume of the other columns is set against the net inflow through the faces from the mouth
// column, step by step as the model moves it; the scale of the comparison is the volume that
// entered on the flood (the tidal prism). The film rule's addition is measured apart, from the levels
// the continuity equation gives before the film rule acts, so the balance must close to round-off
// once it is counted, and the figure shows how much it adds: a drying cell can be drained below the
// film by at most one step's outflow, a small part of D per drying cell, so its share of the prism is
// of order (drying cells) x D x (cell area) / prism, well under 1 %. The tolerance on the uncounted
// difference is 1 % of the prism.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/advance_hydro_step.hpp"
#include "support/boundary_case.hpp"
#include "validation/validation_figures.hpp"

namespace ktz {
namespace {

TEST(Validation, VolumeBalanceOverAWettingAndDryingCycle)
{
    const double amplitude = 1.5;
    const double m2_speed = 28.9841; // degrees per hour
    const double period_hours = 360.0 / m2_speed;

    test::BasinSpec spec;
    spec.nx = 40;
    spec.ny = 3;
    spec.cell_size = 100.0;
    spec.depth = [](double x, double) { return 4.0 - 6.0 * x / 4000.0; };
    spec.level = [=](double, double) { return -amplitude; }; // low water
    spec.manning_n = 0.025;
    spec.hydro_timestep = 5.0;
    test::BoundaryCase k(spec, period_hours + 0.1);
    Settings& s = k.m.settings;
    s.tidal_boundary = true;
    s.tidal_cells = k.column_ids(1, 1, spec.ny);
    s.tidal_constituents = {{"M2", amplitude, 180.0}}; // low water at time 0
    k.initialize();

    Model& m = k.m;
    const Cells& c = m.cells;
    Hydro& h = m.hydro;
    const double dt = spec.hydro_timestep;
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
    std::vector<int> was_wet(static_cast<std::size_t>(c.ncells + 1), 0);
    std::vector<int> was_dry(static_cast<std::size_t>(c.ncells + 1), 0);
    std::vector<double> before(static_cast<std::size_t>(c.ncells + 1));
    const int steps = static_cast<int>(std::lround(period_hours * 3600.0 / dt));
    for (int n = 0; n < steps; ++n) {
        for (int i = 1; i <= c.ncells; ++i)
            before[static_cast<std::size_t>(i)] = h.eta(i);
        test::advance_hydro_step(m);
        double inflow = 0.0;
        for (int i = 1; i <= c.ncells; ++i) {
            if (!computed(i)) continue;
            const double area = c.dx(i) * c.dy(i);
            // Flows through the faces this step moved (the new ones, as the continuity update used them).
            const double west = double(h.qx(i)) * c.dy(i), east = double(h.qx(c.nce(i))) * c.dy(i);
            const double south = double(h.qy(i)) * c.dx(i), north = double(h.qy(c.ncn(i))) * c.dx(i);
            if (boundary(c.ncw(i))) inflow += west * dt;
            if (boundary(c.nce(i))) inflow -= east * dt;
            if (boundary(c.ncs(i))) inflow += south * dt;
            if (boundary(c.ncn(i))) inflow -= north * dt;
            const double continuity = before[static_cast<std::size_t>(i)] + dt * (west - east + south - north) / area;
            film += (h.eta(i) - continuity) * area;
            (h.wet(i) ? was_wet : was_dry)[static_cast<std::size_t>(i)] = 1;
        }
        net_inflow += inflow;
        if (inflow > 0.0) prism += inflow;
    }
    const double change = volume() - v0;

    int wetted_and_dried = 0;
    for (int i = 1; i <= c.ncells; ++i)
        wetted_and_dried += was_wet[static_cast<std::size_t>(i)] && was_dry[static_cast<std::size_t>(i)];
    ASSERT_GE(wetted_and_dried, 3 * 10) << "the tide should flood and drain at least ten columns";

    char line[200];
    std::snprintf(line, sizeof line,
                  "tidal prism %.6g m3; cells wetted and dried %d; film rule added %.6g m3 (%.4f %% of the "
                  "prism); balance with it counted %.3g m3",
                  prism, wetted_and_dried, film, 100.0 * film / prism, change - net_inflow - film);
    test::report_note(line);
    const double tolerance = 0.01;
    EXPECT_LE(test::report_figure("volume change over a cycle vs net inflow", change, net_inflow, "m3", tolerance,
                                  prism),
              tolerance);
    // Counted with the film rule, the balance closes to round-off: no other source or sink.
    EXPECT_NEAR(change, net_inflow + film, 1e-9 * prism);
}

} // namespace
} // namespace ktz
