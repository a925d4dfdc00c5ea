// The program as a user meets it: run as a process in a folder of its own.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "boundary/boundary_file_writer.hpp"
#include "hydro/cell_loops.hpp"
#include "support/grid_file.hpp"
#include "support/read_dataset.hpp"
#include "support/program_run.hpp"
#include "support/run_folder.hpp"
#include "support/temp_dir.hpp"

namespace {

using ktz::test::ProcessResult;
using ktz::test::read_text;

ProcessResult run_ktzflow(const ktz::test::TempDir& dir, const std::string& args)
{
    return ktz::test::run_ktzflow(dir.path(), args);
}

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// A small flat basin's grid file in `dir`, and the cards that name it.
std::string write_grid(const ktz::test::TempDir& dir)
{
    return ktz::test::write_basin_grid(dir.file("grid.h5"), {.nx = 3, .ny = 2}, "grid.h5");
}

} // namespace

TEST(Program, NoArgumentAndNoDefaultFileStopsWithStatusOne)
{
    const ktz::test::TempDir dir;
    const ProcessResult r = run_ktzflow(dir, "");
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(contains(r.console, " No arguments passed, using default name \"ktz2d.ktcards\"\n"))
        << r.console;
    EXPECT_TRUE(
        contains(r.console,
                 "\n ERROR: PARAMETER FILE NOT FOUND, CHECK KTZ_DIAG.TXT\n Press <RETURN> to continue...\n"))
        << r.console;
    EXPECT_TRUE(
        contains(read_text(dir.path() / "KTZ_DIAG.TXT"), " Default parameter file not found - Stopping\n"));

    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        files.push_back(entry.path().filename());
    EXPECT_EQ(files, std::vector<std::string>{"KTZ_DIAG.TXT"});
}

TEST(Program, AMissingNamedFileFallsBackToTheDefault)
{
    const ktz::test::TempDir dir;
    dir.write("ktz2d.ktcards", "KTZ-FLOW 3.75\nHYDRO_TIMESTEP 600\nDURATION_RUN 1\n" + write_grid(dir));
    const ProcessResult r = run_ktzflow(dir, "bay.ktcards");
    EXPECT_EQ(r.status, 0) << r.console;
    EXPECT_TRUE(contains(r.console, " \"bay.ktcards\" not found, using default\n")) << r.console;
    EXPECT_TRUE(contains(r.console, "KTZ-Flow-HS, Version  3.75.07 RELEASE"));
    EXPECT_TRUE(contains(r.console, "  END OF SIMULATION \n"));
    EXPECT_TRUE(contains(r.console, "\n\n SUCCESS:\n Press <RETURN> to continue...\n")) << r.console;
}

TEST(Program, AnErrorInTheControlFileEndsWithStatusOne)
{
    const ktz::test::TempDir dir;
    dir.write("bay.ktcards", "KTZ-FLOW 3.75\nHYDRO_TIMESTEP 600\nTELESCOPING ON\n");
    const ProcessResult r = run_ktzflow(dir, "bay.ktcards");
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(contains(r.console, " ERROR: Telescoping is presently not supported by explicit\n\n"
                                    " ERROR: See KTZ_DIAG.TXT\n Press <RETURN> to continue...\n"))
        << r.console;
    EXPECT_TRUE(contains(read_text(dir.path() / "KTZ_DIAG.TXT"), " ERROR: Telescoping is presently"));
}

TEST(Program, ARunWithoutATimeStepStopsClearly)
{
    const ktz::test::TempDir dir;
    dir.write("ktz2d.ktcards", "KTZ-FLOW 3.75\nDURATION_RUN 1\n" + write_grid(dir));
    const ProcessResult r = run_ktzflow(dir, "");
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(contains(r.console, "HYDRO_TIMESTEP must be a time step above 0 seconds")) << r.console;
}

