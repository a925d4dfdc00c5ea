// Salinity carried by the model's own time step: salt is conserved in a closed basin while it
// sloshes, uniform salinity stays uniform, a salinity gradient comes to rest against the surface
// slope its density gives, no salt mixes into a dry cell, salt enters and leaves through a discharge
// on every side, boundaries impose their series, and the initial field can come from a dataset.
#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "boundary/boundary_file_writer.hpp"
#include "grid/write_grid_zarn.hpp"
#include "model/constants.hpp"
#include "model/fatal_error.hpp"
#include "salinity/salinity.hpp"
#include "support/advance_hydro_step.hpp"
#include "support/boundary_case.hpp"
#include "support/cell_loop_level.hpp"
#include "support/make_basin.hpp"
#include "support/temp_dir.hpp"

namespace ktz {
namespace {

using test::advance_hydro_step;

// Salinity on, as the start-up sets it up, with the salinity `field` of each cell's local centre.
void switch_salinity_on(Model& m, double interval, const std::function<float(double x, double y)>& field)
{
    m.settings.calc_salinity = true;
    m.settings.salinity_calc_interval = interval;
    Reporter rep = Reporter::capturing();
    initialize_salinity(m, rep);
    for (int i = 1; i <= m.cells.ncells; ++i)
        m.salinity.record.c(i) = field(test::local_x(m, i), test::local_y(m, i));
}

double salt_mass(const Model& m)
{
    double mass = 0.0;
    for (int i = 1; i <= m.cells.ncells; ++i)
        mass += double(m.salinity.record.c(i)) * m.salinity.record.vol(i);
    return mass;
}

double record_volume(const Model& m)
{
    double volume = 0.0;
    for (int i = 1; i <= m.cells.ncells; ++i)
        volume += m.salinity.record.vol(i);
    return volume;
}

// An uneven closed basin with an island, sloshing from a tilted level; it stays wet.
test::BasinSpec sloshing_basin()
{
    test::BasinSpec desc;
    desc.nx = 12;
    desc.ny = 9;
    desc.depth = [](double x, double y) { return 6.0 + 2.0 * std::sin(x / 150.0) * std::cos(y / 90.0); };
    desc.land = [](int ix, int iy) { return ix == 6 && iy == 5; };
    desc.level = [](double x, double) { return 0.3 * std::cos(pi * x / 1200.0); };
    desc.latitude = 40.0;
    desc.hydro_timestep = 2.0;
    return desc;
}

// Each face's flux leaves one cell and enters its neighbour, so the salt of a closed basin changes
// only by the single-precision rounding of the stored salinities, whatever the interval; the salt
// does move (the gradient is carried and mixed), and the density it gives acts on the flow.
TEST(ClosedBasin, ConservesSaltWhileItSloshes)
{
    for (const double interval : {0.0, 25.0}) {
        SCOPED_TRACE(interval);
        Model m = test::make_basin(sloshing_basin());
        switch_salinity_on(m, interval,
                           [](double x, double) { return float(20.0 + 10.0 * std::sin(x / 300.0)); });
        const double mass0 = salt_mass(m);
        const std::vector<float> start = m.salinity.record.c.raw();
        for (int n = 0; n < 400; ++n)
            advance_hydro_step(m);
        EXPECT_NEAR(salt_mass(m), mass0, 1e-6 * mass0);
        float largest_change = 0.0f;
        for (int i = 1; i <= m.cells.ncells; ++i)
            largest_change =
                std::max(largest_change, std::fabs(m.salinity.record.c(i) - start[std::size_t(i)]));
        EXPECT_GT(largest_change, 0.05f) << "the salt moved";
    }
}

// A uniform salinity gives a uniform density and balanced fluxes: every cell keeps it, to the
// rounding of a single-precision salinity, as its water comes and goes.
TEST(ClosedBasin, UniformSalinityStaysUniform)
{
    for (const double interval : {0.0, 25.0}) {
        SCOPED_TRACE(interval);
        Model m = test::make_basin(sloshing_basin());
        switch_salinity_on(m, interval, [](double, double) { return 30.0f; });
        for (int n = 0; n < 400; ++n)
            advance_hydro_step(m);
        for (int i = 1; i <= m.cells.ncells; ++i)
            ASSERT_NEAR(m.salinity.record.c(i), 30.0f, 30.0f * 4e-6f) << "cell " << i;
    }
}

// Salt water is heavier: over a flat bed a closed basin whose salinity rises from west to east
// comes to rest only when the depth-integrated pressure rho H^2 g / 2 is the same in every cell,
// with the water standing higher over the fresher west. Friction takes the sloshing out; the
// mixing terms are off, so the salinity moves only with the water.
TEST(DensityCoupling, SalinityGradientComesToRestAgainstTheSurfaceSlope)
{
    test::BasinSpec desc;
    desc.nx = 10;
    desc.ny = 1;
    desc.depth = [](double, double) { return 0.5; };
    desc.manning_n = 0.2;
    desc.hydro_timestep = 5.0;
    desc.use_mixing_terms = false;
    Model m = test::make_basin(desc);
    switch_salinity_on(m, 0.0, [](double x, double) { return float(30.0 * x / 1000.0); });
    for (int n = 0; n < 12 * 720; ++n)
        advance_hydro_step(m);

    const Cells& c = m.cells;
    double lowest = 1e30, highest = -1e30, fastest = 0.0;
    for (int i = 1; i <= c.ncells; ++i) {
        const double total = m.hydro.eta(i) + c.depth(i);
        const double pressure = m.salinity.rhorel(i) * total * total;
        lowest = std::min(lowest, pressure);
        highest = std::max(highest, pressure);
        fastest = std::max(fastest, std::fabs(double(m.hydro.u(i))));
    }
    // The salinity alone makes the density 2.4 % higher in the east: the pressure balances to a
    // fraction of a percent of that, what remains of the sloshing.
    EXPECT_LT(highest - lowest, 1e-4 * highest) << "the pressure balances";
    EXPECT_LT(fastest, 1e-4) << "the water is at rest";
    const int west = m.cells.grid_to_cell[1];
    const int east = m.cells.grid_to_cell[10];
    // H_east / H_west = sqrt(rho_west / rho_east): about 1.1 % less water over the salty end.
    const double expected = std::sqrt(double(m.salinity.rhorel(west)) / m.salinity.rhorel(east));
    EXPECT_NEAR((m.hydro.eta(east) + 0.5) / (m.hydro.eta(west) + 0.5), expected, 1e-4);
    EXPECT_LT(expected, 0.99);
}

// The face between a wet and a dry cell takes the smaller diffusion coefficient of the two, which
// is 0 in the dry one: no salt mixes across it however different the salinities, while the wet
// cells mix among themselves. (The density coupling is off: the test is of the mixing alone.)
TEST(SaltDiffusion, NoMixingAcrossAFaceToADryCell)
{
    test::BasinSpec desc;
    desc.nx = 5;
    desc.ny = 1;
    desc.depth = [](double x, double) { return x > 200.0 && x < 300.0 ? -0.5 : 5.0; };
    desc.hydro_timestep = 10.0;
    Model m = test::make_basin(desc);
    m.settings.eddy_viscosity_constant = 20.0; // m2/s, at rest too
    m.settings.salinity_density = false;
    switch_salinity_on(m, 0.0, [](double x, double) {
        return x < 100.0 ? 30.0f : x < 300.0 ? 20.0f : 10.0f;
    });
    const int dry = m.cells.grid_to_cell[3];
    m.salinity.record.c(dry) = 0.0f;
    ASSERT_FALSE(m.hydro.wet(dry));
    for (int n = 0; n < 100; ++n)
        advance_hydro_step(m);

    const auto sal = [&](int column) {
        return m.salinity.record.c(m.cells.grid_to_cell[std::size_t(column)]);
    };
    EXPECT_EQ(sal(3), 0.0f) << "the dry cell";
    EXPECT_NEAR(sal(1) + sal(2), 50.0f, 1e-4f) << "the two western cells keep their salt";
    EXPECT_NEAR(sal(1), sal(2), 0.5f) << "... and mix";
    EXPECT_NEAR(sal(4), 10.0f, 1e-5f);
    EXPECT_NEAR(sal(5), 10.0f, 1e-5f);
}

// A discharge through a whole side of a closed basin, on each of the four sides, in and out. Water
// that leaves takes the salinity of the cells it leaves (so a uniform salinity stays uniform); water
// that comes in brings the salinity of its boundary series (so the basin gains exactly that much
// salt per cubic metre that entered). On the north and east sides the flow sits on the faces of
// the ghost cells beyond the string, which the transport counts like every other face.
TEST(DischargeBoundary, SaltEntersAndLeavesThroughEverySide)
{
    const struct {
        const char* side;
        bool inflow;
    } cases[] = {{"north", true},  {"east", true},  {"south", true},  {"west", true},
                 {"north", false}, {"east", false}, {"south", false}, {"west", false}};
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.side) + (k.inflow ? " inflow" : " outflow"));
        test::BasinSpec desc = test::basin(6, 4);
        desc.hydro_timestep = 10.0;
        test::BoundaryCase bc(desc, 1.0);
        const std::string side = k.side;
        const std::vector<int> ids = side == "north"   ? bc.row_ids(4, 1, 6)
                                     : side == "south" ? bc.row_ids(1, 1, 6)
                                     : side == "east"  ? bc.column_ids(6, 1, 4)
                                                       : bc.column_ids(1, 1, 4);
        // A positive face flow points north or east: into the model on the south and west sides.
        const double into = side == "north" || side == "east" ? -1.0 : 1.0;
        const double q = (k.inflow ? 1.0 : -1.0) * into * 2.0; // m3/s through each face
        write_discharge_string(bc.file("bc.h5"), "River", ids, {0.0, 2.0}, {q, q},
                               {{0.0, 2.0}, {10.0, 10.0}});
        bc.m.settings.qdriver_cellstrings = {{"bc.h5", "River"}};
        bc.m.settings.calc_salinity = true;
        bc.m.settings.salt_flow_bc = true;
        bc.initialize();
        switch_salinity_on(bc.m, 0.0, [](double, double) { return 30.0f; });
        const double mass0 = salt_mass(bc.m);
        const double volume0 = record_volume(bc.m);
        for (int n = 0; n < 120; ++n)
            advance_hydro_step(bc.m);

