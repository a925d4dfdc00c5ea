/*
 * Tests of the driver that builds and runs a model from a card control file, checking the
 * settings, clock and report texts it leaves behind. Each test gives the driver a capturing
 * Reporter, so the console and diagnostic texts can be compared exactly. One test lays down a
 * hot-start file saved at the steering time, then runs a steered turn from it. It then reads back
 * the next turn's hot start and the wave model's steering file. The last two tests call the report
 * helpers directly.
 */
#include <gtest/gtest.h>

#include "driver/run_model.hpp"
#include "output/outputs.hpp"
#include "support/grid_file.hpp"
#include "support/read_dataset.hpp"
#include "support/temp_dir.hpp"
#include "support/working_folder.hpp"
#include "zarn/zarn.hpp"

using namespace ktz;

namespace {

// The cards of a small basin's grid, written to `dir`.
std::string grid(const test::TempDir& dir)
{
    return test::write_basin_grid(dir.file("grid.h5"), {.nx = 3, .ny = 2}, "grid.h5");
}

} // namespace

TEST(RunModel, BannerGoesToConsoleAndThenTheDiagnosticFile)
{
    const test::TempDir dir;
    const std::string control =
        dir.write("bay.ktcards", "KTZ-FLOW 3.75\nHYDRO_TIMESTEP 900\nDURATION_RUN 1\n" + grid(dir));
    Model m;
    Reporter rep = Reporter::capturing();
    run_model({control}, m, rep);

    const std::string banner = "\n *******************************************************\n";
    // rfind from position 0 matches only at the start, so both texts must begin with the banner.
    EXPECT_EQ(rep.console_text().rfind(banner, 0), 0u);
    EXPECT_EQ(rep.diag_text().rfind(banner, 0), 0u);
    EXPECT_NE(rep.console_text().find("\n         KTZ-Flow-HS, Version  3.75.07 RELEASE\n"
                                      "               Last updated - 04/25/2013\n"),
              std::string::npos);
    EXPECT_EQ(m.settings.control_file, control);
    // The directory is the control file's folder with a trailing slash.
    EXPECT_EQ(m.settings.control_dir, dir.path().string() + "/");
    // Five steps is trunc(1 h × 3600 / 900 s + 1); the clock ends at 5 × 900 s = 4500 s = 1.25 h.
    EXPECT_EQ(m.clock.nsteps, 5);
    EXPECT_DOUBLE_EQ(m.clock.timehrs, 1.25);
}

