// Rainfall and evaporation: one record per hour of model time whatever the step, the depth each
// cell gets, the volume and the salinity of a closed basin under rain, the records a continued run
// starts from, and the stops on a file that is short or not numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "hydro/hydro.hpp"
#include "model/fatal_error.hpp"
#include "salinity/salinity.hpp"
#include "support/advance_hydro_step.hpp"
#include "support/make_basin.hpp"
#include "support/temp_dir.hpp"

namespace ktz {
namespace {

// A flat basin at rest, 5 m deep, with a dry bank in the middle of row 2 when `bank` is set.
Model rain_basin(double dt, bool bank = false)
{
    test::BasinSpec desc;
    desc.nx = 4;
    desc.ny = 3;
    desc.hydro_timestep = dt;
    if (bank)
        desc.depth = [](double x, double y) {
            return x > 100.0 && x < 200.0 && y > 100.0 && y < 200.0 ? -0.5 : 5.0;
        };
    return test::make_basin(desc);
}

// Rainfall on from `text` (the rainfall file's content), positioned at the model clock.
void rain_from(Model& m, const test::TempDir& dir, const std::string& text, float runoff = 0.0f)
{
    dir.write("rain.txt", text);
    m.settings.rainfall_on = true;
    m.settings.rf_filename = dir.file("rain.txt");
    m.settings.rf_frac_ro = runoff;
    initialize_rain_evap(m);
}

std::string hourly_records(int hours, const char* record)
{
    std::string text;
    for (int k = 0; k < hours; ++k)
        text += std::string(record) + "\n";
    return text;
}

// A record is applied in the first step that starts less than half a step before the end of its
// hour: with a step dividing the hour exactly at each hour, with a step of an hour from the second
// step on, two at a time with a step of two hours (from the step at 2 h), and with a step of 7 s
// at 3598 s = 514 x 7, the step nearest the end of the hour.
TEST(RainEvap, OneRecordPerHourOfModelTime)
{
    const struct {
        double dt;
        int steps;
        std::size_t applied;
    } cases[] = {{60.0, 60, 0},  {60.0, 61, 1},  {60.0, 121, 2}, {60.0, 181, 3}, {3600.0, 1, 0},
                 {3600.0, 2, 1}, {3600.0, 3, 2}, {7200.0, 1, 0}, {7200.0, 2, 2}, {7200.0, 3, 4},
                 {7.0, 514, 0},  {7.0, 515, 1},  {7.0, 1029, 1}, {7.0, 1030, 2}};
    for (const auto& k : cases) {
        SCOPED_TRACE(std::to_string(k.dt) + " s x " + std::to_string(k.steps));
        test::TempDir dir;
        Model m = rain_basin(k.dt);
        rain_from(m, dir, hourly_records(8, "0.001 0.0"));
        for (int n = 0; n < k.steps; ++n)
            test::advance_hydro_step(m);
        EXPECT_EQ(m.rainfall.next, k.applied);
        EXPECT_NEAR(m.hydro.eta(1), 0.001 * double(k.applied), 1e-9) << "the basin rose by the records' rain";
    }
}

// Wet cells get the rain less the evaporation, dry cells the runoff share of the rain only (they do
// not evaporate); the new levels of the step rise, ghost cells follow their donors when the step
// closes.
TEST(RainEvap, WetCellsGetTheNetDepthDryCellsTheRunoff)
{
    const struct {
        const char* record;
        float runoff;
        double wet, dry;
    } cases[] = {
        {"0.01 0.002", 0.0f, 0.008, 0.0},
        {"0.01 0.002", 0.5f, 0.008, 0.005},
        {"0.0 0.001", 0.5f, -0.001, 0.0},
        {"0.02, 0.0", 1.0f, 0.02, 0.02},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.record) + " runoff " + std::to_string(k.runoff));
        test::TempDir dir;
        Model m = rain_basin(60.0, true);
        rain_from(m, dir, k.record, k.runoff);
        const int bank = m.cells.grid_to_cell[6];
        const int wet = m.cells.grid_to_cell[1];
        ASSERT_FALSE(m.hydro.wet(bank));
        const double bank_level = m.hydro.etan(bank);
        const double wet_level = m.hydro.etan(wet);
        m.clock.rain_clock = 3600.0;
        rain_evap(m);
        EXPECT_NEAR(m.hydro.etan(wet) - wet_level, k.wet, 1e-9);
        EXPECT_NEAR(m.hydro.etan(bank) - bank_level, k.dry, 1e-9);
        EXPECT_EQ(m.rainfall.next, 1u);
        EXPECT_EQ(m.clock.rain_clock, 0.0);
    }
}

