// The simulation statistics: when samples are taken, what the sums hold, and the datasets written
// at the end of the window.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "model/fatal_error.hpp"
#include "model/reporter.hpp"
#include "output/outputs.hpp"
#include "sediment/formulations.hpp"
#include "output_basin.hpp"

namespace ktz {
namespace {

using test::cell_of;
using test::read_dataset;

// Steps a clock as the time loop does (adding the step) and counts the steps that sample.
TEST(Statistics, EverySamplingTimeFallsInExactlyOneStep)
{
    struct Case {
        const char* what;
        double dt;       // s
        double interval; // h
        double start, end, run_hours;
        int samples;
    };
    const std::vector<Case> cases = {
        // A clock that drifts from the multiples of the interval by rounding still meets each.
        {"interval of one step", 36.0, 0.01, 0.0, 10.0, 10.0, 1001},
        {"interval not a multiple of the step", 7.0, 0.25, 0.0, 6.0, 6.0, 25},
        {"window between multiples", 10.0, 0.5, 0.3, 2.2, 3.0, 4},
        {"interval shorter than the step", 1800.0, 0.1, 0.0, 2.0, 3.0, 5},
        {"window ending on the last step", 0.1, 1.0 / 3600.0, 0.0, 0.5, 0.5, 1801},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const double tol = k.dt / 7200.0;
        int samples = 0;
        double clock = 0.0;
        const long steps = std::lround(k.run_hours * 3600.0 / k.dt) + 1;
        for (long n = 0; n < steps; ++n, clock += k.dt / 3600.0)
            samples += statistics_sample_due(clock, tol, k.start, k.end, k.interval);
        EXPECT_EQ(samples, k.samples);
    }
}

TEST(Statistics, PathTakesTheLabelUpToItsFirstBlank)
{
    Settings s;
    EXPECT_EQ(statistics_path(s, "Water_Level_Maximum"), "Datasets/Solution/Stats/Water_Level_Maximum");
    s.simulation_label = " Bay run 2";
    EXPECT_EQ(statistics_path(s, "Current_Maximum"), "Datasets/Bay/Stats/Current_Maximum");
}

class StatsBasin : public testing::Test {
protected:
    StatsBasin()
    {
        Settings& s = m.settings;
        s.solution_file = dir.file("basin_sol.h5");
        s.simulation_label = "Bay";
        s.global_statistics = true;
        s.statistics_start = 0.0;
        s.statistics_end = 2.0;
        s.statistics_interval = 1.0;
        m.clock.run_end_time = 3.0;
    }

    // Uniform fields: every cell's centre velocity is (u, v).
    void state(double eta, float u, float v)
    {
        m.hydro.eta.fill(eta);
        m.hydro.u.fill(u);
        m.hydro.v.fill(v);
    }

    void step_at(double clock)
    {
        m.clock.timehrs = clock;
        sim_stats(m, rep);
    }

    // The three samples at 0, 1 and 2 hours, with steps between them that take none; the clock of
    // the last one has drifted by rounding.
    void run_window()
    {
        state(-0.3, 0.2f, -0.1f);
        step_at(0.0);
        state(9.0, 9.0f, 9.0f); // not a sampling time
        step_at(0.5);
        state(-0.1, -0.5f, 0.0f);
        step_at(1.0);
        state(-0.2, 0.1f, 0.3f);
        step_at(2.0 + 3e-12);
    }

    std::vector<float> stored(const char* name, int ncomponents = 1, std::vector<double>* times = nullptr)
    {
        const test::StoredDataset d =
            read_dataset(m.settings.solution_file, statistics_path(m.settings, name), 1, ncomponents);
        if (times) *times = d.times;
        return d.values;
    }

