// Waves: the wavelength, orbital velocity and shallow-face taper, the record streams of the grid
// file (timing, held ends, a single record, the ramp), the wave parameters (direction through its
// unit vector, breaking from the nearer record) and the faults of the datasets.
#include <gtest/gtest.h>

#include <cmath>

#include "forcing/forcing.hpp"
#include "forcing/forcing_file_writer.hpp"
#include "forcing/forcing_kernels.hpp"
#include "hydro/hydro.hpp"
#include "model/fatal_error.hpp"
#include "model/reporter.hpp"
#include "output/outputs.hpp"
#include "support/make_basin.hpp"
#include "support/temp_dir.hpp"

#include "output/output_basin.hpp"

namespace ktz {
namespace {

// The wavelength of the linear dispersion relation w^2 = g k tanh(k h), by Newton's method.
double dispersion_wavelength(double period, double depth)
{
    const double omega = 2.0 * pi / period;
    double k = omega * omega / gravity;
    for (int n = 0; n < 100; ++n) {
        const double f = gravity * k * std::tanh(k * depth) - omega * omega;
        const double df =
            gravity * std::tanh(k * depth) + gravity * k * depth / std::pow(std::cosh(k * depth), 2);
        k -= f / df;
    }
    return 2.0 * pi / k;
}

TEST(WaveKinematics, HuntsWavelengthOrbitalVelocityAndNoWavesWhereThereAreNone)
{
    for (const auto& [period, depth] :
         {std::pair{8.0, 1.0}, {8.0, 10.0}, {12.0, 5.0}, {5.0, 50.0}, {2.0, 0.1}}) {
        const double expected = dispersion_wavelength(period, depth);
        EXPECT_NEAR(hunt_wavelength(float(period), float(depth)), expected, 2e-3 * expected)
            << period << " " << depth;
    }
    const WaveKinematics k = wave_kinematics(1.2f, 8.0f, 5.0);
    EXPECT_FLOAT_EQ(k.wavelength, hunt_wavelength(8.0f, 5.0f));
    EXPECT_NEAR(k.orbital_velocity, 1.2 * pi / (8.0 * std::sinh(2.0 * pi * 5.0 / k.wavelength)), 1e-6);
    // Deep water: k h capped at 100, the orbital velocity vanishes without overflow.
    EXPECT_LT(wave_kinematics(1.0f, 1.0f, 5000.0).orbital_velocity, 1e-30f);

    struct None {
        float height, period;
        double depth;
    };
    for (const None& n : {None{0.0f, 8.0f, 5.0}, None{1.0f, 0.0f, 5.0}, None{1.0f, 8.0f, 0.0},
                          None{1.0f, 8.0f, -0.3}, None{1.0e-10f, 0.0f, 5.0}}) {
        const WaveKinematics w = wave_kinematics(n.height, n.period, n.depth);
        EXPECT_EQ(w.wavelength, 1.0f);
        EXPECT_EQ(w.orbital_velocity, 0.0f);
    }
}

TEST(WaveDirection, TheCellLoopsArcTangentAgreesWithTheLibraryInEveryOctant)
{
    for (int k = -180; k <= 180; k += 7) {
        for (double r : {1e-3, 0.7, 250.0}) {
            const double a = k * pi / 180.0 + 0.013;
            const double x = r * std::cos(a), y = r * std::sin(a);
            EXPECT_NEAR(atan2_of(y, x), std::atan2(y, x), 1e-10) << k << " " << r;
        }
    }
    for (const auto& [y, x] :
         {std::pair{0.0, 1.0}, {1.0, 0.0}, {0.0, -1.0}, {-1.0, 0.0}, {1.0, 1.0}, {-2.0, -2.0}})
        EXPECT_NEAR(atan2_of(y, x), std::atan2(y, x), 1e-10) << y << " " << x;
    EXPECT_EQ(atan2_of(0.0, 0.0), 0.0);
}

TEST(WaveForceTaper, FadesBelowThirtyFiveCentimetresAndVanishesWithoutDepth)
{
    struct Case {
        float depth, factor;
    };
    for (const Case& k :
         {Case{0.2f, 0.2f / 0.35f}, Case{0.35f, 1.0f}, Case{3.0f, 1.0f}, Case{0.0f, 0.0f}, Case{-0.1f, 0.0f}})
        EXPECT_FLOAT_EQ(wave_force_taper(2.0f, k.depth), 2.0f * k.factor) << k.depth;
}

// A 6 x 4 basin 5 m deep whose two east columns are 0.2 m deep, its wave datasets in `grid`.
struct WaveCase {
    test::TempDir dir;
    Model m;
    Reporter rep = Reporter::capturing();
    std::string grid;

