#pragma once
// The rainfall and evaporation series: one record per model hour, read once at start-up.
#include <cstddef>
#include <string>
#include <vector>

namespace ktz {

// The water that falls and evaporates over one hour (m).
struct RainRecord {
    float rain = 0.0f;
    float evaporation = 0.0f;
};

struct Rainfall {
    std::string file;                // RF_FILENAME as opened
    std::vector<RainRecord> records; // in file order, the first for the first hour of model time
    std::size_t next = 0;            // the record the next application takes (from 0)
    double volume_added = 0.0;       // m3 of rain less evaporation the records put into the cells
                                     // whose level continuity computes, since the run started
};

} // namespace ktz
