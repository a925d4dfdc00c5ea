// The horizontal eddy viscosity of every cell, rebuilt each step when the mixing terms are on:
// - no EDDY_VISCOSITY_CONSTANT (negative): from depth and speed, 0.388 g n^2 H^0.6666 U;
// - otherwise the constant, plus in wet cells a bottom-generated part (EDDY_VISCOSITY_BOTTOM) and
//   a horizontal-shear part (EDDY_VISCOSITY_HORIZONTAL) of Smagorinsky form,
//   dx dy Ch sqrt(ux^2 + vy^2 + (uy + vx)^2 / 2);
// - with wave data, a part from the orbital motion and one from wave breaking, capped at 20 m2/s.
// Ghost cells then take their donor's viscosity. EDDY_VISC_FACTOR is applied by the caller.
#include <algorithm>
#include <cmath>

#include "hydro/hydro_kernels.hpp"
#include "model/model.hpp"

namespace ktz {

namespace {

double old_total_depth(const Model& m, int k)
{
    return m.cells.depth(k) + m.hydro.eta(k);
}

double centre_speed(const Model& m, int i)
{
    const Cells& c = m.cells;
    const Hydro& h = m.hydro;
    return cell_centre_speed(h.u(i), h.u(c.nce(i)), h.v(i), h.v(c.ncn(i)));
}

// The shear part: du/dy and dv/dx at the cell centre from the face velocities of the cell and its
// diagonal neighbours (reached through the north or east neighbour, whichever route exists);
// without all three diagonals the shear is taken as zero.
double shear_viscosity(const Model& m, int i, double coefficient)
{
    const Cells& c = m.cells;
    const CellArray<float>& u = m.hydro.u;
    const CellArray<float>& v = m.hydro.v;
    const int n = c.ncn(i), e = c.nce(i), s = c.ncs(i), w = c.ncw(i);
    int north_east = c.nce(n), south_east = c.nce(s), north_west = c.ncw(n);
    if (north_east == 0) north_east = c.ncn(e);
    if (south_east == 0) south_east = c.ncs(e);
    if (north_west == 0) north_west = c.ncn(w);
    double du_dy = 0.0, dv_dx = 0.0;
    if (north_east >= 1 && south_east >= 1 && north_west >= 1) {
        du_dy = (double(u(n)) - u(i) - u(e) + u(north_east)) * 0.25 / c.dys(n) +
                (double(u(i)) + u(e) - u(s) - u(south_east)) * 0.25 / c.dys(i);
        dv_dx = (double(v(i)) + v(n) - v(w) - v(north_west)) * 0.25 / c.dxw(i) +
                0.25 * (double(v(e)) - v(i) - v(n) + v(north_east)) / c.dxw(e);
    }
    const double du_dx = (double(u(e)) - u(i)) / c.dx(i);
    const double dv_dy = (double(v(n)) - v(i)) / c.dy(i);
    return c.dx(i) * c.dy(i) * coefficient *
           std::sqrt(du_dx * du_dx + dv_dy * dv_dy + 0.5 * (du_dy + dv_dx) * (du_dy + dv_dx));
}

} // namespace

void update_eddy_viscosity(Model& m)
{
    const Cells& c = m.cells;
    const Settings& s = m.settings;
    const Forcing& f = m.forcing;
    CellArray<float>& visc = m.hydro.visc;

    if (s.eddy_viscosity_constant < 0.0) {
        // Race-free: iteration i writes only visc(i).
        const double* depth = c.depth.data();
        const double* eta = m.hydro.eta.data();
        const double* manning = c.mann_n.data();
        const float* u = m.hydro.u.data();
        const float* v = m.hydro.v.data();
        float* out = visc.data();
        #pragma omp parallel
        for_each_cell(m.hydro.blocks, c, [=](int i, const auto& nb) {
            out[i] = depth_speed_viscosity(manning[i], depth[i] + eta[i],
                                           cell_centre_speed(u[i], u[nb.e(i)], v[i], v[nb.n(i)]));
        });
    } else {
        visc.fill(static_cast<float>(s.eddy_viscosity_constant));
        const double bottom = s.eddy_viscosity_bottom;
        const double horizontal = s.eddy_viscosity_horizontal;
        if (bottom > 0.0 || horizontal > 0.0) {
            // Race-free: iteration i writes only visc(i); dry cells keep the constant.
            #pragma omp parallel for schedule(static)
            for (int i = 1; i <= c.ncells; ++i) {
                const double total_depth = old_total_depth(m, i);
                if (total_depth <= s.drying_depth) continue;
                if (bottom > 0.0) {
                    visc(i) = static_cast<float>(
                        visc(i) + bottom_viscosity(c.mann_n(i), total_depth, bottom, centre_speed(m, i)));
                }
                if (horizontal > 0.0)
                    visc(i) = static_cast<float>(visc(i) + shear_viscosity(m, i, horizontal));
            }
        }
    }

    if (f.wave_data) {
        const double wave_coefficient = s.eddy_viscosity_wave;
        const double breaking_coefficient = s.eddy_viscosity_breaking;
        const double* depth = c.depth.data();
        const double* eta = m.hydro.eta.data();
        const float* height = f.wave_height.data();
        const float* orbital = f.wave_orbital_velocity.data();
        const float* wavefx = f.wavefx.data();
        const float* wavefy = f.wavefy.data();
        float* out = visc.data();
        // Race-free: iteration i writes only visc(i); the wave forces are the cell's own faces. The
        // fourth root of the squared force is taken as two square roots, which a cell loop runs
        // several cells at a time.
        #pragma omp parallel
        for_each_cell(m.hydro.blocks, c, [=](int i, const auto&) {
            float v = static_cast<float>(out[i] + wave_coefficient * height[i] * orbital[i]);
            const double force_squared = double(wavefx[i]) * wavefx[i] + double(wavefy[i]) * wavefy[i];
            v = static_cast<float>(v + breaking_coefficient * std::sqrt(std::sqrt(force_squared)) *
                                           (depth[i] + eta[i]));
            out[i] = std::min(v, 20.0f);
        });
    }

    for (int k = c.ncells + 1; k <= c.ncells_all; ++k)
        visc(k) = visc(c.donor_of(k));
}

} // namespace ktz
