#include <gtest/gtest.h>

#include <cmath>

#include "driver/time_loop.hpp"
#include "model/constants.hpp"
#include "model/fatal_error.hpp"

using namespace ktz;

// nsteps = trunc((end - start) 3600 / dt + 1): the added step reaches the end time.
TEST(Nsteps, CountsTheStepsToTheEndTimeAndOneMore)
{
    EXPECT_EQ(compute_nsteps(1.0, 0.0, 3600.0), 2);
    EXPECT_EQ(compute_nsteps(24.0, 0.0, 2.0), 43201);
    EXPECT_EQ(compute_nsteps(10.0, 4.0, 3600.0), 7); // a steered run starting at hour 4
    EXPECT_EQ(compute_nsteps(1.0, 1.0, 60.0), 1);    // no time left: the one added step
    EXPECT_EQ(compute_nsteps(1.0, 1.01, 60.0), 0);   // past the end by under one step
    EXPECT_LE(compute_nsteps(1.0, 2.0, 60.0), 0);
    EXPECT_THROW(compute_nsteps(1.0e6, 0.0, 1.0e-3), FatalError);
}

TEST(Ramp, RisesAsAHalfCosineToExactlyOne)
{
    EXPECT_EQ(ramp_factor(0.0, 6.0), 0.0f);
    EXPECT_FLOAT_EQ(ramp_factor(3.0, 6.0), 0.5f);
    EXPECT_FLOAT_EQ(ramp_factor(1.5, 6.0), static_cast<float>(0.5 - 0.5 * std::cos(pi / 4.0)));
    EXPECT_EQ(ramp_factor(6.0, 6.0), 1.0f);
    EXPECT_EQ(ramp_factor(7.5, 6.0), 1.0f); // beyond the ramp exactly 1
    EXPECT_EQ(ramp_factor(0.0, 0.0), 1.0f);
}

// Progress after step istep uses k = istep + 1: a short line when k is a multiple of 300 s of
// steps, with the model time at column 40 when it is also a multiple of 1800 s of steps.
TEST(ProgressLine, CadenceFollowsModelTime)
{
    struct Case {
        int istep;
        double dt;
        double timehrs;
        const char* line; // nullptr: no line
    };
    const Case cases[] = {
        {299, 1.0, 299.0 / 3600.0, " 300 of 3600 time steps"},
        {300, 1.0, 300.0 / 3600.0, nullptr},
        {1799, 1.0, 0.49972, " 1800 of 3600 time steps               - 0.50 Hrs"},
        {599, 0.5, 0.083194, " 600 of 3600 time steps"},
        {3599, 0.5, 0.49986, " 3600 of 3600 time steps               - 0.50 Hrs"},
        {1, 400.0, 0.2, nullptr}, // steps longer than 300 s: never
        {9, 30.0, 0.1, " 10 of 3600 time steps"},
    };
    for (const Case& c : cases) {
        const auto line = progress_line(c.istep, 3601, c.dt, c.timehrs);
        if (c.line == nullptr) {
            EXPECT_FALSE(line) << c.istep;
        } else {
            ASSERT_TRUE(line) << c.istep;
            EXPECT_EQ(*line, c.line);
            if (line->size() > 39) {
                EXPECT_EQ(line->substr(39, 2), "- "); // column 40
            }
        }
    }
    // The wall time and the time to the end follow the long lines only.
    const std::string tail = "   wall 0:01:05, end in about 0:02:10";
    EXPECT_EQ(*progress_line(1799, 3601, 1.0, 0.49972, tail), " 1800 of 3600 time steps               - 0.50 Hrs" + tail);
    EXPECT_EQ(*progress_line(299, 3601, 1.0, 0.08306, tail), " 300 of 3600 time steps");
}

TEST(ElapsedTimeLine, LeavesOutTheHoursUnderOneHour)
{
    EXPECT_EQ(elapsed_time_line("CPU time", 3725.7), "  - CPU time: 1 hrs, 2 min, 5 s");
    EXPECT_EQ(elapsed_time_line("CPU time", 59.9), "  - CPU time: 0 min, 59 s");
    EXPECT_EQ(elapsed_time_line("System time", 7200.0), "  - System time: 2 hrs, 0 min, 0 s");
}

