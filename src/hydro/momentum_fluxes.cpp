// The momentum fluxes, one pass over the cells:
// - viscous: -visc H times the velocity gradient across the flux position. At the south-west corner
//   viscosity and depth are averaged over the cells around it (corner_average); where the corner
//   touches land the corner fluxes vanish (free slip along the coast);
// - advective: q u, upwinded with the flow averaged to the centre or the corner.
// Each flux is rounded to single precision after its viscous part and again after its advective
// part. The concave corners of the coast then replace the corner fluxes of their ghost cells.
#include <algorithm>

#include "hydro/momentum_fluxes.hpp"
#include "parallel/parallel.hpp"

namespace ktz {

namespace {

template <bool kMixing, bool kAdvection> void flux_loop(Model& m)
{
    const Cells& c = m.cells;
    Hydro& h = m.hydro;
    const double* depth = c.depth.data();
    const double* eta = h.eta.data();
    const double* dx = c.dx.data();
    const double* dy = c.dy.data();
    const float* visc = h.visc.data();
    const float* u = h.u.data();
    const float* v = h.v.data();
    const float* qx_old = h.qx_old.data();
    const float* qy_old = h.qy_old.data();
    const std::uint8_t* corner_zero = h.corner_zero.data();
    float* fxx = h.fxx.data();
    float* fyy = h.fyy.data();
    float* fxy = h.fxy.data();
    float* fyx = h.fyx.data();

    // Race-free: iteration i writes only the four fluxes of cell i; everything it reads is old state.
    for_each_cell(h.blocks, c, [=](int i, const auto& nb) {
        const int n = nb.n(i), e = nb.e(i), s = nb.s(i), w = nb.w(i);
        // Without mixing the fluxes start from zero.
        float fxx_i = 0.0f, fyy_i = 0.0f, fxy_i = 0.0f, fyx_i = 0.0f;
        if constexpr (kMixing) {
            const bool has_sw = nb.has_sw(i);
            const int sw_or_self = nb.sw_or_self(i);
            const double depth_i = depth[i] + eta[i];
            const double visc_corner = corner_average(visc[s], visc[i], visc[w], visc[sw_or_self], has_sw);
            const double depth_corner = corner_average(depth[s] + eta[s], depth_i, depth[w] + eta[w],
                                                       depth[sw_or_self] + eta[sw_or_self], has_sw);
            fyx_i = static_cast<float>(-visc_corner * depth_corner * (double(v[i]) - v[w]) /
                                       ((dx[i] + dx[w]) / 2.0));
            fxy_i = static_cast<float>(-visc_corner * depth_corner * (double(u[i]) - u[s]) /
                                       ((dy[i] + dy[s]) / 2.0));
            fxx_i = static_cast<float>(-double(visc[i]) * depth_i * (double(u[e]) - u[i]) / dx[i]);
            fyy_i = static_cast<float>(-double(visc[i]) * depth_i * (double(v[n]) - v[i]) / dy[i]);
            const bool zero = corner_zero[i] != 0;
            fxy_i = zero ? 0.0f : fxy_i;
            fyx_i = zero ? 0.0f : fyx_i;
        }
        if constexpr (kAdvection) {
            const double qy_centre = (double(qy_old[i]) + qy_old[n]) / 2.0;
            fyy_i = static_cast<float>(fyy_i + qy_centre * upwind(qy_centre, v[i], v[n]));
            const double qx_centre = (double(qx_old[i]) + qx_old[e]) / 2.0;
            fxx_i = static_cast<float>(fxx_i + qx_centre * upwind(qx_centre, u[i], u[e]));
            const double qy_corner = (double(qy_old[w]) + qy_old[i]) / 2.0;
            fxy_i = static_cast<float>(fxy_i + qy_corner * upwind(qy_corner, u[s], u[i]));
            const double qx_corner = (double(qx_old[s]) + qx_old[i]) / 2.0;
            fyx_i = static_cast<float>(fyx_i + qx_corner * upwind(qx_corner, v[w], v[i]));
        }
        fxx[i] = fxx_i;
        fyy[i] = fyy_i;
        fxy[i] = fxy_i;
        fyx[i] = fyx_i;
    });
}

} // namespace

void momentum_fluxes(Model& m)
{
    const Settings& s = m.settings;
    if (!s.use_mixing_terms) {
        // Without mixing every flux, the ghosts' included, starts the step at zero.
        Hydro& h = m.hydro;
        #pragma omp single
        for (CellArray<float>* a : {&h.fxx, &h.fyy, &h.fxy, &h.fyx})
            std::fill(a->raw().begin(), a->raw().end(), 0.0f);
    }
    if (s.use_mixing_terms) {
        if (s.use_advection_terms)
            flux_loop<true, true>(m);
        else
            flux_loop<true, false>(m);
    } else if (s.use_advection_terms) {
        flux_loop<false, true>(m);
    }
    // The face update and the concave corners read the fluxes of the cells north and east of a
    // face: on several processes the band's halo takes them now (the loops above end at a barrier).
    if (s.use_mixing_terms || s.use_advection_terms) {
        #pragma omp single
        exchange_halos(m, HaloPoint::momentum_fluxes);
    }
    if (s.use_advection_terms) {
        #pragma omp single
        apply_concave_corners(m);
    }
}

} // namespace ktz
