// Rubble mounds against the porous-flow law they carry and the water they hold.
//
// Head loss across a porous strip. Steady flow through rock follows the Forchheimer law: the
// hydraulic gradient is i = a u + b u^2, u the bulk (Darcy) velocity q / H. A strip of rock W wide
// across a channel carrying the unit discharge q therefore drops the level by
// W (a u + b u^2). The channel is 30 cells of 10 m (three across), 2 m deep, Manning 0.02 to damp
// what is left of the start-up seiches; the strip fills columns 15 and 16 (W = 20 m), a = 0.015 s/m and
// b = 5 s2/m2, coefficients of the order of a rubble of 0.2 m stones. A discharge enters through
// the west faces, the east column is held at level 0, and after an hour the drop between the open
// cells either side of the strip is set against the law, with u from the mean depth there. Between
// those two centres the model puts all of the level difference on the rock (its outer faces act
// over half a rock cell, its inner face over a whole one), so open-water friction does not enter.
// The drop is 2.4 % of the depth, so taking u at the mean depth errs by far less than a per mille;
// tolerance 1 %. Two discharges, one with the quadratic term five times the linear, one with it
// ten times, test both terms.
//
// Volume balance with a mound. Rock fills 1 - p of a mound cell, so a porous cell's level moves by
// 1/p as much as open water for the same net inflow, and the water of a closed basin is the sum of
// p (eta + depth) dx dy with p = 1 in open water. A closed basin 2 km long with a submerged porous
// dam across its middle (porosity 0.4, crest 3 m below the datum) sloshes for two hours from a
// tilted level; the water so counted must stay the same to round-off, while the plain sum of the
// cell volumes, which counts the rock as water, does not.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "boundary/boundary_file_writer.hpp"
#include "hydro/hydro.hpp"
#include "model/reporter.hpp"
#include "structures/structures.hpp"
#include "support/advance_hydro_step.hpp"
#include "support/boundary_case.hpp"
#include "validation/validation_figures.hpp"