        const double entered = record_volume(bc.m) - volume0;
        EXPECT_NEAR(std::fabs(entered), 120 * 10.0 * 2.0 * ids.size(), 1e-6 * volume0)
            << "the discharge flowed";
        if (k.inflow) {
            EXPECT_NEAR(salt_mass(bc.m), mass0 + 10.0 * entered, 1e-6 * mass0);
        } else {
            for (int i = 1; i <= bc.m.cells.ncells; ++i)
                ASSERT_NEAR(bc.m.salinity.record.c(i), 30.0f, 30.0f * 4e-6f) << "cell " << i;
        }
    }
}

// The cells of a water-level string take its salinity series at the clock of each salinity update,
// linear between the records; without SALT_WSE_BC_INPUT (the salinity card file's switch) they keep
// their own.
TEST(WaterLevelBoundary, StringCellsTakeTheSalinitySeries)
{
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on);
        test::BasinSpec desc = test::basin(5, 3);
        desc.hydro_timestep = 10.0;
        test::BoundaryCase bc(desc, 1.0);
        write_water_level_string(bc.file("bc.h5"), "Sea", bc.column_ids(1, 1, 3), {0.0, 1.0}, {0.0, 0.0},
                                 {{0.0, 1.0}, {20.0, 10.0}});
        bc.m.settings.hdriver_cellstrings = {{"bc.h5", "Sea"}};
        bc.m.settings.calc_salinity = true;
        bc.m.settings.salt_wse_bc = on;
        bc.initialize();
        switch_salinity_on(bc.m, 0.0, [](double, double) { return 30.0f; });
        for (int n = 0; n < 180; ++n) // the last update at the clock of the step that begins at 0.5 h
            advance_hydro_step(bc.m);
        for (int row = 1; row <= 3; ++row)
            EXPECT_NEAR(bc.m.salinity.record.c(bc.cell(1, row)), on ? 15.0f + 10.0f / 360.0f : 30.0f, 1e-4f)
                << "row " << row;
    }
}

