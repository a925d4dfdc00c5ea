#include <gtest/gtest.h>

#include "control/read_time_list.hpp"
#include "model/fatal_error.hpp"

using namespace ktz;

// 0..2 by 1 and 1.5..3 by 0.5: at the tie at 2 the later range's time is taken and the earlier
// range's 2 is dropped as a near-duplicate.
TEST(MergeTimeRanges, MergesAscendingAndDropsNearDuplicates)
{
    EXPECT_EQ(merge_time_ranges({{0, 2, 1}, {1.5, 3, 0.5}}), (std::vector<double>{0, 1, 1.5, 2, 2.5, 3}));
    // Times closer than 0.001 h to the one before are dropped; 0.0015 h apart are both kept.
    EXPECT_EQ(merge_time_ranges({{1.0, 1.0, 0}, {1.0005, 1.0005, 0}, {1.002, 1.002, 0}}),
              (std::vector<double>{1.0, 1.002}));
    EXPECT_EQ(merge_time_ranges({}), std::vector<double>{});
}

TEST(MergeTimeRanges, ZeroIncrementGivesTheStartAndABackwardRangeNothing)
{
    EXPECT_EQ(range_count({3, 10, 0}), 1);
    EXPECT_EQ(range_count({5, 4, 1}), 0);
    EXPECT_EQ(range_count({0, 24, 0.5}), 49);
    // Ends on the grid of times whose quotient rounds just below a whole number are included;
    // an end just short of the next time is not.
    EXPECT_EQ(range_count({0.0, 0.3, 0.1}), 4);
    EXPECT_EQ(range_count({0.0, 0.7, 0.1}), 8);
    EXPECT_EQ(range_count({1.1, 1.7, 0.2}), 4);
    EXPECT_EQ(range_count({0.0, 0.29, 0.1}), 3);
    EXPECT_EQ(merge_time_ranges({{5, 4, 1}, {3, 10, 0}}), std::vector<double>{3});
}

namespace {

TimeList read_list(std::vector<std::string> lines)
{
    const CardFile file{"case.ktcards", std::move(lines)};
    CardLine card(file, 0);
    TimeList list{{99.0}};
    read_time_list(card, list);
    return list;
}

} // namespace

TEST(ReadTimeList, ReadsRangesContinuedOnTheNextLines)
{
    const std::vector<double> asked = read_list({"TIME_LIST_1 1 0.0 0.3 0.1"}).times;
    ASSERT_EQ(asked.size(), 4u) << "the end time 0.3 h is an output time";
    EXPECT_NEAR(asked.back(), 0.3, 1.0e-12);
    EXPECT_EQ(read_list({"TIME_LIST_1 2 0 2 1", "  1.5, 3, 0.5"}).times,
              (std::vector<double>{0, 1, 1.5, 2, 2.5, 3}));
    EXPECT_TRUE(read_list({"TIME_LIST_1 0"}).times.empty()); // replaces the list
}

TEST(ReadTimeList, StopsWhenTheRangesAreIncompleteOrTooMany)
{
    EXPECT_THROW(read_list({"TIME_LIST_2 2 0 2 1", "HYDRO_TIMESTEP 1.0"}), FatalError);
    EXPECT_THROW(read_list({"TIME_LIST_2 1 0 2"}), FatalError);
    EXPECT_THROW(read_list({"TIME_LIST_2 1 0 1.0e9 1.0e-3"}), FatalError);
    // A count of ranges far beyond what the lines hold stops at the end of the lines (the count
    // alone once allocated gigabytes).
    EXPECT_THROW(read_list({"TIME_LIST_1 222222222 13, 33, 0 8,1"}), FatalError);
}