// The unit library's stop has its own prompt; the run still ends with status 1.
TEST(Program, AUnitsMismatchEndsWithStatusOne)
{
    const ktz::test::TempDir dir;
    dir.write("ktz2d.ktcards", "KTZ-FLOW 3.75\nHYDRO_TIMESTEP 600\nMORPH_START_TIME 2 m\n");
    const ProcessResult r = run_ktzflow(dir, "");
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(contains(r.console, " ERROR: To and From Units do not match\n  Press any key to continue\n"))
        << r.console;
    EXPECT_FALSE(contains(r.console, "Press <RETURN>"));
}

namespace {

std::set<std::string> entries_of(const std::filesystem::path& dir)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.insert(entry.path().filename().string());
    return names;
}

// Runs the program `exe` with `args` in `dir`, standard input at its end.
ProcessResult run_program(const std::string& exe, const std::filesystem::path& dir, const std::string& args)
{
    const ktz::test::TempDir out;
    const std::string console = out.file("console.txt");
    const std::string command =
        "cd '" + dir.string() + "' && '" + exe + "' " + args + " < /dev/null > '" + console + "' 2>&1";
    const int raw = std::system(command.c_str());
    ProcessResult result;
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.console = read_text(console);
    return result;
}

} // namespace

// Every program of the project takes -h/--help and -V/--version the same way, and refuses an
// unknown option with status 2; none of them reads the control file or writes a file. In a run
// folder, "ktzflow -V" must not run the case again.
TEST(Program, OptionsAreAnsweredAlikeByEveryProgramWithoutTouchingAFile)
{
    const ktz::test::TempDir dir;
    dir.write("ktz2d.ktcards", "KTZ-FLOW 3.75\nHYDRO_TIMESTEP 600\nDURATION_RUN 1\n" + write_grid(dir));
    const std::set<std::string> before = entries_of(dir.path());
    struct Program {
        const char* name;
        std::string exe;
    };
    std::vector<Program> programs = {{"ktzflow", KTZFLOW_EXE}};
#ifdef KTZ_MKCASE_EXE
    programs.push_back({"ktz-mkcase", KTZ_MKCASE_EXE});
#endif
#ifdef KTZ_SUMMARY_EXE
    programs.push_back({"ktz-summary", KTZ_SUMMARY_EXE});
#endif
    const struct {
        const char* args;
        int status;
        const char* text; // after the program's name
    } cases[] = {
        {"--help", 0, "Usage: "},
        {"-h", 0, "Usage: "},
        {"--version", 0, " (KTZ-Flow) 3.75.07 RELEASE\n"},
        {"-V", 0, " (KTZ-Flow) 3.75.07 RELEASE\n"},
        {"--velocity", 2, "unknown option \"--velocity\""},
        {"ktz2d.ktcards --version", 0, " (KTZ-Flow) 3.75.07 RELEASE\n"},
    };
    for (const Program& program : programs) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(program.name) + " " + c.args);
            const ProcessResult r = run_program(program.exe, dir.path(), c.args);
            EXPECT_EQ(r.status, c.status) << r.console;
            const std::string text = c.text;
            if (text == "Usage: ")
                EXPECT_TRUE(contains(r.console, text + program.name)) << r.console;
            else if (c.status == 0)
                EXPECT_TRUE(contains(r.console, program.name + text)) << r.console;
            else
                EXPECT_TRUE(contains(r.console, program.name) && contains(r.console, text)) << r.console;
            EXPECT_FALSE(contains(r.console, "START OF SIMULATION"));
            EXPECT_EQ(entries_of(dir.path()), before) << "no file written";
        }
    }
}

