// Calendar date to Julian day number, with the day fraction: the published rule of the Julian
// calendar before 15 October 1582 and the Gregorian calendar from that day on.
#include <cmath>

#include "zarn/zarn.hpp"

namespace zarn {

namespace {

// day + 31 (month + 12 year) of 15 October 1582, the first Gregorian day.
constexpr int gregorian_start = 15 + 31 * (10 + 12 * 1582);

// Julian day numbers begin at noon.
constexpr double noon = 0.5;

} // namespace

int zr_calendar_to_julian(int era, int year, int month, int day, int hour, int minute, int second,
                          double& julian)
{
    // There is no year 0, and 5 to 14 October 1582 were skipped by the calendar reform.
    if (era != 0 && era != 1) return other_failure;
    if (year == 0) return other_failure;
    if (era == 0 && year == 1582 && month == 10 && day >= 5 && day <= 14) return other_failure;

    // Astronomical year: 1 BC is year 0.
    const double astronomical = era == 1 ? 1.0 - year : year;
    double y = 0.0;
    double m = 0.0;
    if (month > 2) {
        y = astronomical;
        m = month + 1.0;
    } else {
        y = astronomical - 1.0;
        m = month + 13.0;
    }
    double jd = std::floor(365.25 * y) + std::floor(30.6001 * m) + day + 1720995.0;
    if (day + 31.0 * (month + 12.0 * astronomical) >= gregorian_start) {
        const double century = std::floor(0.01 * y);
        jd += 2.0 - century + std::floor(0.25 * century);
    }
    double fraction = hour / 24.0 - noon;
    if (fraction < 0.0) {
        fraction += 1.0;
        jd -= 1.0;
    }
    julian = jd + fraction + (minute + second / 60.0) / 60.0 / 24.0;
    return ok;
}

} // namespace zarn
