/*
 * Checks the lowest layer of the control reader. split_card_items breaks a line into free-form
 * items, honouring quotes, doubled quotes, null items between commas and a slash that ends the
 * list. parse_real and parse_integer accept only numbers as written, and is_comment_line marks
 * lines that start with a blank or "!". CardLine reads a line's items in order into settings: an
 * absent, null or after-slash item leaves the setting untouched, and unreadable text throws
 * FatalError.
 */
#include <gtest/gtest.h>

#include "control/card_line.hpp"
#include "model/fatal_error.hpp"

using namespace ktz;

TEST(SplitCardItems, FollowsTheFreeFormOfTheCardFiles)
{
    // "a,,b" gives a, a null item and b, and the "/ ignored" tail is dropped, so six items come
    // out.
    const CardItems items = split_card_items(R"(GRID_FILE, "my grid.h5"  'it''s' a,,b / ignored)");
    ASSERT_EQ(items.items.size(), 6u);
    EXPECT_EQ(items.items[0].text, "GRID_FILE");
    EXPECT_EQ(items.items[1].text, "my grid.h5"); // quotes keep the blank
    EXPECT_TRUE(items.items[1].quoted);
    EXPECT_EQ(items.items[2].text, "it's"); // a doubled quote stands for one
    EXPECT_EQ(items.items[3].text, "a");
    EXPECT_TRUE(items.items[4].null); // nothing between two commas
    EXPECT_EQ(items.items[5].text, "b");
    EXPECT_TRUE(items.slash);
    EXPECT_FALSE(items.slash_inside_word);

    // An unquoted path loses everything from its first slash; a quoted one keeps it.
    EXPECT_TRUE(split_card_items("X grid.h5 Datasets/elev").slash_inside_word);
    EXPECT_EQ(split_card_items("X grid.h5 'Datasets/elev'").items[2].text, "Datasets/elev");
    // The slash in "m/s" follows the "!", so it is not counted as cutting a word.
    EXPECT_FALSE(split_card_items("X 1.0 ! m/s").slash_inside_word);
}

TEST(ParseReal, ReadsNumbersAsWrittenAndRefusesTheRest)
{
    struct Case {
        const char* text;
        bool ok;
        double value;
    };
    // "D" exponents are read like "E". nan, inf, hex, a bare exponent, a second point, an empty
    // string, a lone point and the out-of-range 1e999 are all refused.
    const Case cases[] = {
        {"1", true, 1.0},    {"-2.5", true, -2.5},    {"+.5", true, 0.5},  {"5.", true, 5.0},
        {"1e3", true, 1000}, {"1.5D-2", true, 0.015}, {"2E+01", true, 20}, {"abc", false, 0},
        {"nan", false, 0},   {"inf", false, 0},       {"0x10", false, 0},  {"1e", false, 0},
        {"1.0.0", false, 0}, {"", false, 0},          {".", false, 0},     {"1e999", false, 0},
    };
    for (const Case& c : cases) {
        const auto value = parse_real(c.text);
        EXPECT_EQ(value.has_value(), c.ok) << c.text;
        // The value is compared only when one was expected and returned, so a failed presence
        // check never goes on to dereference an empty optional.
        if (c.ok && value) {
            EXPECT_DOUBLE_EQ(*value, c.value) << c.text;
        }
    }
    EXPECT_EQ(parse_integer("+12"), 12);
    EXPECT_EQ(parse_integer("-7"), -7);
    EXPECT_FALSE(parse_integer("3.0"));
    EXPECT_FALSE(parse_integer("+-3"));
}

TEST(IsCommentLine, BlankStartsAndExclamationMarksAreComments)
{
    EXPECT_TRUE(is_comment_line(""));
    EXPECT_TRUE(is_comment_line(" HYDRO_TIMESTEP 1.0"));
    EXPECT_TRUE(is_comment_line("\tHYDRO_TIMESTEP 1.0"));
    EXPECT_TRUE(is_comment_line("!HYDRO_TIMESTEP 1.0"));
    EXPECT_TRUE(is_comment_line("! a remark"));
    EXPECT_FALSE(is_comment_line("HYDRO_TIMESTEP 1.0"));
}

TEST(CardLine, MissingValuesLeaveTheSettingUnchanged)
{
    const CardFile file{"case.ktcards", {"DRYING_DEPTH", "HYDRO_TIMESTEP ,, 2 / 3"}};
    CardLine bare(file, 0);
    double depth = 0.05;
    // read returns false when it takes no value, and the setting keeps its 0.05.
    EXPECT_FALSE(bare.read(depth));
    EXPECT_EQ(depth, 0.05);

    CardLine nulls(file, 1);
    double a = 7.0, b = 7.0, c = 7.0;
    EXPECT_FALSE(nulls.read(a)); // the null item
    EXPECT_TRUE(nulls.read(b));
    EXPECT_FALSE(nulls.read(c)); // after the slash
    EXPECT_EQ(a, 7.0);
    EXPECT_EQ(b, 2.0);
    EXPECT_EQ(c, 7.0);
}

TEST(CardLine, UnreadableValueStopsNamingCardLineFileAndText)
{
    const CardFile file{"bay.ktcards", {"KTZ 3.75", "HYDRO_TIMESTEP one"}};
    CardLine card(file, 1);
    double dt = 0.0;
    try {
        card.read(dt);
        FAIL() << "no stop";
    } catch (const FatalError& e) {
        EXPECT_EQ(e.diag_text, " ERROR: card HYDRO_TIMESTEP, line 2 of bay.ktcards: the value \"one\" cannot "
                               "be read as a number");
        EXPECT_EQ(e.console_text, kSeeDiag);
    }
}

TEST(CardLine, SwitchWordKeepsThreeCharacters)
{
    const CardFile file{"f", {"A ON", "A OFFSHORE", "A on", "A"}};
    // Each word is cut or padded to three characters with its case kept: "OFFSHORE" gives "OFF",
    // and a missing word gives three blanks.
    const char* expected[] = {"ON ", "OFF", "on ", "   "};
    for (std::size_t i = 0; i < 4; ++i) {
        CardLine card(file, i);
        EXPECT_EQ(card.switch_word(), expected[i]);
    }
}
