#pragma once
// Output time lists given as ranges: the card TIME_LIST_n holds a count of ranges and, for each,
// start, end and increment (hours). The ranges are merged into one ascending list of output times.
#include <vector>

#include "control/card_line.hpp"
#include "model/settings.hpp"

namespace ktz {

struct TimeRange {
    double start = 0.0;
    double end = 0.0;
    double increment = 0.0;
};

// Output times of one range: trunc((end - start) / increment) + 1 with a positive increment,
// otherwise 1 (the start alone); 0 when the end lies before the start. The quotient is taken with
// a tolerance of a millionth of the increment, so an end on the grid of times is always included.
long long range_count(const TimeRange& range);

// The times of all ranges in ascending order. On equal times the range given later is taken
// first; a time within 0.001 h (single-precision 0.001) of the time appended before it is dropped.
std::vector<double> merge_time_ranges(const std::vector<TimeRange>& ranges);

// The most output times one list may hold.
inline constexpr long long kMaxOutputTimes = 1000000;

// Reads a TIME_LIST_n card (after its name: the count of ranges, then the ranges, continued on
// the following lines when needed) and replaces `list` with the merged times.
void read_time_list(CardLine& card, TimeList& list);

} // namespace ktz
