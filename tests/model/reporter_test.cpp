/*
 * Checks a capturing reporter: both() writes a line to console and diagnostics, while pause() adds
 * its prompt to the console alone.
 */
#include <gtest/gtest.h>

#include "model/reporter.hpp"

TEST(Reporter, CapturesConsoleAndDiagnosticLines)
{
    ktz::Reporter rep = ktz::Reporter::capturing();
    rep.both(" hello");
    rep.pause("SUCCESS:");
    EXPECT_EQ(rep.console_text(), " hello\n\n SUCCESS:\n Press <RETURN> to continue...\n");
    EXPECT_EQ(rep.diag_text(), " hello\n");
}
