#pragma once
// The structure lists: rubble-mound (porous) cells and culverts.
#include <array>
#include <vector>

#include "model/cell_array.hpp"

namespace ktz {

// A cell filled with porous rock: its level changes by the inverse of the porosity.
struct RubbleMoundCell {
    int cell = 0;          // computational cell
    float porosity = 1.0f; // fraction of the cell volume open to water, in (0, 1]
    float a = 0.0f;        // linear resistance coefficient (s/m)
    float b = 0.0f;        // quadratic resistance coefficient (s2/m2)
};

// A face of a rubble mound, held as the west (x list) or south (y list) face of `cell`.
struct RubbleMoundFace {
    int cell = 0;      // cell whose west or south face this is
    float dist = 0.0f; // distance over which the level difference acts (m)
    float a = 0.0f;    // linear resistance coefficient (s/m)
    float b = 0.0f;    // quadratic resistance coefficient (s2/m2)
};

struct Structures {
    // Rubble-mound cells in card order, each cell once; empty: no rubble mounds. The continuity
    // update divides the net inflow of each by its porosity, and so must the bed change (see
    // spread_over_open_volume in structures.hpp).
    std::vector<RubbleMoundCell> rm_cells;
    std::vector<RubbleMoundFace> rm_xfaces; // x-direction faces of the rubble mounds (flow qx)
    std::vector<RubbleMoundFace> rm_yfaces; // y-direction faces of the rubble mounds (flow qy)

    // Culverts are listed, not computed: they move no water.
    std::vector<std::array<int, 2>> culverts; // computational cells of the two ends of each culvert
    std::vector<int> culvert_cells;           // the distinct end cells, ascending
};

} // namespace ktz