// --version names the instruction set the cell loops run at: the widest the machine runs, or the
// one KTZ_CELL_LOOPS asks for; a level the program lacks leaves the widest.
TEST(Program, VersionNamesTheInstructionSetOfTheCellLoops)
{
    const ktz::test::TempDir dir;
    const std::vector<std::string> levels = ktz::runnable_cell_loop_levels();
    ASSERT_FALSE(levels.empty());
    std::vector<std::pair<std::string, std::string>> asked = {{"", levels.back()}, {"x86-64-v9", levels.back()}};
    for (const std::string& level : levels)
        asked.emplace_back(level, level);
    for (const auto& [ask, level] : asked) {
        SCOPED_TRACE("KTZ_CELL_LOOPS=" + ask);
        if (ask.empty())
            unsetenv("KTZ_CELL_LOOPS");
        else
            setenv("KTZ_CELL_LOOPS", ask.c_str(), 1);
        const ProcessResult r = run_program(KTZFLOW_EXE, dir.path(), "--version");
        EXPECT_EQ(r.status, 0);
        EXPECT_TRUE(contains(r.console, "\ncell loops: " + level + " (")) << r.console;
    }
    unsetenv("KTZ_CELL_LOOPS");
}

// The end-of-run pause waits for a line only at a terminal: a run whose standard input is a pipe
// that stays open (a scheduler's) ends by itself.
TEST(Program, ARunWithAnOpenPipeAsInputEndsWithoutWaiting)
{
    const ktz::test::TempDir dir;
    dir.write("ktz2d.ktcards", "KTZ-FLOW 3.75\nHYDRO_TIMESTEP 600\nDURATION_RUN 1\n" + write_grid(dir));
    ktz::test::RunningProgram run(dir.path(), {"ktz2d.ktcards"});
    const ProcessResult r = run.finish(120.0);
    EXPECT_EQ(r.killed_by, 0) << "the run waited for its input";
    EXPECT_EQ(r.status, 0) << r.console;
    EXPECT_TRUE(contains(r.console, "\n SUCCESS:\n Press <RETURN> to continue...\n")) << r.console;
}

// A long run stopped mid-way. SIGKILL: KTZ_DIAG.TXT holds every line written up to that moment
// and the solution file reads back at every output time it finished. SIGINT and SIGTERM: the same,
// and the run ends on its own with a line naming the signal and status 128 + the signal.
TEST(Program, ARunStoppedMidwayLeavesCompleteDiagnosticAndSolutionFiles)
{
    const struct {
        int signal;
        int status;
        const char* line;
    } cases[] = {
        {SIGKILL, -1, nullptr},
        {SIGTERM, 128 + SIGTERM, " RUN STOPPED BY SIGTERM AT MODEL TIME "},
        {SIGINT, 128 + SIGINT, " RUN STOPPED BY SIGINT AT MODEL TIME "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.signal);
        const ktz::test::TempDir dir;
        // 100000 hours of 10-second steps: far longer than the test waits. The solution is written
        // at 0, 0.25 and 0.5 hours, so no write is under way once the model passes 1 hour.
        dir.write("ktz2d.ktcards", "KTZ-FLOW 3.75\nHYDRO_TIMESTEP 10\nDURATION_RUN 100000\n"
                                   "GLOBAL_WATER_LEVEL_OUTPUT sol.h5 'Datasets/Solution/elev'\n"
                                   "GLOBAL_VELOCITY_OUTPUT sol.h5 'Datasets/Solution/vel'\n"
                                   "TIME_LIST_1 1 0.0 0.5 0.25\nWSE_OUT_TIMES_LIST 1\nVEL_OUT_TIMES_LIST 1\n" +
                                       write_grid(dir));
        ktz::test::RunningProgram run(dir.path(), {"ktz2d.ktcards"});
        const auto diag = [&] { return read_text(dir.path() / "KTZ_DIAG.TXT"); };
        ASSERT_TRUE(run.wait_until([&] { return contains(diag(), "- 1.00 Hrs   wall "); }, 120.0))
            << "no progress line at 1 hour in KTZ_DIAG.TXT:\n"
            << diag();
        run.send(c.signal);
        const ProcessResult r = run.finish(120.0);

        const std::string text = diag();
        if (c.line) {
            EXPECT_EQ(r.killed_by, 0);
            EXPECT_EQ(r.status, c.status) << r.console;
            EXPECT_TRUE(contains(text, c.line)) << text;
            EXPECT_TRUE(contains(r.console, c.line)) << r.console;
        } else {
            EXPECT_EQ(r.killed_by, SIGKILL);
        }
        EXPECT_TRUE(contains(text, "KTZ-Flow-HS, Version")) << "the banner";
        EXPECT_TRUE(contains(text, "- 0.50 Hrs   wall "));
        EXPECT_EQ(text.back(), '\n') << "every line complete";
        for (const char* path : {"Datasets/Solution/elev", "Datasets/Solution/vel"}) {
            const int components = std::string(path).ends_with("vel") ? 2 : 1;
            const std::string sol = dir.file("sol.h5");
            EXPECT_EQ(ktz::test::read_dataset(sol, path).times, (std::vector<double>{0.0, 0.25, 0.5})) << path;
            for (int step = 1; step <= 3; ++step)
                EXPECT_EQ(ktz::test::read_dataset(sol, path, step, components).values.size(), 6u * components)
                    << path << " at step " << step;
        }
    }
}

