// ktzflow --check as a user meets it: run as a process in a run folder, it lists every problem of
// the case (not only the first), exits 1 when there is one and 0 when there is none, and leaves the
// folder exactly as it was.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "boundary/boundary_file_writer.hpp"
#include "forcing/forcing_file_writer.hpp"
#include "support/program_run.hpp"
#include "support/run_folder.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using ktz::test::ProcessResult;

bool contains(const std::string& text, const std::string& part)
{
    // Substring search, so a case can name only the distinctive part of a longer message.
    return text.find(part) != std::string::npos;
}

// Every file of a folder with its size and time of last change: a check must change none of them.
std::map<std::string, std::pair<std::uintmax_t, fs::file_time_type>> snapshot(const fs::path& dir)
{
    std::map<std::string, std::pair<std::uintmax_t, fs::file_time_type>> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        // Directories get size 0 and are compared by their change time alone.
        const std::uintmax_t size = entry.is_regular_file() ? entry.file_size() : 0;
        // Keys relative to the folder let two snapshots of the same folder compare equal.
        files[fs::relative(entry.path(), dir).string()] = {size, entry.last_write_time()};
    }
    return files;
}

// A basin of 6 x 4 cells of 100 m, 10 m deep: a long wave crosses a cell in about 10 s.
ktz::test::BasinSpec basin()
{
    // Every field not set here keeps the default of BasinSpec.
    ktz::test::BasinSpec b;
    b.nx = 6;
    b.ny = 4;
    // The same depth everywhere gives one long-wave speed, sqrt(9.81 × 10) ≈ 9.9 m/s, which the
    // Courant numbers of the cases agree with: 9.9 × 5 / 100 ≈ 0.49 for a 5 s step and 9.9 × 30 /
    // 100 ≈ 2.97 for a 30 s step.
    b.depth = [](double, double) { return 10.0; };
    return b;
}

// The cards of a sound one-hour run with half-hourly output, after the grid cards.
const std::string kSound = "HYDRO_TIMESTEP 5\nDURATION_RUN 1\nDURATION_RAMP 0.01\n"
                           "GLOBAL_WATER_LEVEL_OUTPUT \"sol.h5\" \"Datasets/Run/elev\"\n"
                           "TIME_LIST_1 1 0 1 0.5\nWSE_OUT_TIMES_LIST 1\n";

} // namespace

