// Every parallel loop writes only its own cell's entries, so the team size cannot change a result:
// the same run on 1 and on 2 threads gives bit-identical fields.
#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "forcing/forcing.hpp"
#include "hydro/cell_loops.hpp"
#include "model/constants.hpp"
#include "model/reporter.hpp"
#include "support/advance_hydro_step.hpp"
#include "support/forcing_inputs.hpp"
#include "support/make_basin.hpp"
#include "support/temp_dir.hpp"

namespace ktz {
namespace {

// A storm over the basin of run_on_threads, its files in `dir` (written by the first run, which
// later runs read again): Oceanweather wind and pressure on a node grid that leaves the east of the
// basin out, and wave records varying from cell to cell.
void add_storm(Model& m, const test::TempDir& dir)
{
    Settings& s = m.settings;
    s.grid_file = dir.file("grid.h5");
    s.rad_stress_on = true;
    s.wave_rstress_dataset = "rstress";
    s.waves_on = true;
    s.wave_height_dataset = "height";
    s.wave_period_dataset = "period";
    s.wave_direction_dataset = "direction";
    s.wave_diss_dataset = "dissipation";
    Reporter rep = Reporter::capturing();
    if (std::filesystem::exists(s.grid_file)) {
        s.oceanweather_wind_file = dir.file("storm.win");
        s.oceanweather_xy_file = dir.file("storm.xy");
        s.pressure_file = dir.file("storm.pre");
        s.wind_field = s.pressure_field = true;
        initialize_stresses(m, rep);
        return;
    }
    const test::NodeLattice nodes =
        test::node_lattice(m, {-50.0, 400.0, 900.0, 1200.0}, {-50.0, 500.0, 1150.0});
    std::vector<OceanweatherSnapshot> wind, pressure;
    for (int k = 0; k < 3; ++k) {
        OceanweatherSnapshot w{2010091000 + k, 0, {{}, {}}};
        std::vector<double> p;
        for (std::size_t n = 0; n < nodes.x.size(); ++n) {
            w.fields[0].push_back(12.0 + 3.0 * k + 0.004 * nodes.y[n]);
            w.fields[1].push_back(-5.0 + 0.002 * nodes.x[n]);
            p.push_back(1000.0 + 0.003 * nodes.x[n] - 2.0 * k);
        }
        wind.push_back(w);
        pressure.push_back({2010091000 + k, 0, {p}});
    }
    test::use_oceanweather(m, dir.path().string(), nodes, wind, pressure);

    std::vector<std::vector<float>> stress, height, period, direction, dissipation;
    for (int k = 0; k < 2; ++k) {
        std::vector<float> f, h, t, d, e;
        for (int g = 1; g <= m.cells.ncells_grid; ++g) {
            f.push_back(static_cast<float>(3e-4 * std::sin(0.3 * g + k)));
            f.push_back(static_cast<float>(2e-4 * std::cos(0.2 * g - k)));
            h.push_back(static_cast<float>(0.8 + 0.3 * std::sin(0.1 * g) + 0.2 * k));
            t.push_back(static_cast<float>(7.0 + k));
            d.push_back(static_cast<float>(200.0 + g + 30.0 * k));
            e.push_back(g % 3 == 0 ? 0.01f : 0.0f);
        }
        stress.push_back(f);
        height.push_back(h);
        period.push_back(t);
        direction.push_back(d);
        dissipation.push_back(e);
    }
    write_wave_dataset(s.grid_file, "rstress", 2, {0.0, 600.0}, stress);
    write_wave_dataset(s.grid_file, "height", 1, {0.0, 600.0}, height);
    write_wave_dataset(s.grid_file, "period", 1, {0.0, 600.0}, period);
    write_wave_dataset(s.grid_file, "direction", 1, {0.0, 600.0}, direction);
    write_wave_dataset(s.grid_file, "dissipation", 1, {0.0, 600.0}, dissipation);
    initialize_stresses(m, rep);
}

// A sloshing basin with an island, a shoal that wets and dries, coastal corners, Coriolis,
// friction, advection and mixing; `shear_viscosity` switches to the constant viscosity with its
// bottom and horizontal-shear parts; `table_only` makes every cell loop read the neighbour table
// instead of the fixed offsets of the regular interior; with `storm_dir` wind, pressure and waves
// (add_storm) drive it.
Model run_on_threads(int threads, bool shear_viscosity, bool table_only = false,
                     const test::TempDir* storm_dir = nullptr)
{
    test::BasinSpec desc;
    desc.nx = 14;
    desc.ny = 11;
    desc.depth = [](double x, double y) {
        if (x > 1100.0 && y > 700.0) return 0.2;
        return 5.0 + 1.5 * std::sin(x / 170.0) * std::cos(y / 110.0);
    };
    desc.land = [](int ix, int iy) {
        return (ix == 7 && iy == 6) || (iy == 11 && ix <= 4) || (ix == 1 && iy <= 3);
    };
    desc.level = [](double x, double) { return 0.4 * std::cos(pi * x / 1400.0); };
    desc.latitude = 50.0;
    desc.hydro_timestep = 2.0;
    Model m = test::make_basin(desc);
    if (shear_viscosity) {
        m.settings.eddy_viscosity_constant = 0.01;
        m.settings.eddy_viscosity_bottom = 0.2;
        m.settings.eddy_viscosity_horizontal = 0.4;
    }

    if (table_only) m.hydro.blocks = build_cell_blocks(m.cells, 512, false);
    if (storm_dir != nullptr) add_storm(m, *storm_dir);

    const int previous = omp_get_max_threads();
    omp_set_num_threads(threads);
    for (int n = 0; n < 200; ++n)
        test::advance_hydro_step(m);
    omp_set_num_threads(previous);
    return m;
}

TEST(ThreadCount, OneAndTwoThreadsGiveBitIdenticalFields)
{
    for (bool shear_viscosity : {false, true}) {
        const Model one = run_on_threads(1, shear_viscosity);
        const Model two = run_on_threads(2, shear_viscosity);
        EXPECT_EQ(one.hydro.eta.raw(), two.hydro.eta.raw());
        EXPECT_EQ(one.hydro.qx.raw(), two.hydro.qx.raw());
        EXPECT_EQ(one.hydro.qy.raw(), two.hydro.qy.raw());
        EXPECT_EQ(one.hydro.u.raw(), two.hydro.u.raw());
        EXPECT_EQ(one.hydro.v.raw(), two.hydro.v.raw());
        EXPECT_EQ(one.hydro.visc.raw(), two.hydro.visc.raw());
        EXPECT_EQ(one.hydro.cfx.raw(), two.hydro.cfx.raw());
        EXPECT_EQ(one.hydro.advy.raw(), two.hydro.advy.raw());
        EXPECT_EQ(one.hydro.wet.raw(), two.hydro.wet.raw());
        // The run really moved water and dried or wetted something.
        double largest_flow = 0.0;
        for (int i = 1; i <= one.cells.ncells; ++i)
            largest_flow = std::max(largest_flow, std::fabs(double(one.hydro.qx(i))));
        EXPECT_GT(largest_flow, 0.05);
    }
}

TEST(ThreadCount, UnderWindPressureAndWavesOneAndTwoThreadsGiveBitIdenticalFields)
{
    const test::TempDir dir;
    const Model one = run_on_threads(1, false, false, &dir);
    const Model two = run_on_threads(2, false, false, &dir);
    const Model table = run_on_threads(2, false, true, &dir);
    for (const Model* m : {&two, &table}) {
        EXPECT_EQ(one.hydro.eta.raw(), m->hydro.eta.raw());
        EXPECT_EQ(one.hydro.qx.raw(), m->hydro.qx.raw());
        EXPECT_EQ(one.hydro.qy.raw(), m->hydro.qy.raw());
        EXPECT_EQ(one.hydro.visc.raw(), m->hydro.visc.raw());
        EXPECT_EQ(one.forcing.tauwx.raw(), m->forcing.tauwx.raw());
        EXPECT_EQ(one.forcing.patm.raw(), m->forcing.patm.raw());
        EXPECT_EQ(one.forcing.wavefx.raw(), m->forcing.wavefx.raw());
        EXPECT_EQ(one.forcing.wavefy.raw(), m->forcing.wavefy.raw());
        EXPECT_EQ(one.forcing.wave_orbital_velocity.raw(), m->forcing.wave_orbital_velocity.raw());
        EXPECT_EQ(one.forcing.wave_direction.raw(), m->forcing.wave_direction.raw());
        EXPECT_EQ(one.forcing.uw2.raw(), m->forcing.uw2.raw());
    }
    // The storm acted: a wind stress, a pressure slope and waves on the cells.
    EXPECT_GT(one.forcing.tauwx(1), 1e-4f);
    const auto [low, high] =
        std::minmax_element(one.forcing.patm.raw().begin() + 1, one.forcing.patm.raw().end());
    EXPECT_GT(*high - *low, 0.01f);
    EXPECT_GT(one.forcing.uw2(1), 0.0f);
}

// The regular interior is read through fixed offsets several cells at a time; the same cells read
// through the neighbour table one at a time give the same bits.
TEST(ThreadCount, OffsetAndTableReadsOfTheNeighboursGiveBitIdenticalFields)
{
    for (bool shear_viscosity : {false, true}) {
        const Model offsets = run_on_threads(2, shear_viscosity);
        const Model table = run_on_threads(2, shear_viscosity, true);
        EXPECT_EQ(offsets.hydro.eta.raw(), table.hydro.eta.raw());
        EXPECT_EQ(offsets.hydro.qx.raw(), table.hydro.qx.raw());
        EXPECT_EQ(offsets.hydro.qy.raw(), table.hydro.qy.raw());
        EXPECT_EQ(offsets.hydro.visc.raw(), table.hydro.visc.raw());
        EXPECT_EQ(offsets.hydro.cfx.raw(), table.hydro.cfx.raw());
        EXPECT_EQ(offsets.hydro.cfy.raw(), table.hydro.cfy.raw());
        EXPECT_EQ(offsets.hydro.fxy.raw(), table.hydro.fxy.raw());
        EXPECT_EQ(offsets.hydro.advx.raw(), table.hydro.advx.raw());
        EXPECT_EQ(offsets.hydro.wet.raw(), table.hydro.wet.raw());
    }
}

// The cell loops are built for several instruction-set levels and the program runs the widest the
// machine has; every level the machine runs must give the baseline's bits, with and without the
// storm's forcing.
TEST(InstructionSets, EveryLevelTheMachineRunsGivesBitIdenticalFields)
{
    const std::string chosen = cell_loop_level();
    const std::vector<std::string> levels = runnable_cell_loop_levels();
    ASSERT_FALSE(levels.empty());
    if (std::getenv("KTZ_CELL_LOOPS") == nullptr) {
        EXPECT_EQ(chosen, levels.back()); // the widest
    }
    EXPECT_FALSE(use_cell_loop_level("x86-64-v9"));
    EXPECT_EQ(cell_loop_level(), chosen);

    const test::TempDir dir;
    ASSERT_TRUE(use_cell_loop_level(levels.front()));
    const Model plain = run_on_threads(2, true);
    const Model storm = run_on_threads(2, false, false, &dir);
    for (const std::string& level : levels) {
        SCOPED_TRACE(level);
        ASSERT_TRUE(use_cell_loop_level(level));
        EXPECT_EQ(cell_loop_level(), level);
        const Model p = run_on_threads(2, true);
        const Model w = run_on_threads(2, false, false, &dir);
        for (const auto& [reference, m] : {std::pair{&plain, &p}, std::pair{&storm, &w}}) {
            EXPECT_EQ(reference->hydro.eta.raw(), m->hydro.eta.raw());
            EXPECT_EQ(reference->hydro.qx.raw(), m->hydro.qx.raw());
            EXPECT_EQ(reference->hydro.qy.raw(), m->hydro.qy.raw());
            EXPECT_EQ(reference->hydro.u.raw(), m->hydro.u.raw());
            EXPECT_EQ(reference->hydro.visc.raw(), m->hydro.visc.raw());
            EXPECT_EQ(reference->hydro.cfx.raw(), m->hydro.cfx.raw());
            EXPECT_EQ(reference->hydro.advy.raw(), m->hydro.advy.raw());
            EXPECT_EQ(reference->hydro.wet.raw(), m->hydro.wet.raw());
            EXPECT_EQ(reference->forcing.uw2.raw(), m->forcing.uw2.raw());
        }
    }
    ASSERT_TRUE(use_cell_loop_level(chosen));
}

} // namespace
} // namespace ktz
