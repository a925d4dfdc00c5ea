// The hard bottom of the equilibrium formulations, once per transport interval before the bed
// change. For each hard-bottom cell the depth it could reach by the end of the morphology interval,
//   zc = depth - A pf dh + (|qsx| / dx + |qsy| / dy) T A pf
// (the bed change so far, and the interval's outflow at the cell's own rate, scaled by the
// acceleration A and the bed-volume factor pf = 1 / (1 - porosity)), rounded to single precision,
// is compared with the depth of the non-erodible layer: where zc would pass it, the cell's
// transport stops for this interval. Where zc passes or reaches it the cell is also locked: no face
// carries sediment out of it in this interval (st_bed_changes_4), so the neighbours' rates, which
// the faces average with its own, cannot scour it either. The bed of a locked cell neither loses
// nor passes on sediment; it may still gain.
#include <cmath>
#include <cstddef>

#include "model/model.hpp"
#include "sediment/sediment.hpp"

namespace ktz {

void st_hardbottom(Model& m)
{
    Transport& t = m.transport;
    if (!t.hardbottom_active) return;
    const Cells& c = m.cells;
    const double a = m.settings.morph_accel_factor;
    const double pf = m.settings.sediment_porosity;
    const double interval = t.sed_elapsed;
    for (std::size_t k = 0; k < t.hardbottom_cells.size(); ++k) {
        const int i = t.hardbottom_cells[k];
        const double reach = c.depth(i) - a * pf * t.dh(i) +
                             std::fabs(t.qsx(i)) * interval * a * pf / c.dx(i) +
                             std::fabs(t.qsy(i)) * interval * a * pf / c.dy(i);
        const double within = static_cast<float>(reach);
        const bool passes = t.hardbottom_depth[k] < within;
        // A cell already on its hard bottom has nothing to give, whatever its own rate.
        t.hardbottom_locked(i) = t.hardbottom_depth[k] <= within ? 1 : 0;
        if (passes) {
            t.qsx(i) = 0.0;
            t.qsy(i) = 0.0;
        }
    }
}

} // namespace ktz