// A steered turn starts its clock at the steering time, restores the state saved then and runs
// DURATION_RUN hours beyond it; the hand-over hot start is stamped with the hot-start time.
TEST(RunModel, SteeredHotStartBeginsAtTheSteeringTime)
{
    const test::TempDir dir;
    GridSpec desc = grid_spec_from(test::make_grid({.nx = 3, .ny = 2}));
    desc.latitudes.clear();
    const std::string cards = test::grid_cards("grid.h5", desc);
    {
        // The state the previous turn saved at 3 hours: the basin at rest 0.25 m above the datum.
        Model saved = test::model_from_grid_file(test::write_grid_file(dir.file("grid.h5"), desc));
        // Cells are numbered from 1, and ncells_all takes in the ghost cells as well.
        for (int i = 1; i <= saved.cells.ncells_all; ++i)
            saved.hydro.eta(i) = 0.25;
        Reporter quiet = Reporter::capturing();
        // The saved state is stamped 3 h × 3600 = 10800 s, the STEERING_TIME of the control file
        // below.
        write_hotstart_data_zarn(saved, dir.file("hot.h5"), 3.0 * 3600.0, quiet);
    }
    const std::string control =
        dir.write("bay.ktcards", "KTZ-FLOW 3.75\nHYDRO_TIMESTEP 1800\nDURATION_RUN 1\nSTEERING_TIME 3\n"
                                 "INITIAL_STARTUP_FILE '" +
                                     dir.file("hot.h5") +
                                     "'\nHOT_START_TIME 4\n"
                                     "HOT_START_OUTPUT_FILE '" +
                                     dir.file("next.h5") + "'\n" + cards +
                                     "GLOBAL_WATER_LEVEL_OUTPUT sol.h5 'Datasets/Bay/elev'\n"
                                     "GLOBAL_VELOCITY_OUTPUT sol.h5 'Datasets/Bay/vel'\n"
                                     "GLOBAL_MORPHOLOGY_OUTPUT sol.h5 'Datasets/Bay/morph'\n");
    const test::WorkingFolder working(dir.path()); // the steering file goes to the working folder
    Model m;
    Reporter rep = Reporter::capturing();
    run_model({control}, m, rep);
    // The end is the steering time plus DURATION_RUN: 3 + 1 = 4 h.
    EXPECT_EQ(m.clock.run_end_time, 4.0);
    // Three steps is trunc((4 − 3) × 3600 / 1800 + 1).
    EXPECT_EQ(m.clock.nsteps, 3);
    // The clock ends at 4 h, so 14400 s, the same stamp expected in both output files.
    EXPECT_EQ(m.clock.timesecs, 14400.0);

    // The next turn's hot start: one step at 4 hours, the levels carried on from 0.25 m.
    zarn::File file;
    ASSERT_EQ(zarn::zr_open_file(dir.file("next.h5"), true, file), zarn::ok);
    zarn::Group eta;
    ASSERT_EQ(zarn::zr_open_group(file, "HotstartInfo/ETA", eta), zarn::ok);
    std::vector<double> times(1);
    ASSERT_EQ(zarn::zr_get_dataset_times(eta, times), zarn::ok);
    EXPECT_EQ(times[0], 14400.0);
    std::vector<float> levels(static_cast<std::size_t>(m.cells.ncells_all));
    // Records are numbered from 1 here, so this reads the one record written at 4 h.
    ASSERT_EQ(zarn::zr_read_scalar_values_timestep(eta, 1, levels), zarn::ok);
    EXPECT_NEAR(levels[0], 0.25f, 1e-6f) << "a basin at rest stays at its level";

    // The wave model's steering file, stamped with the same time.
    EXPECT_EQ(test::read_dataset(dir.file("GXL_STEER.H5"), "Datasets/Solution/elev").times,
              std::vector<double>{14400.0});
}

TEST(RunModel, SedimentIntervalsAreReportedInHoursFrom900Seconds)
{
    Settings s;
    s.sed_tran_calc_interval = 900.0;
    // 900 s is reported in hours (0.250) and 899 s in seconds, as the expected lines show.
    s.morph_update_interval = 899.0;
    Reporter rep = Reporter::capturing();
    report_sediment_intervals(s, rep);
    EXPECT_EQ(rep.console_text(), " SEDIMENT TRANSPORT WILL BE CALCULATED EVERY 0.250 HOURS\n"
                                  " MORPHOLOGY CHANGE WILL BE UPDATED EVERY 899.000 SECONDS\n\n");
    // The diagnostic file gets the same two lines without the trailing blank line.
    EXPECT_EQ(rep.diag_text(), " SEDIMENT TRANSPORT WILL BE CALCULATED EVERY 0.250 HOURS\n"
                               " MORPHOLOGY CHANGE WILL BE UPDATED EVERY 899.000 SECONDS\n");
}

TEST(RunModel, FatalErrorWritesItsTextsThenPauses)
{
    Reporter rep = Reporter::capturing();
    // With kSeeDiag, the console gets the message, a pointer to KTZ_DIAG.TXT and a pause prompt,
    // while the diagnostic file gets the message alone.
    report_fatal_error(FatalError(kSeeDiag, " ERROR: something"), rep);
    EXPECT_EQ(rep.console_text(),
              " ERROR: something\n\n ERROR: See KTZ_DIAG.TXT\n Press <RETURN> to continue...\n");
    EXPECT_EQ(rep.diag_text(), " ERROR: something\n");

    Reporter own = Reporter::capturing();
    // This error carries its own console text and an empty second text; the console prints just
    // that text, and nothing goes to the diagnostic file.
    report_fatal_error(
        FatalError(" ERROR: Unit Conversion error\n  Press any key to continue.", "", false, true), own);
    EXPECT_EQ(own.console_text(), " ERROR: Unit Conversion error\n  Press any key to continue.\n");
    EXPECT_EQ(own.diag_text(), "");
}