TEST(CheckCase, ReportsEveryProblemOfABrokenRunFolderAndWritesNothing)
{
    struct Case {
        const char* name;
        // Empty cards skip write_control, so the run folder holds no ktz2d.ktcards.
        std::string cards; // after the grid cards; empty: no control file at all
        int status;
        // Substrings, not whole lines: paths in messages depend on the temporary folder.
        std::vector<std::string> reported; // each must be in the check's output
        const char* summary;               // the closing line
    };
    // The West string ends at 0.5 h, before the 1 h run of kSound, so this card alone is an error.
    const std::string level_string = "HDRIVER_CELLSTRING \"bc.h5\" \"West\"\n";
    // The counts in each summary follow from the files written below, e.g. TIME_LIST_1 1 0 1 0.25
    // gives the times 0, 0.25, 0.5, 0.75 and 1 h; 0.25 h is 900 s, not a multiple of 7 s, so all 4
    // times after 0 fall between steps. With DURATION_RUN 2 after kSound the later card sets a 2 h
    // run, and the half-hourly list of kSound, ending at 1 h, adds the second rainfall warning.
    const Case cases[] = {
        {"a sound case",
         kSound,
         0,
         {" Courant number at the start: 0.49 "},
         " CHECK: no problem found; nothing was written"},
        {"a misspelt DURATION_RUN",
         "HYDRO_TIMESTEP 5\nDURATON_RUN 1\n",
         1,
         {"  WARNING: UNRECOGNIZED CARD: DURATON_RUN\n   did you mean DURATION_RUN?\n",
          " WARNING: the run has no time step to make: it ends at 0 h and starts at 0 h"},
         " CHECK: 0 errors, 2 warnings"},
        {"three independent errors",
         kSound + "MANNINGS_N_DATASET\nSTRUCT_RM_POR 0.4x\nQDRIVER_CELLSTRING \"missing.h5\" \"River\"\n"
                  "ELEV_OBS_CELLS_BEGIN\n 999\nELEV_OBS_CELLS_END\n",
         1,
         {"card STRUCT_RM_POR", "0.4x", "QDRIVER_CELLSTRING file \"",
          "missing.h5\", group \"River\": there is no file /", "ELEV_OBS_CELLS_BEGIN LISTS CELL 999"},
         " CHECK: 3 errors, 0 warnings"},
        {"a time step too long for the depth",
         "HYDRO_TIMESTEP 30\nDURATION_RUN 1\nDURATION_RAMP 0.01\n",
         1,
         {" WARNING: the Courant number reaches 2.97 at column ", "take HYDRO_TIMESTEP 10 s or less"},
         " CHECK: 0 errors, 1 warning"},
        {"a boundary series that ends before the run and one that starts after it",
         kSound + level_string + "QDRIVER_CELLSTRING \"bc.h5\" \"East\"\n",
         1,
         {"ERROR: Insufficient amount of Boundary Condition information",
          "group \"West\": the series ends at 0.5 h",
          "group \"East\": the series starts at 0.25 h, after the start of the run at 0 h"},
         " CHECK: 1 error, 1 warning"},
        {"output times that end early and fall between steps",
         "HYDRO_TIMESTEP 7\nDURATION_RUN 2\nDURATION_RAMP 0.01\n"
         "GLOBAL_WATER_LEVEL_OUTPUT \"sol.h5\" \"Datasets/Run/elev\"\nTIME_LIST_1 1 0 1 "
         "0.25\nWSE_OUT_TIMES_LIST 1\n",
         1,
         {" WARNING: output time list 1 (WSE_OUT_TIMES_LIST): the times end at 1 h, before the end of the "
          "run at 2 h",
          " WARNING: output time list 1 (WSE_OUT_TIMES_LIST): 4 times are not on the time steps of 7 s (the "
          "first 0.25 h)"},
         " CHECK: 0 errors, 2 warnings"},
        {"rainfall records that run out before the end",
         kSound + "RF_FILENAME \"rain.txt\"\nDURATION_RUN 2\n",
         1,
         {" WARNING: RF_FILENAME ",
          "rain.txt: the file holds 1 hour of records and the run needs 2 hours; it stops at 2 h"},
         " CHECK: 0 errors, 2 warnings"},
        {"a hot start that no step meets",
         kSound + "HOT_START_OUTPUT_FILE \"hot.h5\"\nHOT_START_TIME 3\n",
         1,
         {" WARNING: HOT_START_TIME 3 h: it lies after the end of the run at 1.0014 h; no hot start is "
          "written to hot.h5"},
         " CHECK: 0 errors, 1 warning"},
        {"forcing series that start late or end early",
         kSound + "WIND_INPUT_CURVE \"wind.h5\" \"Wind\"\n"
                  "WAVE_RSTRESS_DATASET \"grid.h5\" \"Waves/rstress\"\n",
         1,
         {"wind.h5\", group \"Wind\": the series starts at 0.25 h, after the start of the run at 0 h; "
          "its first value holds until then",
          "wind.h5\", group \"Wind\": the series ends at 0.5 h, before the end of the run at 1 h; "
          "its last value holds from then on",
          " WARNING: WAVE_RSTRESS_DATASET dataset \"Waves/rstress\" in the grid file \"",
          "grid.h5\": the series ends at 0.5 h, before the end of the run at 1 h"},
         " CHECK: 0 errors, 3 warnings"},
        {"Oceanweather snapshots that end early (the check reads the file to its end)",
         kSound + "OCEANWEATHER_WIND_FILE storm.win\nOCEANWEATHER_XY_FILE storm.xy\n",
         1,
         {" WARNING: OCEANWEATHER_WIND_FILE file \"",
          "storm.win\": the snapshots end at 0.5 h, before the end of the run at 1 h; "
          "the last one holds from then on"},
         " CHECK: 0 errors, 1 warning"},
        {"a grid file that is not there",
         "GRID_FILE \"nowhere.h5\"\n" + kSound,
         1,
         {"--The GRID_FILE (", "nowhere.h5) cannot be opened as a Zarn file"},
         " CHECK: 1 error, 0 warnings"},
        {"no control file",
         "",
         1,
         {" ERROR: the control file /", "ktz2d.ktcards does not exist"},
         " CHECK: 1 error, 0 warnings"},
    };
    // Each case gets its own folder and inputs, so one case's files cannot hide or cause another's
    // problem.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ktz::test::RunFolder run(basin());
        // West: a level series that stops at 0.5 h; East: a discharge series that begins at 0.25 h.
        ktz::write_water_level_string(run.file("bc.h5"), "West", run.column_ids(1, 1, 4), {0.0, 0.5},
                                      {0.0, 0.1});
        // Column 6, the east edge of the six columns; its series begins at 0.25 h, after a run
        // start of 0 h.
        ktz::write_discharge_string(run.file("bc.h5"), "East", run.column_ids(6, 1, 4), {0.25, 2.0},
                                    {-1.0, -1.0});
        // A single record, read by the check as one hour of rain.
        std::ofstream(run.file("rain.txt")) << "0.001 0\n"; // one hour of rain
        // A wind curve from 0.25 h to 0.5 h, radiation stresses and Oceanweather winds to 0.5 h.
        ktz::write_wind_curve(run.file("wind.h5"), "Wind", {0.25, 0.5}, {5.0, 5.0}, {270.0, 270.0});
        // Two stress fields at 0 and 1800 s, so the series ends at 0.5 h; each holds 48 values,
        // twice the 6 × 4 cells.
        ktz::write_wave_dataset(run.file("grid.h5"), "Waves/rstress", 2, {0.0, 1800.0},
                                {std::vector<float>(48, 0.0f), std::vector<float>(48, 0.0f)});
        // A 3 × 3 net of nodes 300 m apart in x and 200 m apart in y, matching the 3 × 3 of the
        // wind file below.
        ktz::write_node_coordinates(run.file("storm.xy"), {0, 300, 600, 0, 300, 600, 0, 300, 600},
                                    {0, 0, 0, 200, 200, 200, 400, 400, 400});
        std::vector<ktz::OceanweatherSnapshot> storm;
        // Snapshots at 0, 15 and 30 minutes, so the last stands at 0.5 h.
        for (const int minutes : {0, 15, 30})
            storm.push_back(
                {2010091000, minutes, {std::vector<double>(9, 3.0), std::vector<double>(9, 1.0)}});
        // Written every time, even for cases whose cards name no Oceanweather file, so that the
        // check's output depends only on the cards.
        ktz::write_oceanweather_file(run.file("storm.win"), 3, 3, 0.25, 0.25, 15.0, -98.0, storm);
        if (!c.cards.empty()) run.write_control("ktz2d.ktcards", c.cards);
        // Taken after every input is written, so any difference afterwards is the check's own
        // doing.
        const auto before = snapshot(run.path());

        const ProcessResult r = run.run("--check ktz2d.ktcards");
        EXPECT_EQ(r.status, c.status) << r.console;
        for (const std::string& text : c.reported)
            EXPECT_TRUE(contains(r.console, text)) << "missing: " << text << "\n" << r.console;
        EXPECT_TRUE(contains(r.console, c.summary)) << r.console;
        // The check must stop before the time loop: this banner only appears once a simulation
        // starts.
        EXPECT_FALSE(contains(r.console, "START OF SIMULATION")) << r.console;
        // Compares sizes and change times, so rewriting a file with the same bytes still fails.
        EXPECT_EQ(snapshot(run.path()), before) << "a check writes, deletes and changes no file";
    }
}

