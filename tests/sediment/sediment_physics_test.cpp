// The moving bed in the time step of the program: a closed basin keeps its sediment, an open
// boundary lets out exactly what crosses it, transport and morphology keep their intervals and
// start, and the team size changes no bit.
#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>

#include "boundary/boundary_file_writer.hpp"
#include "model/constants.hpp"
#include "support/advance_hydro_step.hpp"
#include "support/boundary_case.hpp"
#include "support/cell_loop_level.hpp"
#include "support/sediment_basin.hpp"

namespace ktz {
namespace {

// A sloshing basin 1.4 km by 1.1 km with an island, coastal corners and a shoal that wets and dries,
// over a bed with a steep pit (beyond the angle of repose: avalanching has work to do) and a 0.2 mm
// sand that every current moves (no threshold), five times as mobile as Watanabe's usual
// coefficient and its morphology sped up twenty times.
test::BasinSpec sloshing_basin()
{
    test::BasinSpec desc;
    desc.nx = 14;
    desc.ny = 11;
    desc.depth = [](double x, double y) {
        if (x > 1100.0 && y > 700.0) return 0.2;
        if (std::fabs(x - 450.0) < 50.0 && std::fabs(y - 350.0) < 50.0) return 70.0;
        return 5.0 + 1.5 * std::sin(x / 170.0) * std::cos(y / 110.0);
    };
    desc.land = [](int ix, int iy) {
        return (ix == 7 && iy == 6) || (iy == 11 && ix <= 4) || (ix == 1 && iy <= 3);
    };
    desc.level = [](double x, double) { return 0.4 * std::cos(pi * x / 1400.0); };
    desc.hydro_timestep = 2.0;
    return desc;
}

void fast_sand(Settings& s)
{
    s.theta_critical = 0.0;
    s.a_coefficient_watanabe = 2.5;
    s.bed_load_scale_factor = 20.0; // Watanabe's acceleration
    s.slope_coefficient = 1.5;
}

TEST(MovingBed, AClosedBasinKeepsItsSediment)
{
    for (bool avalanching : {true, false}) {
        Model m = test::sediment_basin(sloshing_basin(), [&](Settings& s) {
            fast_sand(s);
            s.use_avalanching = avalanching;
            s.morph_update_interval = 4.0; // every second step
        });
        const CellArray<double> initial = m.cells.depth;
        const double volume = test::bed_volume(m);
        for (int n = 0; n < 300; ++n)
            test::advance_hydro_step(m);
        double moved = 0.0;
        for (int i = 1; i <= m.cells.ncells; ++i)
            moved += std::fabs(m.cells.depth(i) - initial(i)) * m.cells.dx(i) * m.cells.dy(i);
        EXPECT_GT(moved, 1.0e3) << "the bed moved some thousand m3";
        EXPECT_NEAR(test::bed_volume(m), volume, 1e-10 * moved)
            << (avalanching ? "with" : "without") << " avalanching";
        const int pit = m.cells.grid_to_cell[static_cast<std::size_t>(3 * 14 + 5)];
        if (avalanching) {
            EXPECT_LT(m.cells.depth(pit), 69.0) << "the pit fills";
        }
    }
}

// A bay drained through a water-level boundary on its east side: the bed of the model loses, over
// every interval, what the boundary cells' rates carry out through their open sides, and no more.
TEST(MovingBed, AnOpenSideLetsOutExactlyWhatCrossesIt)
{
    test::BasinSpec desc = test::basin(8, 4);
    desc.hydro_timestep = 5.0;
    test::BoundaryCase k(desc, 1.0);
    const std::string f = k.file("bay.h5");
    write_water_level_string(f, "East", k.column_ids(8, 1, 4), {0.0, 1.0}, {0.0, -0.5});
    k.m.settings.hdriver_cellstrings = {{f, "East"}};
    k.initialize();
    Model& m = k.m;
    test::set_up_sediment(m, [](Settings& s) {
        fast_sand(s);
        s.sed_tran_calc_interval = 15.0; // every third step
        s.morph_update_interval = 15.0;
    });
    const double scale = m.settings.morph_accel_factor * m.settings.sediment_porosity;
    const CellArray<double> initial = m.cells.depth;
    double carried_out = 0.0;
    for (int n = 0; n < 360; ++n) {
        const float interval = static_cast<float>(m.transport.sed_elapsed + 5.0);
        test::advance_hydro_step(m);
        if (m.transport.sed_elapsed != 0.0f) continue; // no transport this step
        // Every side of a boundary cell that faces no computational cell is open.
        for (int ix = 1; ix <= 8; ++ix) {
            for (int iy = 1; iy <= 4; ++iy) {
                const int i = k.cell(ix, iy);
                if (m.cells.active(i, CONTINUITY)) continue;
                ASSERT_EQ(ix, 8) << "only the string's cells have an imposed level";
                const Cells& c = m.cells;
                const double x = double(static_cast<float>(interval * m.transport.qsx(i)));
                const double y = double(static_cast<float>(interval * m.transport.qsy(i)));
                if (c.nce(i) > c.ncells && x > 0.0) carried_out += x * c.dy(i) * scale;
                if (c.ncw(i) > c.ncells && x < 0.0) carried_out -= x * c.dy(i) * scale;
                if (c.ncn(i) > c.ncells && y > 0.0) carried_out += y * c.dx(i) * scale;
                if (c.ncs(i) > c.ncells && y < 0.0) carried_out -= y * c.dx(i) * scale;
            }
        }
    }
    EXPECT_GT(carried_out, 0.01) << "the ebb carries sediment out";
    // Depth grows where the bed loses: the model's bed volume below the datum grows by what left.
    double deepened = 0.0;
    for (int i = 1; i <= m.cells.ncells; ++i)
        deepened += (m.cells.depth(i) - initial(i)) * m.cells.dx(i) * m.cells.dy(i);
    // To round-off: each update rounds depths of 5 m at 1e-15 m, some 1e-11 m3 a cell.
    EXPECT_NEAR(deepened, carried_out, 1e-7 * carried_out);
}

TEST(MovingBed, TransportAndMorphologyKeepTheirIntervalsAndStart)
{
    // A flat basin sloshing from a tilted level.
    test::BasinSpec desc = test::basin(10, 6);
    desc.level = [](double x, double) { return 0.3 * (x - 500.0) / 500.0; };
    desc.hydro_timestep = 10.0;
    Model m = test::sediment_basin(desc, [](Settings& s) {
        fast_sand(s);
        s.sed_tran_calc_interval = 30.0;     // 3 steps
        s.morph_update_interval = 60.0;      // 2 transport intervals
        s.morph_start_time = 105.0 / 3600.0; // from the 12th step, whose clock reads 110 s
    });
    for (int step = 1; step <= 40; ++step) {
        const CellArray<double> before = m.cells.depth;
        const bool started = m.clock.timehrs >= m.settings.morph_start_time;
        test::advance_hydro_step(m);
        const bool moved = m.cells.depth.raw() != before.raw();
        // Steps counted from the start: the transport clock runs 10 s a step from the 12th step on.
        const int since_start = started ? step - 11 : 0;
        EXPECT_EQ(m.transport.sed_elapsed, static_cast<float>(10 * (since_start % 3))) << "step " << step;
        EXPECT_EQ(moved, since_start > 0 && since_start % 6 == 0) << "step " << step;
        if (!started) {
            EXPECT_EQ(m.transport.qsx(20), 0.0) << "no transport before the start";
        }
    }
}

// Everything at once (avalanching, a hard bottom, the slope correction, a bed that dries), on one
// and on two threads: the same bits.
TEST(MovingBed, OneAndTwoThreadsGiveBitIdenticalBeds)
{
    const auto run = [](int threads) {
        Model m = test::sediment_basin(sloshing_basin(), [](Settings& s) {
            fast_sand(s);
            s.morph_update_interval = 4.0;
        });
        for (int i = 30; i <= 60; i += 3) {
            m.transport.hardbottom_cells.push_back(i);
            m.transport.hardbottom_depth.push_back(m.cells.depth(i) + 0.001);
        }
        m.transport.hardbottom_active = true;
        const int previous = omp_get_max_threads();
        omp_set_num_threads(threads);
        for (int n = 0; n < 150; ++n)
            test::advance_hydro_step(m);
        omp_set_num_threads(previous);
        return m;
    };
    const Model one = run(1);
    const Model two = run(2);
    // The narrowest instruction set of the cell loops gives the widest's bits too.
    const Model narrow = [&] {
        const test::CellLoopLevel level(test::baseline_cell_loop_level());
        return run(1);
    }();
    for (const Model* other : {&two, &narrow}) {
        EXPECT_EQ(one.cells.depth.raw(), other->cells.depth.raw());
        EXPECT_EQ(one.transport.qsx.raw(), other->transport.qsx.raw());
        EXPECT_EQ(one.transport.qsy.raw(), other->transport.qsy.raw());
        EXPECT_EQ(one.transport.dh.raw(), other->transport.dh.raw());
        EXPECT_EQ(one.hydro.eta.raw(), other->hydro.eta.raw());
        EXPECT_EQ(one.hydro.uc.raw(), other->hydro.uc.raw());
    }
    int locked = 0;
    for (int i = 1; i <= one.cells.ncells; ++i)
        locked += one.transport.hardbottom_locked(i);
    EXPECT_GT(locked, 0) << "the hard bottom held somewhere";
}

} // namespace
} // namespace ktz