namespace {

Model loop_model(double duration_hours, double dt, double ramp_hours)
{
    Model m;
    m.settings.duration_run = duration_hours;
    m.settings.hydro_timestep = dt;
    m.settings.duration_ramp = ramp_hours;
    m.clock.run_end_time = duration_hours;
    return m;
}

} // namespace

TEST(TimeLoop, StepsTheClockToTheEndWithTheRampAndReports)
{
    Model m = loop_model(1.0, 60.0, 0.5);
    Reporter rep = Reporter::capturing();
    run_time_loop(m, rep);
    EXPECT_EQ(m.clock.nsteps, 61);
    EXPECT_EQ(m.clock.istep, 62);
    EXPECT_NEAR(m.clock.timehrs, 61.0 / 60.0, 1e-12);
    EXPECT_EQ(m.clock.timesecs, 61.0 * 60.0);
    EXPECT_EQ(m.clock.ramp, 1.0f); // the last steps start beyond the half-hour ramp
    const std::string console = rep.console_text();
    EXPECT_NE(console.find("\n *******************\n START OF SIMULATION\n *******************\n"),
              std::string::npos);
    EXPECT_NE(console.find(" 5 of 60 time steps\n"), std::string::npos);
    EXPECT_NE(console.find(" 30 of 60 time steps                   - 0.48 Hrs\n"), std::string::npos);
    EXPECT_NE(console.find("  END OF SIMULATION \n *******************\n  - CPU time: "), std::string::npos);
    EXPECT_EQ(console.find("System time"), std::string::npos); // one thread: no wall-clock line
    EXPECT_NE(rep.diag_text().find(" 5 of 60 time steps\n"), std::string::npos);
}

// The ramp is evaluated at the time the step starts; with a ramp as long as the run it reaches 1
// only in the last step.
TEST(TimeLoop, RampAsLongAsTheRunReachesOneOnlyAtTheEnd)
{
    Model m = loop_model(1.0, 900.0, 1.0);
    Reporter rep = Reporter::capturing();
    std::vector<float> ramps;
    m.clock.nsteps = compute_nsteps(1.0, 0.0, 900.0);
    for (m.clock.istep = 1; m.clock.istep <= m.clock.nsteps; ++m.clock.istep) {
        advance_one_step(m, rep);
        ramps.push_back(m.clock.ramp);
    }
    ASSERT_EQ(ramps.size(), 5u);
    EXPECT_EQ(ramps[0], 0.0f);
    EXPECT_FLOAT_EQ(ramps[2], 0.5f);
    EXPECT_LT(ramps[3], 1.0f);
    EXPECT_EQ(ramps[4], 1.0f);
}

TEST(TimeLoop, NoStepsStillReportsTheEnd)
{
    Model m = loop_model(0.0, 60.0, 0.0);
    m.clock.timehrs = 1.0;
    Reporter rep = Reporter::capturing();
    run_time_loop(m, rep);
    EXPECT_LE(m.clock.nsteps, 0);
    EXPECT_EQ(m.clock.timehrs, 1.0);
    EXPECT_NE(rep.console_text().find("  END OF SIMULATION "), std::string::npos);
}

TEST(TimeLoop, ARampOfNoDurationIsOneFromTheFirstStep)
{
    Model m = loop_model(0.1, 60.0, 0.0);
    Reporter rep = Reporter::capturing();
    run_time_loop(m, rep);
    EXPECT_EQ(m.clock.ramp, 1.0f);
}

TEST(TimeLoop, RainfallClockAdvancesOnlyWithRainfall)
{
    Model m = loop_model(0.5, 600.0, 0.0);
    Reporter rep = Reporter::capturing();
    run_time_loop(m, rep);
    EXPECT_EQ(m.clock.rain_clock, 0.0f);
    Model wet = loop_model(0.5, 600.0, 0.0);
    wet.settings.rainfall_on = true;
    run_time_loop(wet, rep);
    EXPECT_EQ(wet.clock.rain_clock, 2400.0f);
}
