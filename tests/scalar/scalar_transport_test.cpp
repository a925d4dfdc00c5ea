// The shared transport of a scalar on prescribed flows, without the flow solver: a front carried
// by a steady flow, a blob spreading in still water, the upwind side of a flow that reverses within
// the interval, and rain diluting a cell.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "scalar/scalar_transport.hpp"
#include "support/make_basin.hpp"

namespace ktz {
namespace {

constexpr double cell = 100.0; // m
constexpr double depth = 5.0;  // m
constexpr double dt = 10.0;    // s, the step the flows are summed over

// A flat basin at rest level 0; its levels stay as they are (the flows below move no water out of
// any cell, so continuity would leave them so).
Model basin(int nx, int ny)
{
    test::BasinSpec desc;
    desc.nx = nx;
    desc.ny = ny;
    desc.cell_size = cell;
    desc.depth = [](double, double) { return depth; };
    desc.hydro_timestep = dt;
    return test::make_basin(desc);
}

// `steps` steps of summed flows, then the sweep over their time.
void advance_interval(ScalarRecord& r, Model& m, int steps)
{
    for (int k = 0; k < steps; ++k)
        accumulate_face_flows(r, m);
    advect_and_diffuse(r, m, steps * dt);
}

double scalar_mass(const ScalarRecord& r, const Model& m)
{
    double mass = 0.0;
    for (int i = 1; i <= m.cells.ncells; ++i)
        mass += double(r.c(i)) * r.vol(i);
    return mass;
}

// A uniform flow from west to east through a channel, in by the west ghost faces and out by the
// east ones, carries a step of concentration 1 (coming in) over 0: its integral along a row, the
// position of a sharp front, grows by exactly the distance the water went, U t, though the upwind
// scheme smears the step; and the smeared front is centred there.
TEST(ScalarAdvection, FrontMovesAtTheFlowSpeed)
{
    Model m = basin(60, 3);
    const Cells& c = m.cells;
    const double speed = 0.5; // m/s
    const float q = static_cast<float>(speed * depth);
    for (int i = 1; i <= c.ncells; ++i)
        m.hydro.qx(i) = q;
    ScalarRecord r;
    initialize_scalar_record(r, m, 0.0f, FaceDiffusivity::smaller);
    for (const int k : r.east_ghosts)
        m.hydro.qx(k) = q;
    for (int i = 1; i <= c.ncells; ++i)
        r.c(i) = c.col(i) <= 10 ? 1.0f : 0.0f;
    for (int k = c.ncells + 1; k <= c.ncells_all; ++k)
        if (c.nce(k) >= 1) r.c(k) = 1.0f; // the water beyond the west edge
    ASSERT_EQ(r.east_ghosts.size(), 3u);

    const int steps = 6; // an interval of 60 s: Courant number 0.3
    const int intervals = 50;
    for (int n = 0; n < intervals; ++n)
        advance_interval(r, m, steps);

    const double travelled = speed * intervals * steps * dt; // 1500 m
    for (int row = 1; row <= 3; ++row) {
        double integral = 0.0;
        int half_way_column = 0;
        for (int i = 1; i <= c.ncells; ++i) {
            if (c.row(i) != row) continue;
            ASSERT_GE(r.c(i), -1e-6f) << "cell " << i;
            ASSERT_LE(r.c(i), 1.0f + 1e-6f) << "cell " << i;
            integral += r.c(i) * cell;
            if (r.c(i) >= 0.5f) half_way_column = c.col(i);
        }
        EXPECT_NEAR(integral, 10 * cell + travelled, 1e-3) << "row " << row;
        EXPECT_EQ(half_way_column, 25) << "the front lies 2500 m from the west edge, in column 25";
    }
}

// With no flow and a uniform diffusion coefficient K, the explicit sweep moves the second moment of
// the concentration along each axis by exactly 2 K T per interval of T seconds, as the heat
// equation does: sum (x^2) of the discrete Laplacian of c is 2 dx^2 sum c. So the variance of a
// blob far from the walls grows by 2 K T each interval and its mass stays.
TEST(ScalarDiffusion, BlobSpreadsWithTheVarianceOfTheDiscreteDiffusion)
{
    Model m = basin(51, 51);
    const Cells& c = m.cells;
    const float K = 10.0f;             // m2/s
    const double interval = 100.0;     // K T / dx^2 = 0.1
    const double centre = 25.5 * cell; // the middle of cell (26, 26)
    ScalarRecord r;
    initialize_scalar_record(r, m, 0.0f, FaceDiffusivity::smaller);
    r.kd.fill(K);
    for (int i = 1; i <= c.ncells; ++i) {
        const double x = test::local_x(m, i) - centre;
        const double y = test::local_y(m, i) - centre;
        r.c(i) = static_cast<float>(std::exp(-(x * x + y * y) / (2.0 * 300.0 * 300.0)));
    }
    const auto moments = [&] {
        double mass = 0.0, xx = 0.0, yy = 0.0;
        for (int i = 1; i <= c.ncells; ++i) {
            const double x = test::local_x(m, i) - centre;
            const double y = test::local_y(m, i) - centre;
            mass += r.c(i);
            xx += r.c(i) * x * x;
            yy += r.c(i) * y * y;
        }
        return std::vector<double>{mass, xx / mass, yy / mass};
    };
    const std::vector<double> start = moments();
    const double mass0 = scalar_mass(r, m);

    const int intervals = 50;
    for (int n = 0; n < intervals; ++n)
        advect_and_diffuse(r, m, interval);

    const std::vector<double> end = moments();
    const double growth = 2.0 * K * interval * intervals; // 1e5 m2
    EXPECT_NEAR(end[1], start[1] + growth, 1e-4 * growth) << "variance along x";
    EXPECT_NEAR(end[2], start[2] + growth, 1e-4 * growth) << "variance along y";
    EXPECT_NEAR(scalar_mass(r, m), mass0, 1e-6 * mass0);
}

// The upwind side is chosen from the flow summed over the interval: a face that carried water
// east for four steps and back west for two took the concentration of its west cell, over the net
// volume that crossed it.
TEST(ScalarAdvection, UpwindSideFollowsTheIntervalMeanFlow)
{
    Model m = basin(4, 1);
    const Cells& c = m.cells;
    ScalarRecord r;
    initialize_scalar_record(r, m, 0.0f, FaceDiffusivity::smaller);
    const int west = 2, east = 3; // cells of columns 2 and 3
    ASSERT_EQ(c.ncw(east), west);
    r.c(west) = 4.0f;
    r.c(east) = 1.0f;
    const float q = 0.2f; // m2/s
    for (const float flow : {q, q, q, q, -q, -q}) {
        m.hydro.qx(east) = flow;
        accumulate_face_flows(r, m);
    }
    m.hydro.qx(east) = 0.0f;
    advect_and_diffuse(r, m, 6 * dt);

    // Net 2 q dt per metre of face crossed eastwards, at the west cell's concentration; the levels
    // are held, so only the scalar moves.
    const double moved = 2.0 * q * dt * cell * 4.0; // 1600
    const double volume = depth * cell * cell;
    EXPECT_FLOAT_EQ(r.c(west), static_cast<float>(4.0 - moved / volume));
    EXPECT_FLOAT_EQ(r.c(east), static_cast<float>(1.0 + moved / volume));
}

// Rain spreads the scalar of a cell over more water, evaporation over less; a cell that evaporates
// to nothing keeps its concentration (there is no water left to hold any other) and no volume.
TEST(RainDilution, ScalarMassStaysInTheCell)
{
    const struct {
        const char* what;
        float c;
        double vol, added;
        float c_after;
        double vol_after;
    } cases[] = {
        {"the volume doubles", 30.0f, 1000.0, 1000.0, 15.0f, 2000.0},
        {"a quarter evaporates", 12.0f, 400.0, -100.0, 16.0f, 300.0},
        {"no rain", 7.5f, 50.0, 0.0, 7.5f, 50.0},
        {"all of it evaporates", 30.0f, 100.0, -100.0, 30.0f, 0.0},
        {"more than all of it evaporates", 30.0f, 100.0, -150.0, 30.0f, 0.0},
    };
    for (const auto& k : cases) {
        const Diluted d = dilute(k.c, k.vol, k.added);
        EXPECT_EQ(d.c, k.c_after) << k.what;
        EXPECT_EQ(d.vol, k.vol_after) << k.what;
    }
}

} // namespace
} // namespace ktz
