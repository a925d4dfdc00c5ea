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
};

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

std::string Reporter::console_text() const
{
    return impl_->captured_console ? impl_->captured_console->str() : std::string{};
}

std::string Reporter::diag_text() const
{
    return impl_->captured_diag ? impl_->captured_diag->str() : std::string{};
}

} // namespace ktz
