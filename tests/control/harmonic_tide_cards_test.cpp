// The cards of a tide from harmonic constants: the switch, the time zone of the start date and
// the nodal update, and the line of each constituent for messages.
#include <gtest/gtest.h>

#include "support/control_files.hpp"

namespace ktz {
namespace {

using test::ReadResult;

TEST(HarmonicTideCards, AreReadAsWritten)
{
    const test::TempDir dir;
    test::check_cases(
        dir, {
                 {"off by default", "DRYING_DEPTH 0.1\n",
                  [](const ReadResult& r) {
                      // With no tidal card, the switch is off, the zone is 0 h and the nodal
                      // update is START.
                      EXPECT_FALSE(r.s.tidal_harmonic_constants);
                      EXPECT_EQ(r.s.tidal_time_zone, 0.0);
                      EXPECT_EQ(r.s.tidal_nodal_update, "START");
                  }},
                 {"on, a zone and a daily update",
                  "TIDAL_HARMONIC_CONSTANTS ON\nTIDAL_TIME_ZONE -5\nTIDAL_NODAL_UPDATE daily\n",
                  [](const ReadResult& r) {
                      EXPECT_TRUE(r.s.tidal_harmonic_constants);
                      EXPECT_EQ(r.s.tidal_time_zone, -5.0);
                      // The update word is stored in upper case, so "daily" becomes "DAILY".
                      EXPECT_EQ(r.s.tidal_nodal_update, "DAILY");
                  }},
                 {"on/off words as every switch reads them",
                  "TIDAL_HARMONIC_CONSTANTS ON\nTIDAL_HARMONIC_CONSTANTS on\n",
                  [](const ReadResult& r) { EXPECT_TRUE(r.s.tidal_harmonic_constants); }},
                 {"the last switch holds", "TIDAL_HARMONIC_CONSTANTS ON\nTIDAL_HARMONIC_CONSTANTS OFF\n",
                  [](const ReadResult& r) { EXPECT_FALSE(r.s.tidal_harmonic_constants); }},
                 {"each constituent keeps its line",
                  "TIDAL_HARMONIC_CONSTANTS ON\nTIDAL_CONSTITUENTS_BEGIN\nM2 0.5 12.0\n\nq1, 0.1, 200\n"
                  "TIDAL_CONSTITUENTS_END\n",
                  [](const ReadResult& r) {
                      ASSERT_EQ(r.s.tidal_constituents.size(), 2u);
                      EXPECT_EQ(r.s.tidal_constituents[0].line, 4);
                      // Commas part q1's values as spaces do, and the name keeps its lower case.
                      EXPECT_EQ(r.s.tidal_constituents[1].name, "q1");
                      EXPECT_EQ(r.s.tidal_constituents[1].line, 6);
                  }},
                 {"more than eight lines under the card, wherever the card stands",
             "TIDAL_CONSTITUENTS_BEGIN\nM2 1 0\nS2 1 0\nN2 1 0\nK2 1 0\nK1 1 0\nO1 1 0\nM4 1 0\nM6 1 0\n"
             "Q1 1 0\nP1 1 0\nTIDAL_CONSTITUENTS_END\nTIDAL_HARMONIC_CONSTANTS ON\n",
             [](const ReadResult& r) {
                 // All ten lines under the block are kept, though the switch that turns harmonics
                 // on comes after the block.
                 ASSERT_EQ(r.s.tidal_constituents.size(), 10u);
                 EXPECT_EQ(r.s.tidal_constituents[9].name, "P1");
             }},
        });
    // Each text must stop the read with a message that contains the given piece: a zone outside
    // -12 to 14 h, a zone that is not a number, and an update word that is not accepted.
    test::expect_stops(
        dir, {
                 {"TIDAL_TIME_ZONE -300\n", "the time zone must be hours from UTC between -12 and 14"},
                 {"TIDAL_TIME_ZONE EST\n", "TIDAL_TIME_ZONE"},
                 {"TIDAL_NODAL_UPDATE WEEKLY\n", "the value must be START"},
             });
}

} // namespace
} // namespace ktz
