#include "model/file_replacement.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace ktz {

namespace fs = std::filesystem;

namespace {

// Writes what the system holds of `path` to the disk. `directory` opens a folder, whose entries
// (a rename) are flushed that way.
std::string flush_to_disk(const fs::path& path, bool directory)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | (directory ? O_DIRECTORY : 0));
    if (fd < 0) return std::strerror(errno);
    std::string why;
    if (::fsync(fd) != 0) why = std::strerror(errno);
    ::close(fd);
    return why;
}

} // namespace

FileReplacement::FileReplacement(const std::string& path, bool copy_current)
{
    std::error_code error;
    fs::path target = path;
    if (fs::is_symlink(target, error)) {
        const fs::path resolved = fs::weakly_canonical(target, error);
        if (!error) target = resolved;
    }
    target_ = target.string();
    scratch_ = target_ + ".partial";

    fs::remove(scratch_, error);
    if (copy_current && fs::exists(target, error)) {
        if (!fs::copy_file(target, scratch_, fs::copy_options::overwrite_existing, error) || error) {
            failure_ = "cannot copy " + target_ + " to " + scratch_ + ": " + error.message();
            fs::remove(scratch_, error);
        }
    }
}

FileReplacement::~FileReplacement()
{
    if (committed_) return;
    std::error_code error;
    fs::remove(scratch_, error);
}

std::string FileReplacement::commit()
{
    std::string why = failure_;
    if (why.empty()) {
        if (std::string flushed = flush_to_disk(scratch_, false); !flushed.empty())
            why = "cannot write " + scratch_ + " to the disk: " + flushed;
    }
    if (why.empty()) {
        std::error_code error;
        fs::rename(scratch_, target_, error);
        if (error) why = "cannot rename " + scratch_ + " to " + target_ + ": " + error.message();
    }
    if (!why.empty()) {
        std::error_code error;
        fs::remove(scratch_, error);
        return why;
    }
    committed_ = true;
    // The rename itself reaches the disk with the folder's entries; a file system that cannot
    // flush a folder has made the rename as safe as it can.
    fs::path folder = fs::path(target_).parent_path();
    flush_to_disk(folder.empty() ? fs::path(".") : folder, true);
    return {};
}

} // namespace ktz
