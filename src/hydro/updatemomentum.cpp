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
#include <cmath>

#include "driver/constants.hpp"
#include "hydro/momentum_fluxes.hpp"

namespace ktz {

namespace {

double old_total_depth(const Model& m, int k)
{
    return m.cells.depth(k) + m.hydro.eta(k);
}

void update_west_face(Model& m, int i, double dt)
{
    const Cells& c = m.cells;
    const Forcing& f = m.forcing;
    Hydro& h = m.hydro;
    const int n = c.ncn(i), w = c.ncw(i);
    const double face_depth = (old_total_depth(m, i) + old_total_depth(m, w)) / 2.0;
    const double spacing = (c.dx(i) + c.dx(w)) / 2.0;
    const float v_mean = (h.v(i) + h.v(n) + h.v(w) + h.v(c.ncn(w))) / 4.0f;
    const double force = double(f.wavefx(i)) - h.advx(i) -
                         (gravity / 2.0) * face_pressure_term(m, i, w) / spacing +
                         (double(f.tauwx(i)) + f.tauwx(w)) / 2.0 + c.fcor(i) * h.qy_old(i);
    const double u = h.u(i);
    const double friction =
        h.cfx(i) * std::sqrt(double(f.uw2(i)) + double(v_mean) * v_mean + u * u + f.uw2(w)) * dt / face_depth;
    h.qx(i) = static_cast<float>((h.qx_old(i) + force * dt) / (1.0 + friction));
}

void update_south_face(Model& m, int i, double dt)
{
    const Cells& c = m.cells;
    const Forcing& f = m.forcing;
    Hydro& h = m.hydro;
    const int e = c.nce(i), s = c.ncs(i);
    const double face_depth = (old_total_depth(m, i) + old_total_depth(m, s)) / 2.0;
    const double spacing = (c.dy(i) + c.dy(s)) / 2.0;
    const float u_mean = (h.u(i) + h.u(e) + h.u(s) + h.u(c.nce(s))) / 4.0f;
    const double force = double(f.wavefy(i)) - h.advy(i) + (double(f.tauwy(i)) + f.tauwy(s)) / 2.0 -
                         c.fcor(i) * h.qx_old(i) - (gravity / 2.0) * face_pressure_term(m, i, s) / spacing;
    const double v = h.v(i);
    const double friction =
        h.cfy(i) * std::sqrt(double(f.uw2(i)) + double(u_mean) * u_mean + v * v + f.uw2(s)) * dt / face_depth;
    h.qy(i) = static_cast<float>((h.qy_old(i) + force * dt) / (1.0 + friction));
}

} // namespace

void updatemomentum(Model& m)
{
    const Cells& c = m.cells;
    const Settings& s = m.settings;
    const double dt = s.hydro_timestep;
    const bool advection = s.use_advection_terms;
    const bool divergence = s.use_advection_terms || s.use_mixing_terms;
    const bool density = s.calc_salinity && s.salinity_density;
    const CellArray<float>& sal = m.salinity.sal;
    CellArray<float>& rhorel = m.salinity.rhorel;

    update_viscous_fluxes(m);

    // One team, one static partition of 1..ncells for every loop. Each loop writes only entries of
    // its own cell i and reads neighbour entries of arrays completed before the preceding barrier
    // (the implicit barrier at the end of each `omp for` and `omp single`).
    #pragma omp parallel
    {
        if (advection) {
            #pragma omp for schedule(static)
            for (int i = 1; i <= c.ncells; ++i)
                add_centre_advection(m, i);
            #pragma omp for schedule(static)
            for (int i = 1; i <= c.ncells; ++i)
                add_corner_advection(m, i);
            #pragma omp single
            apply_concave_corners(m);
        }
        if (divergence) {
            #pragma omp for schedule(static)
            for (int i = 1; i <= c.ncells; ++i)
                flux_divergence(m, i);
        }
        if (density) {
            #pragma omp for schedule(static)
            for (int i = 1; i <= c.ncells; ++i)
                rhorel(i) = 1.0f + 0.000808f * sal(i);
        }
        #pragma omp for schedule(static)
        for (int i = 1; i <= c.ncells; ++i) {
            if (c.active(i, XMOMENTUM)) update_west_face(m, i, dt);
            if (c.active(i, YMOMENTUM)) update_south_face(m, i, dt);
        }
    }

    if (!m.structures.rm_cells.empty()) update_rubble_mound_faces(m);
}

} // namespace ktz
