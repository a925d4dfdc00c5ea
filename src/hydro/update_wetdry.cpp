// The dry-face limiter, right after the momentum update: no new face flow may draw water out of a
// dry cell. A cell is dry here when its old total depth depth + eta is at most DRYING_DEPTH (a
// ghost cell stands for its donor). Flows that a boundary imposes are left alone, so a discharge
// enters a boundary cell even while the cell behind the face is dry.
#include <cstdint>

#include "hydro/hydro_kernels.hpp"
#include "model/model.hpp"

namespace ktz {

void update_wetdry(Model& m)
{
    const Cells& c = m.cells;
    const double dry = m.settings.drying_depth;
    const CellFlags& qx_imposed = m.hydro.boundary_faces.qx_imposed;
    const CellFlags& qy_imposed = m.hydro.boundary_faces.qy_imposed;
    Hydro& h = m.hydro;
    const double* depth = c.depth.data();
    const double* eta = h.eta.data();
    const std::uint8_t* x_imposed = qx_imposed.data();
    const std::uint8_t* y_imposed = qy_imposed.data();
    float* qx = h.qx.data();
    float* qy = h.qy.data();

    // Race-free: iteration i writes only qx(i) and qy(i) and reads old levels.
    #pragma omp parallel
    for_each_cell(h.blocks, c, [=](int i, const auto& nb) {
        const int s = nb.s(i), w = nb.w(i);
        const bool cell_wet = depth[i] + eta[i] > dry;
        const float limited_x = limit_dry_face(qx[i], depth[w] + eta[w] > dry, cell_wet);
        const float limited_y = limit_dry_face(qy[i], depth[s] + eta[s] > dry, cell_wet);
        qx[i] = x_imposed[i] != 0 ? qx[i] : limited_x;
        qy[i] = y_imposed[i] != 0 ? qy[i] : limited_y;
    });
}

} // namespace ktz
