// The card reference docs/cards.md says what the program reads: every card of every table has a
// row, every row names a card the program reads, and the committed file is what ktz-cards makes
// from the tables today.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/card_reference.hpp"
#include "support/program_run.hpp"
#include "support/temp_dir.hpp"

TEST(CardReference, DescribesEveryCardTheProgramReadsAndNoOther)
{
    EXPECT_EQ(ktz::cards_without_rows(), std::vector<std::string>{})
        << "add a row for each of these cards to src/control/card_docs.cpp";
    EXPECT_EQ(ktz::rows_without_cards(), std::vector<std::string>{})
        << "these rows of src/control/card_docs.cpp name no card the program reads";
}

#ifdef KTZ_CARDS_EXE
TEST(CardReference, TheCommittedReferenceIsWhatKtzCardsMakes)
{
    const ktz::test::TempDir dir;
    const ktz::test::ProcessResult r = ktz::test::run_program(KTZ_CARDS_EXE, dir.path(), "cards.md");
    ASSERT_EQ(r.status, 0) << r.console;
    const std::string made = ktz::test::read_text(dir.path() / "cards.md");
    EXPECT_NE(made.find("| `DURATION_RUN` |"), std::string::npos);
    EXPECT_TRUE(ktz::test::read_text(KTZ_CARD_REFERENCE) == made)
        << "docs/cards.md is stale: build/release/ktz-cards docs/cards.md writes it again";
}
#endif