// A case started from another folder ("ktzflow ../cases/bay/ktz2d.ktcards"): the inputs its control
// file names (the grid, a boundary file in a subfolder, the rainfall file) are taken from the
// control file's folder, the outputs go into the working folder, and an input that is not there
// is named with the whole path tried.
TEST(Program, ACaseRunsFromAnyFolder)
{
    namespace fs = std::filesystem;
    const ktz::test::RunFolder bay({.nx = 4, .ny = 3});
    fs::create_directories(bay.path() / "inputs");
    ktz::write_discharge_string(bay.file("inputs/bc.h5"), "River", bay.column_ids(4, 1, 3), {0.0, 2.0},
                                {-0.5, -0.5});
    std::ofstream(bay.file("rain.txt")) << "0.001 0\n0.001 0\n";
    const std::string cards = "HYDRO_TIMESTEP 10\nDURATION_RUN 1\nRF_FILENAME \"rain.txt\"\n"
                              "GLOBAL_WATER_LEVEL_OUTPUT \"sol.h5\" \"Datasets/Bay/elev\"\n"
                              "TIME_LIST_1 1 0 1 0.5\nWSE_OUT_TIMES_LIST 1\n";
    bay.write_control("ktz2d.ktcards", cards + "QDRIVER_CELLSTRING \"inputs/bc.h5\" \"River\"\n");
    bay.write_control("broken.ktcards", cards + "QDRIVER_CELLSTRING \"inputs/none.h5\" \"River\"\n");

    const ktz::test::TempDir work;
    const auto in_bay = [&](const char* name) { return fs::relative(bay.path() / name, work.path()).string(); };
    ASSERT_EQ(in_bay("ktz2d.ktcards").rfind("../", 0), 0u);
    const std::set<std::string> bay_files = [&] {
        std::set<std::string> names;
        for (const auto& e : fs::recursive_directory_iterator(bay.path())) names.insert(e.path().string());
        return names;
    }();

    const ProcessResult r = run_ktzflow(work, in_bay("ktz2d.ktcards"));
    EXPECT_EQ(r.status, 0) << r.console;
    EXPECT_FALSE(ktz::test::reports_a_fault(r.console)) << r.console;
    for (const char* output : {"sol.h5", "KTZ_DIAG.TXT", "KTZ_RUN.json"})
        EXPECT_TRUE(fs::exists(work.path() / output)) << output;
    std::set<std::string> after;
    for (const auto& e : fs::recursive_directory_iterator(bay.path())) after.insert(e.path().string());
    EXPECT_EQ(after, bay_files) << "the case folder is left as it was";

    const ProcessResult broken = run_ktzflow(work, in_bay("broken.ktcards"));
    EXPECT_EQ(broken.status, 1);
    const std::string diag = read_text(work.path() / "KTZ_DIAG.TXT");
    EXPECT_TRUE(contains(diag, "there is no file " + (bay.path() / "inputs/none.h5").string())) << diag;
}
