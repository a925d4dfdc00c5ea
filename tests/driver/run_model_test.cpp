#include <gtest/gtest.h>

#include "driver/run_model.hpp"
#include "support/temp_dir.hpp"

using namespace ktz;

TEST(RunModel, BannerGoesToConsoleAndThenTheDiagnosticFile)
{
    const test::TempDir dir;
    const std::string control =
        dir.write("bay.ktcards", "KTZ-FLOW 3.75\nHYDRO_TIMESTEP 900\nDURATION_RUN 1\n");
    Model m;
    Reporter rep = Reporter::capturing();
    run_model({control}, m, rep);

    const std::string banner = "\n *******************************************************\n";
    EXPECT_EQ(rep.console_text().rfind(banner, 0), 0u);
    EXPECT_EQ(rep.diag_text().rfind(banner, 0), 0u);
    EXPECT_NE(rep.console_text().find("\n         KTZ-Flow-HS, Version  3.75.07 RELEASE\n"
                                      "               Last updated - 04/25/2013\n"),
              std::string::npos);
    EXPECT_EQ(m.settings.control_file, control);
    EXPECT_EQ(m.settings.control_dir, dir.path().string() + "/");
    EXPECT_EQ(m.clock.nsteps, 5);
    EXPECT_DOUBLE_EQ(m.clock.timehrs, 1.25);
}

// A steered turn starts its clock at the steering time and runs DURATION_RUN hours beyond it;
// the hand-over is stamped with the hot-start time.
TEST(RunModel, SteeredHotStartBeginsAtTheSteeringTime)
{
    const test::TempDir dir;
    const std::string control =
        dir.write("bay.ktcards", "KTZ-FLOW 3.75\nHYDRO_TIMESTEP 1800\nDURATION_RUN 1\nSTEERING_TIME 3\n"
                                 "INITIAL_STARTUP_FILE hot.h5\nHOT_START_TIME 4\n");
    Model m;
    Reporter rep = Reporter::capturing();
    run_model({control}, m, rep);
    EXPECT_EQ(m.clock.run_end_time, 4.0);
    EXPECT_EQ(m.clock.nsteps, 3);
    EXPECT_EQ(m.clock.timesecs, 14400.0);
}

TEST(RunModel, SedimentIntervalsAreReportedInHoursFrom900Seconds)
{
    Settings s;
    s.sed_tran_calc_interval = 900.0;
    s.morph_update_interval = 899.0;
    Reporter rep = Reporter::capturing();
    report_sediment_intervals(s, rep);
    EXPECT_EQ(rep.console_text(), " SEDIMENT TRANSPORT WILL BE CALCULATED EVERY 0.250 HOURS\n"
                                  " MORPHOLOGY CHANGE WILL BE UPDATED EVERY 899.000 SECONDS\n\n");
    EXPECT_EQ(rep.diag_text(), " SEDIMENT TRANSPORT WILL BE CALCULATED EVERY 0.250 HOURS\n"
                               " MORPHOLOGY CHANGE WILL BE UPDATED EVERY 899.000 SECONDS\n");
}

TEST(RunModel, FatalErrorWritesItsTextsThenPauses)
{
    Reporter rep = Reporter::capturing();
    report_fatal_error(FatalError(kSeeDiag, " ERROR: something"), rep);
    EXPECT_EQ(rep.console_text(),
              " ERROR: something\n\n ERROR: See KTZ_DIAG.txt\n Press <RETURN> to continue...\n");
    EXPECT_EQ(rep.diag_text(), " ERROR: something\n");

    Reporter own = Reporter::capturing();
    report_fatal_error(
        FatalError(" ERROR: Unit Conversion error\n  Press any key to continue.", "", false, true), own);
    EXPECT_EQ(own.console_text(), " ERROR: Unit Conversion error\n  Press any key to continue.\n");
    EXPECT_EQ(own.diag_text(), "");
}
