#include "model/reporter.hpp"

#include <fstream>
#include <iostream>
#include <sstream>

namespace ktz {

struct Reporter::Impl {
    std::ostream* console = nullptr;
    std::ostream* diag = nullptr;
    std::istream* input = nullptr;
    std::ofstream diag_file;                       // owned diagnostic file, when opened here
    std::unique_ptr<std::ostringstream> captured_console;
    std::unique_ptr<std::ostringstream> captured_diag;
    bool collecting = false;
    bool in_problem = false; // the last console line was a problem or its continuation
    std::vector<Reporter::Problem> problems;

    void note(std::string_view line);
};

namespace {

// The line's text after its leading blanks, and how many blanks there were.
std::size_t indent_of(std::string_view line)
{
    const std::size_t first = line.find_first_not_of(' ');
    return first == std::string_view::npos ? line.size() : first;
}

} // namespace

void Reporter::Impl::note(std::string_view line)
{
    if (!collecting) return;
    const std::size_t indent = indent_of(line);
    const std::string_view text = line.substr(indent);
    const bool warning = text.rfind("WARNING", 0) == 0;
    const bool error = text.rfind("ERROR", 0) == 0;
    if (warning || error) {
        problems.push_back({error, std::string(line)});
        in_problem = true;
    } else if (in_problem && !text.empty() && indent >= 3) {
        problems.back().text.append("\n").append(line);
    } else {
        in_problem = false;
    }
}

Reporter::Reporter(std::ostream& console, std::ostream* diag, std::istream* input) : impl_(new Impl)
{
    impl_->console = &console;
    impl_->diag = diag;
    impl_->input = input;
}

Reporter::~Reporter() = default;
Reporter::Reporter(Reporter&&) noexcept = default;
Reporter& Reporter::operator=(Reporter&&) noexcept = default;

Reporter Reporter::capturing()
{
    auto console = std::make_unique<std::ostringstream>();
    auto diag = std::make_unique<std::ostringstream>();
    Reporter rep(*console, diag.get(), nullptr);
    rep.impl_->captured_console = std::move(console);
    rep.impl_->captured_diag = std::move(diag);
    return rep;
}

bool Reporter::open_diag_file(const std::string& path)
{
    impl_->diag_file.open(path, std::ios::out | std::ios::trunc);
    if (!impl_->diag_file) return false;
    impl_->diag = &impl_->diag_file;
    return true;
}

bool Reporter::has_diag() const
{
    return impl_->diag != nullptr;
}

// Every line is handed to the system as it is written: a run that is killed leaves its console
// and its diagnostic file complete up to that moment (a run writes a few hundred lines).
void Reporter::console(std::string_view line)
{
    *impl_->console << line << '\n';
    impl_->console->flush();
    impl_->note(line);
}

void Reporter::console_raw(std::string_view text)
{
    *impl_->console << text;
}

void Reporter::diag(std::string_view line)
{
    if (!impl_->diag) return;
    *impl_->diag << line << '\n';
    impl_->diag->flush();
}

void Reporter::both(std::string_view line)
{
    console(line);
    diag(line);
}

void Reporter::flush()
{
    impl_->console->flush();
    if (impl_->diag) impl_->diag->flush();
}

void Reporter::pause(std::string_view message)
{
    *impl_->console << '\n' << ' ' << message << '\n' << " Press <RETURN> to continue..." << '\n';
    wait_for_line();
}

void Reporter::wait_for_line()
{
    flush();
    if (impl_->input) {
        std::string answer;
        std::getline(*impl_->input, answer);
    }
}

void Reporter::collect_problems()
{
    impl_->collecting = true;
}

bool Reporter::collecting() const
{
    return impl_->collecting;
}

void Reporter::keep(const FatalError& error)
{
    // The explanation as the diagnostic file would hold it; a stop with a prompt of its own has
    // only its short text, whose "press a key" line means nothing here.
    const std::string& source = error.diag_text.empty() ? error.console_text : error.diag_text;
    std::string text;
    std::istringstream lines(source);
    for (std::string line; std::getline(lines, line);) {
        if (line.find("Press <RETURN>") != std::string::npos || line.find("Press any key") != std::string::npos)
            continue;
        if (line.find_first_not_of(' ') == std::string::npos) continue;
        if (!text.empty()) text += '\n';
        text += line;
    }
    impl_->problems.push_back({true, text});
    impl_->in_problem = false;
}

const std::vector<Reporter::Problem>& Reporter::problems() const
{
    return impl_->problems;
}

std::string Reporter::console_text() const
{
    return impl_->captured_console ? impl_->captured_console->str() : std::string{};
}

std::string Reporter::diag_text() const
{
    return impl_->captured_diag ? impl_->captured_diag->str() : std::string{};
}

} // namespace ktz