// SALINITY_IC_SPATIAL: time step 1 of a dataset over the grid cells, onto the computational cells
// (the ghosts keep SALINITY_IC); a file, a dataset or a value the model cannot use stops the run
// naming the card, the file and what is wrong.
TEST(InitialSalinity, ComesFromADatasetOverTheGrid)
{
    test::TempDir dir;
    test::BasinSpec desc = test::basin(4, 3);
    desc.land = [](int ix, int iy) { return ix == 2 && iy == 2; };
    Model m = test::make_basin(desc);
    GridSpec grid = grid_spec_from(test::make_grid(desc));
    for (int g = 1; g <= 12; ++g)
        grid.salinity.push_back(0.5f * g);
    const std::string file = dir.file("grid.h5");
    write_grid_zarn(file, grid);
    const std::string path = grid_paths(grid).salinity_ic_spatial;
    ASSERT_EQ(path, "Grid/Datasets/Salinity");

    m.settings.calc_salinity = true;
    m.settings.salinity_ic = 35.0f;
    m.settings.salinity_ic_spatial_on = true;
    m.settings.salinity_ic_spatial = {file, path};
    Reporter rep = Reporter::capturing();
    initialize_salinity(m, rep);
    for (int i = 1; i <= m.cells.ncells; ++i)
        EXPECT_EQ(m.salinity.record.c(i), 0.5f * float(m.cells.cell_to_grid(i))) << "cell " << i;
    for (int k = m.cells.ncells + 1; k <= m.cells.ncells_all; ++k)
        EXPECT_EQ(m.salinity.record.c(k), 35.0f) << "ghost " << k;

    GridSpec with_nan = grid;
    with_nan.salinity[6] = std::nanf("");
    write_grid_zarn(dir.file("nan.h5"), with_nan);
    const struct {
        std::string file, path, expected;
    } errors[] = {
        {dir.file("none.h5"), path, "cannot be opened as a Zarn file"},
        {file, "Grid/Datasets/Salt", "there is no dataset \"Grid/Datasets/Salt\""},
        {dir.file("nan.h5"), path, "grid cell 7 holds nan, not a salinity"},
    };
    for (const auto& e : errors) {
        m.settings.salinity_ic_spatial = {e.file, e.path};
        try {
            initialize_salinity(m, rep);
            ADD_FAILURE() << "no error for " << e.expected;
        } catch (const FatalError& error) {
            EXPECT_NE(error.diag_text.find("SALINITY_IC_SPATIAL " + e.file), std::string::npos)
                << error.diag_text;
            EXPECT_NE(error.diag_text.find(e.expected), std::string::npos) << error.diag_text;
        }
    }
}