namespace ktz {
namespace {

constexpr float strip_a = 0.015f; // s/m
constexpr float strip_b = 5.0f;   // s2/m2

void add_mound(Model& m, const std::vector<int>& ids, float porosity, float a, float b, float base)
{
    Settings& s = m.settings;
    s.structures_on = s.rubble_mounds_on = true;
    s.struct_rm_cells = ids;
    s.struct_rm_por.assign(ids.size(), porosity);
    s.struct_rm_a.assign(ids.size(), a);
    s.struct_rm_b.assign(ids.size(), b);
    s.struct_rm_base = base;
    Reporter rep = Reporter::capturing();
    initialize_structures_cwr(m, rep);
}

void check_strip(double q)
{
    test::BasinSpec desc;
    desc.nx = 30;
    desc.ny = 3;
    desc.cell_size = 10.0;
    desc.depth = [](double, double) { return 2.0; };
    desc.manning_n = 0.02;
    desc.use_wall_friction_terms = false;
    desc.hydro_timestep = 1.0; // Courant number 0.44
    const double hours = 1.0;
    test::BoundaryCase k(desc, hours);
    const std::string f = k.file("channel.h5");
    // The discharge rises over a quarter of an hour, slowly against the channel's seiches (2 minutes),
    // so that it starts none worth waiting for.
    write_discharge_string(f, "Inflow", k.column_ids(1, 1, desc.ny), {0.0, 0.25, hours},
                           {0.0, q * desc.cell_size, q * desc.cell_size});
    write_water_level_string(f, "Outlet", k.column_ids(desc.nx, 1, desc.ny), {0.0, hours}, {0.0, 0.0});
    k.m.settings.qdriver_cellstrings = {{f, "Inflow"}};
    k.m.settings.hdriver_cellstrings = {{f, "Outlet"}};
    k.initialize();
    std::vector<int> strip = k.column_ids(15, 1, desc.ny);
    for (const int id : k.column_ids(16, 1, desc.ny))
        strip.push_back(id);
    add_mound(k.m, strip, 0.4f, strip_a, strip_b, 2.0f);

    Model& m = k.m;
    const int upstream = k.cell(14, 2), downstream = k.cell(17, 2);
    const auto drop = [&] { return m.hydro.eta(upstream) - m.hydro.eta(downstream); };
    const int steps = static_cast<int>(hours * 3600.0 / desc.hydro_timestep);
    double drop_before = 0.0;
    for (int n = 1; n <= steps; ++n) {
        test::advance_hydro_step(m);
        if (n == steps - 600) drop_before = drop();
    }

    const double mean_depth = (m.hydro.eta(upstream) + m.cells.depth(upstream) + m.hydro.eta(downstream) +
                               m.cells.depth(downstream)) /
                              2.0;
    const double u = q / mean_depth;
    const double width = 2.0 * desc.cell_size;
    const double expected = width * (strip_a * u + strip_b * u * u);
    const double tolerance = 0.01;
    EXPECT_LE(
        test::report_figure("head loss across the strip, q = " + std::to_string(q).substr(0, 4) + " m2/s",
                            drop(), expected, "m", tolerance),
        tolerance);
    EXPECT_NEAR(drop(), drop_before, 1e-3 * expected) << "settled over the last ten minutes";
    EXPECT_NEAR(m.hydro.qx(k.cell(16, 2)), q, 1e-3 * q) << "the strip carries the inflow";
}

TEST(Validation, HeadLossAcrossAPorousStripFollowsItsForchheimerLaw)
{
    check_strip(0.02);
    check_strip(0.04);
}

TEST(Validation, ABasinWithAPorousDamKeepsItsWater)
{
    test::BasinSpec desc;
    desc.nx = 20;
    desc.ny = 3;
    desc.depth = [](double, double) { return 5.0; };
    desc.level = [](double x, double) { return 0.3 * (1000.0 - x) / 1000.0; };
    desc.hydro_timestep = 5.0;
    Model m = test::make_basin(desc);
    std::vector<int> dam;
    for (int ix = 9; ix <= 11; ++ix)
        for (int iy = 1; iy <= desc.ny; ++iy)
            dam.push_back((iy - 1) * desc.nx + ix);
    const float porosity = 0.4f;
    add_mound(m, dam, porosity, 0.01f, 1.0f, 3.0f);
    // The dam's cells start on the tilted level too.
    for (int i = 1; i <= m.cells.ncells_all; ++i) {
        const int own = i <= m.cells.ncells ? i : m.cells.donor_of(i);
        m.hydro.eta(i) = m.hydro.etan(i) = desc.level(test::local_x(m, own), 0.0);
    }
    set_totdepth_and_wet(m);

    std::vector<double> open(static_cast<std::size_t>(m.cells.ncells + 1), 1.0);
    for (const RubbleMoundCell& mound : m.structures.rm_cells)
        open[static_cast<std::size_t>(mound.cell)] = mound.porosity;
    const auto water = [&] {
        double v = 0.0;
        for (int i = 1; i <= m.cells.ncells; ++i)
            v += open[static_cast<std::size_t>(i)] * (m.hydro.eta(i) + m.cells.depth(i)) * m.cells.dx(i) *
                 m.cells.dy(i);
        return v;
    };

    const double water0 = water();
    const double cells0 = test::water_volume(m);
    const int dam_cell = m.structures.rm_cells.front().cell;
    double dam_swing = 0.0;
    for (int n = 0; n < static_cast<int>(2.0 * 3600.0 / desc.hydro_timestep); ++n) {
        test::advance_hydro_step(m);
        dam_swing = std::fmax(dam_swing, std::fabs(m.hydro.eta(dam_cell)));
        ASSERT_TRUE(m.hydro.wet(dam_cell)) << "the dam stays submerged";
    }
    const double change = water() - water0;
    const double plain_change = test::water_volume(m) - cells0;
    char line[200];
    std::snprintf(
        line, sizeof line,
        "porous dam: water %.6g m3, change %.2g m3; the plain sum of cell volumes changed by %.4g m3; "
        "largest level at the dam %.3f m",
        water0, change, plain_change, dam_swing);
    test::report_note(line);
    EXPECT_NEAR(change, 0.0, 1e-12 * water0);
    EXPECT_GT(std::fabs(plain_change), 1e3 * 1e-12 * water0) << "the rock is not water";
    EXPECT_GT(dam_swing, 0.01) << "water moved through the dam";
}

} // namespace
} // namespace ktz
