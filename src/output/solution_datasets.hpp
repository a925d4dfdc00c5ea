#pragma once
// The datasets of the global solution file, one row each: the output group whose times it is
// written at, its path, its kind and the value it takes at a computational cell. A quantity that
// gains a solution dataset (transport, salinity, cohesive sediment, wind stress, pressure) adds a
// row here; the writer and the set-up checks need nothing else.
#include <span>
#include <string>

#include "output/outputs.hpp"
#include "output/zarn_helpers.hpp"

namespace ktz {

// Markers in written values: no value (outside the computation, or dry where only wet cells
// count), and a NaN in the model.
inline constexpr float no_value = -999.0f;
inline constexpr float nan_marker = -888.0f;

// The value of one computational cell: one component (scalar) or two (vector), or a NaN.
struct CellValue {
    float x = 0.0f;
    float y = 0.0f;
    bool nan = false;
};

struct SolutionDataset {
    OutputGroupName group; // written at this group's output times
    const char* card;      // the card that gives its path (or the path it derives from)
    const char* nan_item;  // its name in the NaN message; nullptr: it reports no NaN of its own
    DatasetKind kind;
    float outside;                              // value of grid cells outside the computation
    bool (*enabled)(const Model&);              // written in this run
    std::string (*path)(const Model&);          // path from the file root
    CellValue (*value)(const Model&, int cell); // value of a computational cell
    // How readers of other formats describe it (the NetCDF export): a variable name, the units of
    // the values as written (UDUNITS form), a CF standard name where one fits, and a long name.
    // Null where nothing better than the dataset's own path can be said.
    const char* variable = nullptr;
    const char* units = nullptr;
    const char* standard_name = nullptr;
    const char* long_name = nullptr;
};

// Every solution dataset, in the order they are written within a group.
std::span<const SolutionDataset> solution_datasets();

// GET_LASTTIME: the last time (hours) stored in a solution dataset before the output time t.
// Steps that lie after t, left by an earlier run that went further, are cut away first, so a
// continued run overwrites them; a step at t itself is kept and t is not written twice.
// -999 when nothing before or at t is stored.
double get_lasttime(const zarn::Object& dataset, double t);

} // namespace ktz
