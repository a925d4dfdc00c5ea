// The bed change of one transport interval, from the transport rates, into dh (m, positive for
// deposition), T being the interval's length:
//   1. Bed-slope correction, interior cells: the rate grows towards deeper and shrinks towards
//      shallower water, q = q (1 + SLOPE_COEFFICIENT s), s the slope of the depth towards the
//      neighbour the rate points at (positive when it is deeper). The corrected rates are the
//      ones reported.
//   2. Divergence: through each face between two computational cells passes the mean of their
//      rates, T (q_i + q_j) / 2 per unit width, which one cell loses and the other gains; a face
//      towards a ghost cell (a wall, or the outside at an open boundary) passes nothing.
//   3. Open sides: a boundary cell (one whose level a boundary imposes) lets sediment leave through
//      a side that faces the outside at its own rate, T q, and takes none in.
// No face carries sediment out of a cell that the hard-bottom test locked for this interval. So the
// bed volume of the model changes only by what leaves through open sides: a closed basin keeps its
// sediment to round-off.
#include <array>
#include <cstdint>

#include "model/model.hpp"
#include "parallel/parallel.hpp"
#include "sediment/sediment.hpp"

namespace ktz {

namespace {

void correct_for_bed_slope(Model& m)
{
    const Cells& c = m.cells;
    const int ncells = c.ncells;
    const double coefficient = m.settings.slope_coefficient;
    const std::array<std::uint8_t, 4>* active = c.active_flags.data();
    const double* depth = c.depth.data();
    const double* dx = c.dx.data();
    const double* dy = c.dy.data();
    double* qsx = m.transport.qsx.data();
    double* qsy = m.transport.qsy.data();
    #pragma omp parallel
    for_each_cell(m.hydro.blocks, c, [=](int i, const auto& nb) {
        const bool interior = active[i][CONTINUITY] != 0;
        const double x = qsx[i];
        const double y = qsy[i];
        const int towards_x = x > 0.0 ? nb.e(i) : nb.w(i);
        const int towards_y = y > 0.0 ? nb.n(i) : nb.s(i);
        const float slope_x =
            static_cast<float>((depth[towards_x] - depth[i]) * 2.0 / (dx[towards_x] + dx[i]));
        const float slope_y =
            static_cast<float>((depth[towards_y] - depth[i]) * 2.0 / (dy[towards_y] + dy[i]));
        const double factor_x = static_cast<float>(slope_x * coefficient + 1.0);
        const double factor_y = static_cast<float>(slope_y * coefficient + 1.0);
        qsx[i] = interior && towards_x <= ncells ? x * factor_x : x;
        qsy[i] = interior && towards_y <= ncells ? y * factor_y : y;
    });
}

} // namespace

void st_bed_changes_4(Model& m)
{
    // With no slope coefficient every factor is exactly 1: the loop would change nothing.
    if (m.settings.slope_coefficient != 0.0) correct_for_bed_slope(m);
    // A face averages the rates of its two cells: on several processes the band's halo takes the
    // final rates and locks of the rows beside it.
    exchange_halos(m, HaloPoint::sediment_rates);

    const Cells& c = m.cells;
    const int ncells = c.ncells;
    const double interval = m.transport.sed_elapsed;
    const std::array<std::uint8_t, 4>* active = c.active_flags.data();
    const double* dx = c.dx.data();
    const double* dy = c.dy.data();
    const std::uint8_t* locked = m.transport.hardbottom_locked.data();
    const double* qsx = m.transport.qsx.data();
    const double* qsy = m.transport.qsy.data();
    double* dh = m.transport.dh.data();
    #pragma omp parallel
    for_each_cell(m.hydro.blocks, c, [=](int i, const auto& nb) {
        const int n = nb.n(i);
        const int e = nb.e(i);
        const int s = nb.s(i);
        const int w = nb.w(i);
        const bool held = locked[i] != 0;
        // Volume per unit width through each face in the interval, positive east (north); the same
        // number for the two cells of the face. None out of a locked cell.
        const float east = static_cast<float>(interval * 0.5 * (qsx[i] + qsx[e]));
        const float west = static_cast<float>(interval * 0.5 * (qsx[i] + qsx[w]));
        const float north = static_cast<float>(interval * 0.5 * (qsy[i] + qsy[n]));
        const float south = static_cast<float>(interval * 0.5 * (qsy[i] + qsy[s]));
        const bool east_passes = e <= ncells && !(east > 0.0f ? held : locked[e] != 0);
        const bool west_passes = w <= ncells && !(west > 0.0f ? locked[w] != 0 : held);
        const bool north_passes = n <= ncells && !(north > 0.0f ? held : locked[n] != 0);
        const bool south_passes = s <= ncells && !(south > 0.0f ? locked[s] != 0 : held);
        double d = dh[i];
        d -= (east_passes ? east : 0.0f) / dx[i];
        d += (west_passes ? west : 0.0f) / dx[i];
        d -= (north_passes ? north : 0.0f) / dy[i];
        d += (south_passes ? south : 0.0f) / dy[i];

        // Outflow through the open sides of a boundary cell, at its own rate.
        const bool open = active[i][CONTINUITY] == 0 && !held;
        const float out_x = static_cast<float>(interval * qsx[i]);
        const float out_y = static_cast<float>(interval * qsy[i]);
        d -= (open && e > ncells && qsx[i] > 0.0 ? out_x : 0.0f) / dx[i];
        d += (open && w > ncells && qsx[i] < 0.0 ? out_x : 0.0f) / dx[i];
        d -= (open && n > ncells && qsy[i] > 0.0 ? out_y : 0.0f) / dy[i];
        d += (open && s > ncells && qsy[i] < 0.0 ? out_y : 0.0f) / dy[i];
        dh[i] = d;
    });
}

} // namespace ktz
