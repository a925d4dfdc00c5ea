// The one interpolation rule of every driving series: linear inside, held at both ends, the later
// record of a repeated time from that time on, the interval only moving forwards.
#include <gtest/gtest.h>

#include <vector>

#include "model/time_series.hpp"

namespace ktz {
namespace {

double value_at(const std::vector<float>& times, const std::vector<double>& values, std::size_t& k, double t)
{
    const SeriesPosition at = locate_in_series(std::span<const float>(times), k, t);
    return at.blend(values[at.k0], values[at.k1]);
}

TEST(TimeSeries, HoldsItsEndsInterpolatesInsideAndTakesTheLaterOfARepeatedTime)
{
    // A step change at 0.5 h written as two records with the same time.
    const std::vector<float> times = {0.0f, 0.5f, 0.5f, 2.0f, 4.0f};
    const std::vector<double> values = {0.0, 1.0, 3.0, 6.0, 2.0};
    struct Case {
        std::size_t from;
        double t;
        double expected;
        std::size_t interval; // the stored interval afterwards
    };
    const Case cases[] = {
        {0, -3.0, 0.0, 0},        // before the first time: the first value, no extrapolation
        {0, 0.25, 0.5, 0},        //
        {0, 0.5, 3.0, 1},         // on the repeated time: the later record (its interval of no length)
        {0, 1.25, 4.5, 2},        //
        {0, 2.0, 6.0, 2},         // exactly on a time: the interval that ends there
        {0, 3.0, 4.0, 3},         // several intervals at once
        {3, 1.0, 6.0, 3},         // never backwards: an earlier clock holds the interval's start
        {0, 4.0, 2.0, 3},         // the last time
        {0, 4.0 + 1e-9, 2.0, 3},  // a clock a hair beyond the end holds the last value
        {0, 100.0, 2.0, 3},       //
        {99, 1.0, 6.0, 3},        // a stale index beyond the series is brought back inside it
    };
    for (const Case& c : cases) {
        std::size_t k = c.from;
        EXPECT_DOUBLE_EQ(value_at(times, values, k, c.t), c.expected) << "from " << c.from << " at t " << c.t;
        EXPECT_EQ(k, c.interval) << "from " << c.from << " at t " << c.t;
    }
}

TEST(TimeSeries, OneRecordIsConstantAndEqualEndTimesGiveTheLaterValue)
{
    std::size_t k = 0;
    EXPECT_DOUBLE_EQ(value_at({2.0f}, {7.0}, k, -1.0), 7.0);
    EXPECT_DOUBLE_EQ(value_at({2.0f}, {7.0}, k, 9.0), 7.0);

    // A series whose last two records share a time: before it the earlier, from it on the later.
    const std::vector<float> times = {0.0f, 1.0f, 1.0f};
    const std::vector<double> values = {0.0, 2.0, 5.0};
    k = 0;
    EXPECT_DOUBLE_EQ(value_at(times, values, k, 0.5), 1.0);
    EXPECT_DOUBLE_EQ(value_at(times, values, k, 1.0), 5.0);
    EXPECT_DOUBLE_EQ(value_at(times, values, k, 3.0), 5.0);

    // The first two records share a time: the later value from the start.
    const std::vector<float> start = {1.0f, 1.0f, 2.0f};
    k = 0;
    EXPECT_DOUBLE_EQ(value_at(start, {4.0, 8.0, 0.0}, k, 0.0), 4.0);
    EXPECT_DOUBLE_EQ(value_at(start, {4.0, 8.0, 0.0}, k, 1.0), 8.0);
}

} // namespace
} // namespace ktz
