// The run log KTZ_RUN.json as a scheduler or a dashboard meets it: read while ktzflow runs as a
// process, after it finishes, and after it is stopped.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "boundary/boundary_file_writer.hpp"
#include "support/program_run.hpp"
#include "support/run_folder.hpp"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// A basin of 6 x 4 cells of 100 m, 10 m deep, closed but for what a test adds.
ktz::test::BasinSpec basin()
{
    ktz::test::BasinSpec b;
    b.nx = 6;
    b.ny = 4;
    b.depth = [](double, double) { return 10.0; };
    return b;
}

// The log as it stands; a null value when there is none yet. A reader must never meet a log that
// is not whole JSON (it is replaced in one rename), so a parse error fails the test.
json read_log(const fs::path& dir)
{
    const std::string text = ktz::test::read_text(dir / "KTZ_RUN.json");
    if (text.empty()) return nullptr;
    json j = json::parse(text, nullptr, /*allow_exceptions=*/false);
    EXPECT_FALSE(j.is_discarded()) << "the run log is not whole JSON:\n" << text;
    return j;
}

} // namespace

// A long run followed from outside: the log says it runs, how far it is and when it should end;
// stopped by SIGTERM, it says it stopped and why.
TEST(RunLog, FollowsARunningRunAndRecordsItsStop)
{
    const ktz::test::RunFolder run(basin());
    // 10 000 hours of 10-second steps: far longer than the test waits.
    run.write_control("ktz2d.ktcards", "HYDRO_TIMESTEP 10\nDURATION_RUN 10000\n");
    ktz::test::RunningProgram program(run.path(), {"ktz2d.ktcards"});
    json log;
    ASSERT_TRUE(program.wait_until(
        [&] {
            log = read_log(run.path());
            return log.is_object() && log["steps_done"].get<int>() >= 360;
        },
        120.0))
        << "the log never showed an hour of steps:\n"
        << log.dump(2);

    EXPECT_EQ(log["format"], "KTZ_RUN 1");
    EXPECT_EQ(log["state"], "running");
    EXPECT_TRUE(contains(log["control_file"].get<std::string>(), "/ktz2d.ktcards"));
    const int done = log["steps_done"].get<int>();
    // The log is written with the long progress lines: every 1800 s of model time (after step
    // 179, 359, ... of a loop of DURATION_RUN / HYDRO_TIMESTEP + 1 steps).
    EXPECT_EQ(done % 180, 179) << done;
    EXPECT_NEAR(log["model_time_h"].get<double>(), done * 10.0 / 3600.0, 1e-6);
    EXPECT_EQ(log["steps_total"].get<int>(), 3600001);
    EXPECT_EQ(log["steps_to_do"].get<int>(), 3600001 - done);
    EXPECT_GT(log["estimated_remaining_s"].get<double>(), 0.0);
    EXPECT_TRUE(log["estimated_end"].is_string());
    EXPECT_GE(log["wall_time_s"].get<double>(), 0.0);
    // A basin at rest stays at rest: nothing crossed, nothing was added.
    const json& volume = log["volume_balance_m3"];
    EXPECT_NEAR(volume["stored"].get<double>(), 6 * 4 * 100.0 * 100.0 * 10.0, 1e-6);
    EXPECT_EQ(volume["boundary_inflow"].get<double>(), 0.0);
    EXPECT_NEAR(volume["film_water_added"].get<double>(), 0.0, 1e-6);

    program.send(SIGTERM);
    const ktz::test::ProcessResult r = program.finish(120.0);
    EXPECT_EQ(r.status, 128 + SIGTERM) << r.console;
    const json end = read_log(run.path());
    ASSERT_TRUE(end.is_object());
    EXPECT_EQ(end["state"], "stopped");
    EXPECT_TRUE(contains(end["stop_reason"].get<std::string>(), "SIGTERM")) << end.dump(2);
    EXPECT_GE(end["steps_done"].get<int>(), done);
    EXPECT_FALSE(fs::exists(run.path() / "KTZ_RUN.json.part"));
}

// A finished run balances its water: a river of 4 m3/s for two hours and 1 mm of rain at the end
// of each hour fill the basin by exactly what came in, and nothing else made water.
TEST(RunLog, BalancesTheWaterOfAFinishedRun)
{
    const ktz::test::RunFolder run(basin());
    ktz::write_discharge_string(run.file("bc.h5"), "River", run.column_ids(6, 1, 4), {0.0, 3.0},
                                {-1.0, -1.0}); // 1 m3/s into each of the four east cells
    std::ofstream(run.file("rain.txt"))
        << "0.001 0\n0.001 0\n0.001 0\n"; // rain and evaporation (m) of each hour
    run.write_control("ktz2d.ktcards", "HYDRO_TIMESTEP 5\nDURATION_RUN 2\nDURATION_RAMP 0\n"
                                       "QDRIVER_CELLSTRING \"bc.h5\" \"River\"\nRF_FILENAME \"rain.txt\"\n");
    const ktz::test::ProcessResult r = run.run("ktz2d.ktcards");
    ASSERT_EQ(r.status, 0) << r.console;

    const json log = read_log(run.path());
    ASSERT_TRUE(log.is_object());
    EXPECT_EQ(log["state"], "finished");
    EXPECT_EQ(log["stop_reason"], "");
    EXPECT_EQ(log["steps_done"], log["steps_total"]);
    EXPECT_EQ(log["steps_to_do"].get<int>(), 0);
    EXPECT_EQ(log["estimated_remaining_s"].get<double>(), 0.0);

    const json& volume = log["volume_balance_m3"];
    const double inflow = volume["boundary_inflow"].get<double>();
    const double rain = volume["rainfall"].get<double>();
    EXPECT_NEAR(inflow, 4.0 * 7200.0, 1e-3 * 4.0 * 7200.0);
    EXPECT_EQ(volume["boundary_outflow"].get<double>(), 0.0);
    EXPECT_NEAR(rain, 2 * 0.001 * 6 * 4 * 100.0 * 100.0, 0.01); // the records of both hours
    EXPECT_EQ(volume["bed_change"].get<double>(), 0.0);
    const double gained = volume["stored"].get<double>() - volume["stored_at_start"].get<double>();
    EXPECT_NEAR(gained, inflow + rain, 0.05);
    EXPECT_NEAR(volume["film_water_added"].get<double>(), 0.0, 0.05);

    // The long wave alone gives sqrt(9.8 x 10) 5 / 100 = 0.495; the river's current adds a little.
    const double courant = log["largest_courant_number"]["value"].get<double>();
    EXPECT_GT(courant, 0.49);
    EXPECT_LT(courant, 0.6);

    // The long progress lines carry the wall time and the time to the end after the model time.
    EXPECT_TRUE(contains(r.console, "- 0.50 Hrs   wall 0:00:")) << r.console;
    EXPECT_TRUE(contains(r.console, ", end in about 0:00:")) << r.console;
}
