// The advection-diffusion transport in the model's own time step: the rates of a cell, settling in
// still water at the deposition cap, suspended plus bed sediment conserved in a closed basin,
// sediment leaving through a discharge on every side as the balance says, rain diluting the
// suspension, the hard bottom, and the team size changing no bit.
#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "boundary/boundary_file_writer.hpp"
#include "hydro/cell_blocks.hpp"
#include "hydro/hydro.hpp"
#include "model/constants.hpp"
#include "sediment/sediment.hpp"
#include "support/advance_hydro_step.hpp"
#include "support/boundary_case.hpp"
#include "support/cell_loop_level.hpp"
#include "support/sediment_basin.hpp"
#include "support/temp_dir.hpp"

namespace ktz {
namespace {

void advection_diffusion_cards(Settings& s)
{
    s.sed_trans_formulation = FORMULATION_AD;
    s.concentration_profile = 3;
    s.bed_load_scale_factor = 1.0;
    s.susp_load_scale_factor = 1.0;
    s.water_temperature = 15.0;
    s.morph_update_interval = 1.0e9; // the bed stays where it is unless a test moves it
}

Model ad_basin(const test::BasinSpec& desc, const std::function<void(Settings&)>& more = {})
{
    return test::sediment_basin(desc, [&](Settings& s) {
        advection_diffusion_cards(s);
        if (more) more(s);
    });
}

const ScalarRecord& suspension(const Model& m)
{
    return m.transport.suspended.record;
}

// Sediment in the water, sum c vol (m3 of solids).
double suspended_volume(const Model& m)
{
    double v = 0.0;
    for (int i = 1; i <= m.cells.ncells; ++i)
        v += double(suspension(m).c(i)) * suspension(m).vol(i);
    return v;
}

// Sediment the bed gained since the start: dh not yet applied, and the depth change already applied
// (depth = depth - dh A pf).
double bed_gain(const Model& m, const CellArray<double>& initial_depth)
{
    const double scale = m.settings.morph_accel_factor * m.settings.sediment_porosity;
    double v = 0.0;
    for (int i = 1; i <= m.cells.ncells; ++i) {
        const double area = m.cells.dx(i) * m.cells.dy(i);
        v += (m.transport.dh(i) + (initial_depth(i) - m.cells.depth(i)) / scale) * area;
    }
    return v;
}

// The rates of one wet cell under a current and waves, from the Lund-RONA point of the cell.
TEST(AdvectionDiffusion, RatesOfACellFromItsLundRonaPoint)
{
    for (const bool waves : {false, true}) {
        SCOPED_TRACE(waves ? "with waves" : "without waves");
        test::BasinSpec desc;
        desc.nx = 3;
        desc.ny = 3;
        desc.depth = [](double, double) { return 2.0; };
        Model m = ad_basin(desc, [](Settings& s) {
            s.bed_load_scale_factor = 2.0;
            s.sed_diffmax = 0.3;
        });
        m.hydro.qx.fill(1.2f);
        m.hydro.qy.fill(-0.8f);
        m.hydro.visc.fill(0.5f);
        Forcing& f = m.forcing;
        const int n = m.cells.ncells_all;
        f.wave_data = waves;
        f.wave_height.fill(0.8f);
        f.wave_period.resize(n, 7.0f);
        f.wave_direction.resize(n, 10.0f);
        f.wave_dissipation.resize(n, 20.0f);
        m.transport.suspended.record.c.fill(2.0e-4f);
        m.transport.sed_elapsed = 10.0f;
        st_adeq(m);

        const int i = 5;
        const LundRonaResult r = lund_rona_at_cell(m, i, waves ? f.wave_height.data() : nullptr);
        const double uc = m.hydro.uc(i), vc = m.hydro.vc(i);
        const double speed = std::hypot(uc, vc);
        EXPECT_NEAR(m.transport.qsx(i), 2.0 * r.qb * uc / speed, 1e-15);
        EXPECT_NEAR(m.transport.qsy(i), 2.0 * r.qb * vc / speed, 1e-15);
        EXPECT_FLOAT_EQ(m.transport.suspended.erosion(i), static_cast<float>(r.cr * r.grain.ws));
        ASSERT_LT(r.grain.ws * 10.0, r.zp) << "no cap here";
        EXPECT_FLOAT_EQ(m.transport.suspended.deposition(i),
                        static_cast<float>(2.0e-4 * r.grain.ws * 2.0 / r.zp));
        // The diffusivity: the eddy viscosity over 0.7, with waves at most SED_DIFFMAX; ghost cells
        // take their donors'.
        EXPECT_FLOAT_EQ(suspension(m).kd(i), waves ? 0.3f : 0.5f / 0.7f);
        for (int k = m.cells.ncells + 1; k <= m.cells.ncells_all; ++k)
            ASSERT_EQ(suspension(m).kd(k), suspension(m).kd(m.cells.donor_of(k)));
        // Suspended sediment at equilibrium: erosion and deposition balance at cR zp / h.
        m.transport.suspended.record.c.fill(static_cast<float>(r.cr * r.zp / 2.0));
        st_adeq(m);
        EXPECT_NEAR(m.transport.suspended.deposition(i), m.transport.suspended.erosion(i),
                    1e-6 * m.transport.suspended.erosion(i));
    }
}

// Water at rest keeps no sediment up: without shear there is no mixing, and settling would take all
// of it within the interval, so deposition takes 0.99 of it, which the bed gains. Clean water at rest
// moves nothing at all.
TEST(AdvectionDiffusion, StillWaterSettlesAtTheDepositionCap)
{
    for (const float c0 : {1.0e-3f, 0.0f}) {
        SCOPED_TRACE(c0);
        test::BasinSpec desc = test::basin(4, 3);
        desc.hydro_timestep = 10.0;
        Model m = ad_basin(desc, [](Settings& s) { s.sed_tran_calc_interval = 20.0; });
        m.transport.suspended.record.c.fill(c0);
        for (int k = m.cells.ncells + 1; k <= m.cells.ncells_all; ++k)
            m.transport.suspended.record.c(k) = 0.0f;
        const CellArray<double> depth0 = m.cells.depth;
        test::advance_hydro_step(m);
        EXPECT_EQ(suspension(m).c(5), c0) << "no transport before the interval";
        test::advance_hydro_step(m);
        for (int i = 1; i <= m.cells.ncells; ++i) {
            ASSERT_NEAR(suspension(m).c(i), 0.01f * c0, 1e-6f * c0) << "cell " << i;
            ASSERT_NEAR(m.transport.dh(i), 0.99 * c0 * 5.0, 1e-6 * c0) << "cell " << i;
            ASSERT_EQ(m.transport.qsx(i), 0.0);
            ASSERT_EQ(m.cells.depth(i), depth0(i));
        }
        EXPECT_NEAR(suspended_volume(m) + bed_gain(m, depth0), c0 * 12 * 100.0 * 100.0 * 5.0,
                    1e-6 * c0 * 6e4);
    }
}

// A basin sloshing over a wavy bed with a pit (avalanching works) and a shoal that wets and dries,
// over a fine sand the currents pick up: sediment goes into suspension, is carried, mixed and
// settles elsewhere, and none is made or lost: what leaves the water the bed gains.
test::BasinSpec sloshing_basin()
{
    test::BasinSpec desc;
    desc.nx = 14;
    desc.ny = 11;
    desc.depth = [](double x, double y) {
        if (x > 1100.0 && y > 700.0) return 0.2;
        if (std::fabs(x - 450.0) < 50.0 && std::fabs(y - 350.0) < 50.0) return 40.0;
        return 3.0 + 1.0 * std::sin(x / 170.0) * std::cos(y / 110.0);
    };
    desc.land = [](int ix, int iy) { return (ix == 7 && iy == 6) || (iy == 11 && ix <= 4); };
    desc.level = [](double x, double) { return 0.5 * std::cos(pi * x / 1400.0); };
    desc.hydro_timestep = 2.0;
    return desc;
}

void fine_sand(Settings& s)
{
    s.sediment_grain_size = 0.1e-3;
    s.bed_load_scale_factor = 5.0;
    s.susp_load_scale_factor = 5.0;
    s.sed_tran_calc_interval = 6.0;
    s.slope_coefficient = 1.0;
}

TEST(AdvectionDiffusion, AClosedBasinKeepsItsSediment)
{
    Model m = ad_basin(sloshing_basin(), fine_sand);
    for (int i = 1; i <= m.cells.ncells; ++i)
        m.cells.d50(i) = 0.1e-3;
    const CellArray<double> depth0 = m.cells.depth;
    double largest_c = 0.0, exchanged = 0.0;
    for (int n = 0; n < 300; ++n) {
        test::advance_hydro_step(m);
        for (int i = 1; i <= m.cells.ncells; ++i) {
            largest_c = std::max(largest_c, double(suspension(m).c(i)));
            exchanged += std::fabs(m.transport.suspended.erosion(i)) * m.cells.dx(i) * m.cells.dy(i);
        }
    }
    ASSERT_GT(largest_c, 1.0e-5) << "the currents put sand into suspension";
    const double total = suspended_volume(m) + bed_gain(m, depth0);
    EXPECT_NEAR(total, 0.0, 1e-5 * suspended_volume(m)) << "suspended " << suspended_volume(m);
    double bed_load_moved = 0.0;
    for (int i = 1; i <= m.cells.ncells; ++i)
        bed_load_moved += std::fabs(m.transport.qsx(i));
    EXPECT_GT(bed_load_moved, 0.0);
    for (int i = 1; i <= m.cells.ncells; ++i)
        ASSERT_GE(suspension(m).c(i), 0.0f) << "cell " << i;
}

// A discharge takes water out of a basin through one side, and with it the suspension: the
// sediment of the model (in the water and gained by the bed) falls by exactly what the fluxes of
// the string's faces carried out, on every side alike: the square basin drains the same sediment
// through each of its sides.
TEST(AdvectionDiffusion, SedimentLeavesThroughADischargeOnEverySide)
{
    double first_side = 0.0;
    for (const char* side : {"north", "east", "south", "west"}) {
        SCOPED_TRACE(side);
        test::BasinSpec desc = test::basin(5, 5);
        desc.hydro_timestep = 5.0;
        test::BoundaryCase bc(desc, 1.0);
        const std::string s = side;
        const std::vector<int> ids = s == "north"   ? bc.row_ids(5, 1, 5)
                                     : s == "south" ? bc.row_ids(1, 1, 5)
                                     : s == "east"  ? bc.column_ids(5, 1, 5)
                                                    : bc.column_ids(1, 1, 5);
        const double out = s == "north" || s == "east" ? 1.0 : -1.0; // positive flows point north, east
        const double q = out * 150.0;                                // m3/s through each face
        write_discharge_string(bc.file("bc.h5"), "Drain", ids, {0.0, 2.0}, {q, q});
        bc.m.settings.qdriver_cellstrings = {{"bc.h5", "Drain"}};
        bc.initialize();
        Model& m = bc.m;
        test::set_up_sediment(m, [](Settings& t) {
            advection_diffusion_cards(t);
            t.sediment_grain_size = 0.01e-3; // a silt that settles slowly
        });
        for (int i = 1; i <= m.cells.ncells; ++i)
            m.cells.d50(i) = 0.01e-3;
        m.transport.suspended.record.c.fill(1.0e-3f);
        for (int k = m.cells.ncells + 1; k <= m.cells.ncells_all; ++k)
            m.transport.suspended.record.c(k) = 0.0f;
        const CellArray<double> depth0 = m.cells.depth;
        const double start = suspended_volume(m);

        const Cells& c = m.cells;
        double carried_out = 0.0;
        for (int n = 0; n < 60; ++n) {
            test::advance_hydro_step(m);
            const ScalarRecord& r = suspension(m);
            // Every face between a cell and a ghost: east and north ghosts' own faces, the west and
            // south faces of cells next to a ghost. Walls carry nothing.
            for (int k = c.ncells + 1; k <= c.ncells_all; ++k) {
                if (c.ncw(k) >= 1) carried_out += r.flux_x(k) * 5.0;
                if (c.ncs(k) >= 1) carried_out += r.flux_y(k) * 5.0;
            }
            for (int i = 1; i <= c.ncells; ++i) {
                if (c.ncw(i) > c.ncells) carried_out -= r.flux_x(i) * 5.0;
                if (c.ncs(i) > c.ncells) carried_out -= r.flux_y(i) * 5.0;
            }
        }
        EXPECT_GT(carried_out, 0.05 * start) << "the drain took suspended sediment with it";
        EXPECT_NEAR(suspended_volume(m) + bed_gain(m, depth0), start - carried_out, 1e-5 * start);
        if (first_side == 0.0) first_side = carried_out;
        EXPECT_NEAR(carried_out, first_side, 1e-5 * first_side);
    }
}

// Rain over a closed basin spreads the suspension of every cell over its new volume.
TEST(AdvectionDiffusion, RainDilutesTheSuspension)
{
    test::TempDir dir;
    test::BasinSpec desc = test::basin(4, 3);
    desc.hydro_timestep = 600.0;
    // No transport interval within the run: the rain alone acts on the suspension.
    Model m = ad_basin(desc, [](Settings& s) { s.sed_tran_calc_interval = 36000.0; });
    m.transport.suspended.record.c.fill(4.0e-4f);
    dir.write("rain.txt", "0.010 0.002\n0.0 0.004\n0.020 0.0\n0.5 0.5\n");
    m.settings.rainfall_on = true;
    m.settings.rf_filename = dir.file("rain.txt");
    initialize_rain_evap(m);
    const double volume0 = test::water_volume(m);
    for (int n = 0; n < 19; ++n) // records at the steps that start at 1, 2 and 3 hours
        test::advance_hydro_step(m);
    const double volume = test::water_volume(m);
    ASSERT_NEAR(volume - volume0, 0.024 * 12 * 100.0 * 100.0, 1e-9 * volume0);
    for (int i = 1; i <= m.cells.ncells; ++i) {
        EXPECT_NEAR(suspension(m).c(i), 4.0e-4 * volume0 / volume, 1e-10) << "cell " << i;
        EXPECT_NEAR(suspension(m).vol(i), volume / 12, 1e-9 * volume);
    }
}

// A cell whose bed has reached its hard bottom gives nothing: no bed load, no erosion; it still
// takes what settles.
TEST(AdvectionDiffusion, AHardBottomStopsErosionNotDeposition)
{
    test::BasinSpec desc;
    desc.nx = 3;
    desc.ny = 3;
    desc.depth = [](double, double) { return 2.0; };
    Model m = ad_basin(desc);
    m.hydro.qx.fill(2.0f);
    m.transport.suspended.record.c.fill(1.0e-3f);
    m.transport.sed_elapsed = 10.0f;
    m.transport.hardbottom_cells = {5, 6};
    m.transport.hardbottom_depth = {2.0, 2.5}; // the beds at 2 m: cell 5 on it, cell 6 above it
    m.transport.hardbottom_active = true;
    m.transport.dh(5) = -0.001; // eroded past it already in this morphology interval
    m.transport.dh(6) = -0.01;
    st_adeq(m);
    ASSERT_GT(m.transport.suspended.erosion(5), 0.0f);
    ASSERT_GT(m.transport.qsx(5), 0.0);
    st_hardbottom_ad(m);
    EXPECT_EQ(m.transport.qsx(5), 0.0);
    EXPECT_EQ(m.transport.suspended.erosion(5), 0.0f);
    EXPECT_GT(m.transport.suspended.deposition(5), 0.0f);
    EXPECT_EQ(m.transport.hardbottom_locked(5), 1);
    EXPECT_GT(m.transport.qsx(6), 0.0) << "cell 6 has 0.5 m of sand left";
    EXPECT_GT(m.transport.suspended.erosion(6), 0.0f);
    EXPECT_EQ(m.transport.hardbottom_locked(6), 0);
}

// Both formulations write only their own cells' entries in every loop: 1 and 2 threads, and the
// loops read through the neighbour table, give the same bits.
TEST(SuspendedAndLundRonaThreads, OneAndTwoThreadsGiveBitIdenticalBeds)
{
    for (const int formulation : {FORMULATION_AD, FORMULATION_LUND_RONA}) {
        SCOPED_TRACE(formulation);
        const auto run = [&](int threads, bool table_only) {
            Model m = ad_basin(sloshing_basin(), [&](Settings& s) {
                fine_sand(s);
                s.sed_trans_formulation = formulation;
                s.morph_update_interval = 12.0;
            });
            if (table_only) m.hydro.blocks = build_cell_blocks(m.cells, 512, false);
            const int previous = omp_get_max_threads();
            omp_set_num_threads(threads);
            for (int n = 0; n < 120; ++n)
                test::advance_hydro_step(m);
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
            EXPECT_EQ(one.cells.depth.raw(), other.cells.depth.raw()) << threads << " " << table_only;
            EXPECT_EQ(one.transport.qsx.raw(), other.transport.qsx.raw());
            EXPECT_EQ(one.transport.dh.raw(), other.transport.dh.raw());
            EXPECT_EQ(suspension(one).c.raw(), suspension(other).c.raw());
            EXPECT_EQ(one.hydro.eta.raw(), other.hydro.eta.raw());
        }
        double moved = 0.0;
        for (int i = 1; i <= one.cells.ncells; ++i)
            moved += std::fabs(one.transport.qsx(i));
        EXPECT_GT(moved, 0.0);
    }
}

} // namespace
} // namespace ktz
