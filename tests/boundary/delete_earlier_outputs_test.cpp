// A cold start deletes the output files of an earlier run, and nothing else.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/boundary_case.hpp"

namespace ktz {
namespace {

namespace fs = std::filesystem;
using test::BoundaryCase;

void touch(const fs::path& path)
{
    std::ofstream(path) << "earlier run";
}

TEST(EarlierOutputs, ColdStartDeletesTheFourNamedFilesOnly)
{
    BoundaryCase k(test::basin(3, 3));
    Settings& s = k.m.settings;
    s.solution_file = "run_sol.h5";             // relative: the working (run) folder
    s.hot_start_output_file = k.file("hot.h5"); // absolute, inside the run folder
    s.steering_file = "GXL_STEER.H5";
    for (const char* name : {"run_sol.h5", "hot.h5", "AUTO_HOTSTART.H5", "GXL_STEER.H5", "NONE", "grid.h5",
                             "HOTSTART.INFO", "other.h5"})
        touch(k.dir.path() / name);
    k.initialize();
    for (const char* gone : {"run_sol.h5", "hot.h5", "AUTO_HOTSTART.H5", "GXL_STEER.H5"})
        EXPECT_FALSE(fs::exists(k.dir.path() / gone)) << gone;
    for (const char* kept : {"NONE", "grid.h5", "HOTSTART.INFO", "other.h5"})
        EXPECT_TRUE(fs::exists(k.dir.path() / kept)) << kept;
    EXPECT_EQ(k.rep.console_text(), ""); // nothing to warn about
}

TEST(EarlierOutputs, HotStartDeletesNothing)
{
    BoundaryCase k(test::basin(3, 3));
    k.m.settings.initial_startup_file = "hot.h5";
    touch(k.dir.path() / "AUTO_HOTSTART.H5");
    touch(k.dir.path() / "GXL_STEER.H5");
    k.initialize();
    EXPECT_TRUE(fs::exists(k.dir.path() / "AUTO_HOTSTART.H5"));
    EXPECT_TRUE(fs::exists(k.dir.path() / "GXL_STEER.H5"));
}

// Names that lead to a folder, out of the run folder or onto an input file are left alone, with a
// warning; "DEFAULT" as the start-up file is a cold start.
TEST(EarlierOutputs, UnsafeNamesAreLeftAloneWithAWarning)
{
    test::TempDir elsewhere;
    touch(elsewhere.path() / "x_sol.h5");
    BoundaryCase k(test::basin(3, 3));
    Settings& s = k.m.settings;
    s.initial_startup_file = " default";
    fs::create_directory(k.dir.path() / "results.h5");
    s.solution_file = "results.h5";                                     // a folder
    s.hot_start_output_file = (elsewhere.path() / "x_sol.h5").string(); // outside the run folder
    touch(k.dir.path() / "grid.h5");
    s.grid_file = k.file("grid.h5");
    s.steering_file = "./sub/../grid.h5"; // the grid file, by another name
    fs::create_directory(k.dir.path() / "sub");
    k.initialize();
    EXPECT_TRUE(fs::is_directory(k.dir.path() / "results.h5"));
    EXPECT_TRUE(fs::exists(elsewhere.path() / "x_sol.h5"));
    EXPECT_TRUE(fs::exists(k.dir.path() / "grid.h5"));
    const std::string warnings = k.rep.diag_text();
    EXPECT_NE(
        warnings.find(" WARNING: the global solution file \"results.h5\" of an earlier run is not deleted: "
                      "it is not a plain file"),
        std::string::npos)
        << warnings;
    EXPECT_NE(warnings.find("it lies outside the run folder"), std::string::npos) << warnings;
    EXPECT_NE(warnings.find(
                  "\"./sub/../grid.h5\" of an earlier run is not deleted: it is an input file of this run"),
              std::string::npos)
        << warnings;
}

// A link named like an output goes; the file it points to stays.
TEST(EarlierOutputs, LinkIsDeletedNotItsTarget)
{
    BoundaryCase k(test::basin(3, 3));
    touch(k.dir.path() / "precious.h5");
    fs::create_symlink(k.dir.path() / "precious.h5", k.dir.path() / "AUTO_HOTSTART.H5");
    k.initialize();
    EXPECT_FALSE(fs::exists(fs::symlink_status(k.dir.path() / "AUTO_HOTSTART.H5")));
    EXPECT_TRUE(fs::exists(k.dir.path() / "precious.h5"));
}

} // namespace
} // namespace ktz
