/*
 * Runs the program as a child process for tests. run_program and run_ktzflow wait for a whole run
 * through the shell. RunningProgram forks the program with its stdin on a pipe, so a test can poll
 * it, send signals and then collect its exit status, its killing signal and its console text in
 * finish(). In both paths the console goes to a file in a separate temporary folder. ended() and
 * finish() share the reaped_ flag and raw_status_, and the destructor kills a child that is still
 * running.
 */
#include "support/program_run.hpp"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/temp_dir.hpp"

namespace ktz::test {

ProcessResult run_program(const std::string& program, const std::filesystem::path& dir, const std::string& args)
{
    // The console goes to a file outside `dir`, so that the run folder holds only what the
    // program made.
    const TempDir out;
    const std::string console_file = out.file("console.txt");
    // Paths are wrapped in single quotes, stdin comes from /dev/null so the program reads no
    // input, and stderr joins stdout in the console file.
    const std::string command = "cd '" + dir.string() + "' && '" + program + "' " + args +
                                " < /dev/null > '" + console_file + "' 2>&1";
    const int raw = std::system(command.c_str());
    ProcessResult result;
    // A run that does not end by exit gives status -1.
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.console = read_text(console_file);
    return result;
}

ProcessResult run_ktzflow(const std::filesystem::path& dir, const std::string& args)
{
    return run_program(KTZFLOW_EXE, dir, args);
}

RunningProgram::RunningProgram(const std::filesystem::path& dir, const std::vector<std::string>& args)
{
    const std::string console = out_.file("console.txt");
    std::vector<std::string> words = {KTZFLOW_EXE};
    words.insert(words.end(), args.begin(), args.end());
    // argv holds pointers into words, so words must outlive execv; the list ends with the null
    // pointer execv requires.
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    int pipe_ends[2];
    // If the pipe cannot be made, the constructor returns without forking.
    if (pipe(pipe_ends) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
        // Only calls that are safe between fork and exec.
        const int out = open(console.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || chdir(dir.c_str()) != 0) _exit(127);
        // The child reads stdin from the pipe's read end, and its stdout and stderr both go to the
        // console file.
        dup2(pipe_ends[0], 0);
        dup2(out, 1);
        dup2(out, 2);
        // Closing the write end in the child leaves input_ in the parent as the only writer, so
        // closing input_ gives the child end of file.
        close(pipe_ends[1]);
        // Ignored signal dispositions survive exec, so both are reset to default and a test's
        // SIGINT or SIGTERM acts on the program as usual.
        signal(SIGINT, SIG_DFL);
        signal(SIGTERM, SIG_DFL);
        execv(argv[0], argv.data());
        // Reached only if execv fails, with exit code 127, the same as a failed open or chdir.
        _exit(127);
    }
    // The parent keeps only the write end, as input_.
    close(pipe_ends[0]);
    input_ = pipe_ends[1];
}

RunningProgram::~RunningProgram()
{
    // A child still running at destruction is killed and waited for, so it does not outlive the
    // test.
    if (pid_ > 0 && !ended()) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &raw_status_, 0);
    }
    if (input_ >= 0) close(input_);
}

bool RunningProgram::ended()
{
    if (reaped_) return true;
    if (pid_ <= 0) return true;
    // WNOHANG polls without blocking. Once the child is reaped its status stays in raw_status_,
    // and reaped_ makes later calls return true at once, since a pid can be waited for only once.
    if (waitpid(pid_, &raw_status_, WNOHANG) == pid_) reaped_ = true;
    return reaped_;
}

bool RunningProgram::wait_until(const std::function<bool()>& condition, double seconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition()) return true;
        // Once the child has ended, the condition is checked one last time, because output written
        // just before exit may only now satisfy it.
        if (ended()) return condition();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

void RunningProgram::send(int signal)
{
    if (pid_ > 0 && !ended()) kill(pid_, signal);
}

ProcessResult RunningProgram::finish(double seconds)
{
    if (pid_ <= 0) return ProcessResult{};
    // A condition that is never true makes this wait the full time, or until the child ends,
    // whichever comes first.
    wait_until([] { return false; }, seconds);
    if (!ended()) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &raw_status_, 0);
        reaped_ = true;
    }
    ProcessResult result;
    result.status = WIFEXITED(raw_status_) ? WEXITSTATUS(raw_status_) : -1;
    // killed_by holds the signal number when the child died by a signal, for example SIGKILL after
    // the kill above; otherwise it is 0.
    result.killed_by = WIFSIGNALED(raw_status_) ? WTERMSIG(raw_status_) : 0;
    result.console = read_text(out_.file("console.txt"));
    return result;
}

std::string read_text(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    // The whole file is copied at once, line endings included.
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> lines_of(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::vector<std::string> lines;
    // Lines come without their newline characters.
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

} // namespace ktz::test