// Every loop of the salinity writes only its own cell's entries: 1 and 2 threads, and the loops
// read through the neighbour table instead of the fixed offsets, give bit-identical fields.
TEST(SalinityThreads, OneAndTwoThreadsGiveBitIdenticalFields)
{
    const auto run = [](int threads, bool table_only) {
        Model m = test::make_basin(sloshing_basin());
        m.settings.eddy_viscosity_constant = 0.5;
        if (table_only) m.hydro.blocks = build_cell_blocks(m.cells, 512, false);
        switch_salinity_on(
            m, 6.0, [](double x, double y) { return float(25.0 + 5.0 * std::sin(x / 200.0 + y / 300.0)); });
        const int previous = omp_get_max_threads();
        omp_set_num_threads(threads);
        for (int n = 0; n < 200; ++n)
            advance_hydro_step(m);
        omp_set_num_threads(previous);
        return m;
    };
    const Model one = run(1, false);
    // ... and the narrowest instruction set of the cell loops gives the widest's bits.
    for (const auto& [threads, table_only, narrowest] :
         {std::tuple{2, false, false}, std::tuple{1, true, false}, std::tuple{1, false, true}}) {
        std::optional<test::CellLoopLevel> level;
        if (narrowest) level.emplace(test::baseline_cell_loop_level());
        const Model other = run(threads, table_only);
        EXPECT_EQ(one.salinity.record.c.raw(), other.salinity.record.c.raw()) << threads << " " << table_only;
        EXPECT_EQ(one.salinity.record.vol.raw(), other.salinity.record.vol.raw());
        EXPECT_EQ(one.hydro.eta.raw(), other.hydro.eta.raw());
    }
}

} // namespace
} // namespace ktz
