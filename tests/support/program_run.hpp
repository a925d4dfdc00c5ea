#pragma once
// The program as a user meets it: ktzflow run as a process in a folder of its own, standard input
// at its end (so every pause returns at once), the console kept for the test.
#include <filesystem>
#include <string>
#include <vector>

namespace ktz::test {

struct ProcessResult {
    int status = -1;     // exit status; -1 when the process did not end normally
    std::string console; // standard output and standard error
};

// Runs ktzflow with `args` in the folder `dir`.
ProcessResult run_ktzflow(const std::filesystem::path& dir, const std::string& args);

// The whole text of a file ("" when it cannot be read), and its lines.
std::string read_text(const std::filesystem::path& path);
std::vector<std::string> lines_of(const std::filesystem::path& path);

} // namespace ktz::test
