// Flows copied onto the outward faces of water-level boundary cells.
#include <gtest/gtest.h>

#include "hydro/hydro.hpp"
#include "hydro/hydro_kernels.hpp"
#include "support/make_basin.hpp"

namespace ktz {
namespace {

TEST(ExtrapolationFactor, OutflowCopiedInflowReduced)
{
    struct Case {
        float q;
        bool outward_positive;
        double expected;
    };
    const double c = 0.8;
    const Case cases[] = {
        {0.3f, true, 1.0},   {-0.3f, true, c}, {0.0f, true, c},    // north and east lists
        {-0.3f, false, 1.0}, {0.3f, false, c}, {0.0f, false, 1.0}, // south and west lists
    };
    for (const Case& k : cases) {
        EXPECT_EQ(extrapolation_factor(k.q, k.outward_positive, c), k.expected)
            << "q " << k.q << " outward positive " << k.outward_positive;
    }
    EXPECT_EQ(extrapolation_factor(-0.3f, true, 1.0), 1.0); // coefficient 1: both directions unchanged
}

// A 3 x 3 basin with water-level strings along its north row (cells 7, 8, 9) and south row (1, 2, 3).
Model basin_with_level_strings()
{
    test::BasinSpec desc;
    desc.nx = 3;
    desc.ny = 3;
    Model m = test::make_basin(desc);
    m.hydro.boundary_faces.water_level_cells = {7, 8, 9, 1, 2, 3};
    initialize_extrapolations_cwr(m);
    return m;
}

TEST(ExtrapolationLists, FollowStringOrderAndTheGhostSides)
{
    const Model m = basin_with_level_strings();
    const Cells& c = m.cells;
    const BoundaryFaceTables& b = m.hydro.boundary_faces;
    ASSERT_EQ(b.north.size(), 3u);
    EXPECT_EQ(b.north[0].target, c.ncn(7));
    EXPECT_EQ(b.north[0].source, 7);
    ASSERT_EQ(b.south.size(), 3u);
    EXPECT_EQ(b.south[2].target, 3);
    EXPECT_EQ(b.south[2].source, 6);
    // Corner cells also face east or west: 9 and 3 east, 7 and 1 west.
    ASSERT_EQ(b.east.size(), 2u);
    EXPECT_EQ(b.east[0].target, c.nce(9));
    EXPECT_EQ(b.east[1].source, 3);
    ASSERT_EQ(b.west.size(), 2u);
    EXPECT_EQ(b.west[0].target, 7);
    EXPECT_EQ(b.west[0].source, 8);

    Model no_strings = test::make_basin({});
    EXPECT_TRUE(no_strings.hydro.boundary_faces.north.empty() &&
                no_strings.hydro.boundary_faces.west.empty());
}

TEST(ExtrapolationLists, NorthOutflowCopiedInflowReducedByTheCoefficient)
{
    Model m = basin_with_level_strings();
    Hydro& h = m.hydro;
    h.qy_old(7) = 0.3f; // leaving through the north boundary
    h.v(7) = 0.15f;
    h.qy_old(8) = -0.3f; // entering
    h.v(8) = -0.15f;
    h.qy_old(5) = -0.3f; // entering through the south boundary from ncn(2) = 5
    update_q_and_u_extrapolations(m);
    const Cells& c = m.cells;
    EXPECT_EQ(h.qy_old(c.ncn(7)), 0.3f);
    EXPECT_EQ(h.qy(c.ncn(7)), 0.3f);
    EXPECT_EQ(h.v(c.ncn(7)), 0.15f);
    EXPECT_EQ(h.qy_old(c.ncn(8)), static_cast<float>(-0.3f * 0.8));
    EXPECT_FLOAT_EQ(h.qy(c.ncn(8)), -0.24f);
    EXPECT_FLOAT_EQ(h.v(c.ncn(8)), -0.12f);
    EXPECT_EQ(h.qy_old(2), -0.3f); // outflow to the south: copied unchanged
}

} // namespace
} // namespace ktz