#ifdef KTZ_MKCASE_EXE
// Every example case, as ktz-mkcase builds it, passes the check without a warning.
TEST(CheckCase, EveryExampleIsClean)
{
    int examples = 0;
    for (const auto& entry : fs::directory_iterator(KTZ_EXAMPLES_DIR)) {
        const fs::path options = entry.path() / "case.opts";
        // Entries without case.opts are not examples and are neither built nor counted.
        if (!fs::exists(options)) continue;
        ++examples;
        SCOPED_TRACE(entry.path().filename().string());
        const ktz::test::TempDir dir;
        // ktz-mkcase builds the case into the folder "run" under the temporary folder, where the
        // check then runs.
        const ProcessResult built =
            ktz::test::run_program(KTZ_MKCASE_EXE, dir.path(), "--options '" + options.string() + "' run");
        ASSERT_EQ(built.status, 0) << built.console;
        const ProcessResult r = ktz::test::run_ktzflow(dir.path() / "run", "--check ktz2d.ktcards");
        EXPECT_EQ(r.status, 0) << r.console;
        EXPECT_TRUE(contains(r.console, " CHECK: no problem found; nothing was written")) << r.console;
    }
    // At least two, so an empty or misplaced examples folder cannot pass by checking nothing.
    EXPECT_GE(examples, 2);
}
#endif
