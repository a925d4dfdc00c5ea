// The global solution output: the output time lists, the file tied to the grid, the datasets of
// each group with their markers, the timing window, the cut-back of a continued run and the stop
// on NaN values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>

#include "model/fatal_error.hpp"
#include "model/reporter.hpp"
#include "output/solution_datasets.hpp"
#include "output_basin.hpp"

namespace ktz {
namespace {

using test::cell_of;
using test::read_dataset;

// Paths of the datasets the tests read back from the solution file. All of them sit under the
// "Datasets/Solution" folder. The salinity path has no card in all_datasets_on, yet the tests
// expect the salinity there.
constexpr const char* elev = "Datasets/Solution/elev";
constexpr const char* wet_dry = "Datasets/Solution/Wet_Dry_Activity";
constexpr const char* eddy = "Datasets/Solution/Eddy_Viscosity";
constexpr const char* vel = "Datasets/Solution/vel";
constexpr const char* vel_mag = "Datasets/Solution/vel_mag";
constexpr const char* morph = "Datasets/Solution/morph";
constexpr const char* salt = "Datasets/Solution/Salinity";

// Counts every hit of part in text, overlapping hits included, because each search restarts one
// character after the last hit. For example, "aaa" holds "aa" twice. The tests compare counts
// taken before and after a call to see whether that call announced a write.
std::size_t count_of(const std::string& text, const std::string& part)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// Each test gets its own temporary folder, a fresh model of the test basin and a reporter that
// keeps the console and diagnostic text for the assertions.
class GlobalOutput : public testing::Test {
protected:
    GlobalOutput()
    {
        Settings& s = m.settings;
        // The level and the velocity both go into this one file, so every group of a test shares a
        // single solution file.
        s.solution_file = dir.file("basin_sol.h5");
        s.global_water_level_output = {s.solution_file, elev, "elev"};
        s.global_velocity_output = {s.solution_file, vel, "vel"};
        // Lists are numbered from 1: setting a card to 1 selects output_time_lists[0], which here
        // holds 0, 1 and 2 h.
        s.output_time_lists[0].times = {0.0, 1.0, 2.0};
        s.wse_out_times_list = 1;
        s.vel_out_times_list = 1;
    }

    // Every dataset the model can write now.
    void all_datasets_on()
    {
        Settings& s = m.settings;
        s.output_wetdry_info = true;
        // The path and name are given as "NULL", yet the first test finds this dataset at the
        // Eddy_Viscosity path under Datasets/Solution.
        s.glbl_eddy_viscosity_output = {s.solution_file, "NULL", "NULL"};
        s.visc_out_times_list = 1;
        s.vel_mag_output = {s.solution_file, vel_mag, "vel_mag"};
        s.global_morphology_output = {s.solution_file, morph, "morph"};
        s.morph_out_times_list = 1;
        s.calc_salinity = true; // no GLBL_SALT_CONC_OUTPUT: the salinity goes next to the level
        // A uniform 30 lets the second test tell a dry cell's salinity (30) from the land marker
        // (-999).
        m.salinity.record.c.fill(30.0f);
    }

    // Sets the clock and runs one output call. Any advance through the lists is left to
    // write_global_outputs_mb.
    void write_at(double hours)
    {
        m.clock.timehrs = hours;
        write_global_outputs_mb(m, rep);
    }

    // Reads one step of a scalar dataset (steps count from 1) and returns the value of a grid cell
    // numbered from 1. For example, grid cell 4 is vector index 3. The .at call throws on an index
    // outside the 30 cells.
    float stored(const char* path, int grid_cell, int step = 1)
    {
        return read_dataset(m.settings.solution_file, path, step)
            .values.at(static_cast<std::size_t>(grid_cell - 1));
    }

