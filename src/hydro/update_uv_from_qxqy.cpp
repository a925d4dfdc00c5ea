// Face velocities from the start-of-step flows: u = qx_old / face depth, the face depth being the
// mean of the old total depths on either side. No depth guard is needed: the film rule of the
// continuity update keeps every total depth at least a tenth of DRYING_DEPTH above zero.
#include "model/model.hpp"

namespace ktz {

void update_uv_from_qxqy(Model& m)
{
    const Cells& c = m.cells;
    const CellArray<double>& depth = c.depth;
    Hydro& h = m.hydro;
    const CellArray<double>& eta = h.eta;
    auto total_depth = [&](int k) { return depth(k) + eta(k); };

    // Race-free: iteration i writes only u(i) and v(i).
    const double* d = depth.data();
    const double* e = eta.data();
    const float* qx_old = h.qx_old.data();
    const float* qy_old = h.qy_old.data();
    float* u = h.u.data();
    float* v = h.v.data();
    #pragma omp parallel
    for_each_cell(h.blocks, c, [=](int i, const auto& nb) {
        const double here = d[i] + e[i];
        const int s = nb.s(i), w = nb.w(i);
        v[i] = static_cast<float>(qy_old[i] / ((d[s] + e[s] + here) / 2.0));
        u[i] = static_cast<float>(qx_old[i] / ((here + (d[w] + e[w])) / 2.0));
    });

    // A ghost cell knows only its donor: this gives the boundary-face velocity of east ghosts (u)
    // and north ghosts (v), whose flows the boundary routines set; other ghosts keep theirs.
    for (int k = c.ncells + 1; k <= c.ncells_all; ++k) {
        if (c.ncw(k) > 0)
            h.u(k) = static_cast<float>(h.qx_old(k) / ((total_depth(c.ncw(k)) + total_depth(k)) / 2.0));
        if (c.ncs(k) > 0)
            h.v(k) = static_cast<float>(h.qy_old(k) / ((total_depth(c.ncs(k)) + total_depth(k)) / 2.0));
    }
}

} // namespace ktz
