// Message passing over MPI: the only file that includes MPI's header. One thread at a time calls
// MPI (the cell loops' threads meet at a barrier before an exchange), which MPI_THREAD_SERIALIZED
// allows.
#include <mpi.h>

#include <cstdio>
#include <cstdlib>

#include "parallel/message_passing.hpp"

namespace ktz::mp {

Session::Session(int& argc, char**& argv)
{
    int provided = 0;
    // Serialized threading is required; a library offering less ends every process with status 1.
    MPI_Init_thread(&argc, &argv, MPI_THREAD_SERIALIZED, &provided);
    if (provided < MPI_THREAD_SERIALIZED) {
        std::fprintf(stderr, "ktzflow: the MPI library cannot serve calls from the cell loops' threads\n");
        MPI_Abort(MPI_COMM_WORLD, 1);
    }
    // Kept for rank() and size(); MPI is finalized when the Session is destroyed, so every call
    // must happen within its lifetime.
    MPI_Comm_rank(MPI_COMM_WORLD, &rank_);
    MPI_Comm_size(MPI_COMM_WORLD, &size_);
}

Session::~Session() { MPI_Finalize(); }

bool built_with_mpi() { return true; }

void abort_run(int status)
{
    MPI_Abort(MPI_COMM_WORLD, status);
    // Keeps the [[noreturn]] promise should MPI_Abort come back.
    std::exit(status);
}

// Data going up carries tag 0 and data going down tag 1, so rank r's send to r + 1 matches r + 1's
// receive from below. Every call is non-blocking and all are awaited together, so two neighbours
// sending to each other cannot deadlock. Sizes are cast to int.
void exchange_with_neighbours(int below, std::span<const std::byte> to_below, std::span<std::byte> from_below,
                              int above, std::span<const std::byte> to_above, std::span<std::byte> from_above)
{
    MPI_Request requests[4];
    int n = 0;
    // Tag 0 travels upwards, tag 1 downwards.
    if (below >= 0) {
        MPI_Irecv(from_below.data(), static_cast<int>(from_below.size()), MPI_BYTE, below, 0, MPI_COMM_WORLD,
                  &requests[n++]);
    }
    if (above >= 0) {
        MPI_Irecv(from_above.data(), static_cast<int>(from_above.size()), MPI_BYTE, above, 1, MPI_COMM_WORLD,
                  &requests[n++]);
    }
    if (below >= 0) {
        MPI_Isend(to_below.data(), static_cast<int>(to_below.size()), MPI_BYTE, below, 1, MPI_COMM_WORLD,
                  &requests[n++]);
    }
    if (above >= 0) {
        MPI_Isend(to_above.data(), static_cast<int>(to_above.size()), MPI_BYTE, above, 0, MPI_COMM_WORLD,
                  &requests[n++]);
    }
    MPI_Waitall(n, requests, MPI_STATUSES_IGNORE);
}

void gather_to_root(std::span<const std::byte> mine, std::span<std::byte> all, std::span<const int> counts,
                    std::span<const int> displs)
{
    MPI_Gatherv(mine.data(), static_cast<int>(mine.size()), MPI_BYTE, all.data(), counts.data(), displs.data(),
                MPI_BYTE, 0, MPI_COMM_WORLD);
}

void gather_to_all(std::span<const std::byte> mine, std::span<std::byte> all, std::span<const int> counts,
                   std::span<const int> displs)
{
    MPI_Allgatherv(mine.data(), static_cast<int>(mine.size()), MPI_BYTE, all.data(), counts.data(),
                   displs.data(), MPI_BYTE, MPI_COMM_WORLD);
}

int max_over_ranks(int value)
{
    int result = value;
    // Every rank gets the same maximum.
    MPI_Allreduce(&value, &result, 1, MPI_INT, MPI_MAX, MPI_COMM_WORLD);
    return result;
}

double max_over_ranks(double value)
{
    double result = value;
    MPI_Allreduce(&value, &result, 1, MPI_DOUBLE, MPI_MAX, MPI_COMM_WORLD);
    return result;
}

namespace {

int own_rank()
{
    int rank = 0;
    MPI_Comm_rank(MPI_COMM_WORLD, &rank);
    return rank;
}

int rank_count()
{
    int size = 1;
    MPI_Comm_size(MPI_COMM_WORLD, &size);
    return size;
}

// A tag distinct from the halo tags 0 and 1, so running-value messages never match a halo receive.
constexpr int running_value_tag = 2;

} // namespace

double receive_running_value(double start)
{
    const int rank = own_rank();
    // Rank r > 0 blocks until rank r - 1 has passed its value on, which makes the ranks add one
    // after the other.
    if (rank == 0) return start;
    double value = 0.0;
    MPI_Recv(&value, 1, MPI_DOUBLE, rank - 1, running_value_tag, MPI_COMM_WORLD, MPI_STATUS_IGNORE);
    return value;
}

void pass_running_value(double value)
{
    const int rank = own_rank();
    // The last rank sends nothing; it holds the final value.
    if (rank + 1 < rank_count()) MPI_Send(&value, 1, MPI_DOUBLE, rank + 1, running_value_tag, MPI_COMM_WORLD);
}

double value_of_last_rank(double value)
{
    // Broadcasts from the last rank, whose value includes every band's share.
    MPI_Bcast(&value, 1, MPI_DOUBLE, rank_count() - 1, MPI_COMM_WORLD);
    return value;
}

} // namespace ktz::mp
