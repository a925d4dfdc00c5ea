/*
 * Builds the built-in bathymetries. with_defaults fills the zero fields of a ShapeSpec, and
 * make_shape checks it and fills the depth and wet/dry arrays cell by cell; for the inlet it takes
 * the rows and columns of sea, barrier, opening and island from inlet_layout. shape_name and
 * shape_kind map the kinds to and from their command-line names.
 */
#include "shapes.hpp"

#include <algorithm>
#include <cmath>

#include "input_error.hpp"

namespace ktz::mkcase {

const char* shape_name(ShapeKind kind)
{
    switch (kind) {
    case ShapeKind::basin: return "basin";
    case ShapeKind::channel: return "channel";
    case ShapeKind::inlet: return "inlet";
    }
    return "";
}

bool shape_kind(const std::string& name, ShapeKind& kind)
{
    for (const ShapeKind k : {ShapeKind::basin, ShapeKind::channel, ShapeKind::inlet}) {
        if (name == shape_name(k)) {
            kind = k;
            return true;
        }
    }
    // On false, kind is left as it was.
    return false;
}

ShapeSpec with_defaults(ShapeSpec desc)
{
    struct Defaults {
        int ni, nj;
        double cell_size, depth;
    };
    // Any kind other than basin or channel takes the inlet's defaults.
    const Defaults d = desc.kind == ShapeKind::basin     ? Defaults{40, 30, 100.0, 10.0}
                       : desc.kind == ShapeKind::channel ? Defaults{200, 5, 50.0, 5.0}
                                                         : Defaults{100, 60, 50.0, 10.0};
    // Only exact zeros are replaced; negative values pass through for make_shape to reject, and
    // slope has no default.
    if (desc.ni == 0) desc.ni = d.ni;
    if (desc.nj == 0) desc.nj = d.nj;
    if (desc.cell_size == 0.0) desc.cell_size = d.cell_size;
    if (desc.depth == 0.0) desc.depth = d.depth;
    return desc;
}

bool InletLayout::in_island(int i, int j) const
{
    const double a = (i - island_i) / island_ai;
    const double b = (j - island_j) / island_aj;
    // An ellipse test: the cell is in the island when its scaled distance from the centre is at
    // most 1.
    return a * a + b * b <= 1.0;
}

InletLayout inlet_layout(int ni, int nj)
{
    InletLayout l;
    // For the default 100 x 60 grid: sea rows 1 to 24, barrier rows 25 to 30, opening columns 46
    // to 55 (the integer division centres it), and the island's centre at column 50.5, row 42,
    // with half axes of 10 and 4.5 cells.
    l.sea_rows = std::max(2, static_cast<int>(std::lround(0.4 * nj)));
    l.barrier_top = l.sea_rows + std::max(1, static_cast<int>(std::lround(0.1 * nj)));
    const int gap = std::max(2, static_cast<int>(std::lround(0.1 * ni)));
    l.gap_first = (ni - gap) / 2 + 1;
    l.gap_last = l.gap_first + gap - 1;
    // The island sits in the bay in front of the opening, where the flood jet spreads: the flow
    // has to part round it.
    const int bay_rows = nj - l.barrier_top;
    l.island_i = 0.5 * (l.gap_first + l.gap_last);
    l.island_j = l.barrier_top + 0.4 * bay_rows;
    l.island_ai = std::max(1.0, 0.1 * ni);
    l.island_aj = std::max(1.0, 0.15 * bay_rows);
    return l;
}

Bathymetry make_shape(const ShapeSpec& desc)
{
    const Origin origin{"--shape " + std::string(shape_name(desc.kind)), 0};
    if (desc.ni < 1 || desc.nj < 1) fail(origin, "the grid needs at least one column and one row (--cells)");
    // Multiplied in long long so that a large ni times nj cannot overflow int before the
    // comparison.
    if (static_cast<long long>(desc.ni) * desc.nj > 20'000'000LL) fail(origin, "more than 20 million cells (--cells)");
    if (!(desc.cell_size > 0.0)) fail(origin, "the cell size must be above 0 (--cell-size)");
    if (!(desc.depth > 0.0)) fail(origin, "the depth must be above 0 (--depth)");
    if (desc.kind == ShapeKind::inlet && (desc.ni < 10 || desc.nj < 10))
        fail(origin, "the inlet needs a grid of at least 10 x 10 cells (--cells)");

    Bathymetry b;
    b.ni = desc.ni;
    b.nj = desc.nj;
    b.cell_size = desc.cell_size;
    b.depth.assign(static_cast<std::size_t>(b.ni) * b.nj, 0.0);
    b.water.assign(b.depth.size(), 1);
    const double h = desc.depth;

    for (int j = 1; j <= b.nj; ++j) {
        for (int i = 1; i <= b.ni; ++i) {
            const std::size_t g = b.index(i, j);
            switch (desc.kind) {
            case ShapeKind::basin: b.depth[g] = h; break;
            // Depth is taken at the cell centre, (i - 0.5) cells east of the west edge: with h 5,
            // slope 0.001 and 50 m cells, column 1 is 5.025 m and column 200 is 14.975 m.
            case ShapeKind::channel: b.depth[g] = h + desc.slope * (i - 0.5) * b.cell_size; break;
            case ShapeKind::inlet: break; // below
            }
        }
    }
    if (desc.kind == ShapeKind::inlet) {
        const InletLayout l = inlet_layout(b.ni, b.nj);
        const int bay_rows = b.nj - l.barrier_top;
        for (int j = 1; j <= b.nj; ++j) {
            for (int i = 1; i <= b.ni; ++i) {
                const std::size_t g = b.index(i, j);
                if (j <= l.sea_rows) {
                    // The shoreface: h at the open boundary, 0.3 h at the barrier.
                    b.depth[g] = h * (1.0 - 0.7 * (j - 0.5) / l.sea_rows);
                } else if (j <= l.barrier_top) {
                    const bool opening = i >= l.gap_first && i <= l.gap_last;
                    b.water[g] = opening ? 1 : 0;
                    b.depth[g] = opening ? 0.5 * h : 0.0; // the scoured throat
                } else {
                    // The bay shoals from 0.3 h behind the barrier to flats 0.06 h above the datum
                    // along its north shore, which the tide floods and drains.
                    const double s = (j - l.barrier_top - 0.5) / bay_rows;
                    b.depth[g] = h * (0.3 - 0.36 * s);
                    if (l.in_island(i, j)) {
                        b.water[g] = 0;
                        b.depth[g] = 0.0;
                    }
                }
            }
        }
    }
    return b;
}

} // namespace ktz::mkcase
