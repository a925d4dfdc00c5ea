/*
 * Checks unit conversion as two calls expose it: unitcodes looks a word up and returns its kind or
 * an error code, and unitconv(to, from) returns the factor and offset that turn a value in the
 * second unit into the first. Unknown words and units of different kinds end in a FatalError that
 * carries its own console prompt.
 */
#include <gtest/gtest.h>

#include "control/unitconv.hpp"
#include "model/fatal_error.hpp"

using namespace ktz;

// Time factors are the ratios of the units' lengths in seconds, held in single precision as the
// products of the steps between them: a second is (1/60)(1/60)(1/24)(1/365) years.
TEST(Unitconv, ConvertsTimeUnitsIntoHours)
{
    // One source unit and the factor that turns it into hours, the target of every case.
    struct Case {
        const char* source;
        float factor;
    };
    const Case cases[] = {
        {"Days", 24.0f},   {"d", 24.0f},          {"hours", 1.0f},
        {"HRS", 1.0f},     {"min", 1.0f / 60.0f}, {"sec", 1.0f / 3600.0f},
        {"weeks", 168.0f}, {"yr", 8760.0f},       {"minutes", 1.0f / 60.0f},
    };
    for (const Case& c : cases) {
        const UnitConversion u = unitconv("hours", c.source);
        EXPECT_FLOAT_EQ(u.factor, c.factor) << c.source;
        // Time units share a zero point, so each conversion must be a pure scale.
        EXPECT_EQ(u.offset, 0.0f) << c.source;
    }
    // Exact equality: 1/24 in single precision, so a factor that drifts by one bit fails here.
    EXPECT_EQ(unitconv("d", "hours").factor, 0.0416666679f);
    EXPECT_EQ(unitconv("years", "s").factor, 3.17097992e-08f);
}

TEST(Unitconv, ConvertsOtherKindsPhysically)
{
    EXPECT_FLOAT_EQ(unitconv("m", "ft").factor, 0.3048f);
    EXPECT_FLOAT_EQ(unitconv("hpa", "mb").factor, 1.0f);
    // The target comes first, so this turns Celsius into Fahrenheit.
    const UnitConversion c_to_f = unitconv("f", "c"); // F = 1.8 C + 32
    EXPECT_FLOAT_EQ(c_to_f.factor, 1.8f);
    // A tolerance rather than a float comparison, since an offset near 32 leaves little relative
    // room.
    EXPECT_NEAR(c_to_f.offset, 32.0f, 1e-4f);
}

TEST(Unitcodes, MatchesWholeWordsWithoutRegardToCase)
{
    EXPECT_EQ(unitcodes("MMHG").kind, UNIT_PRESSURE);
    EXPECT_EQ(unitcodes("tonUS").kind, UNIT_MASS);
    // A word with one letter too many is unknown (-1), not a prefix match of "hours".
    EXPECT_EQ(unitcodes("hourss").error, -1);
    // Error 0 with kind UNIT_NONE, unlike the -1 of an unknown word.
    EXPECT_EQ(unitcodes("!").error, 0);
    EXPECT_EQ(unitcodes("!").kind, UNIT_NONE);
    EXPECT_EQ(unitcodes("month").error, -1); // a month has no fixed length
}

TEST(Unitconv, StopsOnAnUnknownWordWithItsOwnPrompt)
{
    try {
        unitconv("hours", "fortnight");
        FAIL() << "no stop";
    } catch (const FatalError& e) {
        EXPECT_EQ(e.console_text, " ERROR: Unit Conversion error\n  Unknown unit type: fortnight\n"
                                  "  Press any key to continue.");
        // The prompt is part of console_text, so the caller must not add one.
        EXPECT_TRUE(e.own_prompt);
        EXPECT_TRUE(e.diag_text.empty());
    }
}

TEST(Unitconv, StopsWhenTheKindsDiffer)
{
    try {
        unitconv("hours", "m");
        FAIL() << "no stop";
    } catch (const FatalError& e) {
        EXPECT_EQ(e.console_text, " ERROR: To and From Units do not match\n  Press any key to continue");
        EXPECT_TRUE(e.own_prompt);
    }
}
