// The imposed levels of the water-level strings: ramp, offset, dry boundary cells, per-cell
// series, and the wave set-up on top.
#include <gtest/gtest.h>

#include <cmath>

#include "boundary/boundary_file_writer.hpp"
#include "boundary/boundary_kernels.hpp"
#include "support/boundary_case.hpp"

namespace ktz {
namespace {

using test::BasinSpec;
using test::BoundaryCase;

// Single strings down the west edge (level 0.1 m) and multiple strings along the south row (its
// two cells at 0.3 and -0.1 m), the tidal string on the north row. All series constant in time.
void add_three_kinds(BoundaryCase& k)
{
    Settings& s = k.m.settings;
    const std::string f = k.file("bc.h5");
    write_water_level_string(f, "Single", k.column_ids(1, 1, 3), {0.0, 10.0}, {0.1, 0.1});
    write_multi_water_level_string(f, "Multi", k.row_ids(1, 2, 3), {0.0, 10.0}, {{0.3, 0.3}, {-0.1, -0.1}});
    s.hdriver_cellstrings = {{f, "Single"}};
    s.multi_hdriver_cellstrings = {{f, "Multi"}};
    s.tidal_boundary = true;
    s.tidal_cells = k.row_ids(3, 2, 4);
    s.tidal_constituents = {{"M2", 0.5, 20.0}};
}

// MODIFY_BC_CONSTANT 0.2 raises single and multiple strings by 0.2 m times the ramp; the tide is
// left as it is.
TEST(ImposedLevels, ConstantOffsetRaisesSingleAndMultipleStringsNotTheTide)
{
    BoundaryCase k(test::basin(4, 3), 10.0);
    add_three_kinds(k);
    k.m.settings.modify_bc = true;
    k.m.settings.modify_bc_times = {0.0, 1.0e8};
    k.m.settings.modify_bc_values = {0.2, 0.2};
    k.initialize();
    k.m.clock.timehrs = 2.0;
    k.m.clock.ramp = 0.5f;
    update_wse_bc(k.m);

    const Hydro& h = k.m.hydro;
    const double ramp = 0.5;
    const double offset = 0.2f; // series are held in single precision
    for (int row = 1; row <= 3; ++row) {
        EXPECT_DOUBLE_EQ(h.eta(k.cell(1, row)), (offset + double(0.1f)) * ramp) << "single, row " << row;
        EXPECT_EQ(h.etan(k.cell(1, row)), h.eta(k.cell(1, row)));
    }
    EXPECT_DOUBLE_EQ(h.eta(k.cell(2, 1)), (offset + double(0.3f)) * ramp);
    EXPECT_DOUBLE_EQ(h.eta(k.cell(3, 1)), (offset + double(-0.1f)) * ramp);
    const double tide = ramp * 0.5 * std::cos((2.0 * 28.9841 - 20.0) * 0.017453293);
    for (int col = 2; col <= 4; ++col)
        EXPECT_NEAR(h.eta(k.cell(col, 3)), tide, 1e-15) << "tidal, column " << col;
    EXPECT_EQ(h.eta(k.cell(4, 1)), 0.0); // not a boundary cell

    // At ramp 0 every string cell sits at level 0.
    k.m.clock.ramp = 0.0f;
    update_wse_bc(k.m);
    for (int cell : k.m.hydro.boundary_faces.water_level_cells)
        EXPECT_EQ(h.eta(cell), 0.0) << "cell " << cell;
}

// A boundary cell whose bed lies above the imposed level gets 0.5 DRYING_DEPTH of water, not the
// film of continuity; the cells beside it take the level.
TEST(ImposedLevels, DryBoundaryCellHoldsHalfTheDryingDepth)
{
    BasinSpec desc = test::basin(4, 3);
    desc.depth = [](double x, double y) { return x < 100.0 && y > 100.0 && y < 200.0 ? -1.0 : 5.0; };
    BoundaryCase k(desc, 2.0);
    write_water_level_string(k.file("bc.h5"), "W", k.column_ids(1, 1, 3), {0.0, 2.0}, {-0.5, 0.5});
    k.m.settings.hdriver_cellstrings = {{k.file("bc.h5"), "W"}};
    k.initialize();
    k.m.clock.timehrs = 0.5;
    update_wse_bc(k.m);
    const double level = -0.5 + 1.0 * 0.5 / 2.0; // the series at 0.5 h
    EXPECT_DOUBLE_EQ(k.m.hydro.eta(k.cell(1, 1)), level);
    EXPECT_DOUBLE_EQ(k.m.hydro.eta(k.cell(1, 2)), 0.5 * 0.05 - (-1.0));
    EXPECT_DOUBLE_EQ(k.m.hydro.etan(k.cell(1, 2)), 1.025);
    EXPECT_DOUBLE_EQ(k.m.hydro.eta(k.cell(1, 3)), level);
}

// A step change written as a repeated time (0, 0.5, 0.5, 2) is accepted, in a string's "Times" as
// in the offset file: the level rises towards the first record at 0.5 h and the later record holds
// from 0.5 h on.
TEST(ImposedLevels, RepeatedTimeIsAStepChange)
{
    BoundaryCase k(test::basin(4, 3), 2.0);
    write_water_level_string(k.file("bc.h5"), "W", k.column_ids(1, 1, 3), {0.0, 0.5, 0.5, 2.0},
                             {0.0, 0.2, 1.0, 1.0});
    k.m.settings.hdriver_cellstrings = {{k.file("bc.h5"), "W"}};
    k.m.settings.modify_bc = true;
    k.m.settings.modify_bc_times = {0.0, 1.0, 1.0, 2.0};
    k.m.settings.modify_bc_values = {0.0, 0.0, 0.5, 0.5};
    k.initialize();
    k.m.clock.ramp = 1.0f;
    const struct {
        double hours;
        double level;
    } cases[] = {{0.25, 0.5 * double(0.2f)}, {0.5, 1.0}, {0.75, 1.0}, {1.0, 1.5}, {2.0, 1.5}};
    for (const auto& c : cases) {
        k.m.clock.timehrs = c.hours;
        update_wse_bc(k.m);
        EXPECT_DOUBLE_EQ(k.m.hydro.eta(k.cell(1, 2)), c.level) << c.hours << " h";
    }
}

// Each cell of a multiple-level string follows its own series, interpolated at the step's time.
TEST(ImposedLevels, MultipleStringCellsFollowTheirOwnSeries)
{
    BoundaryCase k(test::basin(4, 3), 3.0);
    write_multi_water_level_string(k.file("bc.h5"), "M", k.column_ids(4, 1, 3), {0.0, 1.0, 3.0},
                                   {{0.0, 1.0, 2.0}, {0.0, -1.0, -1.0}, {0.5, 0.5, 0.0}});
    k.m.settings.multi_hdriver_cellstrings = {{k.file("bc.h5"), "M"}};
    k.initialize();
    k.m.clock.timehrs = 2.5;
    update_wse_bc(k.m);
    EXPECT_DOUBLE_EQ(k.m.hydro.eta(k.cell(4, 1)), 1.75);
    EXPECT_DOUBLE_EQ(k.m.hydro.eta(k.cell(4, 2)), -1.0);
    EXPECT_DOUBLE_EQ(k.m.hydro.eta(k.cell(4, 3)), 0.125);
    EXPECT_EQ(k.m.bc.multi_hdriver[0].series.interval, 1u);
}

// The set-up is added to the imposed levels only with wave radiation stresses; with wind alone it
// is integrated but never added.
TEST(ImposedLevels, WaveSetupAddedOnlyWithRadiationStresses)
{
    for (bool radiation_stresses : {false, true}) {
        BoundaryCase k(test::basin(4, 3), 10.0);
        add_three_kinds(k);
        k.initialize();
        initialize_wabc(k.m, radiation_stresses);
        ASSERT_EQ(k.m.bc.wabc.size(), 3u);
        for (WaveSetupRecord& record : k.m.bc.wabc)
            record.setup.assign(record.setup.size(), 0.04f);
        update_wse_bc(k.m);
        const double added = radiation_stresses ? double(0.04f) : 0.0;
        EXPECT_DOUBLE_EQ(k.m.hydro.eta(k.cell(1, 2)), double(0.1f) + added);
        EXPECT_DOUBLE_EQ(k.m.hydro.etan(k.cell(3, 1)), double(-0.1f) + added);
        EXPECT_NEAR(k.m.hydro.eta(k.cell(2, 3)), 0.5 * std::cos(-20.0 * 0.017453293) + added, 1e-15);
    }
}

} // namespace
} // namespace ktz
