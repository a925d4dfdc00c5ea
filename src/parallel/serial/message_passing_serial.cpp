// The serial program: one process, which has nobody to exchange with.
#include <cstdlib>
#include <cstring>

#include "parallel/message_passing.hpp"

namespace ktz::mp {

// One process has no message-passing library to start or stop, so the session does nothing.
Session::Session(int&, char**&) {}
Session::~Session() = default;

bool built_with_mpi() { return false; }

void abort_run(int status) { std::exit(status); }

void exchange_with_neighbours(int, std::span<const std::byte>, std::span<std::byte>, int,
                              std::span<const std::byte>, std::span<std::byte>)
{
}

// With one rank the gathered whole is this rank's own part alone, so the counts and offsets are
// not needed.
void gather_to_root(std::span<const std::byte> mine, std::span<std::byte> all, std::span<const int>,
                    std::span<const int>)
{
    // The part is copied to the front of `all`; an empty part, or an `all` smaller than it, leaves
    // `all` untouched.
    if (!mine.empty() && all.size() >= mine.size()) std::memcpy(all.data(), mine.data(), mine.size());
}

void gather_to_all(std::span<const std::byte> mine, std::span<std::byte> all, std::span<const int>,
                   std::span<const int>)
{
    if (!mine.empty() && all.size() >= mine.size()) std::memcpy(all.data(), mine.data(), mine.size());
}

int max_over_ranks(int value) { return value; }
double max_over_ranks(double value)
{
    return value;
}

// No rank comes before this one, so the running value is `start` itself.
double receive_running_value(double start)
{
    return start;
}
// No rank comes after this one to receive the value.
void pass_running_value(double) {}
double value_of_last_rank(double value)
{
    return value;
}

} // namespace ktz::mp
