// The cell mapping: numbering, neighbour table, ghost cells in their order, face flags, spacings,
// world coordinates and the Coriolis parameter.
#include <gtest/gtest.h>

#include <cmath>

#include "grid/grid.hpp"
#include "model/constants.hpp"
#include "model/fatal_error.hpp"
#include "model/model.hpp"

namespace ktz {
namespace {

// A grid of ni x nj cells with the given column and row edges and cell types; depth 3 + g/10 so
// that every grid cell's values can be told apart.
GridData grid_of(std::vector<float> coords_i, std::vector<float> coords_j, std::vector<int> types)
{
    GridData g;
    g.ni = static_cast<int>(coords_i.size());
    g.nj = static_cast<int>(coords_j.size());
    g.coords_i = std::move(coords_i);
    g.coords_j = std::move(coords_j);
    g.cell_types = std::move(types);
    for (std::size_t k = 0; k < g.cell_types.size(); ++k) {
        g.bathymetry.push_back(3.0f + 0.1f * float(k + 1));
        g.mannings_n.push_back(0.02f);
        g.latitude.push_back(30.0f);
        g.d50.push_back(0.0002f);
    }
    return g;
}

Model mapped(const GridData& g, double grid_angle = 0.0)
{
    Model m;
    m.settings.grid_angle = grid_angle;
    m.settings.grid_origin_x = 1000.0;
    m.settings.grid_origin_y = 2000.0;
    old_to_hd_map(m, g);
    return m;
}

TEST(CellMapping, OneWaterCellGetsFourGhostsNorthEastSouthWest)
{
    // 3 x 3 grid, only the middle cell is water.
    const Model m = mapped(grid_of({10, 20, 30}, {10, 20, 30}, {0, 0, 0, 0, 1, 0, 0, 0, 0}));
    const Cells& c = m.cells;
    ASSERT_EQ(c.ncells, 1);
    ASSERT_EQ(c.ncells_all, 5);
    EXPECT_EQ(c.ncn(1), 2);
    EXPECT_EQ(c.nce(1), 3);
    EXPECT_EQ(c.ncs(1), 4);
    EXPECT_EQ(c.ncw(1), 5);
    // Each ghost points back to the donor on the opposite side only.
    EXPECT_EQ(c.ncs(2), 1);
    EXPECT_EQ(c.ncw(3), 1);
    EXPECT_EQ(c.ncn(4), 1);
    EXPECT_EQ(c.nce(5), 1);
    EXPECT_EQ(c.ncn(2) + c.nce(2) + c.ncw(2), 0);
    EXPECT_EQ(c.ncn(3) + c.nce(3) + c.ncs(3), 0);
    for (int k = 2; k <= 5; ++k) {
        EXPECT_EQ(c.donor_of(k), 1);
        EXPECT_EQ(c.dx(k), c.dx(1));
        EXPECT_EQ(c.dy(k), c.dy(1));
        EXPECT_EQ(c.depth(k), c.depth(1));
        EXPECT_EQ(c.d50(k), c.d50(1));
        EXPECT_FALSE(c.active(k, XMOMENTUM) || c.active(k, YMOMENTUM) || c.active(k, CONTINUITY));
    }
    EXPECT_FALSE(c.active(1, XMOMENTUM));
    EXPECT_FALSE(c.active(1, YMOMENTUM));
    EXPECT_TRUE(c.active(1, CONTINUITY));
    EXPECT_EQ(c.cell_to_grid(1), 5);
    EXPECT_EQ(c.col(1), 2);
    EXPECT_EQ(c.row(1), 2);
    EXPECT_EQ(c.grid_to_cell[5], 1);
    EXPECT_EQ(c.grid_to_cell[1], 0);
}

TEST(CellMapping, ThreeByTwoGridNumbersRowsFromSouthAndGhostsEveryOuterSide)
{
    const Model m = mapped(grid_of({100, 200, 300}, {50, 100}, {1, 1, 1, 1, 1, 1}));
    const Cells& c = m.cells;
    ASSERT_EQ(c.ncells, 6);
    ASSERT_EQ(c.ncells_all, 16); // 3 + 3 along x, 2 + 2 along y
    EXPECT_EQ(c.ncn(1), 4);
    EXPECT_EQ(c.nce(1), 2);
    // Ghosts in the order cell 1..6, sides north, east, south, west:
    // 1: S7 W8; 2: S9; 3: E10 S11; 4: N12 W13; 5: N14; 6: N15 E16.
    const int expected[7][4] = {{0, 0, 0, 0},   {4, 2, 7, 8},  {5, 3, 9, 1},  {6, 10, 11, 2},
                                {12, 5, 1, 13}, {14, 6, 2, 4}, {15, 16, 3, 5}};
    for (int i = 1; i <= 6; ++i) {
        EXPECT_EQ(c.ncn(i), expected[i][0]) << "cell " << i;
        EXPECT_EQ(c.nce(i), expected[i][1]) << "cell " << i;
        EXPECT_EQ(c.ncs(i), expected[i][2]) << "cell " << i;
        EXPECT_EQ(c.ncw(i), expected[i][3]) << "cell " << i;
    }
    const int donors[] = {1, 1, 2, 3, 3, 4, 4, 5, 6, 6};
    for (int k = 7; k <= 16; ++k)
        EXPECT_EQ(c.donor_of(k), donors[k - 7]) << "ghost " << k;
    // Faces towards a ghost are not computed; interior faces are.
    EXPECT_FALSE(c.active(1, XMOMENTUM));
    EXPECT_TRUE(c.active(2, XMOMENTUM));
    EXPECT_FALSE(c.active(2, YMOMENTUM));
    EXPECT_TRUE(c.active(5, YMOMENTUM));
    EXPECT_EQ(c.dx(1), 100.0);
    EXPECT_EQ(c.dy(4), 50.0);
}

TEST(CellMapping, TypesOneAndAboveAreWaterZeroAndBelowAreLand)
{
    const Model m = mapped(grid_of({1, 2, 3, 4}, {1}, {2, 5, -1, 0}));
    EXPECT_EQ(m.cells.ncells, 2);
    EXPECT_EQ(m.cells.grid_to_cell[2], 2);
    EXPECT_EQ(m.cells.grid_to_cell[3], 0);
    EXPECT_EQ(m.cells.grid_to_cell[4], 0);
}

TEST(CellMapping, UnevenSpacingGivesCentreToCentreDistancesAcrossFaces)
{
    // Columns 10, 30 and 20 m wide; rows 4 and 8 m.
    const Model m = mapped(grid_of({10, 40, 60}, {4, 12}, {1, 1, 1, 1, 1, 1}));
    const Cells& c = m.cells;
    EXPECT_EQ(c.dx(2), 30.0);
    EXPECT_EQ(c.dxw(2), 20.0); // (30 + 10) / 2
    EXPECT_EQ(c.dxw(3), 25.0); // (20 + 30) / 2
    EXPECT_EQ(c.dxw(1), 10.0); // ghost to the west mirrors the cell
    EXPECT_EQ(c.dys(4), 6.0);  // (8 + 4) / 2
    // A ghost carries the spacing of the cell it mirrors.
    EXPECT_EQ(c.dys(c.ncn(4)), 8.0);
    EXPECT_EQ(c.dxw(c.nce(3)), 20.0);
}

TEST(CellMapping, CentresOfAnUnrotatedGridAreShiftedByTheOrigin)
{
    const Model m = mapped(grid_of({10, 40}, {5}, {1, 1}));
    EXPECT_EQ(m.cells.xc(2), 40.0 - 15.0 + 1000.0);
    EXPECT_EQ(m.cells.yc(2), 2.5 + 2000.0);
}

TEST(CellMapping, GridAngleNinetyTurnsTheGridXAxisSouth)
{
    // theta = 360 - 90 = 270 degrees: local (e, f) goes to (f, -e) about the origin.
    const Model m = mapped(grid_of({10, 40}, {6}, {1, 1}), 90.0);
    const double e = 25.0, f = 3.0; // centre of cell 2
    EXPECT_NEAR(m.cells.xc(2), 1000.0 + f, 1e-5);
    EXPECT_NEAR(m.cells.yc(2), 2000.0 - e, 1e-5);
}

TEST(CellMapping, CoriolisParameterFromEachCellsLatitude)
{
    GridData g = grid_of({10, 20, 30}, {10}, {1, 1, 1});
    g.latitude = {30.0f, -45.0f, 0.0f};
    const Model m = mapped(g);
    // Omega from the solar day, held in single precision; f = 2 Omega sin(latitude).
    const double omega = static_cast<float>(2.0 * pi / 86400.0);
    EXPECT_NEAR(m.cells.fcor(1), omega, 1e-18); // 2 Omega sin 30 = Omega
    EXPECT_NEAR(m.cells.fcor(2), -2.0 * omega * std::sqrt(0.5), 1e-18);
    EXPECT_EQ(m.cells.fcor(3), 0.0);
    // The grid orientation does not change it.
    EXPECT_EQ(mapped(g, 60.0).cells.fcor(1), m.cells.fcor(1));
}

TEST(CellMapping, GridArraysThatDoNotFitItsShapeStopTheRun)
{
    // 4 columns and 3 rows with 11 cell types.
    GridData g = grid_of({1, 2, 3, 4}, {1, 2, 3}, std::vector<int>(11, 1));
    try {
        mapped(g);
        FAIL() << "no error";
    } catch (const FatalError& e) {
        EXPECT_EQ(e.console_text, kSeeDiag);
        EXPECT_EQ(e.diag_text, " MAPPING ERROR: Grid structure is not understood by this code");
    }
    GridData short_depth = grid_of({1, 2}, {1}, {1, 1});
    short_depth.bathymetry.pop_back();
    EXPECT_THROW(mapped(short_depth), FatalError);
}

} // namespace
} // namespace ktz
