#pragma once
// The share of the grid one process computes when a run is split over several processes (MPI
// ranks), and what it exchanges with the others.
//
// Each rank owns a band of contiguous grid rows, so its computational cells are one contiguous
// range of cell numbers (cells are numbered row by row), and the ghost cells whose donors lie in
// that band. It keeps every per-cell array at full size but computes only its own cells; the cells
// of the row just below and just above its band (with their ghost cells) form its halo, one layer
// deep, which is all that the cell loops read beyond a cell's own band (n, e, s, w, w(s), e(s),
// n(w) are never more than one row away). The fields a neighbouring rank reads are copied into
// the halo at fixed points of the time step; the files are written by rank 0 after gathering the
// fields from all ranks. A run on one process has one part, the whole grid, and exchanges nothing.
#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace ktz {

struct Model;

// The points of the time step where halos are refreshed: each follows the last pass that writes
// its fields and comes before the first pass that reads them at a neighbour.
enum class HaloPoint : int {
    face_velocities, // u, v after update_uv_from_qxqy (the extrapolations read them one row in)
    boundary_faces,  // flows and velocities after the boundary extrapolations
    friction,        // viscosity and friction after update_fric_and_diff
    momentum_fluxes, // the momentum fluxes, between their pass and the face update
    face_flows,      // the new face flows after the dry-face limiter (continuity reads the north face)
    levels,          // the new levels, total depths and wet flags after continuity
    waves,           // wave parameters and wave forces after the wave update
    scalar_values,   // a scalar's concentration and diffusivity, around the sweep that moves it
    scalar_fluxes,   // a scalar's face fluxes, between their pass and the concentration update
    wave_smoothing,  // the smoothed wave heights of the transport, after each smoothing pass
    sediment_rates,  // transport rates and hard-bottom locks, before the bed change reads a face
    bed,             // depths, levels and total depths after the bed moved
};
inline constexpr int halo_point_count = 12;

// A per-cell field that crosses rank boundaries. It is found again through `values` at every
// exchange, so a Model may be moved after its fields were registered.
struct HaloField {
    std::string name;
    std::size_t value_size = 0;                          // bytes per cell
    std::function<std::span<std::byte>(Model&)> values;  // the whole array, slot 0 included
    unsigned points = 0;                                 // bit p: exchanged at HaloPoint p
    bool gathered = true;                                // gathered to rank 0 before files are written
    // The fields of one transport (its scalar record) share a group, so that a transport's sweep
    // exchanges its own fields only; empty for the fields every exchange at their points takes.
    std::string group;
};

// Cells whose values every process holds alike, for a process that runs along a whole boundary
// string on every process (share_cell_values): the cells, set by their owner, and the plan of the
// messages, made at the first exchange and reused after.
struct SharedCells {
    std::vector<int> cells; // ascending, each once
    bool planned = false;
    std::vector<int> owners;         // the rank that computes each cell
    std::vector<std::size_t> fields; // the shared fields, as positions in Decomposition::fields
    std::size_t cell_bytes = 0;      // bytes of one cell's values
    std::vector<int> counts, displs; // bytes from each rank, and where they start
    std::vector<std::size_t> read;   // scratch: the read position in each rank's part
};

// The band of one rank: grid rows first_row..last_row and the computational cells in them.
struct RankPart {
    int first_row = 1, last_row = 0;
    int first_cell = 1, last_cell = 0;
    int cells() const { return last_cell - first_cell + 1; }
};

struct Decomposition {
    int rank = 0;   // this process
    int nranks = 1; // processes of the run
    // Every rank's band, the same on every rank; empty until the grid is decomposed (a model built
    // in memory computes all its cells).
    std::vector<RankPart> parts;
    std::vector<std::vector<int>> ghosts_of; // ghost cells of each rank (those whose donor it owns)
    // Halo lists in ascending cell order: the cells of this rank's first (last) row with their
    // ghosts, sent to the rank below (above); the cells of the row below (above) with their ghosts,
    // received from it.
    std::vector<int> send_below, recv_below, send_above, recv_above;

    std::vector<HaloField> fields; // in the order they registered, the same on every rank

    // Message buffers, grown at the first exchange and then reused.
    std::vector<std::byte> to_below, from_below, to_above, from_above, gather_send, gather_recv;

    bool root() const { return rank == 0; }
};

} // namespace ktz
