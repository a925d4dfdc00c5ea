#pragma once
// Replacing a file in one step, so that a run killed at any moment (or a full disk) leaves either
// the file as it was or the file with the whole change, never a half-written one. The new content
// goes into a scratch file beside it, the file's name followed by ".partial"; commit() flushes the
// scratch to the disk and renames it over the file, which a rename within one folder does at once.
// A scratch file that a killed run left behind is removed by the next replacement.
#include <string>

namespace ktz {

class FileReplacement {
public:
    // Starts replacing `path` (a symbolic link is followed: the file it points to is replaced).
    // With `copy_current`, the scratch file starts as a copy of the current file when there is
    // one, for a change that adds to it. A copy that fails is reported by failure().
    FileReplacement(const std::string& path, bool copy_current);
    // Removes the scratch file unless it was committed.
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // The file to write the new content to.
    const std::string& scratch() const { return scratch_; }
    // Why the scratch file could not be prepared; "" when it is ready.
    const std::string& failure() const { return failure_; }

    // Flushes the scratch file to the disk and renames it over the file. Returns "" when done,
    // else why not; the file is then as it was and the scratch file is removed.
    std::string commit();

private:
    std::string target_;
    std::string scratch_;
    std::string failure_;
    bool committed_ = false;
};

} // namespace ktz
