#include "control/read_time_list.hpp"

#include <cmath>
#include <string>

namespace ktz {

long long range_count(const TimeRange& range)
{
    if (!(range.increment > 0.0)) return 1;
    // An end on the grid of times counts although its quotient rounds just off a whole number
    // ((0.3 - 0) / 0.1 = 2.9999999999999996): within a millionth of the increment it is that number.
    double quotient = (range.end - range.start) / range.increment;
    if (std::fabs(quotient - std::round(quotient)) < 1.0e-6) quotient = std::round(quotient);
    const double steps = std::trunc(quotient) + 1.0;
    if (!(steps >= 1.0)) return 0; // also a quotient that is not a number
    // Beyond any list that can be held: the caller refuses it before anything is allocated.
    if (steps > 1.0e15) return static_cast<long long>(1.0e15);
    return static_cast<long long>(steps);
}

std::vector<double> merge_time_ranges(const std::vector<TimeRange>& ranges)
{
    const double near_duplicate = static_cast<double>(0.001f);
    std::vector<long long> count(ranges.size());
    std::vector<long long> taken(ranges.size(), 0);
    long long total = 0;
    for (std::size_t k = 0; k < ranges.size(); ++k) {
        count[k] = range_count(ranges[k]);
        total += count[k];
    }

    std::vector<double> times;
    double last = -1.0;
    for (long long n = 0; n < total; ++n) {
        // The smallest next time; `<=` lets a later range win a tie.
        std::size_t best = ranges.size();
        double best_time = 0.0;
        for (std::size_t k = 0; k < ranges.size(); ++k) {
            if (taken[k] >= count[k]) continue;
            const double t = ranges[k].start + static_cast<double>(taken[k]) * ranges[k].increment;
            if (best == ranges.size() || t <= best_time) {
                best = k;
                best_time = t;
            }
        }
        ++taken[best];
        if (std::fabs(best_time - last) > near_duplicate) {
            times.push_back(best_time);
            last = best_time;
        }
    }
    return times;
}

void read_time_list(CardLine& card, TimeList& list)
{
    const int nranges = card.list_integer("the number of ranges");
    if (nranges < 0) card.fail("the number of ranges " + std::to_string(nranges) + " is negative");

    // The ranges grow as they are read: the count alone, which a damaged file can make as large as
    // it likes, allocates nothing.
    std::vector<TimeRange> ranges;
    long long total = 0;
    for (int k = 0; k < nranges; ++k) {
        const std::string which = " of range " + std::to_string(k + 1);
        TimeRange& r = ranges.emplace_back();
        r.start = card.list_real("the start" + which);
        r.end = card.list_real("the end" + which);
        r.increment = card.list_real("the increment" + which);
        total += range_count(r);
        if (total > kMaxOutputTimes)
            card.fail("the ranges give more than " + std::to_string(kMaxOutputTimes) + " output times");
    }
    list.times = merge_time_ranges(ranges);
}

} // namespace ktz
