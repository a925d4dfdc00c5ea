#pragma once
// Built-in case shapes, for trying the model without a raster:
//   basin    a rectangular basin of one depth, closed on every side (the grid edges are walls);
//   channel  a straight channel running west to east over the whole grid, its bed going down
//            towards the east by `slope` (m of depth per m of length) from `depth` at the west end;
//   inlet    a tidal inlet: a sea in the south that deepens offshore, a barrier across the grid
//            with one opening, and behind it a back bay that shoals to tidal flats along its north
//            shore, with an island in front of the opening.
#include <string>

#include "bathymetry.hpp"

namespace ktz::mkcase {

enum class ShapeKind { basin, channel, inlet };

struct ShapeSpec {
    ShapeKind kind = ShapeKind::basin;
    int ni = 0;             // columns; 0: the shape's default
    int nj = 0;             // rows; 0: the shape's default
    double cell_size = 0.0; // m; 0: the shape's default
    double depth = 0.0;     // m; 0: the shape's default (the inlet's deepest, offshore depth)
    double slope = 0.0;     // channel only
};

// The shape's name ("basin", "channel", "inlet") and the kind of a name (false when unknown).
const char* shape_name(ShapeKind kind);
bool shape_kind(const std::string& name, ShapeKind& kind);

// The shape's description with its defaults in place of its zeros: basin 40 x 30 cells of 100 m, 10 m
// deep; channel 200 x 5 cells of 50 m, 5 m deep; inlet 100 x 60 cells of 50 m, 10 m offshore.
ShapeSpec with_defaults(ShapeSpec desc);

// The bathymetry of the shape (after with_defaults). Throws InputError when the grid is too small
// for the shape (the inlet needs 10 x 10 cells) or a depth or size is not positive.
Bathymetry make_shape(const ShapeSpec& desc);

// The parts of the inlet, by grid row and column (all from 1), for the tests and the help.
struct InletLayout {
    int sea_rows = 0;       // rows 1..sea_rows are open sea
    int barrier_top = 0;    // rows sea_rows+1..barrier_top are the barrier, cut by the opening
    int gap_first = 0;      // the opening's first and last column
    int gap_last = 0;
    double island_i = 0.0;  // centre of the island (column, row as real numbers) and its half axes
    double island_j = 0.0;
    double island_ai = 0.0;
    double island_aj = 0.0;
    bool in_island(int i, int j) const;
};
InletLayout inlet_layout(int ni, int nj);

} // namespace ktz::mkcase
