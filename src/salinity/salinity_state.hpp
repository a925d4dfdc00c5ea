#pragma once
// The salinity records.
#include "model/cell_array.hpp"

namespace ktz {

struct Salinity {
    CellArray<float> sal;    // salinity of the cell (ppt); 0 until salinity transport fills it
    CellArray<float> rhorel; // water density relative to fresh water, 1 + 0.000808 sal; 1 unless the
                             // density coupling is on (written by the momentum update)
    float sal_elapsed = 0.0f; // seconds since the last salinity update; saved in hot starts
};

} // namespace ktz
