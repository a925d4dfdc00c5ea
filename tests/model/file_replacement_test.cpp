// Replacing a file in one step: until the commit the file is as it was, whatever happens to the
// scratch file; after it, the file is the scratch file's content.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "model/file_replacement.hpp"
#include "support/temp_dir.hpp"

namespace ktz {
namespace {

namespace fs = std::filesystem;

std::string text_of(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void append(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary | std::ios::app) << text;
}

// A change added to a copy of the file replaces it at the commit; a change abandoned (a failed
// write, an error thrown) leaves it as it was; a scratch file a killed run left behind is not
// taken for the start of the next change.
TEST(FileReplacement, TheFileChangesWholeAtTheCommitOrNotAtAll)
{
    const test::TempDir dir;
    const std::string file = dir.write("state.h5", "first");
    const std::string scratch = file + ".partial";
    dir.write("state.h5.partial", "left by a killed run");

    {
        FileReplacement abandoned(file, /*copy_current=*/true);
        ASSERT_EQ(abandoned.scratch(), scratch);
        ASSERT_EQ(abandoned.failure(), "");
        EXPECT_EQ(text_of(scratch), "first");
        append(scratch, " and half of a second");
    }
    EXPECT_EQ(text_of(file), "first");
    EXPECT_FALSE(fs::exists(scratch));

    {
        FileReplacement added(file, /*copy_current=*/true);
        append(added.scratch(), " and second");
        EXPECT_EQ(text_of(file), "first") << "not before the commit";
        EXPECT_EQ(added.commit(), "");
    }
    EXPECT_EQ(text_of(file), "first and second");
    EXPECT_FALSE(fs::exists(scratch));

    {
        FileReplacement fresh(dir.file("new.txt"), /*copy_current=*/false);
        EXPECT_FALSE(fs::exists(fresh.scratch()));
        append(fresh.scratch(), "new");
        EXPECT_EQ(fresh.commit(), "");
    }
    EXPECT_EQ(text_of(dir.file("new.txt")), "new");
}

// A file reached through a symbolic link is replaced where it lies, and the link stays. A file
// that cannot be copied (here a folder) is not replaced, and the commit says why.
TEST(FileReplacement, LinksAreFollowedAndAFailedCopyChangesNothing)
{
    const test::TempDir dir;
    fs::create_directory(dir.path() / "store");
    const std::string stored = dir.write("store/state.h5", "first");
    fs::create_symlink(stored, dir.path() / "state.h5");
    {
        FileReplacement through_link(dir.file("state.h5"), /*copy_current=*/true);
        EXPECT_EQ(fs::path(through_link.scratch()).parent_path(), fs::canonical(dir.path() / "store"));
        append(through_link.scratch(), " and second");
        EXPECT_EQ(through_link.commit(), "");
    }
    EXPECT_TRUE(fs::is_symlink(dir.path() / "state.h5"));
    EXPECT_EQ(text_of(stored), "first and second");

    {
        FileReplacement of_a_folder(dir.file("store"), /*copy_current=*/true);
        EXPECT_NE(of_a_folder.failure(), "");
        const std::string why = of_a_folder.commit();
        EXPECT_NE(why.find("cannot copy"), std::string::npos) << why;
    }
    EXPECT_TRUE(fs::is_directory(dir.path() / "store"));
    EXPECT_EQ(text_of(stored), "first and second");
}

} // namespace
} // namespace ktz
