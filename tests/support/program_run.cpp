#include "support/program_run.hpp"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "support/temp_dir.hpp"

namespace ktz::test {

ProcessResult run_ktzflow(const std::filesystem::path& dir, const std::string& args)
{
    // The console goes to a file outside `dir`, so that the run folder holds only what the
    // program made.
    const TempDir out;
    const std::string console_file = out.file("console.txt");
    const std::string command = "cd '" + dir.string() + "' && '" + KTZFLOW_EXE + "' " + args +
                                " < /dev/null > '" + console_file + "' 2>&1";
    const int raw = std::system(command.c_str());
    ProcessResult result;
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.console = read_text(console_file);
    return result;
}

std::string read_text(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> lines_of(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

} // namespace ktz::test
