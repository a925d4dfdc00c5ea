// ktz-summary: how the run ended, read from its diagnostic file, and the dates of model times.
#include <gtest/gtest.h>

#include "ktz-summary/solution_summary.hpp"
#include "support/temp_dir.hpp"

namespace ktz::summary {
namespace {

// Each case writes a diagnostic file and expects end_of_run_warning to return one of four results:
// empty when an END OF SIMULATION line is present, the last progress line when the run just stops,
// the ERROR line when it failed, or a note that no progress line was written.
TEST(Summary, WarnsOfARunThatDidNotReachItsEnd)
{
    const test::TempDir dir;
    const struct {
        const char* diag;
        std::string warning;
    } cases[] = {
        {" 360 of 721 time steps\n 720 of 721 time steps - 2.00 Hrs\n END OF SIMULATION AT 2.0028 HOURS\n", ""},
        {" 360 of 721 time steps\n 720 of 721 time steps - 1.00 Hrs\n",
         "WARNING: the run did not reach its end (it was stopped, or is still running); its last progress line: "
         "720 of 721 time steps - 1.00 Hrs"},
        {" 360 of 721 time steps\n ERROR: NaN VALUE FOUND IN \"ETA\"\n",
         "WARNING: the run did not reach its end; it stopped with: ERROR: NaN VALUE FOUND IN \"ETA\""},
        {"", "WARNING: the run did not reach its end (it was stopped, or is still running); it wrote no progress line"},
    };
    for (const auto& c : cases) {
        const std::string diag = dir.write("KTZ_DIAG.TXT", c.diag);
        // Streaming c.diag puts the input of a failing case into the test output.
        EXPECT_EQ(end_of_run_warning(diag), c.warning) << c.diag;
    }
    // A file that is never written means there is no diagnostic at all; only a fragment of that
    // message is checked.
    EXPECT_NE(end_of_run_warning(dir.file("none.txt")).find("whether the run reached its end is not known"),
              std::string::npos);
}

TEST(Summary, DatesOfModelTimesCountFromTheStart)
{
    // Julian day 2460384.75 is 2024-03-15 06:00.
    EXPECT_EQ(date_after(2460384.75, 0.0), "2024-03-15 06:00");
    // 2.5 h after 06:00 is 08:30.
    EXPECT_EQ(date_after(2460384.75, 2.5), "2024-03-15 08:30");
    // 18 h after 06:00 crosses midnight into the next day's 00:00.
    EXPECT_EQ(date_after(2460384.75, 18.0), "2024-03-16 00:00");
    // Adding 59 whole days is expected to land on 2000-02-29, so the date count must include that
    // leap day.
    EXPECT_EQ(date_after(2451544.5, 24.0 * 59), "2000-02-29 00:00");
}

TEST(Summary, NamesWhereAndWhenTheExtremesCame)
{
    SolutionSummary s;
    s.ntimes = 3;
    s.last_time = 1.0;
    s.max_level = 0.3;
    s.max_level_time = 0.5;
    s.max_level_cell = 14;
    EnvelopeExtremes e;
    e.covered_until = 1.0;
    e.max_level = 0.41;
    e.max_level_time = 0.61;
    e.max_level_cell = 15;
    e.max_speed = 0.77;
    e.max_speed_time = 0.25;
    e.max_speed_cell = 9;
    SummaryContext context;
    // Cell g sits in column (g-1)%6+1 and row (g-1)/6+1 of a six-column grid of 100 m cells
    // centred at 50 m; cell 15 gives column 3, row 3, x 250, y 250.
    context.place = [](int g) { return CellPlace{(g - 1) % 6 + 1, (g - 1) / 6 + 1, 50.0 + 100.0 * ((g - 1) % 6), 50.0 + 100.0 * ((g - 1) / 6)}; };
    context.date = [](double hours) { return date_after(2460384.75, hours); };
    context.envelopes = &e;
    // With envelopes set, the envelope extremes (0.41 m, cell 15) are expected instead of the
    // snapshot's 0.3 m; 0.61 h is 36.6 minutes, printed as 06:37.
    const std::string text = format_summary("sol.h5", s, context);
    EXPECT_NE(text.find("highest level  0.410 m at 0.61 h (2024-03-15 06:37), grid cell 15 (column 3, row 3; x 250.0, y 250.0)"),
              std::string::npos) << text;
    EXPECT_NE(text.find("highest speed  0.770 m/s at 0.25 h (2024-03-15 06:15), grid cell 9 (column 3, row 2"),
              std::string::npos) << text;
    EXPECT_NE(text.find("(from the envelopes of every step to 1 h)"), std::string::npos) << text;

    // Without envelopes, the summary is expected to report the output-time maxima in s and to
    // print the end warning on its own indented line.
    context.envelopes = nullptr;
    context.end_warning = "WARNING: the run did not reach its end";
    const std::string snapshots = format_summary("sol.h5", s, context);
    EXPECT_NE(snapshots.find("highest level  0.300 m at 0.5 h (2024-03-15 06:30), grid cell 14 (column 2, row 3"),
              std::string::npos) << snapshots;
    EXPECT_NE(snapshots.find("(of the output times)"), std::string::npos) << snapshots;
    EXPECT_NE(snapshots.find("  WARNING: the run did not reach its end\n"), std::string::npos) << snapshots;
}

} // namespace
} // namespace ktz::summary