// Rain over a closed basin at rest: its volume grows by exactly the records' net depths over its
// area, the water stays at rest, and the salt of every cell is spread over the new volume.
TEST(RainEvap, RaisesAClosedBasinAndDilutesItsSalinity)
{
    test::TempDir dir;
    Model m = rain_basin(600.0);
    m.settings.calc_salinity = true;
    Reporter rep = Reporter::capturing();
    m.settings.salinity_ic = 30.0f;
    initialize_salinity(m, rep);
    rain_from(m, dir, "0.010 0.002\n0.0 0.004\n0.020 0.0\n0.5 0.5\n");
    const double volume0 = test::water_volume(m);
    const double area = 12 * 100.0 * 100.0;
    for (int n = 0; n < 19; ++n) // records at the steps that start at 1, 2 and 3 hours
        test::advance_hydro_step(m);
    ASSERT_EQ(m.rainfall.next, 3u);
    const double volume = test::water_volume(m);
    EXPECT_NEAR(volume - volume0, 0.024 * area, 1e-9 * volume0);
    for (int i = 1; i <= m.cells.ncells; ++i) {
        EXPECT_EQ(m.hydro.qx(i), 0.0f);
        EXPECT_NEAR(m.salinity.record.c(i), 30.0 * volume0 / volume, 1e-5) << "cell " << i;
        EXPECT_NEAR(m.salinity.record.vol(i), volume / 12, 1e-9 * volume);
    }
}

// A run that starts at S seconds (a continuation, a steered run) goes on with the first record whose
// hour ends in a step that starts at S or later, and the rainfall clock counts from the end of the
// hour before: as the uninterrupted run would stand at S.
TEST(RainEvap, ContinuedRunStartsFromTheRecordsNotYetApplied)
{
    const struct {
        double start, dt;
        std::size_t next;
        double rain_clock;
    } cases[] = {{0.0, 60.0, 0, 0.0},         {3600.0, 10.0, 0, 3600.0},   {5400.0, 10.0, 1, 1800.0},
                 {7200.0, 3600.0, 1, 3600.0}, {9000.0, 3600.0, 1, 5400.0}, {3598.0, 7.0, 0, 3598.0}};
    for (const auto& k : cases) {
        SCOPED_TRACE(std::to_string(k.start) + " s, steps of " + std::to_string(k.dt) + " s");
        test::TempDir dir;
        Model m = rain_basin(k.dt);
        m.clock.timesecs = k.start;
        m.clock.timehrs = k.start / 3600.0;
        rain_from(m, dir, hourly_records(4, "0.001 0"));
        EXPECT_EQ(m.rainfall.next, k.next);
        EXPECT_EQ(m.clock.rain_clock, k.rain_clock);
    }
}

// Bad rainfall files stop the run naming the card, the file and what is wrong: a value that is not a
// number (at start-up, with its line and record), a record cut short, and a file that ends before
// the run needs its next record (when that record is due).
TEST(RainEvap, BadOrShortFileStopsTheRunNamingFileAndRecord)
{
    const struct {
        const char* text;
        std::string expected;
    } start_up[] = {
        {"0.001 0\n0.002 x\n", "line 2: \"x\" is not a number (the evaporation depth of record 2)"},
        {"0.001 0\n0.002\n", "the file ends inside record 2, after its rainfall depth"},
        {"nan 0\n", "line 1: \"nan\" is not a number (the rainfall depth of record 1)"},
    };
    for (const auto& k : start_up) {
        test::TempDir dir;
        Model m = rain_basin(600.0);
        try {
            rain_from(m, dir, k.text);
            ADD_FAILURE() << "no error for " << k.expected;
        } catch (const FatalError& e) {
            EXPECT_NE(e.diag_text.find("RF_FILENAME " + dir.file("rain.txt")), std::string::npos)
                << e.diag_text;
            EXPECT_NE(e.diag_text.find(k.expected), std::string::npos) << e.diag_text;
        }
    }

    test::TempDir dir;
    Model m = rain_basin(1800.0);
    rain_from(m, dir, "0.001 0\n0.002 0\n");
    for (int n = 0; n < 5; ++n) // records at the steps starting at 1 and 2 hours
        test::advance_hydro_step(m);
    try {
        test::advance_hydro_step(m); // the step starting at 2.5 h
        test::advance_hydro_step(m); // ... at 3 h needs record 3
        FAIL() << "the run went on without rain records";
    } catch (const FatalError& e) {
        EXPECT_NE(
            e.diag_text.find("the rainfall file ends after record 2 (2 hours); record 3 is needed for the "
                             "hour that ends at 3 h of model time"),
            std::string::npos)
            << e.diag_text;
    }
}

} // namespace
} // namespace ktz
