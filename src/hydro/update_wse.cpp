// Continuity: a cell's new level from the net flow through its four faces,
//   etan = eta + dt [ (qx_w - qx_e) dy + (qy_s - qy_n) dx ] / (dx dy),
// the east and north faces being the west and south faces of nce(i) and ncn(i). The flows are the
// new ones, after the momentum update and the dry-face limiter. A cell whose level a boundary
// imposes (continuity flag off) keeps the level the boundary wrote, yet gets the film rule and its
// wet flag like every other cell. In a rubble mound the open volume is the porosity times the cell
// volume, so its level moves faster by 1 / porosity.
#include "driver/model.hpp"
#include "hydro/hydro_kernels.hpp"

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
    #pragma omp parallel for schedule(static)
    for (int i = 1; i <= c.ncells; ++i) {
        if (c.active(i, CONTINUITY)) h.etan(i) = continuity_level(m, i, 1.0);
        apply_film(h, c, i, dry);
    }

    // One thread: the rubble-mound cells, in list order, with their porosity.
    for (const RubbleMoundCell& mound : m.structures.rm_cells) {
        if (c.active(mound.cell, CONTINUITY))
            h.etan(mound.cell) = continuity_level(m, mound.cell, mound.porosity);
        apply_film(h, c, mound.cell, dry);
    }

    // One thread: every ghost cell shows its donor's new level.
    for (int k = c.ncells + 1; k <= c.ncells_all; ++k) {
        h.etan(k) = h.etan(c.donor_of(k));
        h.totdepth(k) = h.etan(k) + c.depth(k);
    }
}

} // namespace ktz
