#include <gtest/gtest.h>

#include "model/text_tools.hpp"

using namespace ktz;

TEST(FileParts, SplitsDirectoryBaseNameAndExtension)
{
    struct Case {
        const char* name;
        const char* directory;
        const char* base;
        const char* extension;
    };
    const Case cases[] = {
        {R"(C:\runs\bay.ktcards)", R"(C:\runs\)", "bay", "ktcards"},
        {"bay", "", "bay", ""},
        {"a.b.c", "", "a.b", "c"},                          // the last dot splits
        {"runs/bay.ktcards   ", "runs/", "bay", "ktcards"}, // trailing blanks do not count
        {R"(C:\runs\)", R"(C:\runs\)", "", ""},             // a name ending in "\" is all directory
        {"/data/v1.2/grid", "/data/v1.2/", "grid", ""},     // a dot in the directory is not an extension
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        const FileParts parts = fileparts(c.name);
        EXPECT_EQ(parts.directory, c.directory) << c.name;
        EXPECT_EQ(parts.base, c.base) << c.name;
        EXPECT_EQ(parts.extension, c.extension) << c.name;
    }
}

// Halves go away from zero; the fraction is rounded apart from the whole part, so -1.005 (stored
// just above -1.005) rounds to -1.0 at one decimal and a clock of 10^9 hours keeps every digit.
TEST(Rround8, RoundsHalvesAwayFromZeroAndKeepsTheWholePart)
{
    EXPECT_DOUBLE_EQ(rround8(1.25, 1), 1.3);
    EXPECT_DOUBLE_EQ(rround8(-1.25, 1), -1.3);
    EXPECT_DOUBLE_EQ(rround8(-1.005, 1), -1.0);
    EXPECT_DOUBLE_EQ(rround8(2.344999, 2), 2.34);
    EXPECT_DOUBLE_EQ(rround8(1.0e9 + 0.125, 2), 1.0e9 + 0.13);
    EXPECT_DOUBLE_EQ(rround8(10800.000000004, 8), 10800.0);
}

// Day numbers from 30 December 1899 (day 0); 1900 was not a leap year, 2000 was.
TEST(Jd, CountsDaysFromTheEndOf1899)
{
    EXPECT_EQ(jd(1899, 12, 30), 0);
    EXPECT_EQ(jd(1900, 1, 1), 2);
    EXPECT_EQ(jd(1900, 3, 1), 61);
    EXPECT_EQ(jd(2000, 1, 1), 36526);
    EXPECT_EQ(jd(2000, 3, 1) - jd(2000, 2, 28), 2);
    EXPECT_EQ(jd(2001, 1, 1) - jd(2000, 1, 1), 366);
}

TEST(CaseConversion, UpcaseAndLowercaseTouchOnlyLetters)
{
    EXPECT_EQ(upcase("none  "), "NONE  ");
    EXPECT_EQ(upcase("a-d_1.x"), "A-D_1.X");
    std::string text = "Days  ";
    EXPECT_EQ(lowercase(text), 4);
    EXPECT_EQ(text, "days  ");
}

namespace ktz {
namespace {

// An unknown card names the card probably meant: one slip in a short name, a few in a long one,
// the same name in other letter case; nothing when no card is that close.
TEST(ClosestName, FindsTheCardATypingSlipWasMeantToBe)
{
    const std::vector<std::string> cards = {"DURATION_RUN", "DURATION_RAMP", "HYDRO_TIMESTEP", "GRID_FILE",
                                            "RNST", "BOUND_ADVECTION_EXTRAP_COEFFIC"};
    const struct {
        const char* typed;
        const char* meant; // nullptr: no suggestion
    } cases[] = {
        {"DURATON_RUN", "DURATION_RUN"},        // a letter left out
        {"DURATION_RUM", "DURATION_RUN"},       // a letter replaced
        {"HYDRO_TIMSETEP", "HYDRO_TIMESTEP"},   // two letters swapped
        {"duration_run", "DURATION_RUN"},       // small letters
        {"GRID_FILES", "GRID_FILE"},
        {"BOUND_ADVECTION_EXTRAP_COEFFICIENT", nullptr}, // five letters too many
        {"BOUND_ADVECTON_EXTRAP_COEFIC", "BOUND_ADVECTION_EXTRAP_COEFFIC"},
        {"RNTS", "RNST"},
        {"RAIN", nullptr},
        {"WIND_SPEED", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const std::optional<std::string> meant = closest_name(c.typed, cards);
        if (c.meant == nullptr)
            EXPECT_FALSE(meant) << *meant;
        else
            EXPECT_EQ(meant.value_or("(none)"), c.meant);
    }
    EXPECT_EQ(edit_distance("DURATON_RUN", "DURATION_RUN"), 1u);
    EXPECT_EQ(edit_distance("AB", "BA"), 1u);
    EXPECT_EQ(edit_distance("", "ABC"), 3u);
}

} // namespace
} // namespace ktz
