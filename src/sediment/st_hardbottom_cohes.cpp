// The hard bottom of the cohesive sediment, once per transport interval before the bed change: a
// hard-bottom cell erodes at most down to its hard bottom. With the bed as it will stand after the
// pending change, z = depth - A pf dh (A the morphology acceleration, pf = 1 / (1 - porosity)),
// the interval's erosion E T A pf may deepen it by the room left,
// hb - z, and no more; a bed at or below its hard bottom does not erode at all.
#include <algorithm>
#include <cstddef>

#include "model/model.hpp"
#include "sediment/cohesive.hpp"

namespace ktz {

void st_hardbottom_cohes(Model& m)
{
    Transport& t = m.transport;
    if (!t.hardbottom_active) return;
    const Cells& c = m.cells;
    const double scale = m.settings.morph_accel_factor * m.settings.sediment_porosity * t.sed_elapsed;
    CellArray<float>& ero = t.cohesive.ero;
    for (std::size_t k = 0; k < t.hardbottom_cells.size(); ++k) {
        const int i = t.hardbottom_cells[k];
        const double bed = c.depth(i) - t.dh(i) * m.settings.morph_accel_factor * m.settings.sediment_porosity;
        const double room = t.hardbottom_depth[k] - bed;
        const double most = room > 0.0 ? room / scale : 0.0;
        ero(i) = static_cast<float>(std::min(static_cast<double>(ero(i)), most));
    }
}

} // namespace ktz
