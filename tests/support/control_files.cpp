/*
 * Reads control-file text through the program's own reader from a file in a temporary folder,
 * capturing its console and diagnostic lines. Tables of card cases are checked against the
 * settings read, or against the FatalError the cards raise.
 */
#include "support/control_files.hpp"

#include <gtest/gtest.h>

#include "control/control_file.hpp"
#include "model/fatal_error.hpp"
#include "model/reporter.hpp"

namespace ktz::test {

ReadResult read_control(const TempDir& dir, const std::string& body, const std::string& first_line)
{
    ReadResult r;
    // The version line is written first, ahead of the cards.
    r.s.control_file = dir.write("case.ktcards", first_line + "\n" + body);
    r.s.control_dir = dir.path().string() + "/";
    Reporter rep = Reporter::capturing();
    read_control_file(r.s, rep);
    r.console = rep.console_text();
    r.diag = rep.diag_text();
    return r;
}

void check_cases(const TempDir& dir, const std::vector<CardCase>& cases)
{
    for (const CardCase& c : cases) {
        SCOPED_TRACE(c.what);
        c.check(read_control(dir, c.cards));
    }
}

void expect_stops(const TempDir& dir, const std::vector<StopCase>& cases)
{
    for (const StopCase& c : cases) {
        try {
            read_control(dir, c.cards);
            // Reaching this line means the cards were read without a FatalError, which counts as a
            // failure for a stop case.
            ADD_FAILURE() << "no stop for " << c.cards;
        } catch (const FatalError& e) {
            // The expected message may sit in either text, so both are searched together.
            EXPECT_TRUE(contains(e.diag_text + e.console_text, c.message)) << e.diag_text << e.console_text;
        }
    }
}

} // namespace ktz::test
