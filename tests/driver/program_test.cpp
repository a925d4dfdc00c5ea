// The program as a user meets it: run as a process in a folder of its own.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/grid_file.hpp"
#include "support/program_run.hpp"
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
                 "\n ERROR: PARAMETER FILE NOT FOUND, CHECK KTZ-DIAG.TXT\n Press <RETURN> to continue...\n"))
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
                                    " ERROR: See KTZ_DIAG.txt\n Press <RETURN> to continue...\n"))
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