    test::TempDir dir;
    test::WorkingFolder working{dir.path()};
    Model m = test::output_basin();
    Reporter rep = Reporter::capturing();
};

TEST_F(StatsBasin, MaximaAndResidualsOfTheSamples)
{
    init_sim_stats(m, rep);
    run_window();
    EXPECT_EQ(m.outputs.stats.samples, 3);
    EXPECT_TRUE(m.outputs.stats.written);

    const int wet = test::wet_grid_cell - 1;
    const int land = test::land_grid_cell - 1;
    std::vector<double> times;
    const std::vector<float> level = stored("Water_Level_Maximum", 1, &times);
    EXPECT_EQ(times, std::vector<double>{2.0}) << "stamped with the end of the window";
    EXPECT_EQ(level[wet], -0.1f) << "the largest level of the samples, though below 0";
    EXPECT_EQ(level[land], -999.0f);
    EXPECT_EQ(level[test::shoal_grid_cell - 1], -0.1f) << "no wet test";

    const std::vector<float> current = stored("Current_Maximum", 2);
    EXPECT_EQ(current[2 * wet], -0.5f) << "the signed centre velocity of the largest x component";
    EXPECT_EQ(current[2 * wet + 1], 0.3f);
    EXPECT_EQ(stored("Current_Maximum_Mag")[wet], 0.5f);

    const double mean_u = (0.2 - 0.5 + 0.1) / 3.0, mean_v = (-0.1 + 0.0 + 0.3) / 3.0;
    const std::vector<float> residual = stored("Current_Residual", 2);
    EXPECT_NEAR(residual[2 * wet], mean_u, 1e-7);
    EXPECT_NEAR(residual[2 * wet + 1], mean_v, 1e-7);
    EXPECT_EQ(residual[2 * land], -999.0f);
    EXPECT_NEAR(stored("Current_Residual_Mag")[wet], std::hypot(mean_u, mean_v), 1e-7);

    // Without sediment transport computed no sediment dataset is written.
    EXPECT_TRUE(stored("Sed_Transp-Net", 2).empty());

    // After the end of the window nothing more is sampled or written.
    state(5.0, 1.0f, 1.0f);
    step_at(3.0);
    EXPECT_EQ(m.outputs.stats.samples, 3);
    EXPECT_EQ(stored("Water_Level_Maximum")[wet], -0.1f);
}

TEST_F(StatsBasin, SedimentSumsReadTheTransportRateOfWetCells)
{
    // A rate that follows the current: 1e-4 m of solids per m/s.
    init_sim_stats(m, rep, [](const Model& model, int i) {
        return TransportRate{1e-4 * model.hydro.u(i), 1e-4 * model.hydro.v(i)};
    });
    run_window();

    const int wet = test::wet_grid_cell - 1;
    const int shoal = test::shoal_grid_cell - 1; // dry: eta + depth = -0.6
    const double rho = m.settings.sediment_density;
    const double k = 86400.0 * 1e-4 * rho; // kg/m/day per m/s of current
    struct Expected {
        const char* name;
        double x, y;
    };
    const Expected vectors[] = {
        {"Sed_Transp-Net", k * (0.2 - 0.5 + 0.1), k * (-0.1 + 0.0 + 0.3)},
        {"Sed_Transp-Avg", k * (0.2 - 0.5 + 0.1) / 3.0, k * (-0.1 + 0.0 + 0.3) / 3.0},
        {"Sed_Transp-Gross", k * (0.2 + 0.5 + 0.1), k * (0.1 + 0.0 + 0.3)},
        {"Sed_Transp-Positive", k * (0.2 + 0.1), k * 0.3},
        {"Sed_Transp-Negative", k * -0.5, k * -0.1},
    };
    for (const Expected& e : vectors) {
        SCOPED_TRACE(e.name);
        const std::vector<float> v = stored(e.name, 2);
        ASSERT_FALSE(v.empty());
        EXPECT_NEAR(v[2 * wet], e.x, 1e-5 * std::fabs(k));
        EXPECT_NEAR(v[2 * wet + 1], e.y, 1e-5 * std::fabs(k));
        EXPECT_EQ(v[2 * shoal], 0.0f) << "a dry cell carries none";
    }
    EXPECT_NEAR(stored("Sed_Transp_Mag-Net")[wet], std::hypot(vectors[0].x, vectors[0].y), 1e-5 * k);
    EXPECT_NEAR(stored("Sed_Transp_Avg-Mag")[wet], std::hypot(vectors[1].x, vectors[1].y), 1e-5 * k);
    EXPECT_NEAR(stored("Sed_Transp_Gross-Mag")[wet], std::hypot(vectors[2].x, vectors[2].y), 1e-5 * k);
}

// A run that computes sediment transport sums the total rate its formulation left in qsx, qsy.
TEST_F(StatsBasin, SedimentSumsOfARunWithTransportReadItsRates)
{
    m.settings.calc_sediment_transport = true;
    m.settings.sed_trans_formulation = FORMULATION_WATANABE;
    m.transport.formulation = transport_formulation(FORMULATION_WATANABE);
    m.transport.qsx.resize(m.cells.ncells_all, 2e-5);
    m.transport.qsy.resize(m.cells.ncells_all, -1e-5);
    init_sim_stats(m, rep);
    run_window();
    const double k = 86400.0 * m.settings.sediment_density;
    const std::vector<float> net = stored("Sed_Transp-Net", 2);
    ASSERT_FALSE(net.empty());
    const int wet = test::wet_grid_cell - 1;
    EXPECT_NEAR(net[2 * wet], 3 * k * 2e-5, 1e-5 * k);
    EXPECT_NEAR(net[2 * wet + 1], 3 * k * -1e-5, 1e-5 * k);

    // Sediment transport asked for, but no formulation computes it: no sediment sums.
    Model quiet = test::output_basin();
    quiet.settings = m.settings;
    quiet.transport.formulation = nullptr;
    init_sim_stats(quiet, rep);
    EXPECT_EQ(quiet.outputs.stats.sediment_rate, nullptr);
}

// The advection-diffusion transport adds its suspension: the mean flux of the cell's two faces of
// the last sweep per unit width, here 0.3 m3/s through faces of 100 m
// through each face to the east, and 0.1 and 0.3 m3/s through the south and north faces.
TEST_F(StatsBasin, SedimentSumsOfTheAdvectionDiffusionTransportAddItsSuspension)
{
    m.settings.calc_sediment_transport = true;
    m.settings.sed_trans_formulation = FORMULATION_AD;
    m.transport.formulation = transport_formulation(FORMULATION_AD);
    m.transport.qsx.resize(m.cells.ncells_all, 2e-5);
    m.transport.qsy.resize(m.cells.ncells_all, -1e-5);
    ScalarRecord& r = m.transport.suspended.record;
    r.flux_x.resize(m.cells.ncells_all, 0.3f);
    r.flux_y.resize(m.cells.ncells_all, 0.0f);
    const int wet = test::cell_of(m, test::wet_grid_cell);
    r.flux_y(wet) = 0.1f;
    r.flux_y(m.cells.ncn(wet)) = 0.3f;
    init_sim_stats(m, rep);
    run_window();
    const double k = 86400.0 * m.settings.sediment_density;
    const std::vector<float> net = stored("Sed_Transp-Net", 2);
    ASSERT_FALSE(net.empty());
    const int g = test::wet_grid_cell - 1;
    EXPECT_NEAR(net[2 * g], 3 * k * (2e-5 + 0.3 / 100.0), 1e-5 * k);
    EXPECT_NEAR(net[2 * g + 1], 3 * k * (-1e-5 + 0.2 / 100.0), 1e-5 * k);
}

TEST_F(StatsBasin, WindowsThatGiveNothingAreReported)
{
    // A window between two multiples of the interval takes no sample: its datasets hold no value.
    m.settings.statistics_start = 0.2;
    m.settings.statistics_end = 0.4;
    init_sim_stats(m, rep);
    state(0.1, 0.1f, 0.1f);
    for (double t : {0.0, 0.2, 0.3, 0.4})
        step_at(t);
    EXPECT_TRUE(m.outputs.stats.written);
    EXPECT_EQ(m.outputs.stats.samples, 0);
    EXPECT_EQ(stored("Water_Level_Maximum")[test::wet_grid_cell - 1], -999.0f);
    EXPECT_EQ(stored("Current_Residual", 2)[2 * (test::wet_grid_cell - 1)], -999.0f);
    EXPECT_NE(rep.console_text().find("WARNING: GLOBAL_STATISTICS took no sample between 0.2 and 0.4 hours"),
              std::string::npos);

    // A window that ends after the run's last step is announced at set-up.
    Reporter quiet = Reporter::capturing();
    m.clock.timehrs = 0.0;
    m.settings.statistics_end = 3.5;
    init_sim_stats(m, quiet);
    EXPECT_NE(
        quiet.console_text().find("WARNING: GLOBAL_STATISTICS ends at 3.5 hours, outside the run's steps "
                                  "from 0 to 3 hours: no statistics will be written"),
        std::string::npos)
        << quiet.console_text();

    // Statistics go into the solution file: a run that names none, or one in a folder that is not
    // there, cannot keep them.
    m.settings.solution_file = dir.file("no such folder/basin_sol.h5");
    EXPECT_THROW(init_sim_stats(m, quiet), FatalError);
    m.settings.solution_file.clear();
    EXPECT_THROW(init_sim_stats(m, quiet), FatalError);
}

} // namespace
} // namespace ktz
