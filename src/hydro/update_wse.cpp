// Continuity: a cell's new level from the net flow through its four faces,
//   etan = eta + dt [ (qx_w - qx_e) dy + (qy_s - qy_n) dx ] / (dx dy),
// the east and north faces being the west and south faces of nce(i) and ncn(i). The flows are the
// new ones, after the momentum update and the dry-face limiter. A cell whose level a boundary
// imposes (continuity flag off) keeps the level the boundary wrote, yet gets the film rule and its
// wet flag like every other cell. In a rubble mound the open volume is the porosity times the cell
// volume, so its level moves faster by 1 / porosity.
#include <array>
#include <cstdint>

#include "hydro/hydro_kernels.hpp"
#include "model/model.hpp"

namespace ktz {

namespace {

double continuity_level(const Model& m, int i, double open_fraction)
{
    const Cells& c = m.cells;
    const Hydro& h = m.hydro;
    const double net =
        (double(h.qx(i)) - h.qx(c.nce(i))) * c.dy(i) + (double(h.qy(i)) - h.qy(c.ncn(i))) * c.dx(i);
    return h.eta(i) + (m.settings.hydro_timestep / open_fraction) * net / (c.dx(i) * c.dy(i));
}

void apply_film(Hydro& h, const Cells& c, int i, double drying_depth)
{
    const FilmResult film = film_rule(h.etan(i), c.depth(i), drying_depth);
    h.etan(i) = film.etan;
    h.wet(i) = film.wet;
    h.totdepth(i) = film.etan + c.depth(i);
}

} // namespace

void update_wse(Model& m)
{
    const Cells& c = m.cells;
    const double dry = m.settings.drying_depth;
    Hydro& h = m.hydro;

    // Race-free: iteration i writes only etan(i), wet(i) and totdepth(i); the flows are only read.
    // The same arithmetic as continuity_level and apply_film, for a cell open to the full volume.
    const double dt = m.settings.hydro_timestep;
    const std::array<std::uint8_t, 4>* active = c.active_flags.data();
    const double* dx = c.dx.data();
    const double* dy = c.dy.data();
    const double* depth = c.depth.data();
    const double* eta = h.eta.data();
    const float* qx = h.qx.data();
    const float* qy = h.qy.data();
    double* etan = h.etan.data();
    double* totdepth = h.totdepth.data();
    std::uint8_t* wet = h.wet.data();
    #pragma omp parallel
    for_each_cell(h.blocks, c, [=](int i, const auto& nb) {
        const double net = (double(qx[i]) - qx[nb.e(i)]) * dy[i] + (double(qy[i]) - qy[nb.n(i)]) * dx[i];
        const double continuity = eta[i] + (dt / 1.0) * net / (dx[i] * dy[i]);
        const double imposed = etan[i];
        const double level = active[i][CONTINUITY] != 0 ? continuity : imposed;
        const FilmResult kept = film_rule(level, depth[i], dry);
        etan[i] = kept.etan;
        wet[i] = static_cast<std::uint8_t>(kept.wet);
        totdepth[i] = kept.etan + depth[i];
    });

    // One thread: the rubble-mound cells, in list order, with their porosity.
    for (const RubbleMoundCell& mound : m.structures.rm_cells) {
        if (c.active(mound.cell, CONTINUITY))
            h.etan(mound.cell) = continuity_level(m, mound.cell, mound.porosity);
        apply_film(h, c, mound.cell, dry);
    }

    // One thread: every ghost cell shows its donor's new level, and is wet when its donor is.
    for (int k = c.ncells + 1; k <= c.ncells_all; ++k) {
        h.etan(k) = h.etan(c.donor_of(k));
        h.totdepth(k) = h.etan(k) + c.depth(k);
        h.wet(k) = h.wet(c.donor_of(k));
    }
}

} // namespace ktz
