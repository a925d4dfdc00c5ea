// The maximum envelopes: the extremes of every step's state, not of the output snapshots. A test
// that steps the model itself and takes the maxima after each step finds the same numbers, on one
// thread and on two; the envelope file holds them per grid cell; a continued run carries them on
// through its hot-start file; and a run without the card writes nothing new.
#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "boundary/boundary_file_writer.hpp"
#include "driver/time_loop.hpp"
#include "grid/grid.hpp"
#include "hydro/hydro.hpp"
#include "model/constants.hpp"
#include "model/reporter.hpp"
#include "output/solution_datasets.hpp"
#include "output_basin.hpp"
#include "support/advance_hydro_step.hpp"
#include "support/run_folder.hpp"

namespace ktz {
namespace {

// A sloshing basin whose west end shoals above the datum: the swash wets it during the run. A
// rock stands in the middle, so that some faces are walls.
test::BasinSpec swash_basin()
{
    test::BasinSpec desc;
    desc.nx = 9;
    desc.ny = 5;
    desc.depth = [](double x, double) { return x < 100.0 ? -0.02 : 2.0 + 0.002 * x; };
    desc.land = [](int ix, int iy) { return ix == 5 && iy == 3; };
    desc.level = [](double x, double) { return 0.3 * std::cos(pi * x / 900.0 + pi); };
    desc.hydro_timestep = 5.0;
    return desc;
}

struct Maxima {
    std::vector<float> level, depth, speed, time_level, time_speed, time_wet;
};

// The maxima over the states of the model at every step, taken by the test from the levels and
// the face velocities of the next step (update_uv_from_qxqy of the state the step left).
Maxima maxima_by_stepping(Model& m, int steps)
{
    const int n = m.cells.ncells;
    Maxima x{std::vector<float>(n + 1, no_value), std::vector<float>(n + 1, no_value),
             std::vector<float>(n + 1, no_value), std::vector<float>(n + 1, no_value),
             std::vector<float>(n + 1, no_value), std::vector<float>(n + 1, no_value)};
    auto take = [&](float hours) {
        update_uv_from_qxqy(m);
        const Hydro& h = m.hydro;
        const Cells& c = m.cells;
        for (int i = 1; i <= n; ++i) {
            const double total = c.depth(i) + h.eta(i);
            if (!(total > m.settings.drying_depth)) continue;
            const double uc = 0.5 * (double(h.u(i)) + double(h.u(c.nce(i))));
            const double vc = 0.5 * (double(h.v(i)) + double(h.v(c.ncn(i))));
            const float speed = static_cast<float>(std::sqrt(uc * uc + vc * vc));
            const auto k = static_cast<std::size_t>(i);
            if (x.time_wet[k] == no_value) x.time_wet[k] = hours;
            if (float(h.eta(i)) > x.level[k]) {
                x.level[k] = float(h.eta(i));
                x.time_level[k] = hours;
            }
            if (speed > x.speed[k]) {
                x.speed[k] = speed;
                x.time_speed[k] = hours;
            }
            x.depth[k] = std::max(x.depth[k], float(total));
        }
    };
    take(static_cast<float>(m.clock.timehrs));
    for (int step = 0; step < steps; ++step) {
        test::advance_hydro_step(m);
        take(static_cast<float>(m.clock.timehrs));
    }
    return x;
}

Model swash_model(int threads = 1, bool table_only = false)
{
    Model m = test::make_basin(swash_basin());
    m.settings.maximum_envelopes_output = "unused.h5";
    if (table_only) m.hydro.blocks = build_cell_blocks(m.cells, 512, false);
    omp_set_num_threads(threads);
    initialize_envelopes(m);
    return m;
}

TEST(Envelopes, AreTheMaximaOverEveryStep)
{
    const int previous = omp_get_max_threads();
    Model m = swash_model();
    const Maxima expected = maxima_by_stepping(m, 240);
    const Envelopes& env = m.outputs.envelopes;
    for (int i = 1; i <= m.cells.ncells; ++i) {
        const auto k = static_cast<std::size_t>(i);
        EXPECT_EQ(env.max_level(i), expected.level[k]) << "cell " << i;
        EXPECT_EQ(env.max_depth(i), expected.depth[k]) << "cell " << i;
        EXPECT_EQ(env.max_speed(i), expected.speed[k]) << "cell " << i;
        EXPECT_EQ(env.time_max_level(i), expected.time_level[k]) << "cell " << i;
        EXPECT_EQ(env.time_max_speed(i), expected.time_speed[k]) << "cell " << i;
        EXPECT_EQ(env.time_first_wet(i), expected.time_wet[k]) << "cell " << i;
    }
    // The run is no trivial one: the west column wets during it, the water moves, and the peaks
    // of the cells come at different steps, between the output snapshots a user would take.
    const int swash = m.cells.grid_to_cell[1];
    EXPECT_GT(env.time_first_wet(swash), 0.0f);
    EXPECT_GT(env.max_speed(m.cells.grid_to_cell[22]), 0.05f);
    EXPECT_NE(env.time_max_level(m.cells.grid_to_cell[2]), env.time_max_level(m.cells.grid_to_cell[8]));
    omp_set_num_threads(previous);
}

TEST(Envelopes, AreBitIdenticalOnOneAndTwoThreadsAndThroughEitherNeighbourRead)
{
    const int previous = omp_get_max_threads();
    Model one = swash_model(1);
    Model two = swash_model(2);
    Model table = swash_model(2, true);
    for (int step = 0; step < 120; ++step) {
        test::advance_hydro_step(one);
        test::advance_hydro_step(two);
        test::advance_hydro_step(table);
    }
    omp_set_num_threads(previous);
    for (const EnvelopeField& f : envelope_fields) {
        EXPECT_EQ((one.outputs.envelopes.*f.values).raw(), (two.outputs.envelopes.*f.values).raw()) << f.dataset;
        EXPECT_EQ((one.outputs.envelopes.*f.values).raw(), (table.outputs.envelopes.*f.values).raw()) << f.dataset;
    }
}

TEST(Envelopes, FileHoldsThemPerGridCellWithNoValueForLandAndCellsNeverWet)
{
    test::TempDir dir;
    Model m = test::output_basin();
    m.settings.maximum_envelopes_output = dir.file("max.h5");
    initialize_envelopes(m);
    for (int step = 0; step < 30; ++step)
        test::advance_hydro_step(m);
    Reporter rep = Reporter::capturing();
    write_envelopes(m, m.clock.timehrs, rep);
    EXPECT_EQ(rep.console_text(), "");
    EXPECT_FALSE(std::filesystem::exists(dir.file("max.h5.part")));

    const Envelopes& env = m.outputs.envelopes;
    for (const EnvelopeField& f : envelope_fields) {
        const test::StoredDataset d = test::read_dataset(dir.file("max.h5"), std::string("Datasets/Envelopes/") + f.dataset);
        ASSERT_EQ(d.times, std::vector<double>{m.clock.timehrs}) << f.dataset;
        ASSERT_EQ(d.values.size(), static_cast<std::size_t>(m.cells.ncells_grid));
        EXPECT_EQ(d.values[test::land_grid_cell - 1], no_value) << f.dataset;
        EXPECT_EQ(d.values[test::shoal_grid_cell - 1], no_value) << f.dataset << ": the shoal is never wet";
        EXPECT_EQ(d.values[test::wet_grid_cell - 1], (env.*f.values)(test::cell_of(m, test::wet_grid_cell)))
            << f.dataset;
    }
    // Rewritten whole at a later time: still one step.
    write_envelopes(m, m.clock.timehrs + 1.0, rep);
    EXPECT_EQ(test::read_dataset(dir.file("max.h5"), "Datasets/Envelopes/max_wse").times,
              std::vector<double>{m.clock.timehrs + 1.0});
}

// A write that fails (here the scratch name is taken by a folder) warns and leaves the last complete
// file as it was: the run goes on, and what was written before is not lost.
TEST(Envelopes, AFailedWriteWarnsAndKeepsTheLastFile)
{
    test::TempDir dir;
    Model m = test::output_basin();
    m.settings.maximum_envelopes_output = dir.file("max.h5");
    initialize_envelopes(m);
    test::advance_hydro_step(m);
    Reporter rep = Reporter::capturing();
    write_envelopes(m, 0.5, rep);
    ASSERT_EQ(rep.console_text(), "");

    std::filesystem::create_directories(dir.file("max.h5.part") + "/blocked");
    write_envelopes(m, 1.0, rep);
    EXPECT_NE(rep.console_text().find(" WARNING: COULD NOT WRITE THE MAXIMUM ENVELOPES AT 1.000 HOURS TO " +
                                      dir.file("max.h5")),
              std::string::npos)
        << rep.console_text();
    EXPECT_EQ(test::read_dataset(dir.file("max.h5"), "Datasets/Envelopes/max_wse").times, std::vector<double>{0.5});
}

// --- The program: a continued run, and a run without the card --------------------------------

// A 6 x 3 channel of 100 m cells, 3 m deep, filled through its west edge by a level that rises
// and falls twice over two hours, each rise higher than the last.
std::unique_ptr<test::RunFolder> channel_folder()
{
    test::BasinSpec desc;
    desc.nx = 6;
    desc.ny = 3;
    desc.depth = [](double x, double) { return 3.0 - 0.0006 * x; };
    auto folder = std::make_unique<test::RunFolder>(desc);
    std::vector<double> times, levels;
    for (int k = 0; k <= 12; ++k) {
        times.push_back(0.25 * k);
        levels.push_back(0.3 * std::sin(2.0 * pi * 0.25 * k / 1.0) + 0.1 * 0.25 * k);
    }
    write_water_level_string(folder->file("bc.h5"), "West", folder->column_ids(1, 1, 3), times, levels);
    return folder;
}

void write_channel_control(const test::RunFolder& f, const std::string& name, const std::string& own)
{
    f.write_control(name, "HYDRO_TIMESTEP 10\nDURATION_RAMP 0.01\nHDRIVER_CELLSTRING bc.h5 'West'\n"
                          "GLOBAL_WATER_LEVEL_OUTPUT sol.h5 'Datasets/Solution/elev'\n"
                          "GLOBAL_VELOCITY_OUTPUT sol.h5 'Datasets/Solution/vel'\n"
                          "TIME_LIST_1 1 0.0 2.0 0.5\nWSE_OUT_TIMES_LIST 1\nVEL_OUT_TIMES_LIST 1\n" +
                              own);
}

void run_cleanly(const test::RunFolder& f, const std::string& name)
{
    const test::ProcessResult r = f.run(name);
    ASSERT_EQ(r.status, 0) << name << "\n" << r.console << f.text_of("KTZ_DIAG.TXT");
    EXPECT_FALSE(test::reports_a_fault(r.console)) << name << "\n" << r.console;
}

TEST(EnvelopesOfTheProgram, ContinueAcrossAHotStart)
{
    const auto whole = channel_folder();
    write_channel_control(*whole, "whole.ktcards", "DURATION_RUN 2\nMAXIMUM_ENVELOPES_OUTPUT max.h5\n");
    run_cleanly(*whole, "whole.ktcards");

    const auto split = channel_folder();
    write_channel_control(*split, "first.ktcards",
                          "DURATION_RUN 1\nMAXIMUM_ENVELOPES_OUTPUT max.h5\n"
                          "HOT_START_OUTPUT_FILE hot.h5\nHOT_START_TIME 1\n");
    write_channel_control(*split, "second.ktcards",
                          "DURATION_RUN 1\nMAXIMUM_ENVELOPES_OUTPUT max.h5\nINITIAL_STARTUP_FILE hot.h5\n");
    run_cleanly(*split, "first.ktcards");
    const std::vector<double> first_times =
        test::read_dataset(split->file("max.h5"), "Datasets/Envelopes/max_wse").times;
    ASSERT_EQ(first_times.size(), 1u);
    EXPECT_NEAR(first_times[0], 1.0, 10.0 / 3600.0 + 1.0e-9);
    run_cleanly(*split, "second.ktcards");

    for (const EnvelopeField& f : envelope_fields) {
        const std::string path = std::string("Datasets/Envelopes/") + f.dataset;
        const test::StoredDataset a = test::read_dataset(whole->file("max.h5"), path);
        const test::StoredDataset b = test::read_dataset(split->file("max.h5"), path);
        ASSERT_EQ(a.times.size(), 1u) << f.dataset;
        ASSERT_EQ(b.times.size(), 1u) << f.dataset;
        // The end of the run: its last step ends within a step after 2 hours.
        EXPECT_NEAR(a.times[0], 2.0, 10.0 / 3600.0 + 1.0e-9);
        EXPECT_NEAR(b.times[0], a.times[0], 1.0e-9);
        ASSERT_EQ(a.values.size(), b.values.size());
        // The continued run differs from the unbroken one by the single precision of the stored
        // state; a peak time may then fall one 10-second step apart.
        const double tolerance = std::string(f.dataset).rfind("time", 0) == 0 ? 10.0 / 3600.0 + 1.0e-6 : 1.0e-5;
        for (std::size_t g = 0; g < a.values.size(); ++g)
            EXPECT_NEAR(b.values[g], a.values[g], tolerance) << f.dataset << ", grid cell " << g + 1;
    }
    // The highest levels came in the second hour (the second rise is the higher one), after the
    // hot start: the continued run really carried on the first hour's envelopes and added to them.
    const test::StoredDataset first_wet = test::read_dataset(split->file("max.h5"), "Datasets/Envelopes/time_first_wet");
    const test::StoredDataset peak = test::read_dataset(split->file("max.h5"), "Datasets/Envelopes/time_max_wse");
    EXPECT_EQ(first_wet.values[0], 0.0f);
    EXPECT_GT(peak.values[0], 1.0f);
}

// A hot start written without the envelopes: the continued run says so and starts its envelopes
// from the restored state, so every wet cell was first wet at the hot start.
TEST(EnvelopesOfTheProgram, StartAtAHotStartThatHoldsNone)
{
    const auto folder = channel_folder();
    write_channel_control(*folder, "first.ktcards", "DURATION_RUN 1\nHOT_START_OUTPUT_FILE hot.h5\nHOT_START_TIME 1\n");
    write_channel_control(*folder, "second.ktcards",
                          "DURATION_RUN 1\nMAXIMUM_ENVELOPES_OUTPUT max.h5\nINITIAL_STARTUP_FILE hot.h5\n");
    run_cleanly(*folder, "first.ktcards");
    const test::ProcessResult r = folder->run("second.ktcards");
    ASSERT_EQ(r.status, 0) << r.console;
    EXPECT_NE(r.console.find(" NOTE: "), std::string::npos) << r.console;
    EXPECT_NE(r.console.find("HOLDS NO MAXIMUM ENVELOPES; THEY START AT THE HOT START"), std::string::npos) << r.console;

    const test::StoredDataset first_wet = test::read_dataset(folder->file("max.h5"), "Datasets/Envelopes/time_first_wet");
    ASSERT_FALSE(first_wet.values.empty());
    EXPECT_NEAR(first_wet.values[0], 1.0f, 1.0e-6);
    const test::StoredDataset peak = test::read_dataset(folder->file("max.h5"), "Datasets/Envelopes/time_max_wse");
    EXPECT_GE(peak.values[0], 1.0f);
}

// The envelope file is replaced whole at every write: a name that is another file of the run, or
// lies in a folder that does not exist, stops the run at set-up, before anything is written.
TEST(EnvelopesOfTheProgram, NeedAFileOfTheirOwn)
{
    const struct {
        const char* file;
        const char* message;
    } cases[] = {
        {"sol.h5", "MAXIMUM_ENVELOPES_OUTPUT \"sol.h5\": the file is also the solution file"},
        {"'./bc.h5'", "the file is also PARAMS_FILE"},
        {"'nowhere/max.h5'", "the folder \"nowhere\" does not exist"},
        {"'.'", "names a folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const auto folder = channel_folder();
        write_channel_control(*folder, "run.ktcards",
                              std::string("DURATION_RUN 1\nPARAMS_FILE bc.h5\nMAXIMUM_ENVELOPES_OUTPUT ") + c.file +
                                  "\n");
        const test::ProcessResult r = folder->run("run.ktcards");
        EXPECT_NE(r.status, 0) << r.console;
        const std::string diag = folder->text_of("KTZ_DIAG.TXT");
        EXPECT_NE(diag.find(c.message), std::string::npos) << diag;
        EXPECT_FALSE(std::filesystem::exists(folder->file("sol.h5"))) << "nothing written";
    }
}

TEST(EnvelopesOfTheProgram, WithoutTheCardNothingChanges)
{
    const auto with = channel_folder();
    write_channel_control(*with, "run.ktcards",
                          "DURATION_RUN 1\nMAXIMUM_ENVELOPES_OUTPUT max.h5\nHOT_START_OUTPUT_FILE hot.h5\nHOT_START_TIME 1\n");
    run_cleanly(*with, "run.ktcards");
    const auto without = channel_folder();
    write_channel_control(*without, "run.ktcards", "DURATION_RUN 1\nHOT_START_OUTPUT_FILE hot.h5\nHOT_START_TIME 1\n");
    run_cleanly(*without, "run.ktcards");

    EXPECT_FALSE(std::filesystem::exists(without->file("max.h5")));
    EXPECT_TRUE(test::read_dataset(without->file("hot.h5"), "HotstartInfo/MAX.WSE").times.empty());
    EXPECT_EQ(test::read_dataset(with->file("hot.h5"), "HotstartInfo/MAX.WSE").times, std::vector<double>{3600.0});
    // The envelopes only watch: the solution is the same to the bit.
    for (int step = 1; step <= 3; ++step) {
        EXPECT_EQ(test::read_dataset(with->file("sol.h5"), "Datasets/Solution/elev", step).values,
                  test::read_dataset(without->file("sol.h5"), "Datasets/Solution/elev", step).values);
        EXPECT_EQ(test::read_dataset(with->file("sol.h5"), "Datasets/Solution/vel", step, 2).values,
                  test::read_dataset(without->file("sol.h5"), "Datasets/Solution/vel", step, 2).values);
    }
}

} // namespace
} // namespace ktz
