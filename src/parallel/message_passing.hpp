#pragma once
// The message passing between the processes of a run: the only interface to MPI. Built either on
// MPI (KTZ_MPI=ON) or, in the serial program, as one process that has nobody to talk to; nothing
// else includes MPI's headers.
#include <cstddef>
#include <span>

namespace ktz::mp {

// MPI from the start to the end of the program (nothing in the serial program).
class Session {
public:
    Session(int& argc, char**& argv);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    int rank() const { return rank_; }
    int size() const { return size_; }

private:
    int rank_ = 0;
    int size_ = 1;
};

// True when the program was built with MPI.
bool built_with_mpi();

// Ends every process of the run with `status` (a fatal error met on one of them).
[[noreturn]] void abort_run(int status);

// Sends to and receives from the rank below and the rank above at once (-1: none).
void exchange_with_neighbours(int below, std::span<const std::byte> to_below, std::span<std::byte> from_below,
                              int above, std::span<const std::byte> to_above, std::span<std::byte> from_above);

// Rank 0 receives every rank's `mine` into `all` at byte offset displs[r], counts[r] bytes long
// (`all`, `counts` and `displs` are read on rank 0 only).
void gather_to_root(std::span<const std::byte> mine, std::span<std::byte> all, std::span<const int> counts,
                    std::span<const int> displs);

// Every rank receives every rank's `mine` into `all` at byte offset displs[r], counts[r] bytes long.
void gather_to_all(std::span<const std::byte> mine, std::span<std::byte> all, std::span<const int> counts,
                   std::span<const int> displs);

// The largest of `value` over all ranks.
int max_over_ranks(int value);
double max_over_ranks(double value);

// A value passed up the ranks in turn: rank r > 0 receives what rank r - 1 passes (rank 0 takes
// `start`), adds its share and passes it on; the last rank's value then goes to every rank.
double receive_running_value(double start);
void pass_running_value(double value);
double value_of_last_rank(double value);

} // namespace ktz::mp
