#pragma once
// The program as a user meets it: ktzflow run as a process in a folder of its own, standard input
// at its end (so every pause returns at once), the console kept for the test.
#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/temp_dir.hpp"

namespace ktz::test {

struct ProcessResult {
    int status = -1;     // exit status; -1 when the process did not end normally
    std::string console; // standard output and standard error
    int killed_by = 0;   // the signal that ended the process, when one did
};

// ktzflow started in `dir` as a process of its own, as a scheduler starts it: its standard input
// a pipe that stays open for as long as this object lives, its console kept in a file, SIGINT
// and SIGTERM at their usual effect. The test looks at the folder while it runs, sends it
// signals and collects its end.
class RunningProgram {
public:
    RunningProgram(const std::filesystem::path& dir, const std::vector<std::string>& args);
    ~RunningProgram(); // a process still running is killed
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    // Polls `condition` until it holds (true) or `seconds` pass or the process ends (false).
    bool wait_until(const std::function<bool()>& condition, double seconds);
    void send(int signal);
    // Waits at most `seconds` for the process to end (then kills it, and the result says
    // killed_by SIGKILL) and returns how it ended.
    ProcessResult finish(double seconds);

private:
    bool ended();

    TempDir out_;      // the console file, outside the run folder
    pid_t pid_ = -1;
    int input_ = -1;   // the writing end of the pipe on the program's standard input
    int raw_status_ = 0;
    bool reaped_ = false;
};

// Runs the program `program` (a path) with `args` in the folder `dir`, standard input empty.
ProcessResult run_program(const std::string& program, const std::filesystem::path& dir, const std::string& args);
// Runs ktzflow with `args` in the folder `dir`.
ProcessResult run_ktzflow(const std::filesystem::path& dir, const std::string& args);

// The whole text of a file ("" when it cannot be read), and its lines.
std::string read_text(const std::filesystem::path& path);
std::vector<std::string> lines_of(const std::filesystem::path& path);

} // namespace ktz::test
