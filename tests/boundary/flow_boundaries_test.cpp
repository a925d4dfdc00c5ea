// Discharge and face-velocity boundaries: the flows they put on the faces, and the water they let
// into or out of the domain.
#include <gtest/gtest.h>

#include "boundary/boundaries.hpp"
#include "boundary/boundary_file_writer.hpp"
#include "hydro/hydro.hpp"
#include "support/advance_hydro_step.hpp"
#include "support/boundary_case.hpp"

namespace ktz {
namespace {

using test::basin;
using test::BasinSpec;
using test::BoundaryCase;

// 10 cells on a west boundary, 5 m3/s, cells 100 m wide: 5 / 100 = 0.05 m2/s on each of the ten
// west faces, 50 m3/s in all; during the ramp the flow scales with it.
TEST(DischargeBoundary, TenCellStringCarriesTheSeriesValueThroughEachFace)
{
    BoundaryCase k(basin(3, 10), 2.0);
    write_discharge_string(k.file("q.h5"), "West", k.column_ids(1, 1, 10), {0.0, 2.0}, {5.0, 5.0});
    k.m.settings.qdriver_cellstrings = {{k.file("q.h5"), "West"}};
    k.initialize();
    update_q_bc(k.m);
    const Hydro& h = k.m.hydro;
    double total = 0.0;
    for (int row = 1; row <= 10; ++row) {
        const int c = k.cell(1, row);
        EXPECT_FLOAT_EQ(h.qx(c), 0.05f) << "row " << row;
        EXPECT_EQ(h.qx_old(c), h.qx(c));
        EXPECT_EQ(h.qx(c), static_cast<float>(5.0 / 100.0));
        total += h.qx(c) * k.m.cells.dy(c);
    }
    EXPECT_NEAR(total, 50.0, 1e-5);

    k.m.clock.ramp = 0.5f;
    update_q_bc(k.m);
    EXPECT_EQ(h.qx(k.cell(1, 4)), static_cast<float>(5.0 * 0.5 / 100.0));
}

// On an east boundary a positive value leaves the domain: with the basin otherwise closed, one step
// takes exactly (faces x Q x dt) of water out.
TEST(DischargeBoundary, PositiveValueOnAnEastStringLeavesTheDomain)
{
    BoundaryCase k(basin(4, 3), 2.0);
    write_discharge_string(k.file("q.h5"), "East", k.column_ids(4, 1, 3), {0.0, 2.0}, {2.0, 2.0});
    k.m.settings.qdriver_cellstrings = {{k.file("q.h5"), "East"}};
    k.initialize();
    const double before = test::water_volume(k.m);
    test::advance_hydro_step(k.m);
    const double face_flow = static_cast<float>(2.0 / 100.0) * 100.0; // m3/s through one face
    const double expected = before - 3.0 * face_flow * k.m.settings.hydro_timestep;
    EXPECT_NEAR(test::water_volume(k.m), expected, 1e-12 * before);
    for (int row = 1; row <= 3; ++row) {
        EXPECT_GT(k.m.hydro.qx(k.m.cells.nce(k.cell(4, row))), 0.0f);
        EXPECT_LT(k.m.hydro.eta(k.cell(4, row)), 0.0) << "the string cells drain first";
    }
}

// A discharge enters a boundary cell even while the cell is dry: the dry-face limiter leaves the
// imposed face alone.
TEST(DischargeBoundary, EntersADryBoundaryCell)
{
    BasinSpec desc = basin(4, 3);
    desc.depth = [](double x, double) { return x < 100.0 ? -0.5 : 3.0; }; // column 1 above water
    BoundaryCase k(desc, 2.0);
    write_discharge_string(k.file("q.h5"), "West", k.column_ids(1, 1, 3), {0.0, 2.0}, {10.0, 10.0});
    k.m.settings.qdriver_cellstrings = {{k.file("q.h5"), "West"}};
    k.initialize();
    const int c = k.cell(1, 2);
    const double dry_level = k.m.hydro.eta(c);
    ASSERT_LE(dry_level + k.m.cells.depth(c), k.m.settings.drying_depth);
    test::advance_hydro_step(k.m);
    EXPECT_EQ(k.m.hydro.qx(c), 0.1f);
    EXPECT_GT(k.m.hydro.eta(c), dry_level);
}

// Velocity strings: a west-edge cell in the lists of its north, east and south water neighbours
// gets its north, east and west faces on both time levels and its south face as the old flow only
// (its own momentum equation computes the new one).
TEST(VelocityBoundary, FacesOfAWestEdgeCellTakeTheirSidesVelocities)
{
    BoundaryCase k(basin(3, 3), 2.0);
    const int id = k.grid_id(1, 2);
    write_velocity_string(k.file("v.h5"), "V", {id}, {0.0, 2.0},
                          {{{0.1, 0.1}, {0.2, 0.2}, {0.3, 0.5}, {0.4, 0.4}}});
    k.m.settings.multi_vdriver_cellstrings = {{k.file("v.h5"), "V"}};
    k.initialize();
    k.m.clock.timehrs = 1.0;
    k.m.clock.ramp = 0.5f;
    Hydro& h = k.m.hydro;
    const Cells& c = k.m.cells;
    const int cell = k.cell(1, 2);
    h.qy(cell) = -7.0f; // the new south flow belongs to the momentum update
    update_q_and_u_extrapolations(k.m);
    const double depth = c.depth(cell) + h.eta(cell);
    EXPECT_FLOAT_EQ(h.v(c.ncn(cell)), static_cast<float>(0.1 * 0.5));
    EXPECT_FLOAT_EQ(h.qy(c.ncn(cell)), static_cast<float>(0.1 * 0.5 * depth));
    EXPECT_EQ(h.qy_old(c.ncn(cell)), h.qy(c.ncn(cell)));
    EXPECT_FLOAT_EQ(h.u(c.nce(cell)), static_cast<float>(0.2 * 0.5));
    EXPECT_FLOAT_EQ(h.qx(c.nce(cell)), static_cast<float>(0.2 * 0.5 * depth));
    EXPECT_FLOAT_EQ(h.v(cell), static_cast<float>(0.4 * 0.5)); // bottom: 0.3 to 0.5 over 2 h, at 1 h
    EXPECT_FLOAT_EQ(h.qy_old(cell), static_cast<float>(0.4 * 0.5 * depth));
    EXPECT_EQ(h.qy(cell), -7.0f);
    EXPECT_FLOAT_EQ(h.u(cell), static_cast<float>(0.4 * 0.5));
    EXPECT_FLOAT_EQ(h.qx(cell), static_cast<float>(0.4 * 0.5 * depth));
    EXPECT_EQ(h.qx_old(cell), h.qx(cell));
}

// Water crosses a south velocity boundary as it crosses a west one: the same inflow velocity on
// a west-edge cell and on a south-edge cell of a square basin brings in the same volume.
TEST(VelocityBoundary, SouthAndWestBoundariesPassTheSameInflow)
{
    const CellVelocities west_inflow{{0, 0}, {0, 0}, {0, 0}, {0.05, 0.05}};
    const CellVelocities south_inflow{{0, 0}, {0, 0}, {0.05, 0.05}, {0, 0}};
    double gained[2] = {};
    for (int kind = 0; kind < 2; ++kind) {
        BoundaryCase k(basin(3, 3), 2.0);
        const int id = kind == 0 ? k.grid_id(1, 2) : k.grid_id(2, 1);
        write_velocity_string(k.file("v.h5"), "V", {id}, {0.0, 2.0},
                              {kind == 0 ? west_inflow : south_inflow});
        k.m.settings.multi_vdriver_cellstrings = {{k.file("v.h5"), "V"}};
        k.initialize();
        const double before = test::water_volume(k.m);
        test::advance_hydro_step(k.m);
        gained[kind] = test::water_volume(k.m) - before;
    }
    const double expected = static_cast<float>(0.05 * 5.0) * 100.0 * 1.0; // V H width dt
    EXPECT_NEAR(gained[0], expected, 1e-9);
    EXPECT_NEAR(gained[1], expected, 1e-9);
}

} // namespace
} // namespace ktz
