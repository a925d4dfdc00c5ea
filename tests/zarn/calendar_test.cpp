// Calendar dates to Julian day numbers: Julian calendar before the reform of October 1582,
// Gregorian after it, day numbers beginning at noon.
#include <gtest/gtest.h>

#include "zarn/zarn.hpp"

namespace {

// Each date must convert with status ok and match to 1e-9 of a day. Era 0 counts years AD and era
// 1 counts them BC, as the 4713 BC case shows. The last case is 6 h 30 min 36 s after noon, which
// is 0.25 day plus 30.6 minutes over 1440.
TEST(CalendarToJulian, KnownDates)
{
    const struct {
        int era, year, month, day, hour, minute, second;
        double julian;
        const char* what;
    } cases[] = {
        {0, 2000, 1, 1, 12, 0, 0, 2451545.0, "the J2000 epoch, noon of 1 January 2000"},
        {0, 2008, 2, 29, 0, 0, 0, 2454525.5, "midnight starting 29 February 2008"},
        {0, 1858, 11, 17, 0, 0, 0, 2400000.5, "the modified Julian day epoch"},
        {0, 1582, 10, 15, 0, 0, 0, 2299160.5, "first Gregorian day"},
        {0, 1582, 10, 4, 0, 0, 0, 2299159.5, "last Julian day: the next day is 15 October"},
        {1, 4713, 1, 1, 12, 0, 0, 0.0, "day 0: noon of 1 January 4713 BC (Julian calendar)"},
        {0, 2000, 1, 1, 18, 30, 36, 2451545.0 + 0.25 + 30.6 / 1440.0, "hours, minutes and seconds"},
    };
    for (const auto& c : cases) {
        double julian = -1.0;
        ASSERT_EQ(
            zarn::zr_calendar_to_julian(c.era, c.year, c.month, c.day, c.hour, c.minute, c.second, julian),
            zarn::ok)
            << c.what;
        EXPECT_NEAR(julian, c.julian, 1e-9) << c.what;
    }
}

// Year 0 in either era fails, as do the days 5 to 14 October 1582 that the calendar reform
// skipped, and era 2.
TEST(CalendarToJulian, DatesThatDoNotExistFail)
{
    const struct {
        int era, year, month, day;
    } cases[] = {
        {0, 0, 6, 1}, {1, 0, 6, 1}, {0, 1582, 10, 5}, {0, 1582, 10, 10}, {0, 1582, 10, 14}, {2, 2000, 1, 1},
    };
    for (const auto& c : cases) {
        // Preset to a value no case produces, so the check below proves that a refused date leaves
        // the output untouched.
        double julian = 123.0;
        EXPECT_EQ(zarn::zr_calendar_to_julian(c.era, c.year, c.month, c.day, 0, 0, 0, julian),
                  zarn::other_failure)
            << c.era << " " << c.year << "-" << c.month << "-" << c.day;
        EXPECT_EQ(julian, 123.0);
    }
}

} // namespace
