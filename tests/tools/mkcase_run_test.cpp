// ktz-mkcase and ktz-summary as a user meets them: run folders built by the program, run by
// ktzflow and read back; bad input leaves no run folder behind.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <tuple>

#include "boundary/tidal_constituents.hpp"
#include "ktz-mkcase/case_builder.hpp"
#include "ktz-summary/solution_summary.hpp"
#include "model/constants.hpp"
#include "support/program_run.hpp"
#include "support/read_dataset.hpp"
#include "support/run_folder.hpp"
#include "support/temp_dir.hpp"
#include "zarn/zarn.hpp"

namespace ktz {
namespace {

namespace fs = std::filesystem;

// Runs ktz-mkcase with `args` in the folder `dir`; standard output and error are kept together.
test::ProcessResult run_mkcase(const fs::path& dir, const std::string& args)
{
    const test::TempDir out;
    const std::string console = out.file("console.txt");
    const std::string command =
        "cd '" + dir.string() + "' && '" + KTZ_MKCASE_EXE + "' " + args + " > '" + console + "' 2>&1";
    const int raw = std::system(command.c_str());
    test::ProcessResult r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.console = test::read_text(console);
    return r;
}

std::set<std::string> entries_of(const fs::path& dir)
{
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// A 12 x 8 coast of 100 m cells as bed elevations: a sea deepening to the south, a beach, and a
// river two cells wide coming in from the north edge through land that is partly NODATA.
const char* const kCoast =
    "ncols 12\nnrows 8\nxllcorner 500000\nyllcorner 4000000\ncellsize 100\nNODATA_value -9999\n"
    "-9999 -9999 -9999 -9999 -9999 -2 -2 -9999 -9999 -9999 -9999 -9999\n"
    "5 5 5 5 5 -2 -2 5 5 5 5 5\n"
    "5 5 5 5 -2.5 -2.5 -2.5 -2.5 5 5 5 5\n"
    "-0.5 -1 -1 -2 -3 -3 -3 -3 -2 -1 -1 -0.5\n"
    "-4 -4 -4 -4 -4 -4 -4 -4 -4 -4 -4 -4\n"
    "-5 -5 -5 -5 -5 -5 -5 -5 -5 -5 -5 -5\n"
    "-6 -6 -6 -6 -6 -6 -6 -6 -6 -6 -6 -6\n"
    "-7 -7 -7 -7 -7 -7 -7 -7 -7 -7 -7 -7\n";

// The river meets the tide: a raster read as elevations, an M2 tide on the south side and 20 m3/s
// of river water through the north side. ktzflow runs the folder to its end, writes its solution
// and observation files, and the river flows seaward.
TEST(MkcaseRun, RasterWithTideAndRiverRunsToTheEnd)
{
    const test::TempDir dir;
    dir.write("coast.asc", kCoast);
    dir.write("river.txt", "# time(h) discharge(m3/s)\n0 20\n2 20\n");
    const test::ProcessResult made =
        run_mkcase(dir.path(), "--raster coast.asc --values elevations --tide south M2 0.3 0 "
                               "--discharge north river.txt --duration 1 --ramp 0.25 --output-every 0.25 "
                               "--observe 500650 4000650 --name coast run");
    ASSERT_EQ(made.status, 0) << made.console;
    EXPECT_TRUE(contains(made.console, "discharge on the north side, 2 cells")) << made.console;
    const fs::path run = dir.path() / "run";
    EXPECT_EQ(entries_of(run), (std::set<std::string>{"ktz2d.ktcards", "coast_grid.h5", "coast_bc.h5"}));

    const test::ProcessResult r = test::run_ktzflow(run, "ktz2d.ktcards");
    const std::string diag = test::read_text(run / "KTZ_DIAG.TXT");
    ASSERT_EQ(r.status, 0) << r.console << diag;
    EXPECT_TRUE(contains(r.console, " SUCCESS:")) << r.console;
    EXPECT_FALSE(test::reports_a_fault(r.console)) << r.console;
    EXPECT_FALSE(test::reports_a_fault(diag)) << diag;
    EXPECT_TRUE(contains(test::read_text(run / "obs_eta.txt"), " time(hrs)     79")) << "column 7, row 7";

    const std::string solution = (run / "coast_sol.h5").string();
    const summary::SolutionSummary s = summary::summarise_solution(solution, mkcase::kWaterLevelDataset,
                                                                   mkcase::kVelocityDataset);
    EXPECT_EQ(s.ntimes, 5);
    EXPECT_EQ(s.first_time, 0.0);
    EXPECT_EQ(s.last_time, 1.0);
    EXPECT_EQ(s.nan_values, 0);
    EXPECT_GT(s.max_level, 0.1);
    EXPECT_LT(s.max_level, 1.0);
    EXPECT_GT(s.max_speed, 0.0);
    EXPECT_LT(s.max_speed, 2.0);
    EXPECT_EQ(summary::count_water_cells((run / "coast_grid.h5").string(), "Grid/PROPERTIES/CellTypes"), 12 * 5 + 2 + 2 + 4);

    // At the end the river runs south, out of its mouth: 20 m3/s over two faces of 100 m in 2 m of
    // water is about -0.05 m/s on the south faces of its northernmost cells (grid ids 90 and 91).
    const test::StoredDataset velocity = test::read_dataset(solution, mkcase::kVelocityDataset, 5, 2);
    ASSERT_EQ(velocity.values.size(), 2u * 96);
    for (const int id : {90, 91}) {
        const float v = velocity.values[2 * (id - 1) + 1];
        EXPECT_LT(v, -0.02f) << "grid id " << id;
        EXPECT_GT(v, -0.2f) << "grid id " << id;
    }
}

// The same coast with salinity: the bay starts at 30 ppt, the sea brings 35 and the river is fresh,
// and rain falls. The run ends cleanly, its solution file holds the salinity at every output time,
// the observation cell in the river mouth freshens, and the rain file went in as hourly metres.
TEST(MkcaseRun, RiverFreshensASaltyBayUnderRain)
{
    const test::TempDir dir;
    dir.write("coast.asc", kCoast);
    dir.write("river.txt", "0 20\n2 20\n");
    dir.write("rain.txt", "# mm\n2 0\n0 0.5\n");
    const test::ProcessResult made = run_mkcase(
        dir.path(), "--raster coast.asc --values elevations --tide south M2 0.3 0 --discharge north river.txt "
                    "--salinity 30 --boundary-salinity south 35 --boundary-salinity north 0 --rain rain.txt "
                    "--duration 1 --ramp 0.25 --output-every 0.25 --observe 500650 4000650 --name coast run");
    ASSERT_EQ(made.status, 0) << made.console;
    EXPECT_TRUE(contains(made.console, "salinity    30 ppt at the start, south 35 ppt, north 0 ppt")) << made.console;
    const fs::path run = dir.path() / "run";
    EXPECT_EQ(entries_of(run), (std::set<std::string>{"ktz2d.ktcards", "coast_grid.h5", "coast_bc.h5",
                                                      "salinity_transport.ktcards", "rainfall.txt"}));
    EXPECT_EQ(test::read_text(run / "rainfall.txt"), "0.002 0\n0 0.0005\n");

    const test::ProcessResult r = test::run_ktzflow(run, "ktz2d.ktcards");
    const std::string diag = test::read_text(run / "KTZ_DIAG.TXT");
    ASSERT_EQ(r.status, 0) << r.console << diag;
    EXPECT_FALSE(test::reports_a_fault(r.console)) << r.console;
    EXPECT_TRUE(contains(diag, "found and read in salinity input file")) << diag;

    const std::string solution = (run / "coast_sol.h5").string();
    const test::StoredDataset salt = test::read_dataset(solution, mkcase::kSalinityDataset, 5);
    EXPECT_EQ(test::read_dataset(solution, mkcase::kSalinityDataset).times,
              (std::vector<double>{0.0, 0.25, 0.5, 0.75, 1.0}));
    ASSERT_EQ(salt.values.size(), 96u);
    EXPECT_LT(salt.values[90 - 1], 25.0f) << "the river's northernmost cell, grid id 90";
    EXPECT_EQ(salt.values[84], -999.0f) << "land, grid id 85";
    EXPECT_EQ(salt.values[0], 35.0f) << "the sea boundary, grid id 1";
    const std::string observed = test::read_text(run / "salinity_conc.txt");
    EXPECT_TRUE(contains(observed, " time(hrs)     79")) << observed;
}

// A water-level series on the west end of a channel closed at its east end: once the ramp is over
// the west column stands at the series' level, and the channel fills towards it.
TEST(MkcaseRun, LevelSeriesHoldsTheEndOfAChannel)
{
    const test::TempDir dir;
    dir.write("levels.txt", "0 0.2\n1 0.3\n");
    const test::ProcessResult made = run_mkcase(
        dir.path(), "--shape channel --cells 20 3 --depth 4 --level west levels.txt --duration 1 --ramp 0.1 "
                    "--output-every 0.5 --manning 0.03 run");
    ASSERT_EQ(made.status, 0) << made.console;
    const test::ProcessResult r = test::run_ktzflow(dir.path() / "run", "ktz2d.ktcards");
    ASSERT_EQ(r.status, 0) << r.console;
    const test::StoredDataset end = test::read_dataset((dir.path() / "run" / "case_sol.h5").string(),
                                                       mkcase::kWaterLevelDataset, 3);
    ASSERT_EQ(end.values.size(), 60u);
    // The output of 1 h comes from the step whose clock lies within half a step of it (3.9 s steps
    // here): the series there is 0.3 m within 0.1 m/h x 3.9 s.
    for (int row = 0; row < 3; ++row) {
        EXPECT_NEAR(end.values[static_cast<std::size_t>(20 * row)], 0.3, 1.1e-4) << "the west column at 1 h, row " << row + 1;
        EXPECT_GT(end.values[static_cast<std::size_t>(20 * row + 19)], 0.1f) << "the east end has filled";
    }
}

// Harmonic constants from an atlas: the run lists what it adds to them, and once the ramp is over
// the boundary cell stands at sum f A cos(speed t + V0 + u - G) for the start in universal time
// (06:30 at UTC-5 is 11:30 UTC), as the observation file records it.
TEST(MkcaseRun, AtlasConstantsDriveTheTidalBoundary)
{
    const test::TempDir dir;
    const test::ProcessResult made = run_mkcase(
        dir.path(), "--shape basin --cells 6 4 --depth 5 --start 2024-03-15 06:30 --time-zone -5 "
                    "--tide-phases greenwich --tide south M2 0.5 112.3 --tide south k1 0.1 189.4 "
                    "--tide south Q1 0.02 180.1 --duration 2 --ramp 0.25 --output-every 0.5 "
                    "--observe 150 50 --observe-every 600 run");
    ASSERT_EQ(made.status, 0) << made.console;
    const fs::path run = dir.path() / "run";
    const test::ProcessResult r = test::run_ktzflow(run, "ktz2d.ktcards");
    ASSERT_EQ(r.status, 0) << r.console;
    EXPECT_TRUE(contains(r.console, "  Harmonic constants with Greenwich phase lags, from 03/15/2024 11:30 UTC\n"))
        << r.console;
    EXPECT_TRUE(contains(r.console, "\n  Q1          0.0200       180.10   13.3986609 ")) << r.console;

    double start = 0.0;
    ASSERT_GE(zarn::zr_calendar_to_julian(0, 2024, 3, 15, 11, 30, 0, start), 0);
    const AstronomicalArguments a = astronomical_arguments(start);
    const auto predicted = [&a](double t) {
        double level = 0.0;
        for (const auto& [name, amplitude, phase] :
             {std::tuple{"M2", 0.5, 112.3}, std::tuple{"K1", 0.1, 189.4}, std::tuple{"Q1", 0.02, 180.1}}) {
            const TidalConstituent& c = *find_tidal_constituent(name);
            const NodalCorrection n = nodal_correction(c, a);
            level += n.f * amplitude *
                     std::cos((constituent_speed(c) * t + equilibrium_argument(c, a) + n.u - phase) * pi / 180.0);
        }
        return level;
    };
    std::istringstream lines(test::read_text(run / "obs_eta.txt"));
    int compared = 0;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream items(line);
        double t = 0.0, eta = 0.0;
        if (!(items >> t >> eta) || t < 0.5) continue;
        // The file gives the time to 1e-4 h, in which the level moves up to 1.3e-5 m.
        EXPECT_NEAR(eta, predicted(t), 2e-5) << "t " << t;
        ++compared;
    }
    EXPECT_GE(compared, 8) << "about every 10 minutes from 0.5 to 2 h";
}

// Bad input: exit status 1 (2 for an unknown option, as in every program of the project), a
// message naming the file, the line and the text, and neither a run folder nor a temporary one
// left beside it; an existing folder stays as it was.
TEST(MkcaseRun, BadInputLeavesNoRunFolder)
{
    const test::TempDir dir;
    const std::string header = "ncols 3\nnrows 2\nxllcorner 0\nyllcorner 0\ncellsize 10\nNODATA_value -9\n";
    dir.write("bad_value.asc", header + "4 4 4\n4 4..5 4\n");
    dir.write("short_row.asc", header + "4 4 4\n4 4\n");
    dir.write("all_land.asc", header + "-9 -9 -9\n-9 -9 -9\n");
    dir.write("land_west.asc", header + "-9 4 4\n-9 4 4\n");
    dir.write("good.asc", header + "4 4 4\n4 4 4\n");
    dir.write("bad.txt", "0 10\n1 ten\n");
    dir.write("case.opts", "--raster good.asc\n--level west bad.txt\n");
    const struct {
        const char* what;
        std::string args;
        std::string message;
    } cases[] = {
        {"a value that is not a number", "--raster bad_value.asc", "bad_value.asc, line 8: the value \"4..5\" is not a number"},
        {"a row too short", "--raster short_row.asc", "short_row.asc, line 8: row 2 holds 2 values, ncols is 3"},
        {"no water cells", "--raster all_land.asc", "all_land.asc: no water cells"},
        {"an empty boundary side", "--raster land_west.asc --tide west M2 0.5 0",
         "the command line: --tide west: the west side of the grid has no water cells"},
        {"a bad series line", "--options case.opts --duration 1", "bad.txt, line 2: the value \"ten\" is not a number"},
        {"an unknown option", "--raster good.asc --tides south M2 1 0", "unknown option \"--tides\""},
        {"an unknown short option", "--raster good.asc -x", "unknown option \"-x\""},
    };
    const std::set<std::string> inputs = entries_of(dir.path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const test::ProcessResult r = run_mkcase(dir.path(), c.args + " out/run");
        EXPECT_EQ(r.status, contains(c.message, "unknown option") ? 2 : 1) << r.console;
        EXPECT_TRUE(contains(r.console, "ktz-mkcase: ")) << r.console;
        EXPECT_TRUE(contains(r.console, c.message)) << r.console;
        EXPECT_FALSE(fs::exists(dir.path() / "out" / "run"));
        if (fs::exists(dir.path() / "out")) {
            EXPECT_TRUE(fs::is_empty(dir.path() / "out"));
        }
        fs::remove_all(dir.path() / "out");
        EXPECT_EQ(entries_of(dir.path()), inputs);
    }

    // An existing folder: refused without --force; with --force, bad input leaves it untouched
    // and good input replaces it whole.
    fs::create_directories(dir.path() / "old");
    dir.write("old/notes.txt", "mine");
    const test::ProcessResult refused = run_mkcase(dir.path(), "--raster good.asc old");
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(contains(refused.console, "old: the folder exists; give --force to replace it")) << refused.console;
    EXPECT_EQ(run_mkcase(dir.path(), "--force --raster short_row.asc old").status, 1);
    EXPECT_EQ(entries_of(dir.path() / "old"), (std::set<std::string>{"notes.txt"}));
    const test::ProcessResult replaced = run_mkcase(dir.path(), "--force --raster good.asc old");
    EXPECT_EQ(replaced.status, 0) << replaced.console;
    EXPECT_EQ(entries_of(dir.path() / "old"), (std::set<std::string>{"ktz2d.ktcards", "case_grid.h5"}));
    std::set<std::string> expected = inputs;
    expected.insert("old");
    EXPECT_EQ(entries_of(dir.path()), expected) << "no temporary folder is left";

    // The working folder itself is never replaced.
    for (const char* folder : {".", "./", ".."}) {
        const test::ProcessResult here = run_mkcase(dir.path() / "old", std::string("--force --raster ../good.asc ") + folder);
        EXPECT_EQ(here.status, 1) << folder;
        EXPECT_TRUE(contains(here.console, "the run folder cannot be the working folder or a folder above it"))
            << here.console;
    }
    EXPECT_EQ(entries_of(dir.path()), expected);
}

// The control file's head records how the case was made: the command line as given, then each
// options file and the options read from it, so a run folder can be made again.
TEST(MkcaseRun, TheControlFileRecordsHowTheCaseWasMade)
{
    const test::TempDir dir;
    dir.write("case.opts", "# a basin\n--shape basin --cells 6 4   # small\n--tide south M2 0.5 0\n"
                           "--name bay\n");
    const test::ProcessResult made = run_mkcase(dir.path(), "--options case.opts --duration 1 'my run'");
    ASSERT_EQ(made.status, 0) << made.console;
    const std::vector<std::string> lines = test::lines_of(dir.path() / "my run" / "ktz2d.ktcards");
    ASSERT_GE(lines.size(), 9u);
    EXPECT_EQ(lines[2], "! made with: ktz-mkcase --options case.opts --duration 1 'my run'");
    EXPECT_EQ(lines[3], "!   options file case.opts:");
    EXPECT_EQ(lines[4], "!     --shape basin");
    EXPECT_EQ(lines[5], "!     --cells 6 4");
    EXPECT_EQ(lines[6], "!     --tide south M2 0.5 0");
    EXPECT_EQ(lines[7], "!     --name bay");
    // The case checks clean, and the model reads the head as comments.
    const test::ProcessResult check = test::run_ktzflow(dir.path() / "my run", "--check ktz2d.ktcards");
    EXPECT_EQ(check.status, 0) << check.console;
}

// A gale along a closed channel: the wind curve builds a set-up at the shore it blows towards, and
// the run ends cleanly.
TEST(MkcaseRun, WindCurveSetsUpTheWaterAtTheDownwindEnd)
{
    const test::TempDir dir;
    dir.write("gale.txt", "# time(h) speed(m/s) from(deg)\n0 20 270\n");
    const test::ProcessResult made = run_mkcase(
        dir.path(), "--shape basin --cells 20 3 --cell-size 500 --depth 5 --wind gale.txt "
                    "--duration 3 --ramp 1 --output-every 1 --observe 250 750 --observe 9750 750 run");
    ASSERT_EQ(made.status, 0) << made.console;
    EXPECT_TRUE(contains(made.console, "wind        one wind over the grid, 1 line")) << made.console;
    const fs::path run = dir.path() / "run";
    const test::ProcessResult r = test::run_ktzflow(run, "ktz2d.ktcards");
    ASSERT_EQ(r.status, 0) << r.console << test::read_text(run / "KTZ_DIAG.TXT");
    EXPECT_FALSE(test::reports_a_fault(r.console)) << r.console;
    EXPECT_TRUE(contains(r.console, "  Wind stress forcing will be used")) << r.console;

    // tau L / (g h) = 0.0012 Cd(20) 20^2 9.5 km / (9.8 m/s2 5 m) = 0.2 m between the end cells; the
    // seiche the gale started still swings about it.
    std::istringstream lines(test::read_text(run / "obs_eta.txt"));
    double west = 0.0, east = 0.0;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream values(line);
        double t = 0.0;
        if (values >> t >> west >> east) continue;
    }
    EXPECT_GT(east - west, 0.1);
    EXPECT_LT(east - west, 0.4);
}

TEST(MkcaseRun, HelpAndNoArguments)
{
    const test::TempDir dir;
    const test::ProcessResult help = run_mkcase(dir.path(), "--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(contains(help.console, "Usage: ktz-mkcase [options] RUN_FOLDER")) << help.console;
    const test::ProcessResult short_help = run_mkcase(dir.path(), "-h");
    EXPECT_EQ(short_help.status, 0);
    EXPECT_EQ(short_help.console, help.console);
    const test::ProcessResult version = run_mkcase(dir.path(), "--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_TRUE(contains(version.console, "ktz-mkcase (KTZ-Flow) ")) << version.console;
    const test::ProcessResult none = run_mkcase(dir.path(), "");
    EXPECT_EQ(none.status, 1);
    EXPECT_TRUE(contains(none.console, "ktz-mkcase --help")) << none.console;
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

} // namespace
} // namespace ktz

namespace ktz {
namespace {

// The example cases stay buildable and runnable: each case.opts builds its run folder, and a
// short run of it (a few minutes of model time) ends cleanly.
TEST(ExampleCases, BuildAndStartToRun)
{
    for (const char* name : {"tidal-inlet", "river-mouth", "inlet-morphology", "estuary", "storm-surge"}) {
        SCOPED_TRACE(name);
        const test::TempDir dir;
        const std::string options = std::string(KTZ_EXAMPLES_DIR) + "/" + name + "/case.opts";
        const test::ProcessResult made =
            run_mkcase(dir.path(), "--options '" + options + "' --duration 0.1 --output-every 0.05 run");
        ASSERT_EQ(made.status, 0) << made.console;
        const test::ProcessResult r = test::run_ktzflow(dir.path() / "run", "ktz2d.ktcards");
        EXPECT_EQ(r.status, 0) << r.console;
        EXPECT_FALSE(test::reports_a_fault(r.console)) << r.console;
    }
}

} // namespace
} // namespace ktz
