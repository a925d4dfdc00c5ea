#pragma once
// The Courant numbers of the explicit scheme: how many cells a long wave (celerity sqrt(g H)) and
// the current travel in one time step. The scheme is stable only while a signal crosses less than
// a cell per step, so a number above 1 foretells a run that blows up.
namespace ktz {

struct Model;

// The largest Courant numbers over the wet computational cells, and where they are.
struct CourantNumbers {
    double wave = 0.0;      // sqrt(g H) dt / dx, H the total depth, dx the smaller cell side
    int wave_cell = 0;      // computational cell of the largest, 0 when no cell is wet
    double advective = 0.0; // |u| dt / dx and |v| dt / dy on the west and south faces
    int advective_cell = 0;
    double combined = 0.0; // (|u| + sqrt(g H)) dt / dx, the larger of both directions
    int combined_cell = 0;
    double depth = 0.0; // total depth (m) of the cell of the largest wave number
};

// From the levels eta, the depths and the face velocities u, v as they stand (the initial state
// before the first step). One pass over the cells on one thread: for set-up checks and the run
// log, not for every step. Cells first..last only (last 0: to the last cell), for the band of a
// process.
CourantNumbers courant_numbers(const Model& m, int first = 1, int last = 0);

} // namespace ktz
