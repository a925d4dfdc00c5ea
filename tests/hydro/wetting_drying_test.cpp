// Wetting and drying: the dry-face limiter, the film rule and the continuity update with its
// ghost-cell copies.
#include <gtest/gtest.h>

#include <cmath>

#include "hydro/hydro.hpp"
#include "hydro/hydro_kernels.hpp"
#include "support/advance_hydro_step.hpp"
#include "support/make_basin.hpp"

namespace ktz {
namespace {

TEST(DryFaceLimiter, OnlyFlowIntoADryCellSurvives)
{
    struct Case {
        float q;
        bool minus_wet, plus_wet;
        float expected;
    };
    const Case cases[] = {
        {0.5f, false, false, 0.0f}, {-0.5f, false, false, 0.0f}, // both dry: no flow
        {0.5f, false, true, 0.0f},  {-0.5f, false, true, -0.5f}, // minus side dry: only towards it
        {0.5f, true, false, 0.5f},  {-0.5f, true, false, 0.0f},  // plus side dry: only towards it
        {0.5f, true, true, 0.5f},   {-0.5f, true, true, -0.5f},  // both wet: unchanged
    };
    for (const Case& k : cases) {
        EXPECT_EQ(limit_dry_face(k.q, k.minus_wet, k.plus_wet), k.expected)
            << "q " << k.q << " minus wet " << k.minus_wet << " plus wet " << k.plus_wet;
    }
}

TEST(FilmRule, DrainedCellKeepsATenthOfTheDryingDepth)
{
    // A bed at the datum, so that the total depth is the level itself and the limits are exact.
    const double dry = 0.05, depth = 0.0;
    struct Case {
        double etan;
        double expected_etan;
        bool wet;
    };
    const Case cases[] = {
        {-0.5, 0.005, false},  // drained below the bed: film, dry
        {0.005, 0.005, false}, // exactly at the film: film, dry
        {0.03, 0.03, false},   // between film and drying depth: level kept, dry
        {0.05, 0.05, false},   // exactly the drying depth: dry
        {0.06, 0.06, true},    // above it: wet
    };
    for (const Case& k : cases) {
        const FilmResult r = film_rule(k.etan, depth, dry);
        EXPECT_DOUBLE_EQ(r.etan, k.expected_etan) << "etan " << k.etan;
        EXPECT_EQ(r.wet, k.wet) << "etan " << k.etan;
    }
}

// A 3 x 1 channel of 100 m cells, 1 m deep, at rest; the middle cell can be set dry by raising its
// bed.
Model channel()
{
    test::BasinSpec desc;
    desc.nx = 3;
    desc.ny = 1;
    desc.depth = [](double, double) { return 1.0; };
    return test::make_basin(desc);
}

TEST(DryFaceLimiter, KeepsADryCellFromDrainingOnTheGrid)
{
    Model m = channel();
    m.hydro.eta(2) = 0.04 - m.cells.depth(2); // cell 2 dry (0.04 m of water)
    m.hydro.qx(2) = -0.2f;                    // would drain cell 2 westward into cell 1
    m.hydro.qx(3) = -0.3f;                    // flows from wet cell 3 into cell 2
    update_wetdry(m);
    EXPECT_EQ(m.hydro.qx(2), 0.0f);
    EXPECT_EQ(m.hydro.qx(3), -0.3f);
}

TEST(DryFaceLimiter, LeavesAFlowImposedByABoundaryAlone)
{
    // A discharge imposed on the west face of a dry boundary cell: its ghost mirrors it, so both
    // sides are dry, yet the flow enters and the cell fills.
    Model m = channel();
    for (int i = 1; i <= m.cells.ncells_all; ++i)
        m.hydro.eta(i) = 0.02 - m.cells.depth(i);
    m.cells.active_flags(1)[XMOMENTUM] = 0;
    m.hydro.boundary_faces.qx_imposed(1) = 1;
    m.hydro.qx(1) = 0.05f;
    m.hydro.qx(2) = 0.05f; // not imposed: both sides dry, removed
    update_wetdry(m);
    EXPECT_EQ(m.hydro.qx(1), 0.05f);
    EXPECT_EQ(m.hydro.qx(2), 0.0f);
    update_wse(m);
    EXPECT_NEAR(m.hydro.etan(1) - m.hydro.eta(1), double(0.05f) * 1.0 / 100.0, 1e-15); // dt q / dx
}

TEST(Continuity, LargeOutflowLeavesTheFilmAndADryCell)
{
    Model m = channel();
    m.hydro.qx(3) = 500.0f; // empties cell 2 eastward many times over in one step
    update_wse(m);
    EXPECT_DOUBLE_EQ(m.hydro.etan(2), 0.1 * 0.05 - 1.0);
    EXPECT_FALSE(m.hydro.wet(2));
    EXPECT_TRUE(m.hydro.wet(3));
    EXPECT_NEAR(m.hydro.totdepth(2), 0.005, 1e-15);
}

TEST(Continuity, ImposedLevelIsKeptButStillGetsTheFilmAndWetFlag)
{
    Model m = channel();
    m.cells.active_flags(1)[CONTINUITY] = 0;
    m.hydro.etan(1) = 0.25; // as a water-level boundary wrote it
    m.hydro.qx(2) = 1.0f;
    update_wse(m);
    EXPECT_EQ(m.hydro.etan(1), 0.25);
    m.hydro.etan(1) = -3.0; // a boundary level below the bed
    update_wse(m);
    EXPECT_DOUBLE_EQ(m.hydro.etan(1), 0.005 - 1.0);
    EXPECT_FALSE(m.hydro.wet(1));
}

TEST(GhostCells, MirrorTheirDonorsLevelAfterContinuityAndAtTheEndOfTheStep)
{
    test::BasinSpec desc;
    desc.nx = 5;
    desc.ny = 4;
    desc.land = [](int ix, int iy) { return ix == 3 && iy == 2; };
    desc.level = [](double x, double y) { return 0.1 * std::sin(x / 90.0 + y / 70.0); };
    Model m = test::make_basin(desc);
    for (int n = 0; n < 20; ++n)
        test::advance_hydro_step(m);
    update_uv_from_qxqy(m);
    update_fric_and_diff(m);
    updatemomentum(m);
    update_wetdry(m);
    update_wse(m);
    const Cells& c = m.cells;
    for (int k = c.ncells + 1; k <= c.ncells_all; ++k) {
        EXPECT_EQ(m.hydro.etan(k), m.hydro.etan(c.donor_of(k))) << "ghost " << k;
        EXPECT_EQ(m.hydro.visc(k), m.hydro.visc(c.donor_of(k))) << "ghost " << k;
    }
    update_variables(m);
    for (int k = c.ncells + 1; k <= c.ncells_all; ++k)
        EXPECT_EQ(m.hydro.eta(k), m.hydro.eta(c.donor_of(k)));
}

// A ghost cell stands for its donor across the edge, so it is wet exactly when the donor is: a beach
// whose upper cells are dry has wet and dry ghosts, at the start and after every continuity update.
TEST(GhostCells, AreWetExactlyWhenTheirDonorIs)
{
    test::BasinSpec desc;
    desc.nx = 6;
    desc.ny = 3;
    desc.depth = [](double x, double) { return 1.5 - x / 100.0; }; // dry beyond x = 150 m
    Model m = test::make_basin(desc);
    const Cells& c = m.cells;
    auto check = [&](const char* when) {
        int wet = 0, dry = 0;
        for (int k = c.ncells + 1; k <= c.ncells_all; ++k) {
            EXPECT_EQ(m.hydro.wet(k), m.hydro.wet(c.donor_of(k))) << when << ", ghost " << k;
            (m.hydro.wet(k) ? wet : dry) += 1;
        }
        EXPECT_GT(wet, 0) << when;
        EXPECT_GT(dry, 0) << when;
    };
    check("at the start");
    for (int n = 0; n < 5; ++n)
        test::advance_hydro_step(m);
    check("after five steps");
}

} // namespace
} // namespace ktz
