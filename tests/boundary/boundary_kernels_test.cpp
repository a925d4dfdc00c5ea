// The point-wise rules of the boundaries: series interpolation, the dry boundary level, the tide,
// the side of a discharge string and the along-boundary flow.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "boundary/boundary_kernels.hpp"

namespace ktz {
namespace {

TEST(BoundarySeriesValue, InterpolatesLinearlyAndHoldsItsEnds)
{
    BoundarySeries s;
    s.times = {1.0f, 3.0f, 5.0f};
    s.values = {0.0f, 1.0f, -1.0f};
    EXPECT_DOUBLE_EQ(series_value(s, 0.0), 0.0); // before the first time: the first value
    EXPECT_DOUBLE_EQ(series_value(s, 2.0), 0.5);
    EXPECT_DOUBLE_EQ(series_value(s, 4.5), -0.5);
    EXPECT_EQ(s.interval, 1u);
    EXPECT_DOUBLE_EQ(series_value(s, 6.0), -1.0); // after the last time: the last value

    // Two values per time: the columns share the interval.
    BoundarySeries two;
    two.times = {0.0f, 2.0f};
    two.values = {0.0f, 10.0f, 1.0f, 20.0f};
    two.nvalues = 2;
    EXPECT_DOUBLE_EQ(series_value(two, 1.0, 0), 0.5);
    EXPECT_DOUBLE_EQ(series_value(two, 1.0, 1), 15.0);
}

// A boundary cell whose bed stands above the imposed level keeps half the drying depth of water
// (level 0.5 D - depth), not the film of continuity.
TEST(BoundaryLevel, DryCellKeepsHalfTheDryingDepth)
{
    const double dry = 0.05;
    struct Case {
        double level, depth, expected;
    };
    const Case cases[] = {
        {0.3, 5.0, 0.3},    // wet: the level as imposed
        {0.0, -1.0, 1.025}, // bed 1 m above the level: 0.025 m of water over it
        {0.0, 0.05, 0.0},   // exactly the drying depth of water: not below it, so the level holds
        {0.0, 0.0499, 0.025 - 0.0499},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(boundary_level(c.level, c.depth, dry), c.expected) << c.level << " over " << c.depth;
}

// Two constituent lines fill slots 1 and 2 of the table (M2, S2 speeds) whatever they are named;
// the other slots stay at amplitude 0.
TEST(TidalLevel, TwoLinesGiveTheSumOfTheFirstTwoConstituentsTimesTheRamp)
{
    std::array<double, 8> amplitude{};
    std::array<double, 8> phase{};
    amplitude[0] = 0.5;
    phase[0] = 30.0;
    amplitude[1] = 0.2;
    phase[1] = 100.0;
    for (double t : {0.0, 1.25, 7.5, 30.0}) {
        const double expected = 0.25 * (0.5 * std::cos((t * 28.9841 - 30.0) * 0.017453293) +
                                        0.2 * std::cos((t * 30.0 - 100.0) * 0.017453293));
        EXPECT_NEAR(tidal_level(amplitude, phase, t, 0.25f), expected, 1e-15) << "t " << t;
    }
    EXPECT_EQ(tidal_level(amplitude, phase, 3.0, 0.0f), 0.0);
}

TEST(DischargeSide, MostGhostNeighboursWinTiesGoNorthEastSouthWest)
{
    struct Case {
        int north, east, south, west;
        BoundarySide expected;
    };
    const Case cases[] = {
        {0, 0, 0, 10, BoundarySide::west}, {0, 10, 1, 1, BoundarySide::east},
        {1, 0, 9, 0, BoundarySide::south}, {5, 5, 0, 0, BoundarySide::north}, // a corner: north first
        {0, 3, 3, 3, BoundarySide::east},  {0, 0, 2, 2, BoundarySide::south},
        {2, 1, 1, 1, BoundarySide::north},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(discharge_side(c.north, c.east, c.south, c.west), c.expected)
            << c.north << " " << c.east << " " << c.south << " " << c.west;
    }
}

TEST(AlongBoundaryFlow, DryCellsLetFlowOnlyIntoThem)
{
    const double dry = 0.05;
    struct Case {
        double qn, ha, hb, expected;
    };
    const Case cases[] = {
        {0.4, 0.05, 0.01, 0.0},  {-0.4, 0.02, 0.05, 0.0}, // both dry (at or below D): no flow
        {0.4, 0.05, 1.0, 0.4},   {-0.4, 0.05, 1.0, 0.0},  // a dry: only flow from b into a (positive)
        {-0.4, 1.0, 0.04, -0.4}, {0.4, 1.0, 0.04, 0.0},   // b dry: only flow into b (negative)
        {0.4, 1.0, 1.0, 0.4},    {-0.4, 1.0, 1.0, -0.4},  // both wet
    };
    for (const Case& c : cases)
        EXPECT_EQ(limit_dry_pair(c.qn, c.ha, c.hb, dry), c.expected) << c.qn << " " << c.ha << " " << c.hb;
}

// Steady state of a single-level pair: the level difference balances the wave force, so a pair at
// rest with -0.5 g (Ha^2 - Hb^2) / L + F = 0 stays at rest; a force alone starts a flow F dt.
TEST(AlongBoundaryFlow, LevelGradientBalancesTheWaveForce)
{
    const double spacing = 100.0;
    const double force = 1.0e-4; // m2/s2 towards a
    const double hb = 3.0;
    const double ha = std::sqrt(hb * hb + 2.0 * force * spacing / gravity);
    EXPECT_NEAR(along_flow_single(ha, hb, 3.0, 3.0, spacing, force, 0.0, 2.0), 0.0, 1e-15);
    EXPECT_DOUBLE_EQ(along_flow_single(3.0, 3.0, 3.0, 3.0, spacing, force, 0.0, 2.0), force * 2.0);
    // The bed term: equal levels over a sloping bed drive nothing.
    EXPECT_NEAR(along_flow_single(3.5, 2.5, 3.5, 2.5, spacing, 0.0, 0.0, 2.0), 0.0, 1e-15);
    // Multiple-level strings even out the set-up only: equal set-ups, no flow whatever the depths.
    EXPECT_EQ(along_flow_multiple(4.0, 2.0, 0.1, 0.1, spacing, 0.0, 2.0), 0.0);
    EXPECT_LT(along_flow_multiple(4.0, 2.0, 0.2, 0.1, spacing, 0.0, 2.0), 0.0); // from a towards b
}

} // namespace
} // namespace ktz
