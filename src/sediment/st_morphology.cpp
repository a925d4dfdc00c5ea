// The morphology update, once per morphology interval: the bed change accumulated in dh moves the
// bed, depth = depth - dh A pf (A the morphology acceleration, pf = 1 / (1 - porosity), the volume
// of bed per volume of sediment), and dh starts again from zero. The water level stays where it is,
// except in a cell left with less than a tenth of the drying depth of water, whose level is raised
// to keep that film. In a rubble mound only the pores take sediment: the change there is dh over
// the porosity. Ghost cells take their donors' new depths and levels.
#include "model/model.hpp"
#include "sediment/sediment.hpp"
#include "structures/structures.hpp"

namespace ktz {

void st_morphology(Model& m)
{
    Cells& c = m.cells;
    Hydro& h = m.hydro;
    Transport& t = m.transport;
    spread_over_open_volume(m.structures, t.dh);

    const double scale = m.settings.morph_accel_factor * m.settings.sediment_porosity;
    const double shallowest = 0.1 * m.settings.drying_depth;
    const double film = static_cast<double>(0.1f) * m.settings.drying_depth;
    double* depth = c.depth.data();
    double* etan = h.etan.data();
    double* totdepth = h.totdepth.data();
    double* dh = t.dh.data();
    #pragma omp parallel
    for_each_cell(h.blocks, c, [=](int i, const auto&) {
        const double bed = depth[i] - dh[i] * scale;
        const double level = etan[i] + bed <= shallowest ? film - bed : etan[i];
        depth[i] = bed;
        etan[i] = level;
        totdepth[i] = level + bed;
        dh[i] = 0.0;
    });

    for (int k = c.ncells + 1; k <= c.ncells_all; ++k) {
        const int donor = c.donor_of(k);
        c.depth(k) = c.depth(donor);
        h.etan(k) = h.etan(donor);
        h.totdepth(k) = h.totdepth(donor);
    }
}

} // namespace ktz
