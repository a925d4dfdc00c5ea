// Avalanching of the equilibrium formulations: slopes steeper than the angle of repose shed
// sediment downhill until they are no steeper; each cell gathers what its pairs add, so one thread
// or two give the sum a sweep over the pairs gives, to the bit.
#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <cstdint>
#include <random>

#include "sediment/sediment.hpp"
#include "support/sediment_basin.hpp"

namespace ktz {
namespace {

constexpr double T = 60.0;

// A basin of 10 m cells with the given depth, its transport interval just ended, no rates yet.
Model bed_basin(
    int nx, int ny, const std::function<double(double, double)>& depth,
    const std::function<void(Settings&)>& change = {},
    const std::function<bool(int, int)>& land = [](int, int) { return false; })
{
    test::BasinSpec desc;
    desc.nx = nx;
    desc.ny = ny;
    desc.cell_size = 10.0;
    desc.depth = depth;
    desc.land = land;
    Model m = test::sediment_basin(desc, change);
    m.transport.sed_elapsed = static_cast<float>(T);
    return m;
}

TEST(Avalanche, OnlySlopesSteeperThanTheAngleOfReposeShed)
{
    // Columns 5, 10, 15 m deep: a slope of exactly 0.5 between neighbours 10 m apart.
    Model m = bed_basin(3, 1, [](double x, double) { return 5.0 + 0.5 * (x - 5.0); });
    m.settings.repose_angle = 0.5;
    st_avalanche(m);
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(m.transport.qsx(i), 0.0) << "at the angle of repose, cell " << i;

    // A little deeper in the east: the middle cell sheds eastward, at the rate of the excess.
    m.cells.depth(3) = 15.2;
    st_avalanche(m);
    const float slope = static_cast<float>((15.2 - 10.0) * 2.0 / 20.0);
    const double rate = double(static_cast<float>(10.0 * (slope - 0.5) / 0.2)) * double(0.001f) / T;
    EXPECT_EQ(m.transport.qsx(2), rate);
    EXPECT_EQ(m.transport.qsx(1), 0.0);
    EXPECT_EQ(m.transport.qsx(3), 0.0) << "the deeper cell of the pair gets nothing";

    // The same step in the west: the middle cell is the shallower cell of the western pair too
    // and sheds westward; the two rates add up to nothing.
    m.transport.qsx.fill(0.0);
    m.cells.depth(1) = 15.2;
    m.cells.depth(3) = 15.0;
    st_avalanche(m);
    EXPECT_EQ(m.transport.qsx(2), -rate);
    m.transport.qsx.fill(0.0);
    m.cells.depth(3) = 15.2;
    st_avalanche(m);
    EXPECT_EQ(m.transport.qsx(2), 0.0);

    // Both cells of a steep pair dry: nothing moves.
    m.cells.depth(1) = 5.0;
    m.cells.depth(3) = 15.2;
    m.transport.qsx.fill(0.0);
    m.hydro.wet.fill(0);
    st_avalanche(m);
    EXPECT_EQ(m.transport.qsx(2), 0.0);
}

// A pit 12 m deep in a flat bed 5 m deep (slopes of 0.7 to its four sides, the repose slope being
// tan 30 = 0.577) fills from its sides until no slope is steeper than the angle of repose; the bed
// volume stays what it was.
TEST(Avalanche, AnOverSteepPitRelaxesToTheAngleOfRepose)
{
    for (bool transport_too : {false, true}) {
        Model m = bed_basin(
            9, 9,
            [](double x, double y) {
                return std::fabs(x - 45.0) < 5.0 && std::fabs(y - 45.0) < 5.0 ? 12.0 : 5.0;
            },
            [](Settings& s) { s.bed_load_scale_factor = 10.0; });
        const double volume = test::bed_volume(m);
        const double tan_r = m.settings.repose_angle;
        const auto steepest = [&] {
            double largest = 0.0;
            for (int i = 1; i <= m.cells.ncells; ++i) {
                for (int j : {m.cells.nce(i), m.cells.ncn(i)}) {
                    if (j <= m.cells.ncells)
                        largest = std::max(largest, std::fabs(m.cells.depth(j) - m.cells.depth(i)) / 10.0);
                }
            }
            return largest;
        };
        ASSERT_NEAR(steepest(), 0.7, 1e-12);
        for (int interval = 0; interval < 600; ++interval) {
            m.transport.qsx.fill(transport_too ? 1.0e-6 : 0.0); // a slow drift does not change the end
            m.transport.qsy.fill(0.0);
            st_avalanche(m);
            st_hardbottom(m);
            st_bed_changes_4(m);
            st_morphology(m);
        }
        EXPECT_LT(steepest(), tan_r * 1.001) << (transport_too ? "with a drift" : "still water");
        EXPECT_GT(steepest(), tan_r * 0.95) << "the slopes stop at the angle of repose, not below it";
        EXPECT_NEAR(test::bed_volume(m), volume, 1e-9 * volume);
    }
}

// The sweep over the pairs as it reads: each pair adds to one cell's rate, in cell order.
void sweep(Model& m)
{
    const Cells& c = m.cells;
    const double tan_r = m.settings.repose_angle;
    const double milli = double(0.001f);
    const double interval = m.transport.sed_elapsed;
    for (int i = 1; i <= c.ncells; ++i) {
        for (bool north : {true, false}) {
            const int j = north ? c.ncn(i) : c.nce(i);
            const double wi = north ? c.dy(i) : c.dx(i);
            const double wj = north ? c.dy(j) : c.dx(j);
            CellArray<double>& q = north ? m.transport.qsy : m.transport.qsx;
            const float s = static_cast<float>((c.depth(j) - c.depth(i)) * 2.0 / (wi + wj));
            const double w = 0.5 * (wi + wj);
            const double o = 1.0 / wi + 1.0 / wj;
            const bool wet = m.hydro.wet(i) != 0 || m.hydro.wet(j) != 0;
            if (s > tan_r && wet)
                q(i) += double(static_cast<float>(w * (s - tan_r) / o)) * milli / interval;
            else if (s < -tan_r && wet)
                q(j) += double(static_cast<float>(w * (s + tan_r) / o)) * milli / interval;
        }
    }
}

// A rough bed with land in the middle and in a corner (cells with ghost neighbours inside the grid),
// rates of both signs and some dry cells; the same every time it is made.
Model rough_basin()
{
    std::mt19937 random(11);
    std::uniform_real_distribution<double> rough(0.0, 12.0);
    Model m = bed_basin(
        12, 10, [&](double, double) { return rough(random); }, {},
        [](int ix, int iy) { return (ix == 6 && iy == 5) || (ix <= 2 && iy >= 9); });
    for (int i = 1; i <= m.cells.ncells; ++i)
        m.transport.qsx(i) = m.transport.qsy(i) = 1.0e-5 * (i % 7) - 3.0e-5;
    for (int i = 1; i <= m.cells.ncells; i += 5)
        m.hydro.wet(i) = 0;
    return m;
}

TEST(Avalanche, GatheredRatesAreTheSweepsOnOneAndTwoThreads)
{
    const Model before = rough_basin();
    Model reference = rough_basin();
    sweep(reference);
    const int previous = omp_get_max_threads();
    for (int threads : {1, 2}) {
        Model m = rough_basin();
        omp_set_num_threads(threads);
        st_avalanche(m);
        for (int i = 1; i <= m.cells.ncells; ++i) {
            ASSERT_EQ(m.transport.qsx(i), reference.transport.qsx(i)) << threads << " threads, cell " << i;
            ASSERT_EQ(m.transport.qsy(i), reference.transport.qsy(i)) << threads << " threads, cell " << i;
        }
    }
    omp_set_num_threads(previous);
    int moved = 0;
    for (int i = 1; i <= before.cells.ncells; ++i)
        moved += reference.transport.qsx(i) != before.transport.qsx(i);
    EXPECT_GT(moved, 20) << "a rough bed sheds in many places";
}

} // namespace
} // namespace ktz
