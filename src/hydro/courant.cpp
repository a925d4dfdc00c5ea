/*
 * Scans cells first..last once and skips any cell whose total depth is not above the drying depth.
 * For each remaining cell it computes the wave, advective and combined Courant numbers, and keeps
 * the largest of each together with its cell.
 */
#include "hydro/courant.hpp"

#include <algorithm>
#include <cmath>

#include "model/constants.hpp"
#include "model/model.hpp"

namespace ktz {

CourantNumbers courant_numbers(const Model& m, int first, int last)
{
    const Cells& c = m.cells;
    const Hydro& h = m.hydro;
    const double dt = m.settings.hydro_timestep;
    const double dry = m.settings.drying_depth;
    CourantNumbers r;
    // A last of 0 stretches the range to the final computational cell, and the range includes both
    // ends.
    if (last == 0) last = c.ncells;
    for (int i = first; i <= last; ++i) {
        const double total = h.eta(i) + c.depth(i);
        // The negated test also skips a NaN total depth.
        if (!(total > dry)) continue;
        const double celerity = std::sqrt(gravity * total);
        const double wave = celerity * dt / std::min(c.dx(i), c.dy(i));
        const double ux = std::fabs(double(h.u(i))) * dt / c.dx(i);
        const double vy = std::fabs(double(h.v(i))) * dt / c.dy(i);
        const double advective = std::max(ux, vy);
        const double combined = std::max((std::fabs(double(h.u(i))) + celerity) * dt / c.dx(i),
                                         (std::fabs(double(h.v(i))) + celerity) * dt / c.dy(i));
        // A strict comparison keeps the lowest-numbered cell on ties. The cell stays 0 when no
        // cell has a number above zero.
        if (wave > r.wave) {
            r.wave = wave;
            r.wave_cell = i;
            r.depth = total;
        }
        if (advective > r.advective) {
            r.advective = advective;
            r.advective_cell = i;
        }
        if (combined > r.combined) {
            r.combined = combined;
            r.combined_cell = i;
        }
    }
    return r;
}

} // namespace ktz
