// The momentum update: new unit flows of the west faces (qx) and south faces (qy) by one explicit
// step of the depth-averaged shallow-water momentum equations in flux form,
//   q = (q_old + S dt) / (1 + R),
// S the sum of the wave force, the momentum-flux divergence, the hydrostatic pressure gradient
// (density and atmospheric pressure included), the wind stress and the Coriolis force, all at the
// old time level; R = cf |U| dt / H the bottom friction, taken semi-implicitly so that it can only
// slow a flow down, never reverse it.
//
// The Coriolis force uses the full Coriolis parameter of the cell whatever the grid orientation:
// the Earth's rotation does not depend on how the grid is drawn. It uses the flow of the cell's
// own orthogonal face, without interpolation to the face.
//
// Faces whose active flag is off keep the flow a boundary set. Rubble-mound faces are then
// recomputed with the porous-flow law, on one thread.
#include <array>
#include <cmath>
#include <cstdint>

#include "hydro/momentum_fluxes.hpp"
#include "model/constants.hpp"
#include "parallel/parallel.hpp"
#include "structures/structures.hpp"

namespace ktz {

namespace {

// The new flows of the west and south faces of every cell: the flux divergence advx, advy on the
// faces (with advection or mixing on; otherwise the stored values stand), then the momentum balance
// of each active face. Race-free: iteration i writes only advx(i), advy(i), qx(i) and qy(i); the
// fluxes of the neighbours it reads were completed before the preceding barrier.
template <bool kDivergence> void face_loop(Model& m)
{
    const Cells& c = m.cells;
    const Forcing& f = m.forcing;
    Hydro& h = m.hydro;
    const double dt = m.settings.hydro_timestep;
    const double* depth = c.depth.data();
    const double* eta = h.eta.data();
    const double* dx = c.dx.data();
    const double* dy = c.dy.data();
    const double* fcor = c.fcor.data();
    const std::array<std::uint8_t, 4>* active = c.active_flags.data();
    const float* rhorel = m.salinity.rhorel.data();
    const float* patm = f.patm.data();
    const float* wavefx = f.wavefx.data();
    const float* wavefy = f.wavefy.data();
    const float* tauwx = f.tauwx.data();
    const float* tauwy = f.tauwy.data();
    const float* uw2 = f.uw2.data();
    const float* u = h.u.data();
    const float* v = h.v.data();
    const float* qx_old = h.qx_old.data();
    const float* qy_old = h.qy_old.data();
    const float* cfx = h.cfx.data();
    const float* cfy = h.cfy.data();
    const float* fxx = h.fxx.data();
    const float* fyy = h.fyy.data();
    const float* fxy = h.fxy.data();
    const float* fyx = h.fyx.data();
    float* advx = h.advx.data();
    float* advy = h.advy.data();
    float* qx = h.qx.data();
    float* qy = h.qy.data();

    for_each_cell(h.blocks, c, [=](int i, const auto& nb) {
        const int n = nb.n(i), e = nb.e(i), s = nb.s(i), w = nb.w(i);
        float advx_i = advx[i], advy_i = advy[i];
        if constexpr (kDivergence) {
            advx_i = static_cast<float>((double(fxx[i]) - fxx[w]) / ((dx[i] + dx[w]) / 2.0) +
                                        (double(fxy[n]) - fxy[i]) / dy[i]);
            advy_i = static_cast<float>((double(fyy[i]) - fyy[s]) / ((dy[i] + dy[s]) / 2.0) +
                                        (double(fyx[e]) - fyx[i]) / dx[i]);
            advx[i] = advx_i;
            advy[i] = advy_i;
        }
        const double depth_i = depth[i] + eta[i];

        // West face, between w and i.
        {
            const double face_depth = (depth_i + (depth[w] + eta[w])) / 2.0;
            const double spacing = (dx[i] + dx[w]) / 2.0;
            const float v_mean = (v[i] + v[n] + v[w] + v[nb.n(w)]) / 4.0f;
            const double pressure =
                pressure_term(eta[i], eta[w], depth[i], depth[w], rhorel[i], rhorel[w], patm[i], patm[w]);
            const double force = double(wavefx[i]) - advx_i - (gravity / 2.0) * pressure / spacing +
                                 (double(tauwx[i]) + tauwx[w]) / 2.0 + fcor[i] * qy_old[i];
            const double u_i = u[i];
            const double friction = cfx[i] *
                                    std::sqrt(double(uw2[i]) + double(v_mean) * v_mean + u_i * u_i + uw2[w]) *
                                    dt / face_depth;
            const float q = static_cast<float>((qx_old[i] + force * dt) / (1.0 + friction));
            qx[i] = active[i][XMOMENTUM] != 0 ? q : qx[i];
        }
        // South face, between s and i.
        {
            const double face_depth = (depth_i + (depth[s] + eta[s])) / 2.0;
            const double spacing = (dy[i] + dy[s]) / 2.0;
            const float u_mean = (u[i] + u[e] + u[s] + u[nb.e(s)]) / 4.0f;
            const double pressure =
                pressure_term(eta[i], eta[s], depth[i], depth[s], rhorel[i], rhorel[s], patm[i], patm[s]);
            const double force = double(wavefy[i]) - advy_i + (double(tauwy[i]) + tauwy[s]) / 2.0 -
                                 fcor[i] * qx_old[i] - (gravity / 2.0) * pressure / spacing;
            const double v_i = v[i];
            const double friction = cfy[i] *
                                    std::sqrt(double(uw2[i]) + double(u_mean) * u_mean + v_i * v_i + uw2[s]) *
                                    dt / face_depth;
            const float q = static_cast<float>((qy_old[i] + force * dt) / (1.0 + friction));
            qy[i] = active[i][YMOMENTUM] != 0 ? q : qy[i];
        }
    });
}

} // namespace

void updatemomentum(Model& m)
{
    const Cells& c = m.cells;
    const Settings& s = m.settings;
    const bool divergence = s.use_advection_terms || s.use_mixing_terms;
    const bool density = s.calc_salinity && s.salinity_density;
    const CellArray<float>& sal = m.salinity.record.c;
    CellArray<float>& rhorel = m.salinity.rhorel;

// One team for the whole update. Each loop writes only entries of its own cell i and reads
// neighbour entries of arrays completed before the preceding barrier (the implicit barrier at
    // the end of each `omp for` and `omp single`).
    #pragma omp parallel
    {
        momentum_fluxes(m);
        if (density) {
            #pragma omp for schedule(static)
            for (int i = 1; i <= c.ncells; ++i)
                rhorel(i) = 1.0f + 0.000808f * sal(i);
        }
        if (divergence)
            face_loop<true>(m);
        else
            face_loop<false>(m);
    }

    if (!m.structures.rm_cells.empty()) update_rubble_mound_faces(m);
}

} // namespace ktz
