// Viscous momentum fluxes, the first stage of the momentum update: -visc H times the velocity
// gradient across the flux position. At the south-west corner viscosity and depth are averaged over
// the cells around it (corner_average); where the corner touches land the corner fluxes vanish
// (free slip along the coast).
#include <algorithm>

#include "hydro/momentum_fluxes.hpp"

namespace ktz {

void update_viscous_fluxes(Model& m)
{
    const Cells& c = m.cells;
    Hydro& h = m.hydro;
    if (!m.settings.use_mixing_terms) {
        for (CellArray<float>* a : {&h.fxx, &h.fyy, &h.fxy, &h.fyx})
            std::fill(a->raw().begin(), a->raw().end(), 0.0f);
        return;
    }
    auto total_depth = [&](int k) { return c.depth(k) + h.eta(k); };

    // Race-free: iteration i writes only the four fluxes of cell i; visc, u and v are only read.
    #pragma omp parallel for schedule(static)
    for (int i = 1; i <= c.ncells; ++i) {
        const int n = c.ncn(i), e = c.nce(i), s = c.ncs(i), w = c.ncw(i);
        const int sw = c.ncw(s);
        const bool has_sw = sw >= 1;
        const int sw_or_self = has_sw ? sw : i;
        const double visc_corner =
            corner_average(h.visc(s), h.visc(i), h.visc(w), h.visc(sw_or_self), has_sw);
        const double depth_corner =
            corner_average(total_depth(s), total_depth(i), total_depth(w), total_depth(sw_or_self), has_sw);
        h.fyx(i) = static_cast<float>(-visc_corner * depth_corner * (double(h.v(i)) - h.v(w)) /
                                      ((c.dx(i) + c.dx(w)) / 2.0));
        h.fxy(i) = static_cast<float>(-visc_corner * depth_corner * (double(h.u(i)) - h.u(s)) /
                                      ((c.dy(i) + c.dy(s)) / 2.0));
        h.fxx(i) =
            static_cast<float>(-double(h.visc(i)) * total_depth(i) * (double(h.u(e)) - h.u(i)) / c.dx(i));
        h.fyy(i) =
            static_cast<float>(-double(h.visc(i)) * total_depth(i) * (double(h.v(n)) - h.v(i)) / c.dy(i));
    }

    for (int i : h.corner_zero_cells) {
        h.fxy(i) = 0.0f;
        h.fyx(i) = 0.0f;
    }
}

} // namespace ktz
