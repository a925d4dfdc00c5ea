// The bed update of the non-equilibrium scheme, once per morphology interval of MI seconds: the
// mean of the bed-change rates summed by the calls since the last update (m/s of solids, positive
// for erosion) acts over the whole interval, scaled by the morphology acceleration A and the bed
// volume per volume of solids pf = 1 / (1 - porosity):
//   depth = depth + MI A pf (sum / calls).
// The mean is over the calls actually made, so an interval that held fewer calls than MI / SI
// (the first after the morphology start) moves the bed by what its calls found. In a rubble mound
// only the pores take the change. A cell left with less than a tenth of the drying depth of water
// keeps that film; ghost cells take their donors' depths and levels.
#include <cmath>
#include <string>

#include "model/model.hpp"
#include "model/reporter.hpp"
#include "model/text_tools.hpp"
#include "sediment/sediment.hpp"

namespace ktz {

void bedchange_net(Model& m, Reporter& rep)
{
    Cells& c = m.cells;
    Hydro& h = m.hydro;
    NetRecords& r = m.transport.net;
    const Settings& s = m.settings;
    const int calls = r.calls;
    r.calls = 0;
    if (calls == 0) return;

    for (int i = 1; i <= c.ncells_all; ++i)
        r.bedchange_rate_sum(i) /= calls;
    for (const RubbleMoundCell& mound : m.structures.rm_cells)
        r.bedchange_rate_sum(mound.cell) /= mound.porosity;

    const double scale = s.morph_update_interval * s.morph_accel_factor * s.sediment_porosity;
    const double dd = s.drying_depth;
    for (int i = 1; i <= c.ncells; ++i) {
        const double dz = scale * r.bedchange_rate_sum(i);
        const double depth = c.depth(i);
        if (dz > 0.5 * std::fabs(depth) && dd < std::fabs(depth)) {
            rep.console(" WARNING: DH= " + plain_number(dz) + "> 0.5*Depth =" + plain_number(0.5 * depth) +
                        " at col=" + std::to_string(c.col(i)) + ", row=" + std::to_string(c.row(i)));
        }
        c.depth(i) = depth + dz;
        if (0.1 * dd >= h.etan(i) + c.depth(i)) h.etan(i) = 0.1 * dd - c.depth(i);
        h.totdepth(i) = h.etan(i) + c.depth(i);
    }
    for (int i = 1; i <= c.ncells_all; ++i)
        r.bedchange_rate_sum(i) = 0.0;
    for (int k = c.ncells + 1; k <= c.ncells_all; ++k) {
        const int donor = c.donor_of(k);
        c.depth(k) = c.depth(donor);
        h.etan(k) = h.etan(donor);
        h.totdepth(k) = h.totdepth(donor);
    }
}

} // namespace ktz
