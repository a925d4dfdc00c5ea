// The bed-moving avalanching of the non-equilibrium scheme: each method relaxes an over-steep pit
// to the angle of repose with the bed volume unchanged, gives nothing from a cell on its hard
// bottom, and keeps the volume next to land, where diagonal neighbours may be missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "support/sediment_basin.hpp"

namespace ktz {
namespace {

Model pit_basin(const std::function<bool(int, int)>& land, double pit_x = 55.0, double pit_y = 45.0)
{
    test::BasinSpec desc;
    desc.nx = 12;
    desc.ny = 10;
    desc.cell_size = 10.0;
    // A pit 14 m deep in a bed 5 m deep: slopes of 0.9 to its sides, tan 30 = 0.577 being allowed.
    desc.depth = [=](double x, double y) {
        return std::fabs(x - pit_x) < 10.0 && std::fabs(y - pit_y) < 10.0 ? 14.0 : 5.0;
    };
    desc.land = land;
    return test::sediment_basin(desc, [](Settings& s) {
        s.sed_trans_formulation = FORMULATION_NET;
        s.bed_load_scale_factor = 1.0;
        s.susp_load_scale_factor = 1.0;
    });
}

// The steepest slope between a cell and its west or south neighbour.
double steepest(const Model& m)
{
    const Cells& c = m.cells;
    double s = 0.0;
    for (int i = 1; i <= c.ncells; ++i) {
        if (c.ncw(i) <= c.ncells) s = std::max(s, std::fabs(c.depth(i) - c.depth(c.ncw(i))) / c.dxw(i));
        if (c.ncs(i) <= c.ncells) s = std::max(s, std::fabs(c.depth(i) - c.depth(c.ncs(i))) / c.dys(i));
    }
    return s;
}

const struct {
    const char* name;
    void (*routine)(Model&);
    int passes;
} methods[] = {
    {"avalanche", avalanche, 200},
    {"avalanchefast5", avalanchefast5, 3000},
    {"avalanchefast9", avalanchefast9, 3000},
};

TEST(NetAvalanche, EachMethodRelaxesAPitToTheAngleOfReposeKeepingItsVolume)
{
    const struct {
        const char* what;
        std::function<bool(int, int)> land;
        double pit_x, pit_y;
    } layouts[] = {
        {"open water", [](int, int) { return false; }, 55.0, 45.0},
        // Land in a corner and a notch beside the pit: cells whose diagonals are missing.
        {"land beside the pit",
         [](int ix, int iy) { return (ix <= 2 && iy <= 2) || (ix == 7 && iy == 6) || (ix == 4 && iy == 3); },
         55.0, 45.0},
        // A pit on the south edge: the way to a cell's south-west diagonal can end in the ghost cell
        // south of its west neighbour, whose bed is the pit's; bed moved there would be lost.
        {"a pit on the south edge", [](int, int) { return false; }, 55.0, 5.0},
    };
    for (const auto& method : methods) {
        for (const auto& layout : layouts) {
            SCOPED_TRACE(std::string(method.name) + ", " + layout.what);
            Model m = pit_basin(layout.land, layout.pit_x, layout.pit_y);
            const double tan_r = m.settings.repose_angle;
            const double volume = test::bed_volume(m);
            ASSERT_GT(steepest(m), 1.5 * tan_r);
            for (int n = 0; n < method.passes; ++n)
                method.routine(m);
            EXPECT_NEAR(test::bed_volume(m), volume, 1.0e-10 * volume);
            EXPECT_LT(steepest(m), tan_r * 1.01);
            // Ghost cells follow their donors.
            for (int k = m.cells.ncells + 1; k <= m.cells.ncells_all; ++k)
                EXPECT_EQ(m.cells.depth(k), m.cells.depth(m.cells.donor_of(k)));
        }
    }
}

TEST(NetAvalanche, SlopesAtTheAngleOfReposeAndCellsOnTheirHardBottomStay)
{
    for (const auto& method : methods) {
        SCOPED_TRACE(method.name);
        Model m = pit_basin([](int, int) { return false; });
        const double tan_r = m.settings.repose_angle;
        // A bed sloping at the repose angle (to the rounding of the depths) moves nothing.
        for (int i = 1; i <= m.cells.ncells_all; ++i)
            m.cells.depth(i) = 5.0 + tan_r * (1.0 - 1.0e-12) * 10.0 * m.cells.col(i);
        const CellArray<double> at_repose = m.cells.depth;
        method.routine(m);
        for (int i = 1; i <= m.cells.ncells; ++i)
            EXPECT_EQ(m.cells.depth(i), at_repose(i)) << "cell " << i;

        // Every cell on its hard bottom: nothing can give, so the pit stays.
        Model hard = pit_basin([](int, int) { return false; });
        for (int i = 1; i <= hard.cells.ncells; ++i)
            hard.transport.net.hb_depth_net(i) = hard.cells.depth(i);
        const CellArray<double> pit = hard.cells.depth;
        method.routine(hard);
        for (int i = 1; i <= hard.cells.ncells; ++i)
            EXPECT_EQ(hard.cells.depth(i), pit(i)) << "cell " << i;
    }
}

TEST(NetAvalanche, TheFiveCellMethodMovesNothingBetweenTwoDryCells)
{
    Model m = pit_basin([](int, int) { return false; });
    m.hydro.wet.fill(0);
    const CellArray<double> pit = m.cells.depth;
    avalanchefast5(m);
    for (int i = 1; i <= m.cells.ncells; ++i)
        EXPECT_EQ(m.cells.depth(i), pit(i)) << "cell " << i;
    avalanchefast9(m); // which moves wet or dry
    double moved = 0.0;
    for (int i = 1; i <= m.cells.ncells; ++i)
        moved += std::fabs(m.cells.depth(i) - pit(i));
    EXPECT_GT(moved, 0.0);
}

} // namespace
} // namespace ktz
