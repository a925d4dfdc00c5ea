// The hot-start files: their layout, the run counters of "PARMS", the stored time, and when the
// single and the automatic hot starts are written.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "grid/grid.hpp"
#include "model/fatal_error.hpp"
#include "model/reporter.hpp"
#include "model/text_tools.hpp"
#include "output_basin.hpp"
#include "salinity/salinity.hpp"

namespace ktz {
namespace {

using test::read_dataset;

std::string read_text(const std::string& name)
{
    std::ifstream in(name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class HotstartFiles : public testing::Test {
protected:
    HotstartFiles()
    {
        // A state that differs from cell to cell and from the cold start.
        for (int i = 1; i <= m.cells.ncells_all; ++i) {
            m.hydro.u(i) = 0.01f * i;
            m.hydro.v(i) = -0.02f * i;
            m.hydro.qx_old(i) = 0.1f * i;
            m.hydro.qy_old(i) = 0.3f - 0.01f * i;
        }
    }

    // Steps the clock as the time loop does and runs the hot-start check after each step.
    void run_steps(int nsteps)
    {
        for (int n = 0; n < nsteps; ++n) {
            m.clock.timehrs += m.settings.hydro_timestep / 3600.0;
            m.clock.timesecs += m.settings.hydro_timestep;
            check_auto_or_normal_hotstart_write(m, rep);
        }
    }

    test::TempDir dir;
    test::WorkingFolder cwd{dir.path()};
    Model m = test::output_basin();
    Reporter rep = Reporter::capturing();
    std::string hot = dir.file("hot.h5");
};

TEST_F(HotstartFiles, FileHoldsTheStateOfEveryCellAsOneTimeStepInSeconds)
{
    write_hotstart_data_zarn(m, hot, 3600.0, rep);

    zarn::File file;
    ASSERT_EQ(zarn::zr_open_file(hot, true, file), zarn::ok);
    std::string text;
    {
        zarn::Group folder;
        ASSERT_EQ(zarn::zr_open_group(file, "Datasets", folder), zarn::ok);
        ASSERT_EQ(zarn::read_attribute_string(folder, "Grouptype", text), zarn::ok);
        EXPECT_EQ(text, "MULTI DATASETS");
        ASSERT_EQ(zarn::zr_get_datasets_sdo_guid(folder, text), zarn::ok);
        EXPECT_EQ(text, test::grid_guid);
    }
    zarn::Group info;
    ASSERT_EQ(zarn::zr_open_group(file, "HotstartInfo", info), zarn::ok);
    ASSERT_EQ(zarn::read_attribute_string(info, "Grouptype", text), zarn::ok);
    EXPECT_EQ(text, "Generic");
    zarn::Group properties;
    EXPECT_EQ(zarn::zr_open_property_group(info, properties), zarn::ok);

    const int n = m.cells.ncells_all;
    for (const char* name : {"DEPTH", "ETA", "U", "V", "Qx", "Qy", "PARMS"}) {
        zarn::Group dataset;
        ASSERT_EQ(zarn::zr_open_group(info, name, dataset), zarn::ok) << name;
        ASSERT_EQ(zarn::read_attribute_string(dataset, "TimeUnits", text), zarn::ok);
        EXPECT_EQ(text, "Seconds") << name;
        int location = -1;
        ASSERT_EQ(zarn::read_attribute_int(dataset, "DatasetLocation", location), zarn::ok);
        EXPECT_EQ(location, 0) << name;
        double reftime = 0.0;
        ASSERT_EQ(zarn::read_attribute_double(dataset, "Reftime", reftime), zarn::ok);
        EXPECT_EQ(reftime, m.outputs.reftime.julian_day);
        int nvalues = 0;
        ASSERT_EQ(zarn::zr_get_dataset_numvals(dataset, nvalues), zarn::ok);
        EXPECT_EQ(nvalues, std::string(name) == "PARMS" ? 4 : n) << "ghost cells included: " << name;
    }
    zarn::Group salinity;
    EXPECT_LT(zarn::zr_open_group(info, "SALT.CONC", salinity), 0) << "no salinity in this run";
    file.close();

    // Values of every cell, ghosts included, in single precision.
    const auto stored = [&](const char* name) {
        return read_dataset(hot, std::string("HotstartInfo/") + name);
    };
    const test::StoredDataset eta = stored("ETA");
    const test::StoredDataset qy = stored("Qy");
    EXPECT_EQ(eta.times, std::vector<double>{3600.0});
    for (int i = 1; i <= n; ++i) {
        ASSERT_EQ(eta.values[static_cast<std::size_t>(i - 1)], static_cast<float>(m.hydro.eta(i))) << i;
        ASSERT_EQ(qy.values[static_cast<std::size_t>(i - 1)], m.hydro.qy_old(i)) << i;
    }
    EXPECT_EQ(stored("DEPTH").values[0], static_cast<float>(m.cells.depth(1)));

    // A later write appends a step to every dataset.
    write_hotstart_data_zarn(m, hot, 7200.0, rep);
    for (const char* name : {"DEPTH", "ETA", "U", "V", "Qx", "Qy", "PARMS"})
        EXPECT_EQ(stored(name).times, (std::vector<double>{3600.0, 7200.0})) << name;
    EXPECT_EQ(rep.console_text(), "") << "nothing failed";

    const std::string command = "h5dump '" + hot + "' > '" + dir.file("dump.txt") + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << "h5dump could not read the hot-start file";
    EXPECT_NE(read_text(dir.file("dump.txt")).find("HotstartInfo"), std::string::npos);
}

// "PARMS": 4 values, + 4 with sediment transport, + 1 with cohesive transport, + 2 with salinity.
TEST_F(HotstartFiles, ParmsLengthFollowsTheTransportsOfTheRun)
{
    const struct {
        bool sediment;
        int formulation;
        bool salinity;
        std::size_t length;
    } cases[] = {
        {false, FORMULATION_NONE, false, 4},
        {true, FORMULATION_WATANABE, false, 8},
        {false, FORMULATION_NONE, true, 6},
        {true, FORMULATION_NET, true, 10},
        {true, FORMULATION_COHES, true, 11},
        {false, FORMULATION_COHES, false, 4}, // cohesive needs sediment transport on
    };
    int write = 0;
    m.transport.dh.resize(m.cells.ncells_all, 0.0); // as the transport set-up sizes it
    m.transport.net.Ctn.resize(m.cells.ncells_all, 0.0);
    for (const auto& c : cases) {
        m.settings.calc_sediment_transport = c.sediment;
        m.settings.sed_trans_formulation = c.formulation;
        m.settings.calc_salinity = c.salinity;
        const std::string file = dir.file("hot" + std::to_string(++write) + ".h5");
        write_hotstart_data_zarn(m, file, 60.0, rep);
        EXPECT_EQ(read_dataset(file, "HotstartInfo/PARMS").values.size(), c.length) << "case " << write;
        EXPECT_EQ(read_dataset(file, "HotstartInfo/SALT.CONC").times.size(), c.salinity ? 1u : 0u);
        EXPECT_EQ(read_dataset(file, "HotstartInfo/BED").times.size(), c.sediment ? 1u : 0u);
        // The load of the non-equilibrium scheme, with that scheme only.
        EXPECT_EQ(read_dataset(file, "HotstartInfo/NET.CONC").times.size(),
                  c.sediment && c.formulation == FORMULATION_NET ? 1u : 0u);
    }
}

// The run counters go into "PARMS" in their order, and the hot-start reader gives each back to
// its owner: a file written here and read by the initial state of a run with the same switches.
TEST_F(HotstartFiles, ParmsKeepTheRunCountersInOrderAndTheReaderGivesThemBack)
{
    Settings& s = m.settings;
    s.calc_sediment_transport = true;
    s.sed_trans_formulation = FORMULATION_COHES;
    s.calc_salinity = true;
    for (OutputGroupName g :
         {OutputGroupName::wse, OutputGroupName::vel, OutputGroupName::trans, OutputGroupName::morph}) {
        OutputGroup& group = m.outputs.group(g);
        group.active = true;
        group.times = {0, 1, 2, 3, 4, 5, 6, 7, 8};
        group.n = 9;
    }
    Outputs& o = m.outputs;
    o.group(OutputGroupName::wse).k = 3;
    o.group(OutputGroupName::vel).k = 4;
    o.group(OutputGroupName::trans).k = 5;
    o.group(OutputGroupName::morph).k = 6;
    o.flow_obs.next_time = 1.25f;
    o.elev_obs.next_time = 1.5f;
    o.cohesive_obs.next_time = 1.75f;
    o.salinity_obs.next_time = 2.0f;
    m.transport.morph_elapsed = 300.0f;
    m.transport.sed_elapsed = 60.0f;
    m.salinity.sal_elapsed = 12.7f;
    // The bed change waiting for the next morphology update goes with them, as "BED".
    m.transport.dh.resize(m.cells.ncells_all, 0.0);
    for (int i = 1; i <= m.cells.ncells_all; ++i)
        m.transport.dh(i) = 0.001 * i;

    write_hotstart_data_zarn(m, hot, 3600.0, rep);
    EXPECT_EQ(read_dataset(hot, "HotstartInfo/PARMS").values,
              (std::vector<float>{3, 4, 1.25f, 1.5f, 300, 60, 5, 6, 1.75f, 2.0f, 12.7f}));

    Model restored = test::output_basin();
    restored.settings = s;
    restored.settings.initial_startup_file = hot;
    restored.outputs.groups = o.groups;
    for (OutputGroup& group : restored.outputs.groups)
        group.k = 1;
    restored.transport.dh.resize(restored.cells.ncells_all, 0.0);
    initialize_salinity(restored, rep); // the transport set-up comes before the initial state
    initialize_cold_hot_start_zr_cwr(restored, rep);
    for (int i = 1; i <= m.cells.ncells_all; ++i)
        ASSERT_EQ(restored.transport.dh(i), double(static_cast<float>(0.001 * i))) << "BED of cell " << i;
    const Outputs& back = restored.outputs;
    EXPECT_EQ(back.group(OutputGroupName::wse).k, 3);
    EXPECT_EQ(back.group(OutputGroupName::vel).k, 4);
    EXPECT_EQ(back.group(OutputGroupName::trans).k, 5);
    EXPECT_EQ(back.group(OutputGroupName::morph).k, 6);
    EXPECT_EQ(back.flow_obs.next_time, 1.25f);
    EXPECT_EQ(back.elev_obs.next_time, 1.5f);
    EXPECT_EQ(back.cohesive_obs.next_time, 1.75f);
    EXPECT_EQ(back.salinity_obs.next_time, 2.0f);
    EXPECT_EQ(restored.transport.morph_elapsed, 300.0f);
    EXPECT_EQ(restored.transport.sed_elapsed, 60.0f);
    EXPECT_EQ(restored.salinity.sal_elapsed, 12.0f) << "whole seconds";
}

TEST(HotstartTime, ClockIsStoredRoundedToATenThousandthOfASecondHalvesAwayFromZero)
{
    // Binary fractions, so that the half is exact: 0.03125 s is 312.5 ten-thousandths.
    const struct {
        double seconds, stored;
    } cases[] = {
        {3600.0, 3600.0},     {3600.03125, 3600.0313}, {-0.03125, -0.0313},
        {7200.00004, 7200.0}, {7199.99996, 7200.0},    {1.0e9 + 0.03125, 1.0e9 + 0.0313},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(rround8(c.seconds, 4), c.stored) << c.seconds;
}

// dt = 2 s and HOT_START_TIME 1.0: the hot start is written once, at the step whose clock reads
// 3600 s; a second run with the same file appends a second time step.
TEST_F(HotstartFiles, SingleHotStartIsWrittenOnceAtItsTime)
{
    Settings& s = m.settings;
    s.hydro_timestep = 2.0;
    m.outputs.time_tolerance = 2.0 / 7200.0; // as the initial state sets it
    s.hot_start_time = 1.0;
    s.hot_start_output = true;
    s.hot_start_output_file = hot;
    run_steps(2000);
    EXPECT_EQ(read_dataset(hot, "HotstartInfo/ETA").times, std::vector<double>{3600.0});
    EXPECT_TRUE(m.outputs.single_hotstart_written);
    EXPECT_EQ(rep.console_text(), "\n");
    EXPECT_FALSE(std::filesystem::exists("HOTSTART.INFO"));

    Model second = test::output_basin();
    second.settings = s;
    m = std::move(second);
    run_steps(1800);
    EXPECT_EQ(read_dataset(hot, "HotstartInfo/ETA").times, (std::vector<double>{3600.0, 3600.0}));
}

TEST_F(HotstartFiles, SingleHotStartIsSkippedWithoutATimeOrInASteeredRun)
{
    Settings& s = m.settings;
    s.hot_start_output = true;
    s.hot_start_output_file = hot;
    run_steps(400); // HOT_START_TIME 0: never due
    s.hot_start_time = 0.5;
    s.steering = true; // a steered run writes its hot start at the end
    run_steps(400);
    EXPECT_FALSE(std::filesystem::exists(hot));
    EXPECT_FALSE(m.outputs.single_hotstart_written);
}

// AUTO_HOT_START_INTERVAL 6 in a 24-hour run: steps at 6, 12, 18 and 24 h in "AUTO_HOTSTART.H5",
// "HOTSTART.INFO" naming the last.
TEST_F(HotstartFiles, AutomaticHotStartsFollowTheIntervalAndThePointerFileNamesTheLast)
{
    Settings& s = m.settings;
    s.hydro_timestep = 60.0;
    m.outputs.time_tolerance = 60.0 / 7200.0; // as the initial state sets it
    s.auto_hot_start_interval = 6.0;
    s.hot_start_output = true;
    s.hot_start_output_file = hot;
    m.outputs.next_auto_hotstart_time = 6.0; // as the initial state sets it: ELAPSED_TIME + interval
    run_steps(24 * 60);

    EXPECT_EQ(read_dataset("AUTO_HOTSTART.H5", "HotstartInfo/DEPTH").times,
              (std::vector<double>{21600.0, 43200.0, 64800.0, 86400.0}));
    EXPECT_EQ(read_dataset("AUTO_HOTSTART.H5", "HotstartInfo/PARMS").times.size(), 4u);
    EXPECT_FALSE(std::filesystem::exists(hot)) << "the single hot start has no time";
    EXPECT_EQ(read_text("HOTSTART.INFO"),
              " AUTO_HOTSTART.H5" + std::string(200 - 16, ' ') + "\n 86400.0000\n");
    EXPECT_EQ(m.outputs.next_auto_hotstart_time, 30.0);
}

// The interval alone asks for the automatic hot starts: without a HOT_START_OUTPUT_FILE they are
// written all the same, so that the file HOTSTART.INFO names exists to continue from.
TEST_F(HotstartFiles, WithoutAHotStartFileTheAutomaticHotStartsAreWrittenAllTheSame)
{
    Settings& s = m.settings;
    s.hydro_timestep = 60.0;
    m.outputs.time_tolerance = 60.0 / 7200.0; // as the initial state sets it
    s.auto_hot_start_interval = 1.0;
    m.outputs.next_auto_hotstart_time = 1.0;
    run_steps(90);
    EXPECT_EQ(read_dataset("AUTO_HOTSTART.H5", "HotstartInfo/DEPTH").times, std::vector<double>{3600.0});
    EXPECT_EQ(read_text("HOTSTART.INFO"),
              " AUTO_HOTSTART.H5" + std::string(200 - 16, ' ') + "\n 3600.0000\n");
    EXPECT_FALSE(std::filesystem::exists(hot)) << "no single hot start was asked for";
}

// An interval that is not a whole number of steps: each automatic hot start goes to the step
// nearest its time (the later of two equally near), and one shorter than a step gives one hot start
// per step. The count agrees with the one the setup summary expects. Steps of 10 s from 0.
TEST_F(HotstartFiles, AutomaticHotStartsGoToTheStepNearestTheirTime)
{
    const struct {
        const char* what;
        double interval; // hours
        int nsteps;
        std::vector<double> times;
    } cases[] = {
        {"72 s", 0.02, 72, {70, 140, 220, 290, 360, 430, 500, 580, 650, 720}},
        {"3.6 s, shorter than a step", 0.001, 5, {10, 20, 30, 40, 50}},
        {"15 s: halves go to the later step", 15.0 / 3600.0, 6, {20, 30, 50, 60}},
        {"a whole number of steps", 30.0 / 3600.0, 7, {30, 60}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove("AUTO_HOTSTART.H5");
        m.clock.timehrs = 0.0;
        m.clock.timesecs = 0.0;
        Settings& s = m.settings;
        s.hydro_timestep = 10.0;
        m.outputs.time_tolerance = 10.0 / 7200.0;
        s.auto_hot_start_interval = c.interval;
        m.outputs.next_auto_hotstart_time = c.interval;
        run_steps(c.nsteps);
        EXPECT_EQ(read_dataset("AUTO_HOTSTART.H5", "HotstartInfo/DEPTH").times, c.times);
        EXPECT_EQ(auto_hotstarts_in_run(c.interval, 10.0, c.nsteps), static_cast<int>(c.times.size()));
    }
}

// AUTO_HOT_START_KEEP N: after many hot starts the file holds the latest N, in every dataset, and
// has stopped growing once it held them; "HOTSTART.INFO" names the latest. One hot start a step.
TEST_F(HotstartFiles, AutomaticHotStartFileKeepsOnlyTheLatestSteps)
{
    for (const int keep : {1, 3}) {
        SCOPED_TRACE(keep);
        std::filesystem::remove("AUTO_HOTSTART.H5");
        m.clock.timehrs = 0.0;
        m.clock.timesecs = 0.0;
        Settings& s = m.settings;
        s.hydro_timestep = 10.0;
        m.outputs.time_tolerance = 10.0 / 7200.0;
        s.auto_hot_start_interval = 10.0 / 3600.0;
        s.auto_hot_start_keep = keep;
        m.outputs.next_auto_hotstart_time = s.auto_hot_start_interval;

        run_steps(keep + 1);
        const auto full_size = std::filesystem::file_size("AUTO_HOTSTART.H5");
        run_steps(12 - keep - 1);
        EXPECT_EQ(std::filesystem::file_size("AUTO_HOTSTART.H5"), full_size) << "the file grew";

        std::vector<double> latest;
        for (int k = 12 - keep + 1; k <= 12; ++k)
            latest.push_back(10.0 * k);
        for (const char* name : {"DEPTH", "ETA", "U", "V", "Qx", "Qy", "PARMS"})
            EXPECT_EQ(read_dataset("AUTO_HOTSTART.H5", std::string("HotstartInfo/") + name).times, latest)
                << name;
        const test::StoredDataset qx = read_dataset("AUTO_HOTSTART.H5", "HotstartInfo/Qx", keep);
        ASSERT_EQ(qx.values.size(), static_cast<std::size_t>(m.cells.ncells_all));
        for (int i = 1; i <= m.cells.ncells_all; ++i)
            EXPECT_EQ(qx.values[static_cast<std::size_t>(i - 1)], m.hydro.qx_old(i)) << "cell " << i;
        EXPECT_EQ(read_text("HOTSTART.INFO"),
                  " AUTO_HOTSTART.H5" + std::string(200 - 16, ' ') + "\n 120.0000\n");
        EXPECT_FALSE(std::filesystem::exists("AUTO_HOTSTART.H5.partial"));
    }
}

// A hot start that cannot be written whole is not written at all: here the file holds the state
// of another grid, so its datasets refuse this grid's values. The file stays as it was, byte for
// byte, "HOTSTART.INFO" keeps naming what the file holds, and the run goes on with a warning.
TEST_F(HotstartFiles, AHotStartThatCannotBeWrittenWholeLeavesTheFileAsItWas)
{
    test::BasinSpec other = test::output_basin_spec();
    other.nx = 4;
    Model other_grid = test::output_basin(other);
    ASSERT_TRUE(write_hotstart_data_zarn(other_grid, "AUTO_HOTSTART.H5", 60.0, rep));
    const std::string before = read_text("AUTO_HOTSTART.H5");

    Settings& s = m.settings;
    s.hydro_timestep = 60.0;
    m.outputs.time_tolerance = 60.0 / 7200.0;
    s.auto_hot_start_interval = 1.0 / 60.0;
    m.outputs.next_auto_hotstart_time = 1.0 / 60.0;
    run_steps(1);
    EXPECT_EQ(read_text("AUTO_HOTSTART.H5"), before);
    EXPECT_FALSE(std::filesystem::exists("HOTSTART.INFO"));
    EXPECT_FALSE(std::filesystem::exists("AUTO_HOTSTART.H5.partial"));
    const std::string warning =
        " WARNING: HOT START AT 60.0000 s NOT WRITTEN TO AUTO_HOTSTART.H5: cannot write "
        "DEPTH ETA U V Qx Qy; the file is left as it was\n";
    EXPECT_NE(rep.console_text().find(warning), std::string::npos) << rep.console_text();
    EXPECT_EQ(rep.diag_text(), warning);
}

// The expected size of the automatic hot-start file, which the setup summary states, against the
// file a run leaves: within 5 %, for a file that keeps every step and one that keeps four.
TEST(AutomaticHotStartSize, ExpectedSizeIsThatOfTheFileTheRunLeaves)
{
    for (const int keep : {0, 4}) {
        SCOPED_TRACE(keep);
        test::TempDir dir;
        test::WorkingFolder cwd{dir.path()};
        test::BasinSpec desc = test::output_basin_spec();
        desc.nx = 60;
        desc.ny = 40;
        Model m = test::output_basin(desc);
        Settings& s = m.settings;
        s.hydro_timestep = 60.0;
        m.outputs.time_tolerance = 60.0 / 7200.0;
        s.auto_hot_start_interval = 0.1;
        s.auto_hot_start_keep = keep;
        m.outputs.next_auto_hotstart_time = 0.1;
        const int nsteps = 61; // one hour: ten hot starts
        const HotstartFileSize expected = expected_auto_hotstart_size(m, nsteps);
        EXPECT_EQ(expected.new_steps, 10);
        EXPECT_EQ(expected.kept_steps, keep == 0 ? 10 : keep);

        Reporter rep = Reporter::capturing();
        for (int n = 0; n < nsteps; ++n) {
            m.clock.timehrs += s.hydro_timestep / 3600.0;
            m.clock.timesecs += s.hydro_timestep;
            check_auto_or_normal_hotstart_write(m, rep);
        }
        const double actual = static_cast<double>(std::filesystem::file_size("AUTO_HOTSTART.H5"));
        EXPECT_NEAR(static_cast<double>(expected.bytes()), actual, 0.05 * actual);

        // A continuation counts the steps the file already holds.
        const HotstartFileSize continued = expected_auto_hotstart_size(m, nsteps);
        EXPECT_EQ(continued.saved_steps, keep == 0 ? 10 : keep);
        EXPECT_EQ(continued.kept_steps, keep == 0 ? 20 : keep);
    }
}

// The set-up summary estimates the file before the transports are set up: a sediment run counts
// its bed change (one value per cell and ghost cell) from arrays not sized yet, and does not stop.
TEST(AutomaticHotStartSize, ASedimentRunIsEstimatedBeforeItsTransportIsSetUp)
{
    test::TempDir dir;
    test::WorkingFolder cwd{dir.path()};
    Model m = test::output_basin(test::output_basin_spec());
    Settings& s = m.settings;
    s.hydro_timestep = 60.0;
    s.auto_hot_start_interval = 0.1;
    const HotstartFileSize without = expected_auto_hotstart_size(m, 61);
    s.calc_sediment_transport = true;
    ASSERT_TRUE(m.transport.dh.raw().empty());
    const HotstartFileSize with = expected_auto_hotstart_size(m, 61);
    EXPECT_GT(with.bytes_per_step,
              without.bytes_per_step + 4 * static_cast<std::uintmax_t>(m.cells.ncells_all));
}

// ktzflow --check compares twice the expected end size of the automatic hot-start file (each
// hot start writes the new file beside the old one), less what a continued file takes already,
// with the free space of the run folder's disk; here that figure is given, not measured.
TEST(AutomaticHotStartSize, CheckWarnsWhenTheDiskCannotHoldTheFileAndItsReplacement)
{
    test::TempDir dir;
    test::WorkingFolder cwd{dir.path()};
    Model m = test::output_basin(test::output_basin_spec());
    Settings& s = m.settings;
    s.hydro_timestep = 60.0;
    m.outputs.time_tolerance = 60.0 / 7200.0;
    const int nsteps = 61; // one hour

    Reporter quiet = Reporter::capturing();
    EXPECT_EQ(check_auto_hotstart_space(m, nsteps, 0, quiet), "")
        << "no automatic hot starts, nothing to fit";
    EXPECT_EQ(quiet.console_text(), "");

    s.auto_hot_start_interval = 0.1;
    m.outputs.next_auto_hotstart_time = 0.1;
    for (const bool continued : {false, true}) {
        SCOPED_TRACE(continued ? "a continued file" : "a new file");
        if (continued) {
            ASSERT_TRUE(write_hotstart_data_zarn(m, "AUTO_HOTSTART.H5", 60.0, quiet));
        }
        const std::uintmax_t end = expected_auto_hotstart_size(m, nsteps).bytes();
        const std::uintmax_t taken = continued ? std::filesystem::file_size("AUTO_HOTSTART.H5") : 0;
        const std::uintmax_t needed = 2 * end - taken;
        for (const std::uintmax_t free : {needed + 1000, needed - 1000}) {
            Reporter rep = Reporter::capturing();
            const std::string figure = check_auto_hotstart_space(m, nsteps, free, rep);
            const std::string compared =
                "about " + byte_size(needed) + " free (twice the expected size" +
                (continued ? ", less the " + byte_size(taken) + " the file takes now)" : ")");
            EXPECT_NE(figure.find(compared), std::string::npos) << figure;
            const std::string& console = rep.console_text();
            if (free > needed) {
                EXPECT_EQ(console, "");
                continue;
            }
            EXPECT_NE(console.find(" WARNING: AUTO_HOTSTART.H5 is expected to reach " + byte_size(end) +
                                   " at the end of the run (" + (continued ? "11" : "10") + " steps of "),
                      std::string::npos)
                << console;
            EXPECT_NE(console.find("the run needs " + compared + " but the disk of the run folder "),
                      std::string::npos)
                << console;
            EXPECT_NE(console.find(" has " + byte_size(free) + " free"), std::string::npos) << console;
        }
    }
}

// A hot start that no step of the run will meet is reported at set-up, naming the time and why.
// Steps of 60 s; the clock starts at `start` hours and the run has `nsteps` steps.
TEST(UnmetHotStarts, AreReportedAtSetUpWithTheReason)
{
    const struct {
        const char* what;
        double start;
        int nsteps;
        double hot_start_time;
        bool file;
        bool steering;
        double interval;
        const char* warning; // "" for none
    } cases[] = {
        {"met", 0.0, 61, 0.5, true, false, 0.0, ""},
        {"at the last step", 0.0, 60, 1.0, true, false, 0.0, ""},
        {"before a continued run's start", 2.0, 61, 1.0, true, false, 0.0,
         " WARNING: HOT_START_TIME 1 h: it is not after the start of the run at 2.0000 h"},
        {"at the start, where no step ends", 0.0, 61, 0.0, true, false, 0.0,
         " WARNING: HOT_START_TIME 0 h: it is not after the start of the run at 0.0000 h"},
        {"after the end", 0.0, 61, 5.0, true, false, 0.0,
         " WARNING: HOT_START_TIME 5 h: it lies after the end of the run at 1.0167 h"},
        {"between two steps", 0.0, 61, 0.51, true, false, 0.0,
         " WARNING: HOT_START_TIME 0.51 h: it falls between the time steps at 0.5000 h and 0.5167 h (60 s "
         "apart); no hot start is written to hot.h5"},
        {"without a file", 0.0, 61, 0.5, false, false, 0.0,
         " WARNING: HOT_START_TIME 0.5 h is given without HOT_START_OUTPUT_FILE"},
        {"a steered run writes its own at the end", 0.0, 61, 0.51, true, true, 0.0, ""},
        {"automatic ones on the steps", 0.0, 61, 0.5, true, false, 0.25, ""},
        {"automatic ones between the steps go to the nearest step", 0.0, 61, 0.5, true, false,
         0.3 + 1.0 / 7200.0, ""},
        {"an automatic one within half a step after the last step", 0.0, 61, 0.5, true, false,
         (61 * 60.0 + 29.0) / 3600.0, ""},
        {"automatic ones after the end", 0.0, 61, 0.5, true, false, 2.0,
         " WARNING: AUTO_HOT_START_INTERVAL 2 h: the first automatic hot start at 2.0000 h is never written: "
         "it "
         "lies after the end of the run at 1.0167 h"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Model m = test::output_basin();
        Settings& s = m.settings;
        s.hydro_timestep = 60.0;
        s.hot_start_time = c.hot_start_time;
        s.hot_start_output = c.file;
        s.hot_start_output_file = c.file ? "hot.h5" : "NONE";
        s.steering = c.steering;
        s.auto_hot_start_interval = c.interval;
        m.clock.timehrs = c.start;
        m.clock.timesecs = 3600.0 * c.start;
        m.outputs.time_tolerance = 60.0 / 7200.0;
        m.outputs.next_auto_hotstart_time = c.start + c.interval;
        Reporter rep = Reporter::capturing();
        warn_unmet_hot_starts(m, c.nsteps, rep);
        if (std::string(c.warning).empty()) {
            EXPECT_EQ(rep.console_text(), "");
        } else {
            EXPECT_NE(rep.console_text().find(c.warning), std::string::npos) << rep.console_text();
            EXPECT_EQ(rep.diag_text(), rep.console_text());
        }
    }
}

} // namespace
} // namespace ktz
