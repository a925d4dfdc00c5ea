// Avalanching of the equilibrium formulations: where the bed between two neighbours is steeper
// than the angle of repose (slope s = (depth(j) - depth(i)) / distance beyond tan R), an extra
// rate carries sediment down the slope, towards the deeper cell:
//   q = [w (|s| - tan R) / o] 0.001 / T,   w = half the sum of the two widths across the face,
//                                          o = the sum of their inverses,
// added to the rate of the shallower cell when the deeper one lies north (east) of it, or as a
// southward (westward) rate to the rate of the northern (eastern) cell otherwise; only when one of
// the two cells is wet. The bracket is rounded to single precision, like the slope.
//
// Each pair of a cell and its north (east) neighbour adds to one of the two cells' rates. So that
// no two threads add to the same entry, every cell gathers what it receives: the pair with its
// south (west) neighbour first, then its own pair with its north (east) neighbour, the order in
// which a single sweep over the cells in numbering order would add them. One thread or several,
// every rate gets the same sum in the same order.
#include <cmath>
#include <cstdint>

#include "model/model.hpp"
#include "sediment/sediment.hpp"

namespace ktz {

namespace {

// The slope from cell a to cell b across the face between them, in single precision: positive when
// b is the deeper cell.
[[gnu::always_inline]] inline float pair_slope(double depth_a, double depth_b, double width_a, double width_b)
{
    return static_cast<float>((depth_b - depth_a) * 2.0 / (width_a + width_b));
}

// The bracket w (slope -+ tan R) / o of a pair, rounded to single precision.
[[gnu::always_inline]] inline double pair_volume(double excess, double width_a, double width_b)
{
    const double w = 0.5 * (width_a + width_b);
    const double o = 1.0 / width_a + 1.0 / width_b;
    return static_cast<float>(w * excess / o);
}

// The rates that cell j receives: from the pair with its south (west) neighbour, then from its own
// pair with its north (east) neighbour.
struct Gather {
    int ncells;
    double tan_r, milli, interval;
    const double* depth;
    const double* dx;
    const double* dy;
    const std::uint8_t* wet;
    double* qsx;
    double* qsy;

    void operator()(int j, int n, int e, int s, int w) const
    {
        // From the pair (s, j): a southward rate at j when j is the shallower cell, beyond the
        // repose angle. A ghost south of j is no cell of the sweep and adds nothing.
        const float from_south = pair_slope(depth[s], depth[j], dy[s], dy[j]);
        const bool south_adds = s <= ncells && from_south < -tan_r && (wet[s] != 0 || wet[j] != 0);
        const double south_rate = pair_volume(from_south + tan_r, dy[s], dy[j]) * milli / interval;
        // The pair (j, n): a northward rate at j when n is the deeper cell.
        const float to_north = pair_slope(depth[j], depth[n], dy[j], dy[n]);
        const bool north_adds = to_north > tan_r && (wet[j] != 0 || wet[n] != 0);
        const double north_rate = pair_volume(to_north - tan_r, dy[j], dy[n]) * milli / interval;
        qsy[j] = (qsy[j] + (south_adds ? south_rate : 0.0)) + (north_adds ? north_rate : 0.0);

        const float from_west = pair_slope(depth[w], depth[j], dx[w], dx[j]);
        const bool west_adds = w <= ncells && from_west < -tan_r && (wet[w] != 0 || wet[j] != 0);
        const double west_rate = pair_volume(from_west + tan_r, dx[w], dx[j]) * milli / interval;
        const float to_east = pair_slope(depth[j], depth[e], dx[j], dx[e]);
        const bool east_adds = to_east > tan_r && (wet[j] != 0 || wet[e] != 0);
        const double east_rate = pair_volume(to_east - tan_r, dx[j], dx[e]) * milli / interval;
        qsx[j] = (qsx[j] + (west_adds ? west_rate : 0.0)) + (east_adds ? east_rate : 0.0);
    }
};

} // namespace

// Over-steep slopes are few: a first loop marks the cells with a pair near the repose slope
// (within a millionth of it, far beyond the single-precision rounding of the slope, so no cell
// that receives a rate is missed), several cells per instruction; the second gathers at those
// cells only.
void st_avalanche(Model& m)
{
    const Cells& c = m.cells;
    const Gather gather{c.ncells,
                        m.settings.repose_angle,
                        static_cast<double>(0.001f), // 0.001 / T: the single-precision 0.001 widened,
                        static_cast<double>(m.transport.sed_elapsed), // T the interval's length
                        c.depth.data(),
                        c.dx.data(),
                        c.dy.data(),
                        m.hydro.wet.data(),
                        m.transport.qsx.data(),
                        m.transport.qsy.data()};
    const double near = m.settings.repose_angle * (1.0 - 1.0e-6);
    const double* depth = c.depth.data();
    const double* dx = c.dx.data();
    const double* dy = c.dy.data();
    std::uint8_t* steep = m.transport.avalanche_candidate.data();
    const int ncells = c.ncells;
    const int* ncn = c.ncn.data();
    const int* nce = c.nce.data();
    const int* ncs = c.ncs.data();
    const int* ncw = c.ncw.data();

    #pragma omp parallel
    {
        for_each_cell(m.hydro.blocks, c, [=](int j, const auto& nb) {
            const int n = nb.n(j);
            const int e = nb.e(j);
            const int s = nb.s(j);
            const int w = nb.w(j);
            const bool any = std::fabs(depth[n] - depth[j]) * 2.0 >= near * (dy[j] + dy[n]) ||
                             std::fabs(depth[j] - depth[s]) * 2.0 >= near * (dy[s] + dy[j]) ||
                             std::fabs(depth[e] - depth[j]) * 2.0 >= near * (dx[j] + dx[e]) ||
                             std::fabs(depth[j] - depth[w]) * 2.0 >= near * (dx[w] + dx[j]);
            steep[j] = any ? 1 : 0;
        });
        #pragma omp for schedule(static)
        for (int j = 1; j <= ncells; ++j)
            if (steep[j] != 0) gather(j, ncn[j], nce[j], ncs[j], ncw[j]);
    }
}

} // namespace ktz
