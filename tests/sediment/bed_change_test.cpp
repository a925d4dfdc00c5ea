// From transport rates to bed change and new depths, on rates set by hand: the dry-neighbour test,
// the divergence and the open sides, the bed-slope correction, the hard bottom and the morphology
// update.
#include <gtest/gtest.h>

#include <cmath>

#include "sediment/sediment.hpp"
#include "support/sediment_basin.hpp"

namespace ktz {
namespace {

constexpr double T = 60.0;   // transport interval (s)
constexpr double q = 1.0e-4; // rate (m2/s)
constexpr double dx = 100.0; // cell size (m)

// A flat basin of nx x ny cells of 100 m, 5 m deep, its transport interval just ended.
Model flat_basin(int nx, int ny, const std::function<void(Settings&)>& change = {})
{
    test::BasinSpec desc;
    desc.nx = nx;
    desc.ny = ny;
    Model m = test::sediment_basin(desc, change);
    m.transport.sed_elapsed = static_cast<float>(T);
    return m;
}

int cell(const Model& m, int ix, int iy)
{
    return m.cells.grid_to_cell[static_cast<std::size_t>((iy - 1) * m.cells.ni + ix)];
}

void fill_rates(Model& m, double x, double y)
{
    for (int i = 1; i <= m.cells.ncells; ++i) {
        m.transport.qsx(i) = x;
        m.transport.qsy(i) = y;
    }
}

double bed_change_volume(const Model& m)
{
    double volume = 0.0;
    for (int i = 1; i <= m.cells.ncells; ++i)
        volume += m.transport.dh(i) * m.cells.dx(i) * m.cells.dy(i);
    return volume;
}

TEST(BedChange, NoTransportTowardsADryCell)
{
    Model m = flat_basin(3, 1);
    // The east cell is dry; ghost cells mirror their donors.
    m.hydro.wet(3) = 0;
    for (int k = m.cells.ncells + 1; k <= m.cells.ncells_all; ++k)
        m.hydro.wet(k) = m.hydro.wet(m.cells.donor_of(k));
    struct Case {
        int i;
        double x;
        bool kept;
    };
    const Case cases[] = {
        {2, q, false}, // towards the dry east cell
        {2, -q, true}, // away from it
        {1, -q, true}, // towards the ghost of the wet west cell: an open side would let it out
        {3, q, false}, // from the dry cell towards its own ghost, dry like it
    };
    for (const Case& c : cases) {
        fill_rates(m, 0.0, 0.0);
        m.transport.qsx(c.i) = c.x;
        m.transport.qsy(c.i) = q; // north: the ghost of a wet cell, or of the dry one
        st_wet_dry_check(m);
        EXPECT_EQ(m.transport.qsx(c.i), c.kept ? c.x : 0.0) << "cell " << c.i << " rate " << c.x;
        EXPECT_EQ(m.transport.qsy(c.i), c.i == 3 ? 0.0 : q) << "cell " << c.i;
    }
}

// A uniform rate in a closed basin moves sediment from the wall it leaves to the wall it meets;
// inside, what enters a cell leaves it.
TEST(BedChange, AUniformRateInAClosedBasinMovesSedimentFromWallToWall)
{
    struct Case {
        const char* what;
        double x, y;
        int loser, gainer; // the column (x) or row (y) of the wall left and of the wall met
    };
    const Case cases[] = {
        {"eastward", q, 0.0, 1, 4},
        {"westward", -q, 0.0, 4, 1},
        {"northward", 0.0, q, 1, 3},
        {"southward", 0.0, -q, 3, 1},
    };
    const double change = T * q / dx;
    for (const Case& c : cases) {
        Model m = flat_basin(4, 3);
        fill_rates(m, c.x, c.y);
        st_bed_changes_4(m);
        for (int i = 1; i <= m.cells.ncells; ++i) {
            const int place = c.x != 0.0 ? m.cells.col(i) : m.cells.row(i);
            const double expected = place == c.loser ? -change : place == c.gainer ? change : 0.0;
            // The volume of a face is rounded to single precision.
            EXPECT_NEAR(m.transport.dh(i), expected, 1e-7 * change) << c.what << ", cell " << i;
        }
        EXPECT_EQ(bed_change_volume(m), 0.0) << c.what;
    }
}

// A boundary cell (its level imposed: no continuity) lets sediment out through the side that
// faces the outside at its own rate, and takes none in.
TEST(BedChange, OpenSidesLetSedimentOutAndNoneIn)
{
    struct Case {
        const char* what;
        int boundary_ix; // the column whose cells are boundary cells
        double x;
        double boundary_change; // dh of a boundary cell
    };
    const double change = T * q / dx;
    const Case cases[] = {
        {"eastward out through the east side", 4, q, -change + change}, // gains from the west, loses out
        {"eastward past the west side: nothing comes in", 1, q, -change},
        {"westward out through the west side", 1, -q, -change + change},
        {"westward past the east side: nothing comes in", 4, -q, -change},
    };
    for (const Case& c : cases) {
        Model m = flat_basin(4, 1);
        const int b = cell(m, c.boundary_ix, 1);
        m.cells.active_flags(b)[CONTINUITY] = 0;
        fill_rates(m, c.x, 0.0);
        st_bed_changes_4(m);
        EXPECT_NEAR(m.transport.dh(b), c.boundary_change, 1e-7 * change) << c.what;
        // The model loses exactly what leaves through the open side.
        const bool leaves = (c.boundary_ix == 4) == (c.x > 0.0);
        EXPECT_NEAR(bed_change_volume(m), leaves ? -T * q * dx : 0.0, 1e-7 * T * q * dx) << c.what;
    }
}

// Transport towards deeper water grows by 1 + SLOPE_COEFFICIENT s, towards shallower water it
// shrinks; no correction at a boundary cell or towards a wall.
TEST(BedChange, BedSlopeCorrection)
{
    test::BasinSpec desc;
    desc.nx = 3;
    desc.ny = 1;
    desc.depth = [](double x, double) { return 5.0 + 0.01 * x; }; // 1 m deeper per cell eastward
    Model m = test::sediment_basin(desc, [](Settings& s) { s.slope_coefficient = 2.0; });
    m.transport.sed_elapsed = static_cast<float>(T);
    fill_rates(m, q, -q);
    m.transport.qsx(3) = -q;
    st_bed_changes_4(m);
    const double slope = double(static_cast<float>(1.0 * 2.0 / 200.0));
    EXPECT_DOUBLE_EQ(m.transport.qsx(1), q * double(static_cast<float>(slope * 2.0 + 1.0))) << "downhill";
    EXPECT_DOUBLE_EQ(m.transport.qsx(2), q * double(static_cast<float>(slope * 2.0 + 1.0)));
    EXPECT_DOUBLE_EQ(m.transport.qsx(3), -q * double(static_cast<float>(-slope * 2.0 + 1.0))) << "uphill";
    EXPECT_EQ(m.transport.qsy(2), -q) << "towards the wall";

    Model b = test::sediment_basin(desc, [](Settings& s) { s.slope_coefficient = 2.0; });
    b.transport.sed_elapsed = static_cast<float>(T);
    b.cells.active_flags(2)[CONTINUITY] = 0;
    fill_rates(b, q, 0.0);
    st_bed_changes_4(b);
    EXPECT_EQ(b.transport.qsx(2), q) << "a boundary cell keeps its rate";
}

// A cell on its hard bottom in a uniform current that scours its neighbours loses nothing, however
// its neighbours' rates average with its own at the faces, and the bed volume is kept.
TEST(BedChange, ACellOnItsHardBottomNeverErodes)
{
    Model m = flat_basin(5, 1);
    // Cells 3 and 4 lie on their hard bottom; cell 5 is the last of the row, cell 4 the downstream
    // end of the hard patch.
    m.transport.hardbottom_cells = {3, 4};
    m.transport.hardbottom_depth = {5.0, 5.0};
    m.transport.hardbottom_active = true;
    for (int interval = 0; interval < 20; ++interval) {
        fill_rates(m, q, 0.0);
        m.transport.qsx(5) = 3.0 * q; // the flow speeds up past the patch: it would scour cell 4
        st_hardbottom(m);
        if (interval == 0) {
            EXPECT_EQ(m.transport.qsx(3), 0.0);
            EXPECT_EQ(m.transport.qsx(4), 0.0);
        }
        st_bed_changes_4(m);
        EXPECT_NEAR(bed_change_volume(m), 0.0, 1e-15);
        st_morphology(m);
        // What settled on the layer may go again, the layer itself never.
        EXPECT_LE(m.cells.depth(3), 5.0 + 1e-12) << "interval " << interval;
        EXPECT_LE(m.cells.depth(4), 5.0 + 1e-12) << "interval " << interval;
    }
    EXPECT_LT(m.cells.depth(3), 5.0) << "the patch takes what comes from upstream";
}

// A hard bottom deeper than the cell could scour in one interval leaves the transport alone.
TEST(BedChange, AHardBottomOutOfReachChangesNothing)
{
    Model m = flat_basin(3, 1);
    m.transport.hardbottom_cells = {2};
    m.transport.hardbottom_depth = {5.5};
    m.transport.hardbottom_active = true;
    fill_rates(m, q, q);
    st_hardbottom(m);
    EXPECT_EQ(m.transport.qsx(2), q);
    EXPECT_EQ(m.transport.hardbottom_locked(2), 0);
    // The reach of the interval: 5 + (|qsx| / dx + |qsy| / dy) T A pf.
    m.transport.hardbottom_depth = {5.0 + 2.0 * q / dx * T * 1.0 / 0.6 - 1e-6};
    st_hardbottom(m);
    EXPECT_EQ(m.transport.qsx(2), 0.0);
}

TEST(BedChange, MorphologyMovesTheBedAndKeepsAFilmOfWater)
{
    Model m = flat_basin(3, 1, [](Settings& s) {
        s.bed_load_scale_factor = 2.0; // Watanabe's acceleration
        s.sediment_porosity = 1.0 / (1.0 - 0.35);
    });
    m.hydro.etan(1) = m.hydro.etan(2) = m.hydro.etan(3) = 0.0;
    m.transport.dh(1) = 0.1;  // deposition: 0.1 * 2 / 0.65 m
    m.transport.dh(2) = -0.2; // erosion
    m.transport.dh(3) = 3.0;  // would leave land: the level keeps a film of a tenth of the drying depth
    // Cell 2 lies in a rubble mound of porosity 0.5: only its pores take the change, twice as high.
    m.structures.rm_cells.push_back(RubbleMoundCell{2, 0.5f, 0.0f, 0.0f});
    st_morphology(m);
    EXPECT_DOUBLE_EQ(m.cells.depth(1), 5.0 - 0.1 * 2.0 / 0.65);
    EXPECT_DOUBLE_EQ(m.cells.depth(2), 5.0 + 0.2 / double(0.5f) * 2.0 / 0.65);
    const double bed3 = 5.0 - 3.0 * 2.0 / 0.65;
    EXPECT_DOUBLE_EQ(m.cells.depth(3), bed3);
    EXPECT_DOUBLE_EQ(m.hydro.etan(3), double(0.1f) * 0.05 - bed3);
    EXPECT_EQ(m.hydro.etan(2), 0.0);
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(m.transport.dh(i), 0.0);
    for (int k = m.cells.ncells + 1; k <= m.cells.ncells_all; ++k) {
        EXPECT_EQ(m.cells.depth(k), m.cells.depth(m.cells.donor_of(k))) << "ghost " << k;
        EXPECT_EQ(m.hydro.etan(k), m.hydro.etan(m.cells.donor_of(k))) << "ghost " << k;
    }
}

} // namespace
} // namespace ktz
