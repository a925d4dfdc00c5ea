#pragma once
// The salinity records: the salinity field with its transport record, the density it gives the
// water, the interval clock and the boundary cells whose salinity a boundary series sets.
#include <cstddef>
#include <vector>

#include "model/cell_array.hpp"
#include "scalar/scalar_state.hpp"

namespace ktz {

// Cells whose salinity follows one boundary salinity series: the cells of a water-level string,
// or the ghost cells a discharge string's water comes from.
struct SalinityBoundary {
    std::size_t series = 0; // index into Boundaries::salinity
    std::vector<int> cells;
};

struct Salinity {
    // The salinity (ppt) of every cell is record.c; its volumes, accumulated face flows and fluxes
    // are the rest of the record. Sized only when salinity transport is on.
    ScalarRecord record;
    CellArray<float> rhorel;  // water density relative to fresh water, 1 + 0.000808 sal; 1 unless the
                              // density coupling is on (written by the momentum update)
    float sal_elapsed = 0.0f; // seconds since the last salinity update; saved in hot starts
    std::vector<SalinityBoundary> boundaries; // in the order of the boundary salinity series
};

} // namespace ktz