    explicit WaveCase(Model model) : m(std::move(model)), grid(dir.file("grid.h5"))
    {
        m.settings.grid_file = grid;
    }
    static Model basin()
    {
        test::BasinSpec desc;
        desc.nx = 6;
        desc.ny = 4;
        desc.depth = [](double x, double) { return x > 400.0 ? 0.2 : 5.0; };
        return test::make_basin(desc);
    }
    // A record of one value (or x, y pair) for every grid cell.
    std::vector<float> uniform(float a, float b = 0.0f, int components = 1) const
    {
        std::vector<float> r;
        for (int g = 0; g < m.cells.ncells_grid; ++g) {
            r.push_back(a);
            if (components == 2) r.push_back(b);
        }
        return r;
    }
    void at(double hours, float ramp = 1.0f)
    {
        m.clock.timehrs = hours;
        m.clock.ramp = ramp;
        update_rad_str(m, rep);
        update_waves(m);
    }
};

TEST(RadiationStress, RecordsBlendInTimeHoldTheLastRecordAndCarryTheRamp)
{
    WaveCase w(WaveCase::basin());
    write_wave_dataset(w.grid, "Datasets/Waves/rstress", 2, {0.0, 3600.0, 7200.0},
                       {w.uniform(1e-3f, 5e-4f, 2), w.uniform(2e-3f, 1e-3f, 2), w.uniform(4e-3f, 2e-3f, 2)});
    w.m.settings.rad_stress_on = true;
    w.m.settings.wave_rstress_dataset = "Datasets/Waves/rstress";
    initialize_stresses(w.m, w.rep);
    EXPECT_NE(w.rep.console_text().find("  Found starting RAD STRESS information at hour 0.00\n\n"),
              std::string::npos);
    EXPECT_TRUE(w.m.bc.add_wave_setup);

    const Cells& c = w.m.cells;
    struct Case {
        double hours;
        float ramp;
        double fx;
    };
    const Case cases[] = {
        {0.5, 1.0f, 1.5e-3},
        {1.0, 1.0f, 2e-3},   // a time equal to a record's: that record, in full
        {1.5, 0.5f, 1.5e-3}, // 3e-3 at half ramp
        {9.0, 1.0f, 4e-3},   // past the last record: it holds
    };
    for (const Case& k : cases) {
        w.at(k.hours, k.ramp);
        for (int i = 1; i <= c.ncells; ++i) {
            const double x = test::local_x(w.m, i);
            // The faces between the two shallow columns are 0.2 m deep: 0.2 / 0.35 of the force.
            const double taper = x > 500.0 ? 0.2 / 0.35 : 1.0;
            ASSERT_NEAR(w.m.forcing.wavefx(i), k.fx * taper, 1e-6 * k.fx) << k.hours << " cell " << i;
            // South faces along the shallow columns are shallow too; the first row's face to its
            // ghost takes the cell's own depth.
            ASSERT_NEAR(w.m.forcing.wavefy(i), 0.5 * k.fx * (x > 400.0 ? 0.2 / 0.35 : 1.0), 1e-6 * k.fx)
                << k.hours << " cell " << i;
        }
    }
}

TEST(RadiationStress, ASingleRecordIsConstant)
{
    WaveCase w(WaveCase::basin());
    write_wave_dataset(w.grid, "rstress", 2, {1800.0}, {w.uniform(3e-3f, 0.0f, 2)});
    w.m.settings.rad_stress_on = true;
    w.m.settings.wave_rstress_dataset = "rstress";
    initialize_stresses(w.m, w.rep);
    for (double hours : {0.0, 0.5, 7.0}) {
        w.at(hours);
        EXPECT_FLOAT_EQ(w.m.forcing.wavefx(1), 3e-3f) << hours;
    }
}

TEST(WaveParameters, BlendThroughTheRecordsDirectionAsAVectorBreakingFromTheNearerRecord)
{
    WaveCase w(WaveCase::basin());
    write_wave_dataset(w.grid, "Waves/Hs", 1, {0.0, 3600.0}, {w.uniform(1.0f), w.uniform(2.0f)});
    write_wave_dataset(w.grid, "Waves/Tp", 1, {0.0, 3600.0}, {w.uniform(8.0f), w.uniform(10.0f)});
    write_wave_dataset(w.grid, "Waves/Dir", 1, {0.0, 3600.0}, {w.uniform(350.0f), w.uniform(10.0f)});
    write_wave_dataset(w.grid, "Waves/Diss", 1, {0.0, 3600.0}, {w.uniform(0.0f), w.uniform(0.01f)});
    Settings& s = w.m.settings;
    s.waves_on = true;
    s.wave_height_dataset = "Waves/Hs";
    s.wave_period_dataset = "Waves/Tp";
    s.wave_direction_dataset = "Waves/Dir";
    s.wave_diss_dataset = "Waves/Diss";
    initialize_stresses(w.m, w.rep);
    ASSERT_TRUE(w.m.forcing.wave_data);
    EXPECT_NE(w.rep.console_text().find("  Found starting WAVE information at hour 0.00\n"),
              std::string::npos);

    const Cells& c = w.m.cells;
    const Forcing& f = w.m.forcing;
    const int deep = 1;
    // Halfway at half ramp: height and dissipation carry the ramp, period and direction do not;
    // 350 and 10 degrees meet at 0; at a weight of one half the breaking is the first record's.
    w.at(0.5, 0.5f);
    EXPECT_FLOAT_EQ(f.wave_height(deep), 0.75f);
    EXPECT_FLOAT_EQ(f.wave_period(deep), 9.0f);
    EXPECT_NEAR(std::remainder(f.wave_direction(deep), 360.0), 0.0, 1e-3);
    EXPECT_NEAR(f.wave_dissipation(deep), 0.005 * 1025.0 * 0.5, 1e-6);
    EXPECT_EQ(f.wave_breaking(deep), 0);
    EXPECT_FLOAT_EQ(f.wavelength(deep), hunt_wavelength(9.0f, 5.0f));
    EXPECT_NEAR(f.wave_orbital_velocity(deep),
                0.75 * pi / (9.0 * std::sinh(2.0 * pi * 5.0 / f.wavelength(deep))), 1e-6);
    w.at(0.75);
    EXPECT_EQ(f.wave_breaking(deep), 1);
    // The grid's turn is added to the direction: 10 degrees on a grid turned by 20 is 30.
    for (int ghost = c.ncells + 1; ghost <= c.ncells_all; ++ghost) {
        const int d = c.donor_of(ghost);
        ASSERT_EQ(f.wavelength(ghost), f.wavelength(d));
        ASSERT_EQ(f.wave_orbital_velocity(ghost), f.wave_orbital_velocity(d));
        ASSERT_EQ(f.wave_direction(ghost), f.wave_direction(d));
        ASSERT_EQ(f.wave_height(ghost), 0.0f) << "the height is not copied";
    }
    // The friction update turns the orbital velocity into its term 0.5 fw Uw^2.
    update_fric_and_diff(w.m);
    EXPECT_NEAR(f.uw2(deep), 0.5 * 0.5 * std::pow(f.wave_orbital_velocity(deep), 2), 1e-7);
}

TEST(WaveParameters, DirectionsTurnWithTheGrid)
{
    test::BasinSpec desc;
    desc.nx = 3;
    desc.ny = 3;
    desc.grid_angle = 20.0;
    WaveCase w(test::make_basin(desc));
    for (const char* path : {"Hs", "Tp", "Dir", "Diss"})
        write_wave_dataset(w.grid, path, 1, {0.0}, {w.uniform(std::string(path) == "Dir" ? 10.0f : 1.0f)});
    Settings& s = w.m.settings;
    s.waves_on = true;
    s.wave_height_dataset = "Hs";
    s.wave_period_dataset = "Tp";
    s.wave_direction_dataset = "Dir";
    s.wave_diss_dataset = "Diss";
    initialize_stresses(w.m, w.rep);
    w.at(0.0);
    EXPECT_NEAR(w.m.forcing.wave_direction(1), 30.0, 1e-3);
}

// The wave datasets must fit the grid and each other, or the run stops naming them.
TEST(WaveDatasets, FaultsStopTheRunNamingCardDatasetAndExpectation)
{
    struct Case {
        const char* name;
        void (*write)(WaveCase&);
        const char* expected;
    };
    const Case cases[] = {
        {"no such dataset",
         [](WaveCase& w) { write_wave_dataset(w.grid, "Other", 1, {0.0}, {w.uniform(1.0f)}); },
         "WAVE_HEIGHT_DATASET dataset \"Hs\" in the grid file"},
        {"fewer period records than height records",
         [](WaveCase& w) {
             write_wave_dataset(w.grid, "Hs", 1, {0.0, 3600.0}, {w.uniform(1.0f), w.uniform(1.0f)});
             for (const char* path : {"Tp", "Dir", "Diss"})
                 write_wave_dataset(w.grid, path, 1, {0.0}, {w.uniform(1.0f)});
         },
         "WAVE_PERIOD_DATASET dataset \"Tp\" holds 1 records; WAVE_HEIGHT_DATASET \"Hs\" holds 2"},
        {"a record of another grid",
         [](WaveCase& w) { write_wave_dataset(w.grid, "Hs", 1, {0.0}, {std::vector<float>(5, 1.0f)}); },
         "it holds 5 values per record; the grid has 24 cells"},
        {"times that go back",
         [](WaveCase& w) {
             for (const char* path : {"Hs", "Tp", "Dir", "Diss"})
                 write_wave_dataset(w.grid, path, 1, {3600.0, 0.0}, {w.uniform(1.0f), w.uniform(1.0f)});
         },
         "its times go back from 3600 s to 0 s at record 2"},
    };
    for (const Case& k : cases) {
        WaveCase w(WaveCase::basin());
        k.write(w);
        Settings& s = w.m.settings;
        s.waves_on = true;
        s.wave_height_dataset = "Hs";
        s.wave_period_dataset = "Tp";
        s.wave_direction_dataset = "Dir";
        s.wave_diss_dataset = "Diss";
        try {
            initialize_stresses(w.m, w.rep);
            FAIL() << k.name << ": accepted";
        } catch (const FatalError& e) {
            EXPECT_NE(e.diag_text.find(k.expected), std::string::npos) << k.name << "\n" << e.diag_text;
        }
    }
}

// OUTPUT_WAVEINFO: every radiation-stress record read goes into the solution file, once.
TEST(RadiationStress, WaveInformationOutputWritesEachRecordReadOnce)
{
    test::TempDir dir;
    Model m = test::output_basin();
    Settings& s = m.settings;
    s.grid_file = dir.file("grid.h5");
    s.solution_file = dir.file("sol.h5");
    s.global_water_level_output = {s.solution_file, "Datasets/Solution/elev", "elev"};
    s.rad_stress_on = true;
    s.wave_rstress_dataset = "rstress";
    s.output_waveinfo = true;
    std::vector<std::vector<float>> records;
    for (float v : {1.0f, 2.0f, 3.0f})
        records.push_back(std::vector<float>(2 * static_cast<std::size_t>(m.cells.ncells_grid), v));
    write_wave_dataset(s.grid_file, "rstress", 2, {0.0, 3600.0, 7200.0}, records);
    Reporter rep = Reporter::capturing();
    initialize_stresses(m, rep);
    for (double hours : {0.5, 1.0, 1.5, 2.5}) {
        m.clock.timehrs = hours;
        update_rad_str(m, rep);
    }
    const test::StoredDataset stored =
        test::read_dataset(s.solution_file, "Datasets/Solution/rad_stress", 3, 2);
    EXPECT_EQ(stored.times, (std::vector<double>{0.0, 1.0, 2.0}));
    ASSERT_EQ(stored.values.size(), 2u * m.cells.ncells_grid);
    EXPECT_EQ(stored.values.front(), 3.0f);
}

} // namespace
} // namespace ktz
