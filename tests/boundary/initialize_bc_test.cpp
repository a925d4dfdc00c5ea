// The boundary set-up: which equations the water-level strings switch off, where discharge
// strings put their flow, the velocity face lists, the salinity and offset series, the run-end
// check, and the input it refuses.
#include <gtest/gtest.h>

#include <cmath>

#include "boundary/boundary_file_writer.hpp"
#include "boundary/boundary_group.hpp"
#include "model/fatal_error.hpp"
#include "support/boundary_case.hpp"

namespace ktz {
namespace {

using test::basin;
using test::BasinSpec;
using test::BoundaryCase;

bool active(const Model& m, int cell, int which)
{
    return m.cells.active(cell, which);
}

// A level string down the west edge (column 1, rows 2..4 of a 4 x 5 basin): continuity off, the
// west face (towards the outside) and the south faces that lead to string neighbours off; the east
// faces, the faces towards rows 1 and 5 (not in the string) and everything of other cells stay on.
TEST(LevelStringSetUp, WestStringSwitchesOffOutsideAndAlongStringFaces)
{
    BoundaryCase k(basin(4, 5));
    write_water_level_string(k.file("bc.h5"), "West", k.column_ids(1, 2, 4), {0.0, 2.0}, {0.0, 0.0});
    k.m.settings.hdriver_cellstrings = {{k.file("bc.h5"), "West"}};
    k.initialize();
    const Model& m = k.m;
    for (int row = 2; row <= 4; ++row) {
        const int c = k.cell(1, row);
        EXPECT_FALSE(active(m, c, CONTINUITY)) << "row " << row;
        EXPECT_FALSE(active(m, c, XMOMENTUM)) << "west face, row " << row;
        EXPECT_TRUE(active(m, k.cell(2, row), XMOMENTUM)) << "east face, row " << row;
        EXPECT_EQ(active(m, c, YMOMENTUM), row == 2) << "south face, row " << row;
    }
    EXPECT_TRUE(active(m, k.cell(1, 5), YMOMENTUM)); // the last string cell's north face: interior
    EXPECT_TRUE(active(m, k.cell(1, 5), CONTINUITY));
    EXPECT_TRUE(active(m, k.cell(1, 1), CONTINUITY));
    EXPECT_EQ(m.hydro.boundary_faces.water_level_cells,
              (std::vector<int>{k.cell(1, 2), k.cell(1, 3), k.cell(1, 4)}));
    // The west list of the extrapolations copies each west face from the east neighbour's.
    ASSERT_EQ(m.hydro.boundary_faces.west.size(), 3u);
    EXPECT_EQ(m.hydro.boundary_faces.west[0].source, k.cell(2, 2));
}

// A two-cell string along a row in the middle of the basin: the first cell's neighbours in the
// string are itself and the second, the second cell's the first and itself. Only the face between
// them (the west face of the second) is switched off; no face leads outside.
TEST(LevelStringSetUp, TwoCellStringSwitchesOffOnlyTheFaceBetweenThem)
{
    BoundaryCase k(basin(4, 4));
    write_water_level_string(k.file("bc.h5"), "Pair", k.row_ids(2, 2, 3), {0.0, 2.0}, {0.0, 0.0});
    k.m.settings.hdriver_cellstrings = {{k.file("bc.h5"), "Pair"}};
    k.initialize();
    const int first = k.cell(2, 2);
    const int second = k.cell(3, 2);
    EXPECT_TRUE(active(k.m, first, XMOMENTUM));
    EXPECT_TRUE(active(k.m, first, YMOMENTUM));
    EXPECT_FALSE(active(k.m, second, XMOMENTUM));
    EXPECT_TRUE(active(k.m, second, YMOMENTUM));
    EXPECT_FALSE(active(k.m, first, CONTINUITY));
    EXPECT_FALSE(active(k.m, second, CONTINUITY));

    // Reversed order: the same face.
    BoundaryCase r(basin(4, 4));
    write_water_level_string(r.file("bc.h5"), "Pair", r.row_ids(2, 3, 2), {0.0, 2.0}, {0.0, 0.0});
    r.m.settings.hdriver_cellstrings = {{r.file("bc.h5"), "Pair"}};
    r.initialize();
    EXPECT_TRUE(active(r.m, first, XMOMENTUM));
    EXPECT_FALSE(active(r.m, second, XMOMENTUM));
}

// A discharge string down the east edge: every cell has a ghost east neighbour, so the string is
// moved onto those ghost cells and uses x-faces (the ghosts' west faces are the cells' east faces).
TEST(DischargeStringSetUp, EastStringMovesOntoItsGhostCells)
{
    BoundaryCase k(basin(4, 3));
    write_discharge_string(k.file("q.h5"), "East", k.column_ids(4, 1, 3), {0.0, 2.0}, {1.0, 1.0});
    k.m.settings.qdriver_cellstrings = {{k.file("q.h5"), "East"}};
    k.initialize();
    const DischargeString& q = k.m.bc.qdriver.at(0);
    EXPECT_EQ(q.side, BoundarySide::east);
    EXPECT_FALSE(q.y_direction);
    ASSERT_EQ(q.cells.size(), 3u);
    for (int row = 1; row <= 3; ++row) {
        const int ghost = q.cells[static_cast<std::size_t>(row - 1)];
        EXPECT_EQ(ghost, k.m.cells.nce(k.cell(4, row)));
        EXPECT_GT(ghost, k.m.cells.ncells);
    }
    EXPECT_TRUE(k.m.hydro.boundary_faces.water_level_cells.empty());
    EXPECT_NE(k.rep.diag_text().find(" finished initializing flow time series bcs"), std::string::npos);

    // The corner cell (4, 3) faces ghosts north and east: a string of that one cell ties north and
    // east and takes north (y-faces, on the ghost north of it).
    BoundaryCase corner(basin(4, 3));
    write_discharge_string(corner.file("q.h5"), "Corner", {corner.grid_id(4, 3)}, {0.0, 2.0}, {1.0, 1.0});
    corner.m.settings.qdriver_cellstrings = {{corner.file("q.h5"), "Corner"}};
    corner.initialize();
    EXPECT_EQ(corner.m.bc.qdriver[0].side, BoundarySide::north);
    EXPECT_TRUE(corner.m.bc.qdriver[0].y_direction);
    EXPECT_EQ(corner.m.bc.qdriver[0].cells[0], corner.m.cells.ncn(corner.cell(4, 3)));
}

// The velocity face lists of a 3 x 3 basin's south-west corner cell (north and east in the water,
// south and west ghosts) and its middle cell (all four in the water).
TEST(VelocityStringSetUp, FaceListsFollowTheCellsSides)
{
    BoundaryCase k(basin(3, 3));
    const std::vector<int> ids = {k.grid_id(1, 1), k.grid_id(2, 2)};
    const CellVelocities still{{0.0, 0.0}, {0.0, 0.0}, {0.0, 0.0}, {0.0, 0.0}};
    write_velocity_string(k.file("v.h5"), "V", ids, {0.0, 2.0}, {still, still});
    k.m.settings.multi_vdriver_cellstrings = {{k.file("v.h5"), "V"}};
    k.initialize();
    const auto& lists = k.m.bc.velocity_faces;
    auto positions = [&](std::size_t list) {
        std::vector<int> p;
        for (const VelocityFace& f : lists[list])
            p.push_back(f.position);
        return p;
    };
    EXPECT_EQ(positions(0), (std::vector<int>{0, 1}));  // north in the water
    EXPECT_EQ(positions(1), (std::vector<int>{0, 1}));  // east
    EXPECT_EQ(positions(2), (std::vector<int>{1}));     // south
    EXPECT_EQ(positions(3), (std::vector<int>{1}));     // west
    EXPECT_EQ(positions(4), (std::vector<int>{0}));     // the (south, west) pair of ghosts
    EXPECT_TRUE(active(k.m, k.cell(2, 2), CONTINUITY)); // velocity strings change no flag
}

// Series that end exactly at the end of the run are enough, even where the end time has no exact
// single-precision form (0.7 h); a series that ends earlier stops the run with the message.
TEST(BoundaryRunEnd, SeriesEndingAtTheRunEndAcceptedEarlierRefused)
{
    BoundaryCase k(basin(3, 3), 0.7);
    write_water_level_string(k.file("bc.h5"), "W", k.column_ids(1, 1, 3), {0.0, 0.7}, {0.0, 1.0});
    write_discharge_string(k.file("bc.h5"), "Q", k.column_ids(3, 1, 3), {0.0, 0.7}, {0.0, 1.0});
    k.m.settings.hdriver_cellstrings = {{k.file("bc.h5"), "W"}};
    k.m.settings.qdriver_cellstrings = {{k.file("bc.h5"), "Q"}};
    EXPECT_NO_THROW(k.initialize());

    // A continuation run that ends later than the series is refused once its end is known.
    EXPECT_NO_THROW(check_bc_run_end(k.m, 0.7));
    EXPECT_THROW(check_bc_run_end(k.m, 0.8), FatalError);

    BoundaryCase late(basin(3, 3), 0.75);
    write_discharge_string(late.file("q.h5"), "Strings/Q", late.column_ids(3, 1, 3), {0.0, 0.7}, {0.0, 1.0});
    late.m.settings.qdriver_cellstrings = {{late.file("q.h5"), "Strings/Q"}};
    try {
        late.initialize();
        FAIL() << "a series ending before the run end was accepted";
    } catch (const FatalError& e) {
        EXPECT_EQ(e.console_text, "ERROR: Insufficient amount of Boundary Condition information to finish "
                                  "simulation. Correct and Restart.");
        EXPECT_EQ(e.diag_text.rfind(" " + e.console_text + "\n", 0), 0u) << e.diag_text;
        EXPECT_NE(
            e.diag_text.find("QDRIVER_CELLSTRING file \"" + late.file("q.h5") + "\", group \"Strings/Q\""),
            std::string::npos)
            << e.diag_text;
        EXPECT_NE(e.diag_text.find("0.75 h"), std::string::npos) << e.diag_text;
    }
}

// Salinity series, one per string in the order single, tidal, multiple, discharge. A group without
// salinity gets SALINITY_IC from time 0 to the string's last time.
TEST(BoundarySalinity, ConstantInitialSalinityWhenTheGroupHasNone)
{
    BoundaryCase k(basin(4, 4), 2.0);
    Settings& s = k.m.settings;
    s.calc_salinity = true;
    s.salinity_ic = 31.5f;
    const std::string f = k.file("bc.h5");
    write_water_level_string(f, "Single", k.column_ids(1, 1, 4), {0.0, 3.0}, {0.0, 0.0});
    write_tidal_string(f, "Tide", k.row_ids(4, 2, 3), {{0.0, 5.0}, {20.0, 25.0}});
    write_multi_water_level_string(f, "Multi", k.row_ids(1, 2, 3), {0.0, 2.5}, {{0.0, 0.0}, {0.0, 0.0}});
    write_discharge_string(f, "Q", k.column_ids(4, 2, 3), {-1.0, 4.0}, {0.0, 0.0},
                           {{0.0, 1.0, 2.0}, {1, 2, 3}});
    s.hdriver_cellstrings = {{f, "Single"}};
    s.params_file = f;
    s.tidal_cellstring = "Tide";
    s.tidal_boundary = true;
    s.tidal_cells = k.row_ids(4, 2, 3);
    s.tidal_constituents = {{"M2", 0.5, 0.0}};
    s.multi_hdriver_cellstrings = {{f, "Multi"}};
    s.qdriver_cellstrings = {{f, "Q"}};
    k.initialize();

    const std::vector<BoundarySeries>& sal = k.m.bc.salinity;
    ASSERT_EQ(sal.size(), 4u);
    EXPECT_EQ(sal[0].times, (std::vector<float>{0.0f, 3.0f}));
    EXPECT_EQ(sal[0].values, (std::vector<float>{31.5f, 31.5f}));
    EXPECT_EQ(sal[1].times, (std::vector<float>{0.0f, 5.0f})); // the tidal group's own series
    EXPECT_EQ(sal[1].values, (std::vector<float>{20.0f, 25.0f}));
    EXPECT_EQ(sal[2].times, (std::vector<float>{0.0f, 2.5f}));
    EXPECT_EQ(sal[3].times, (std::vector<float>{0.0f, 1.0f, 2.0f}));
    EXPECT_EQ(sal[3].values, (std::vector<float>{1.0f, 2.0f, 3.0f}));
    EXPECT_NE(k.rep.diag_text().find(" finished initializing tide time series wse bcs"), std::string::npos);

    // A tidal group without salinity keeps SALINITY_IC for good, also when a continuation moves
    // the run end later than the boundary set-up knew it.
    write_tidal_string(f, "Tide2", k.row_ids(4, 2, 3));
    s.tidal_cellstring = "Tide2";
    s.hdriver_cellstrings.clear();
    s.multi_hdriver_cellstrings.clear();
    s.qdriver_cellstrings.clear();
    k.initialize();
    ASSERT_EQ(sal.size(), 1u);
    EXPECT_EQ(sal[0].values, (std::vector<float>{31.5f, 31.5f}));
    EXPECT_NO_THROW(check_bc_run_end(k.m, 2.0 + 1000.0));

    // Salinity off: no series.
    BoundaryCase off(basin(4, 4), 2.0);
    write_water_level_string(off.file("bc.h5"), "Single", off.column_ids(1, 1, 4), {0.0, 3.0}, {0.0, 0.0});
    off.m.settings.hdriver_cellstrings = {{off.file("bc.h5"), "Single"}};
    off.initialize();
    EXPECT_TRUE(off.m.bc.salinity.empty());
}

// Bad input names the card, the file, the group and the value; nothing runs on with unread values.
TEST(BoundaryInputErrors, EachStopsTheRunNamingCardFileGroupAndValue)
{
    struct Case {
        const char* what;
        void (*write)(BoundaryCase& k, const std::string& file); // writes group "G" of `file`
        const char* card;                                        // HDRIVER, QDRIVER, MULTI_H, MULTI_V
        const char* expected;                                    // in the diagnostic text
    };
    const Case cases[] = {
        {"no file", [](BoundaryCase&, const std::string&) {}, "HDRIVER_CELLSTRING", "there is no file /"},
        {"no group",
         [](BoundaryCase& k, const std::string& f) { write_tidal_string(f, "Other", {k.grid_id(1, 1)}); },
         "HDRIVER_CELLSTRING", "no such group"},
        {"no Cells", [](BoundaryCase&, const std::string& f) { write_tidal_string(f, "G/Sub", {1}); },
         "QDRIVER_CELLSTRING", "\"Cells\" is missing"},
        {"no Times",
         [](BoundaryCase& k, const std::string& f) { write_tidal_string(f, "G", {k.grid_id(1, 1)}); },
         "HDRIVER_CELLSTRING", "\"Times\" is missing"},
        {"no WaterLevel",
         [](BoundaryCase& k, const std::string& f) {
             write_discharge_string(f, "G", {k.grid_id(1, 1)}, {0, 2}, {1, 1});
         },
         "HDRIVER_CELLSTRING", "\"WaterLevel\" is missing"},
        {"no Flow",
         [](BoundaryCase& k, const std::string& f) {
             write_water_level_string(f, "G", {k.grid_id(1, 1)}, {0, 2}, {1, 1});
         },
         "QDRIVER_CELLSTRING", "\"Flow\" is missing"},
        {"no per-cell level",
         [](BoundaryCase& k, const std::string& f) {
             write_multi_water_level_string(f, "G", {k.grid_id(1, 1), k.grid_id(1, 2)}, {0, 2}, {{1, 1}});
         },
         "MULTI_HDRIVER_CELLSTRING", "\"WSE/WaterLevel_4\" is missing"},
        {"no per-cell velocity",
         [](BoundaryCase& k, const std::string& f) {
             write_velocity_string(f, "G", {k.grid_id(1, 1), k.grid_id(1, 2)}, {0, 2},
                                   {{{0, 0}, {0, 0}, {0, 0}, {0, 0}}});
         },
         "MULTI_VDRIVER_CELLSTRING", "\"Top/Velocity_4\" is missing"},
        {"unequal lengths",
         [](BoundaryCase& k, const std::string& f) {
             write_water_level_string(f, "G", {k.grid_id(1, 1)}, {0, 1, 2}, {1, 1});
         },
         "HDRIVER_CELLSTRING", "\"WaterLevel\" holds 2 values for the 3 of \"Times\""},
        {"unequal velocity lengths",
         [](BoundaryCase& k, const std::string& f) {
             write_velocity_string(f, "G", {k.grid_id(1, 1)}, {0, 2}, {{{0, 0}, {0, 0, 0}, {0, 0}, {0, 0}}});
         },
         "MULTI_VDRIVER_CELLSTRING", "\"Right/Velocity_1\" holds 3 values for the 2 of \"Times\""},
        {"id beyond the grid",
         [](BoundaryCase&, const std::string& f) {
             write_discharge_string(f, "G", {1, 10}, {0, 2}, {1, 1});
         },
         "QDRIVER_CELLSTRING", "cell id 10 of \"Cells\" is not in the grid (cells 1 to 9)"},
        {"id zero",
         [](BoundaryCase&, const std::string& f) {
             write_water_level_string(f, "G", {0}, {0, 2}, {1, 1});
         },
         "HDRIVER_CELLSTRING", "cell id 0 of \"Cells\" is not in the grid"},
        {"land cell",
         [](BoundaryCase&, const std::string& f) {
             write_water_level_string(f, "G", {1, 5}, {0, 2}, {1, 1});
         },
         "HDRIVER_CELLSTRING", "cell id 5 of \"Cells\" is a land cell"},
        {"times going back",
         [](BoundaryCase& k, const std::string& f) {
             write_water_level_string(f, "G", {k.grid_id(1, 1)}, {0, 1, 0.5, 2}, {1, 1, 1, 1});
         },
         "HDRIVER_CELLSTRING", "\"Times\" goes back in time: time 3 (0.5 h) follows 1 h"},
        {"first two times equal",
         [](BoundaryCase& k, const std::string& f) {
             write_discharge_string(f, "G", {k.grid_id(1, 1)}, {0.5, 0.5, 2}, {1, 2, 2});
         },
         "QDRIVER_CELLSTRING", "\"Times\" starts with two equal times (0.5 h and 0.5 h)"},
        {"one time",
         [](BoundaryCase& k, const std::string& f) {
             write_discharge_string(f, "G", {k.grid_id(1, 1)}, {5}, {1});
         },
         "QDRIVER_CELLSTRING", "\"Times\" holds 1 time(s); a series needs at least two"},
        {"not a number",
         [](BoundaryCase& k, const std::string& f) {
             write_water_level_string(f, "G", {k.grid_id(1, 1)}, {0, 2}, {1, std::nan("")});
         },
         "HDRIVER_CELLSTRING", "value 2 of \"WaterLevel\" is NaN"},
        {"salinity without values",
         [](BoundaryCase& k, const std::string& f) {
             write_water_level_string(f, "G", {k.grid_id(1, 1)}, {0, 2}, {1, 1}, {{0, 2}, {}});
         },
         "HDRIVER_CELLSTRING", "\"Salinity\" holds 0 values for the 2 of \"Sal_Times\""},
        {"interior discharge string",
         [](BoundaryCase& k, const std::string& f) {
             write_discharge_string(f, "G", {k.grid_id(2, 2)}, {0, 2}, {1, 1});
         },
         "QDRIVER_CELLSTRING", "no cell of the string lies on the edge of the water"},
    };
    for (const Case& c : cases) {
        BasinSpec desc = basin(3, 3);
        if (std::string(c.what) == "land cell") desc.land = [](int ix, int iy) { return ix == 2 && iy == 2; };
        BoundaryCase k(desc);
        k.m.settings.calc_salinity = true;
        const std::string f = k.file("bc.h5");
        c.write(k, f);
        const std::string card = c.card;
        std::vector<CellStringCard>& cards = card == "HDRIVER_CELLSTRING"   ? k.m.settings.hdriver_cellstrings
                                             : card == "QDRIVER_CELLSTRING" ? k.m.settings.qdriver_cellstrings
                                             : card == "MULTI_HDRIVER_CELLSTRING"
                                                 ? k.m.settings.multi_hdriver_cellstrings
                                                 : k.m.settings.multi_vdriver_cellstrings;
        cards = {{f, "G"}};
        try {
            k.initialize();
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const FatalError& e) {
            EXPECT_EQ(e.console_text, kSeeDiag) << c.what;
            const std::string named = " ERROR: " + card + " file \"" + f + "\", group \"G\": ";
            EXPECT_EQ(e.diag_text.rfind(named, 0), 0u) << c.what << ": " << e.diag_text;
            EXPECT_NE(e.diag_text.find(c.expected), std::string::npos) << c.what << ": " << e.diag_text;
        }
    }
}

TEST(BoundaryInputErrors, TidalCellsAndConstituentBlockChecked)
{
    BoundaryCase k(basin(3, 3));
    Settings& s = k.m.settings;
    s.tidal_boundary = true;
    s.tidal_cellstring = "Tide";
    s.params_file = k.file("params.h5");
    s.tidal_cells = {1, 2, 12};
    s.tidal_constituents = {{"M2", 0.5, 0.0}};
    try {
        k.initialize();
        ADD_FAILURE() << "a tidal cell outside the grid was accepted";
    } catch (const FatalError& e) {
        EXPECT_NE(e.diag_text.find("TIDAL_CELLSTRING file \"" + k.file("params.h5") +
                                   "\", group \"Tide\": cell id 12"),
                  std::string::npos)
            << e.diag_text;
    }

    BoundaryCase nine(basin(3, 3));
    nine.m.settings.tidal_boundary = true;
    nine.m.settings.tidal_cells = {1};
    nine.m.settings.tidal_constituents.assign(9, {"X", 0.1, 0.0});
    nine.m.settings.tidal_constituents[8].name = "M8";
    try {
        nine.initialize();
        ADD_FAILURE() << "nine constituent lines were accepted";
    } catch (const FatalError& e) {
        EXPECT_NE(e.diag_text.find("TIDAL_CONSTITUENTS_BEGIN"), std::string::npos) << e.diag_text;
        EXPECT_NE(e.diag_text.find("9 constituent lines"), std::string::npos) << e.diag_text;
        EXPECT_NE(e.diag_text.find("\"M8\""), std::string::npos) << e.diag_text;
    }

    // The card reader takes the tidal list from the PARAMS_FILE at once, with the same checks.
    write_tidal_string(k.file("params.h5"), "Tide", {3, 1, 2});
    EXPECT_EQ(read_string_cells({"TIDAL_CELLSTRING", k.file("params.h5"), "Tide"}),
              (std::vector<int>{3, 1, 2}));
    EXPECT_THROW(read_string_cells({"TIDAL_CELLSTRING", k.file("params.h5"), "Tides"}), FatalError);

    // Eight lines fill the eight slots.
    BoundaryCase eight(basin(3, 3));
    eight.m.settings.tidal_boundary = true;
    eight.m.settings.tidal_cells = {1};
    eight.m.settings.tidal_constituents.assign(8, {"X", 0.1, 5.0});
    eight.initialize();
    EXPECT_EQ(eight.m.bc.tidal.amplitude[7], 0.1);
    EXPECT_EQ(eight.m.bc.tidal.phase[7], 5.0);
}

TEST(BoundaryInputErrors, OffsetSeriesChecked)
{
    BoundaryCase k(basin(3, 3), 5.0);
    k.m.settings.modify_bc = true;
    k.m.settings.modify_bc_times = {0.0, 2.0, 1.0};
    k.m.settings.modify_bc_values = {0.1, 0.2, 0.3};
    EXPECT_THROW(k.initialize(), FatalError);
    k.m.settings.modify_bc_times = {0.0, 4.0};
    k.m.settings.modify_bc_values = {0.1, 0.2};
    EXPECT_THROW(k.initialize(), FatalError);    // ends before the run end at 5 h
    k.m.settings.modify_bc_times = {0.0, 1.0e8}; // MODIFY_BC_CONSTANT
    EXPECT_NO_THROW(k.initialize());
    EXPECT_EQ(k.m.bc.offset.times, (std::vector<float>{0.0f, 1.0e8f}));
}

} // namespace
} // namespace ktz
