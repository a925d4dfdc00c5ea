#pragma once
// Interpolation in time of every series that drives the model: boundary levels, discharges and face
// velocities, wind, pressure and wave records, rainfall, inflow concentrations. One rule for all:
//   - linear between the two records that bracket the clock;
//   - the first value before the first time and the last value after the last time (a series never
//     extrapolates: a clock a hair beyond the end by the rounding of its accumulated steps, or a
//     forcing file that starts late, holds the end value instead of running off along the slope);
//   - where two consecutive records share a time (a step change written as 0, 0.5, 0.5, 2) the later
//     one holds from that time on, so no interval of zero length is ever divided by.
// The caller keeps the interval index between steps; it only moves forwards, so a step costs O(1)
// however long the series.
#include <algorithm>
#include <cassert>
#include <cstddef>
#include <span>

namespace ktz {

// Where the clock stands in a series: the two records to blend and the weight of the second.
struct SeriesPosition {
    std::size_t k0 = 0; // first record
    std::size_t k1 = 0; // second record: k0 + 1, or k0 in a series of one record
    double w = 0.0;     // weight of the second record, 0..1

    // The value between v0 (record k0) and v1 (record k1).
    double blend(double v0, double v1) const { return v0 + (v1 - v0) * w; }
};

// Advances the stored interval `k` (records k and k + 1) to model time `t` and returns the position
// there. The times must not decrease and the series must hold at least one record; a series of one
// record is constant.
template <class Time>
SeriesPosition locate_in_series(std::span<const Time> times, std::size_t& k, double t)
{
    const std::size_t n = times.size();
    assert(n >= 1);
    if (n < 2) return {0, 0, 0.0};
    k = std::min(k, n - 2);
    // Move on while the clock lies beyond the interval's end, or exactly on an end that a repeated
    // time continues (the later record of a step change holds from its time on).
    while (k + 2 < n && (t > static_cast<double>(times[k + 1]) ||
                         (t == static_cast<double>(times[k + 1]) && times[k + 2] == times[k + 1])))
        ++k;
    const double t0 = static_cast<double>(times[k]);
    const double t1 = static_cast<double>(times[k + 1]);
    double w = 0.0;
    if (t1 > t0)
        w = std::clamp((t - t0) / (t1 - t0), 0.0, 1.0);
    else
        w = t >= t1 ? 1.0 : 0.0;
    return {k, k + 1, w};
}

} // namespace ktz
