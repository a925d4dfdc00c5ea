#pragma once
// The transport records: sediment transport rates, bed change and the per-cell records of the transport formulations.
#include "model/cell_array.hpp"

namespace ktz {

struct Transport {
    // Interval clocks of the transport calculation and the morphology update, saved in and
    // restored from hot-start files so that a continued run keeps its interval cycle.
    float sed_elapsed = 0.0f;   // seconds since the last transport calculation
    float morph_elapsed = 0.0f; // seconds since the last morphology update
};

} // namespace ktz
