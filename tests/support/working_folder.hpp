#pragma once
// Makes a folder the working folder while the object lives: the program writes its pointer files,
// automatic hot starts and deletions in the working folder, and a test keeps them in its own.
#include <filesystem>
#include <system_error>

namespace ktz::test {

class WorkingFolder {
public:
    explicit WorkingFolder(const std::filesystem::path& folder) : previous_(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder);
    }
    ~WorkingFolder()
    {
        std::error_code ignored;
        std::filesystem::current_path(previous_, ignored);
    }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

private:
    std::filesystem::path previous_;
};

} // namespace ktz::test
