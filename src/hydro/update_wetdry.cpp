// The dry-face limiter, right after the momentum update: no new face flow may draw water out of a
// dry cell. A cell is dry here when its old total depth depth + eta is at most DRYING_DEPTH (a
// ghost cell stands for its donor). Flows that a boundary imposes are left alone, so a discharge
// enters a boundary cell even while the cell behind the face is dry.
#include "driver/model.hpp"
#include "hydro/hydro_kernels.hpp"

namespace ktz {

void update_wetdry(Model& m)
{
    const Cells& c = m.cells;
    const double dry = m.settings.drying_depth;
    const CellFlags& qx_imposed = m.hydro.boundary_faces.qx_imposed;
    const CellFlags& qy_imposed = m.hydro.boundary_faces.qy_imposed;
    Hydro& h = m.hydro;
    auto wet = [&](int k) { return c.depth(k) + h.eta(k) > dry; };

    // Race-free: iteration i writes only qx(i) and qy(i) and reads old levels.
    #pragma omp parallel for schedule(static)
    for (int i = 1; i <= c.ncells; ++i) {
        const bool cell_wet = wet(i);
        if (!qx_imposed(i)) h.qx(i) = limit_dry_face(h.qx(i), wet(c.ncw(i)), cell_wet);
        if (!qy_imposed(i)) h.qy(i) = limit_dry_face(h.qy(i), wet(c.ncs(i)), cell_wet);
    }
}

} // namespace ktz