    test::TempDir dir;
    // The basin has 30 grid cells, land included, as the first test checks through the value count
    // of every dataset.
    Model m = test::output_basin();
    Reporter rep = Reporter::capturing();
};

TEST_F(GlobalOutput, SolutionFileIsTiedToTheGridAndHoldsEveryDatasetOfItsGroups)
{
    all_datasets_on();
    // The set-up comes before any write; every test calls it after changing settings and before
    // the first write_global_outputs_mb.
    initialize_output_lists_cwr(m);
    write_at(0.0);

    zarn::File file;
    // The datasets folder must say it holds multiple datasets and carry the grid's GUID, which
    // ties the file to the grid.
    ASSERT_EQ(zarn::zr_open_file(m.settings.solution_file, true, file), zarn::ok);
    zarn::Group folder;
    ASSERT_EQ(zarn::zr_open_group(file, "Datasets", folder), zarn::ok);
    std::string text;
    ASSERT_EQ(zarn::read_attribute_string(folder, "Grouptype", text), zarn::ok);
    EXPECT_EQ(text, "MULTI DATASETS");
    ASSERT_EQ(zarn::zr_get_datasets_sdo_guid(folder, text), zarn::ok);
    EXPECT_EQ(text, test::grid_guid);

    // One entry for each dataset that all_datasets_on turns on. Only the velocity is a vector;
    // everything else, the wet/dry activity included, is scalar.
    const struct {
        const char* path;
        const char* kind;
    } expected[] = {{elev, "DATASET SCALAR"},    {wet_dry, "DATASET SCALAR"}, {salt, "DATASET SCALAR"},
                    {eddy, "DATASET SCALAR"},    {vel, "DATASET VECTOR"},     {vel_mag, "DATASET SCALAR"},
                    {morph, "DATASET SCALAR"}};
    for (const auto& e : expected) {
        zarn::Group dataset;
        ASSERT_EQ(zarn::zr_open_group(file, e.path, dataset), zarn::ok) << e.path;
        ASSERT_EQ(zarn::read_attribute_string(dataset, "Grouptype", text), zarn::ok);
        EXPECT_EQ(text, e.kind) << e.path;
        ASSERT_EQ(zarn::read_attribute_string(dataset, "TimeUnits", text), zarn::ok);
        EXPECT_EQ(text, "Hours") << e.path;
        int nvalues = 0;
        ASSERT_EQ(zarn::zr_get_dataset_numvals(dataset, nvalues), zarn::ok);
        // Land cells are stored too, with markers, so every dataset has exactly as many values as
        // the grid has cells.
        EXPECT_EQ(nvalues, 30) << "one value per grid cell, land included: " << e.path;
        // Sized to one, because only the step at 0 h has been written.
        std::vector<double> times(1);
        ASSERT_EQ(zarn::zr_get_dataset_times(dataset, times), zarn::ok);
        EXPECT_EQ(times[0], 0.0);
    }
    // The handle is closed before the external tool opens the same file.
    file.close();

    // Standard HDF5 tools read it.
    const std::string dump = dir.file("dump.txt");
    // Both paths are single-quoted for the shell; h5dump's output and its errors both go to the
    // dump file, and the test needs exit status 0.
    const std::string command = "h5dump '" + m.settings.solution_file + "' > '" + dump + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << "h5dump could not read the solution file";
    std::ifstream in(dump);
    std::stringstream content;
    content << in.rdbuf();
    EXPECT_NE(content.str().find("Wet_Dry_Activity"), std::string::npos);
    EXPECT_EQ(content.str().find("h5dump error"), std::string::npos);
}

TEST_F(GlobalOutput, DryCellsAndLandAreMarkedAndWetCellsCarryTheirValues)
{
    all_datasets_on();
    initialize_output_lists_cwr(m);
    const int wet = cell_of(m, test::wet_grid_cell);
    // With u = 0.3 and v = -0.4 the speed is sqrt(0.09 + 0.16) = 0.5, which is what the magnitude
    // check expects.
    m.hydro.u(wet) = 0.3f;
    m.hydro.v(wet) = -0.4f;
    m.hydro.visc(wet) = 0.25f;
    const int shoal = cell_of(m, test::shoal_grid_cell);
    // The shoal cell is dry, so this velocity must not appear. Its components are checked below as
    // -999.
    m.hydro.u(shoal) = 0.1f; // a film's velocity is not shown
    write_at(0.0);

    const int land = test::land_grid_cell;
    const int dry = test::shoal_grid_cell;
    const int g = test::wet_grid_cell;
    // -999 marks both land and dry cells in the level, eddy viscosity and magnitude datasets. The
    // wet/dry dataset uses 0 for both instead.
    EXPECT_EQ(stored(elev, land), -999.0f);
    EXPECT_EQ(stored(elev, dry), -999.0f);
    EXPECT_EQ(stored(elev, g), static_cast<float>(m.hydro.eta(wet)));
    EXPECT_EQ(stored(wet_dry, land), 0.0f);
    EXPECT_EQ(stored(wet_dry, dry), 0.0f);
    EXPECT_EQ(stored(wet_dry, g), 1.0f);
    EXPECT_EQ(stored(eddy, dry), -999.0f);
    EXPECT_EQ(stored(eddy, g), 0.25f);
    EXPECT_EQ(stored(vel_mag, g), 0.5f); // a 3-4-5 triangle
    EXPECT_EQ(stored(vel_mag, dry), -999.0f);
    // The bed depth and the salinity need no water.
    EXPECT_EQ(stored(salt, dry), 30.0f);
    EXPECT_EQ(stored(salt, land), -999.0f);
    // The bed value is stored even on the dry shoal (-0.5) but not on land.
    EXPECT_EQ(stored(morph, dry), -0.5f);
    EXPECT_EQ(stored(morph, land), -999.0f);
    EXPECT_EQ(stored(morph, g), 5.0f);

    // Step 1 of the vector dataset, read with 2 values per cell, interleaved as x then y. For
    // example, grid cell 3 holds its x at index 4 and its y at index 5.
    const std::vector<float> velocity = read_dataset(m.settings.solution_file, vel, 1, 2).values;
    auto component = [&](int grid_cell, int c) {
        return velocity.at(static_cast<std::size_t>(2 * (grid_cell - 1) + c));
    };
    EXPECT_EQ(component(g, 0), 0.3f);
    EXPECT_EQ(component(g, 1), -0.4f);
    EXPECT_EQ(component(dry, 0), -999.0f);
    EXPECT_EQ(component(dry, 1), -999.0f);
    EXPECT_EQ(component(land, 0), -999.0f);
}

// With dt = 1 s the window is half a second either side of the clock: 10.4 s goes to the step at
// 10 s and 10.6 s to the step at 11 s; each step is stamped with its list time.
TEST_F(GlobalOutput, ListTimeIsWrittenAtTheStepWhoseHalfStepWindowHoldsIt)
{
    m.settings.hydro_timestep = 1.0;
    m.outputs.time_tolerance = 1.0 / 7200.0; // as the initial state sets it
    // Only the level group is due, so each announcement comes from one group.
    m.settings.vel_out_times_list = 0;
    // List times are in hours: 10.4 s is 10.4 / 3600 h.
    m.settings.output_time_lists[0].times = {0.0, 10.4 / 3600.0, 10.6 / 3600.0};
    initialize_output_lists_cwr(m);

    std::vector<int> writing_steps;
    m.clock.timehrs = 0.0;
    // Twenty-one steps, from 0 to 20 s. A step counts as writing when the announcement count grew
    // during its call.
    for (int second = 0; second <= 20; ++second) {
        const std::size_t before = count_of(rep.console_text(), "WRITING GLOBAL OUTPUT");
        write_global_outputs_mb(m, rep);
        if (count_of(rep.console_text(), "WRITING GLOBAL OUTPUT") > before) writing_steps.push_back(second);
        // The clock moves on only after the call, so the call in iteration s sees exactly s
        // seconds.
        m.clock.timehrs += 1.0 / 3600.0;
    }
    EXPECT_EQ(writing_steps, (std::vector<int>{0, 10, 11}));
    // The times are compared exactly, so the stored values must be the list entries themselves,
    // not the clock times of 10 s and 11 s.
    EXPECT_EQ(read_dataset(m.settings.solution_file, elev).times,
              (std::vector<double>{0.0, 10.4 / 3600.0, 10.6 / 3600.0}));
}

TEST_F(GlobalOutput, TwoGroupsAtOneStepAnnounceTheWritingOnce)
{
    // Both groups use list 1, and here the list starts at 1 h.
    m.settings.output_time_lists[0].times = {1.0, 2.0};
    initialize_output_lists_cwr(m);
    write_at(0.5);
    EXPECT_EQ(rep.console_text(), "") << "nothing is due at 0.5 h";
    write_at(1.0);
    EXPECT_EQ(count_of(rep.console_text(), "WRITING GLOBAL OUTPUT"), 1u);
    // The exact console text: a single announcement followed by one near-blank line, even though
    // two groups wrote.
    EXPECT_EQ(rep.console_text(), " WRITING GLOBAL OUTPUT\n  \n");
    EXPECT_EQ(read_dataset(m.settings.solution_file, elev).times, std::vector<double>{1.0});
    EXPECT_EQ(read_dataset(m.settings.solution_file, vel).times, std::vector<double>{1.0});
}

// A list that repeats a time or goes back in time must not hold its group back for the rest of the
// run: the stale entry is passed over and the later times are written.
TEST_F(GlobalOutput, RepeatedOrBackwardListTimesDoNotStopLaterOutputs)
{
    // With the velocity off, only the level group follows the list under test.
    m.settings.vel_out_times_list = 0;
    // The first list repeats 1 h; the second goes from 2 h back to 1 h.
    for (const std::vector<double>& times :
         {std::vector<double>{0, 1, 1, 2, 3}, std::vector<double>{0, 2, 1, 3}}) {
        m.settings.output_time_lists[0].times = times;
        // Each list starts from a fresh file and a clock at 0 h, so the two cases do not mix.
        std::filesystem::remove(m.settings.solution_file);
        m.clock.timehrs = 0.0;
        initialize_output_lists_cwr(m);
        // 1440 steps of 10 s make 4 h, so the loop reaches 4 h, past the last list time of 3 h.
        for (int step = 0; step <= 4 * 360; ++step) { // 4 hours of 10-s steps
            write_global_outputs_mb(m, rep);
            m.clock.timehrs += 10.0 / 3600.0;
        }
        const std::vector<double> written = read_dataset(m.settings.solution_file, elev).times;
        // Reaching 3 h shows that the stale entry did not block the group. The sorted check shows
        // that no time was written out of order.
        EXPECT_EQ(written.back(), 3.0) << "list of " << times.size() << " times";
        EXPECT_TRUE(std::is_sorted(written.begin(), written.end()));
    }
}

// A run restarted at 5 h into a file that holds hourly steps 0 to 8 h: at 5 h the dataset is cut
// back to 0..5 h and 5 h is not written again; 6, 7 and 8 h are written anew over the old steps.
TEST_F(GlobalOutput, RestartCutsBackLaterStepsAndNeverWritesATimeTwice)
{
    m.settings.vel_out_times_list = 0;
    m.settings.output_time_lists[0].times = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    const int wet = cell_of(m, test::wet_grid_cell);
    initialize_output_lists_cwr(m);
    // The first run writes nine hourly steps, marking the wet cell's level with 0.01 times the
    // hour (0.00 to 0.08).
    for (int hour = 0; hour <= 8; ++hour) {
        m.hydro.eta(wet) = 0.01 * hour; // the first run's mark
        write_at(hour);
    }

    // A fresh model with the same settings, and so the same solution file, stands for the
    // continued run.
    Model restarted = test::output_basin();
    restarted.settings = m.settings;
    restarted.clock.timehrs = 5.0;
    initialize_output_lists_cwr(restarted);
    // k is the 1-based position of the next due time, and a time equal to the clock is kept: 5 h
    // is the 6th entry of 0..8.
    EXPECT_EQ(restarted.outputs.group(OutputGroupName::wse).k, 6) << "the list resumes at 5 h";
    for (int hour = 5; hour <= 8; ++hour) {
        // The restarted run marks its levels with 1.0 plus 0.01 times the hour, so each stored
        // step shows which run wrote it.
        restarted.hydro.eta(wet) = 1.0 + 0.01 * hour; // the restarted run's mark
        restarted.clock.timehrs = hour;
        write_global_outputs_mb(restarted, rep);
    }

    // Nine times with no second 5 h: the dataset was cut back to 5 h and then grew again by 6, 7
    // and 8 h.
    EXPECT_EQ(read_dataset(m.settings.solution_file, elev).times,
              (std::vector<double>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    for (int hour = 0; hour <= 8; ++hour) {
        // Hours up to 5 keep the first run's mark, later hours carry the restart's. For example,
        // hour 5 reads 0.05 and hour 6 reads 1.06.
        const float expected = static_cast<float>(hour <= 5 ? 0.01 * hour : 1.0 + 0.01 * hour);
        // Steps count from 1, so the step at hour h is step h + 1.
        EXPECT_EQ(stored(elev, test::wet_grid_cell, hour + 1), expected) << "step at " << hour << " h";
    }
}

TEST_F(GlobalOutput, NaNLevelIsMarkedInBothLevelDatasetsAndStopsTheRunAfterTheCall)
{
    m.settings.output_wetdry_info = true;
    initialize_output_lists_cwr(m);
    // Only one wet cell's level is NaN.
    m.hydro.eta(cell_of(m, test::wet_grid_cell)) = std::numeric_limits<double>::quiet_NaN();
    try {
        // The write must throw FatalError; if it returns, the test fails there.
        write_at(0.0);
        FAIL() << "the run went on with a NaN level";
    } catch (const FatalError& e) {
        EXPECT_EQ(e.console_text, "ERROR: See KTZ_DIAG.TXT");
        // Unlike the list errors, this fatal error does not echo its diagnostic to the console.
        EXPECT_FALSE(e.diag_to_console);
        EXPECT_EQ(e.diag_text, "  \n NaN value(s) found in one or more datasets - \n"
                               " -- -888.0 values given to affected cells to \n"
                               " -- assist in locating troubled areas.");
    }
    // The NaN is reported once, naming ETA, on both the console and the diagnostic text. The
    // console note checked below is worded and wrapped apart from the exception's diag_text, and
    // each is checked as it stands.
    EXPECT_EQ(count_of(rep.console_text(), " ERROR: NaN VALUE FOUND IN \"ETA\"\n"), 1u);
    EXPECT_EQ(rep.diag_text(), " ERROR: NaN VALUE FOUND IN \"ETA\"\n");
    EXPECT_NE(rep.console_text().find("  \n NaN value(s) found in one or more datasets - \n"
                                      " --  -888.0 values given to affected cells to assist \n"
                                      " --  in locating troubled areas.\n"),
              std::string::npos)
        << rep.console_text();

    // The NaN cell is marked -888 in both datasets built from the level, while its neighbour keeps
    // its value.
    EXPECT_EQ(stored(elev, test::wet_grid_cell), -888.0f);
    EXPECT_EQ(stored(wet_dry, test::wet_grid_cell), -888.0f);
    EXPECT_EQ(stored(elev, test::wet_grid_cell - 1),
              static_cast<float>(m.hydro.eta(cell_of(m, test::wet_grid_cell - 1))));
    // The velocity group of the same step was written before the stop.
    EXPECT_EQ(read_dataset(m.settings.solution_file, vel).times, std::vector<double>{0.0});
}

TEST_F(GlobalOutput, NaNVelocityIsMarkedInVelocityAndMagnitude)
{
    m.settings.vel_mag_output = {m.settings.solution_file, vel_mag, "vel_mag"};
    initialize_output_lists_cwr(m);
    // Only the y component is NaN.
    m.hydro.v(cell_of(m, test::wet_grid_cell)) = std::numeric_limits<float>::quiet_NaN();
    EXPECT_THROW(write_at(0.0), FatalError);
    // One report, naming VELOCITY, even though both the vector and the magnitude datasets are hit.
    EXPECT_EQ(count_of(rep.console_text(), "ERROR: NaN VALUE FOUND IN"), 1u) << rep.console_text();
    EXPECT_EQ(count_of(rep.console_text(), " ERROR: NaN VALUE FOUND IN \"VELOCITY\""), 1u);
    const std::vector<float> velocity = read_dataset(m.settings.solution_file, vel, 1, 2).values;
    const std::size_t at = 2 * static_cast<std::size_t>(test::wet_grid_cell - 1);
    // Both components of the cell get -888, not just the NaN one.
    EXPECT_EQ(velocity.at(at), -888.0f);
    EXPECT_EQ(velocity.at(at + 1), -888.0f);
    EXPECT_EQ(stored(vel_mag, test::wet_grid_cell), -888.0f);
}

// The salinity dataset goes where GLBL_SALT_CONC_OUTPUT puts it; a NaN salinity is marked and
// named, and stops the run after the call.
TEST_F(GlobalOutput, NaNSalinityIsMarkedAndNamed)
{
    m.settings.calc_salinity = true;
    // With its own card, the salinity goes to this path instead of the Salinity path beside the
    // level.
    m.settings.glbl_salt_conc_output = {m.settings.solution_file, "Datasets/Solution/salt", "salt"};
    initialize_output_lists_cwr(m);
    m.salinity.record.c.fill(12.0f);
    m.salinity.record.c(cell_of(m, test::wet_grid_cell)) = std::numeric_limits<float>::quiet_NaN();
    EXPECT_THROW(write_at(0.0), FatalError);
    EXPECT_EQ(count_of(rep.console_text(), " ERROR: NaN VALUE FOUND IN \"SALT CONC\""), 1u) << rep.console_text();
    EXPECT_EQ(stored("Datasets/Solution/salt", test::wet_grid_cell), -888.0f);
    // The neighbour keeps the uniform 12, so only the NaN cell is marked.
    EXPECT_EQ(stored("Datasets/Solution/salt", test::wet_grid_cell - 1), 12.0f);
}

TEST_F(GlobalOutput, ListSetUpSkipsTimesBeforeTheClock)
{
    Settings& s = m.settings;
    // List 2 holds 0, 1 and 2 h. List 1 keeps the fixture's three times until the last case
    // replaces them.
    s.output_time_lists[1].times = {0.0, 1.0, 2.0};
    // Each case gives the level group's list, optional new times for list 1, the clock, and the
    // expected active flag and k. For example, a clock of 1.5 h over 0, 1, 2 gives k = 3, the
    // position of 2 h.
    const struct {
        int list;
        std::vector<double> times;
        double clock;
        bool active;
        int k;
    } cases[] = {
        {2, {}, 0.0, true, 1},  // list 2's own times
        {2, {}, 1.0, true, 2},  // a time equal to the clock is kept
        {2, {}, 1.5, true, 3},  // a steered start between two times
        {0, {}, 0.0, false, 1}, // no list selected
        {5, {}, 0.0, false, 1}, // no such list
        {3, {}, 0.0, false, 1}, // an empty list
        {1, {4.0, 6.0}, 0.0, true, 1},
    };
    for (const auto& c : cases) {
        // Only the last case has times, and they go into list 1.
        if (!c.times.empty()) s.output_time_lists[0].times = c.times;
        s.wse_out_times_list = c.list;
        // The velocity card is cleared each round, so only the level group's list is checked.
        s.vel_out_times_list = 0;
        m.clock.timehrs = c.clock;
        initialize_output_lists_cwr(m);
        const OutputGroup& wse = m.outputs.group(OutputGroupName::wse);
        EXPECT_EQ(wse.active, c.active) << "list " << c.list << " at " << c.clock;
        if (c.active) {
            EXPECT_EQ(wse.k, c.k) << "list " << c.list << " at " << c.clock;
            // n is the length of the selected list: 3 for list 2, and 2 for list 1 once it holds 4
            // and 6 h.
            EXPECT_EQ(wse.n, 3 - (c.list == 1 ? 1 : 0));
        }
    }

    // The transport group exists only with sediment transport.
    s.trans_out_times_list = 2;
    m.clock.timehrs = 0.0;
    initialize_output_lists_cwr(m);
    EXPECT_FALSE(m.outputs.group(OutputGroupName::trans).active);
    s.calc_sediment_transport = true;
    s.global_trans_rate_output = {s.solution_file, "Datasets/Solution/trans", "trans"}; // its dataset's path
    initialize_output_lists_cwr(m);
    EXPECT_TRUE(m.outputs.group(OutputGroupName::trans).active);
}

// The transport group of an equilibrium formulation: the rate vector in mm2/s and the concentration
// rho_s |qs| / (h |u|) beside the water level, wet cells only; no path for the rate stops the set-up.
TEST_F(GlobalOutput, TransportGroupWritesTheRateAndTheConcentrationOfWetCells)
{
    Settings& s = m.settings;
    s.calc_sediment_transport = true;
    s.sed_trans_formulation = FORMULATION_WATANABE;
    s.trans_out_times_list = 1;
    // With transport on and due, a missing rate card fails the set-up before any write.
    EXPECT_THROW(initialize_output_lists_cwr(m), FatalError) << "no GLOBAL_TRANS_RATE_OUTPUT";
    s.global_trans_rate_output = {s.solution_file, "Datasets/Solution/trans", "trans"};
    const int n = m.cells.ncells_all;
    m.transport.qsx.resize(n, 2.0e-5);
    m.transport.qsy.resize(n, -1.0e-5);
    // The same velocity everywhere gives a speed of 0.5 in every wet cell.
    m.hydro.u.fill(0.3f);
    m.hydro.v.fill(0.4f);
    initialize_output_lists_cwr(m);
    write_at(0.0);

    const std::vector<float> rate = read_dataset(s.solution_file, "Datasets/Solution/trans", 1, 2).values;
    const std::size_t wet = 2 * (test::wet_grid_cell - 1);
    const std::size_t shoal = 2 * (test::shoal_grid_cell - 1);
    // The stored rate is 1000 times the model rate: 2e-5 becomes 0.02 and -1e-5 becomes -0.01.
    EXPECT_EQ(rate.at(wet), static_cast<float>(1000.0 * 2.0e-5));
    EXPECT_EQ(rate.at(wet + 1), static_cast<float>(1000.0 * -1.0e-5));
    EXPECT_EQ(rate.at(shoal), -999.0f) << "dry";
    EXPECT_EQ(rate.at(2 * (test::land_grid_cell - 1)), -999.0f) << "land";

    // The concentration's path is the water level's up to "elev".
    const int i = cell_of(m, test::wet_grid_cell);
    const double h = m.hydro.eta(i) + m.cells.depth(i);
    // The speed is built from the float values widened to double, so the expected value follows
    // the same rounding. The 1e-12 added below keeps a zero speed from dividing by zero.
    const double speed = std::sqrt(double(0.3f) * 0.3f + double(0.4f) * 0.4f);
    // For example, |qs| = sqrt(5e-10), about 2.236e-5, and 2650 times that is about 0.0593, which
    // is then divided by h times the speed.
    EXPECT_FLOAT_EQ(stored("Datasets/Solution/concentration", test::wet_grid_cell),
                    2650.0 * std::sqrt(2.0e-5 * 2.0e-5 + 1.0e-5 * 1.0e-5) / (h * (speed + 1.0e-12)));
    EXPECT_EQ(stored("Datasets/Solution/concentration", test::shoal_grid_cell), -999.0f);
}

TEST_F(GlobalOutput, ListThatEndsBeforeTheClockStopsTheRunNamingTheGroup)
{
    Settings& s = m.settings;
    // List 2 ends at 2 h, and the clock is set to 3 h, past its end.
    s.output_time_lists[1].times = {0.0, 1.0, 2.0};
    // The velocity and eddy viscosity groups are each pointed at list 2 in turn, and each error
    // must name its group.
    for (const auto& [group, card] : {std::pair<const char*, int*>{"VEL", &s.vel_out_times_list},
                                      std::pair<const char*, int*>{"EDDY", &s.visc_out_times_list}}) {
        // The level and velocity cards are cleared before each round, so only the card under test
        // selects list 2.
        s.wse_out_times_list = 0;
        s.vel_out_times_list = 0;
        *card = 2;
        m.clock.timehrs = 3.0;
        try {
            initialize_output_lists_cwr(m);
            ADD_FAILURE() << group << " list accepted";
        } catch (const FatalError& e) {
            EXPECT_EQ(e.console_text, "ERROR: See KTZ_DIAG.TXT");
            // This set-up error does echo its diagnostic to the console, unlike the NaN stop.
            EXPECT_TRUE(e.diag_to_console);
            EXPECT_EQ(e.diag_text, std::string(" Error: Attempt to read past end of global ") + group +
                                       " output.\n        Make sure enough output times are selected.");
        }
        *card = 0;
    }
}

TEST_F(GlobalOutput, DueDatasetWithoutFileOrPathStopsAtSetUpNamingTheCard)
{
    m.settings.global_water_level_output.path.clear();
    try {
        initialize_output_lists_cwr(m);
        ADD_FAILURE() << "no water-level path accepted";
    } catch (const FatalError& e) {
        EXPECT_NE(e.diag_text.find("MISSING CARD - GLOBAL_WATER_LEVEL_OUTPUT"), std::string::npos)
            << e.diag_text;
    }
    m.settings.global_water_level_output.path = elev;
    m.settings.solution_file.clear();
    try {
        initialize_output_lists_cwr(m);
        ADD_FAILURE() << "no solution file accepted";
    } catch (const FatalError& e) {
        EXPECT_NE(e.diag_text.find("NO SOLUTION FILE"), std::string::npos) << e.diag_text;
    }
    // Without output times nothing is due, and nothing is needed.
    m.settings.wse_out_times_list = 0;
    m.settings.vel_out_times_list = 0;
    EXPECT_NO_THROW(initialize_output_lists_cwr(m));
}

// A dataset path that cannot take the dataset stops the run at set-up, naming the card and the
// path, instead of warning at every output time of a run that then ends in success.
TEST_F(GlobalOutput, PathThatCannotTakeItsDatasetStopsAtSetUpNamingCardAndPath)
{
    {
        // A solution file an earlier run left, holding a scalar where the velocity would go.
        const std::string earlier = dir.file("earlier_sol.h5");
        zarn::File file;
        ASSERT_EQ(zarn::zr_create_file(earlier, false, file), zarn::ok);
        zarn::Group folder, scalar;
        ASSERT_EQ(zarn::zr_create_multi_datasets_group(file, "Datasets", test::grid_guid, folder), zarn::ok);
        ASSERT_EQ(zarn::zr_create_scalar_dataset(folder, "Solution/vel", "none", "Hours", 0, scalar),
                  zarn::ok);
    }
    // A plain text file under a solution file's name.
    dir.write("text_sol.h5", "not a Zarn file\n");
    const struct {
        const char* what;
        // Each case changes one setting of a valid set, and names a part of the message the
        // diagnostic must contain.
        void (*change)(Settings&, const test::TempDir&);
        const char* expected;
    } cases[] = {
        {"a path cut at an unquoted slash",
         [](Settings& s, const test::TempDir&) { s.global_water_level_output.path = "Datasets"; },
         " ERROR: GLOBAL_WATER_LEVEL_OUTPUT \"Datasets\": the path names the datasets folder"},
        {"a folder of another dataset",
         [](Settings& s, const test::TempDir&) { s.global_water_level_output.path = "Datasets/Solution"; },
         " ERROR: GLOBAL_WATER_LEVEL_OUTPUT \"Datasets/Solution\": the path is a folder of the "
         "GLOBAL_VELOCITY_OUTPUT path \"Datasets/Solution/vel\""},
        {"the path of another dataset",
         [](Settings& s, const test::TempDir&) { s.global_velocity_output.path = elev; },
         " ERROR: GLOBAL_WATER_LEVEL_OUTPUT \"Datasets/Solution/elev\": the path is also the one of "
         "GLOBAL_VELOCITY_OUTPUT"},
        {"an empty part",
         [](Settings& s, const test::TempDir&) { s.global_velocity_output.path = "Datasets//vel"; },
         " ERROR: GLOBAL_VELOCITY_OUTPUT \"Datasets//vel\": the dataset path has an empty part"},
        {"a folder that does not exist",
         [](Settings& s, const test::TempDir& d) { s.solution_file = d.file("no_such_folder/basin_sol.h5"); },
         "the folder of the solution file"},
        {"a file that is not a Zarn file",
         [](Settings& s, const test::TempDir& d) { s.solution_file = d.file("text_sol.h5"); },
         "exists but cannot be opened for writing as a Zarn file"},
        {"a continued run's file holding another kind there",
         [](Settings& s, const test::TempDir& d) { s.solution_file = d.file("earlier_sol.h5"); },
         " ERROR: GLOBAL_VELOCITY_OUTPUT \"Datasets/Solution/vel\": the solution file holds a \"DATASET "
         "SCALAR\" group there, not a vector dataset"},
    };
    // The valid settings are restored before each case, so each failure comes from that case's one
    // change.
    const Settings fine = m.settings;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m.settings = fine;
        c.change(m.settings, dir);
        try {
            initialize_output_lists_cwr(m);
            ADD_FAILURE() << "accepted";
        } catch (const FatalError& e) {
            EXPECT_EQ(e.console_text, kSeeDiag);
            EXPECT_NE(e.diag_text.find(c.expected), std::string::npos) << e.diag_text;
        }
    }
    m.settings = fine;
    // The unchanged settings pass the set-up, which shows that each failure above came from its
    // change.
    EXPECT_NO_THROW(initialize_output_lists_cwr(m));
}

// A write that fails during the run (the file changed under it) stops the run naming the card,
// the path and the time.
TEST_F(GlobalOutput, WriteThatFailsStopsTheRunNamingCardPathAndTime)
{
    initialize_output_lists_cwr(m);
    // A first step is written normally at 0 h.
    write_at(0.0);
    {
        zarn::File file;
        ASSERT_EQ(zarn::zr_open_file(m.settings.solution_file, false, file), zarn::ok);
        // The water level replaced by a dataset of three values per step.
        zarn::Group folder, scalar;
        ASSERT_EQ(zarn::zr_open_group(file, "Datasets", folder), zarn::ok);
        // The level dataset is replaced by a scalar one with three values per step and a step at
        // 0.5 h, so the next 30-value write no longer fits.
        ASSERT_EQ(zarn::zr_create_scalar_dataset(folder, "Solution/elev", "none", "Hours", 0, scalar), zarn::ok);
        const float three[3] = {1.0f, 2.0f, 3.0f};
        ASSERT_EQ(zarn::zr_write_scalar_timestep(scalar, 0.5, three), zarn::ok);
    }
    try {
        write_at(1.0);
        FAIL() << "the failed write was not noticed";
    } catch (const FatalError& e) {
        // The time in the message is written with four decimals, so 1 h reads "1.0000 HOURS".
        EXPECT_NE(e.diag_text.find(" ERROR: GLOBAL_WATER_LEVEL_OUTPUT \"Datasets/Solution/elev\": COULD NOT "
                                   "WRITE TIME 1.0000 HOURS TO " +
                                   m.settings.solution_file),
                  std::string::npos)
            << e.diag_text;
    }
}

} // namespace
} // namespace ktz
