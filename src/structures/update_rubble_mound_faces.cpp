// Porous flow through the faces of a rubble mound, after the ordinary momentum update of all faces:
//   q = (q_old + dt (Coriolis - (g/2) P / dist)) / (1 + (a + b |U|) g dt),
// the pressure term P as in the open-water update and a Forchheimer resistance (linear plus
// quadratic in the speed) in place of advection, mixing, wind, waves and bottom friction. The
// flows are bulk (Darcy) flows; the porosity enters only the continuity update. Every quantity is
// read at the old level, so the entries are independent. One thread, in list order.
// The Coriolis parameter is used in full whatever the grid orientation, as in the open water.
#include <cmath>

#include "hydro/momentum_fluxes.hpp"
#include "model/constants.hpp"

namespace ktz {

void update_rubble_mound_faces(Model& m)
{
    const Cells& c = m.cells;
    const double dt = m.settings.hydro_timestep;
    Hydro& h = m.hydro;

    for (const RubbleMoundFace& face : m.structures.rm_xfaces) {
        const int e = face.cell;
        if (!c.active(e, XMOMENTUM)) continue;
        const int w = c.ncw(e);
        const float v_mean = (h.v(e) + h.v(c.ncn(e)) + h.v(w) + h.v(c.ncn(w))) / 4.0f;
        const double speed = std::sqrt(double(h.u(e)) * h.u(e) + double(v_mean) * v_mean);
        const double force =
            c.fcor(e) * h.qy_old(e) - (gravity / 2.0) * face_pressure_term(m, e, w) / face.dist;
        h.qx(e) =
            static_cast<float>((h.qx_old(e) + dt * force) / (1.0 + (face.a + face.b * speed) * gravity * dt));
    }
    for (const RubbleMoundFace& face : m.structures.rm_yfaces) {
        const int e = face.cell;
        if (!c.active(e, YMOMENTUM)) continue;
        const int s = c.ncs(e);
        const float u_mean = (h.u(e) + h.u(c.nce(e)) + h.u(s) + h.u(c.nce(s))) / 4.0f;
        const double speed = std::sqrt(double(h.v(e)) * h.v(e) + double(u_mean) * u_mean);
        const double force =
            -c.fcor(e) * h.qx_old(e) - (gravity / 2.0) * face_pressure_term(m, e, s) / face.dist;
        h.qy(e) =
            static_cast<float>((h.qy_old(e) + dt * force) / (1.0 + (face.a + face.b * speed) * gravity * dt));
    }
}

} // namespace ktz
