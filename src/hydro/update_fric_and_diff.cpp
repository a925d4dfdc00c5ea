// The coefficients the momentum update consumes, once per step before it:
// - the eddy viscosity visc (update_eddy_viscosity, when the mixing terms are on; otherwise the
//   previous values stay), scaled by EDDY_VISC_FACTOR every step;
// - the bottom-friction coefficients cfx, cfy of the west and south faces (friction_coefficient):
//   Manning's law on the mean old depth and mean Manning n of the two cells of the face, with the
//   hydraulic radius of the side walls and vegetation drag when those are on;
// - with wave data, the wave-orbital friction term uw2 = 0.5 fw Uw^2.
#include <array>
#include <cstdint>

#include "hydro/hydro.hpp"
#include "hydro/hydro_kernels.hpp"
#include "model/model.hpp"

namespace ktz {

namespace {

// The friction loop, instantiated once per combination of wall friction and vegetation, so that the
// choice is made once per call and not per face. With kDepthSpeedViscosity it also computes the
// default eddy viscosity of the cell (update_eddy_viscosity's depth-speed form) in the same pass,
// before scaling it; the ghost cells then get their donor's unscaled value, computed again from
// the donor's own inputs, as update_eddy_viscosity would have copied it.
template <bool kWallFriction, bool kVegetation, bool kDepthSpeedViscosity>
void friction_loop(Model& m, const Vegetation& vegetation)
{
    const Cells& c = m.cells;
    const float factor = m.settings.eddy_visc_factor;
    Hydro& h = m.hydro;
    const Vegetation drag = vegetation;
    const double* depth = c.depth.data();
    const double* eta = h.eta.data();
    const double* manning = c.mann_n.data();
    const double* dx = c.dx.data();
    const double* dy = c.dy.data();
    const double* stems = c.vegetation_density.data();
    const std::array<std::uint8_t, 2>* walls = h.walls.data();
    const float* u = h.u.data();
    const float* v = h.v.data();
    float* visc = h.visc.data();
    float* cfx = h.cfx.data();
    float* cfy = h.cfy.data();

    // Race-free: iteration i writes only visc(i), cfx(i) and cfy(i). Ghost viscosities are not scaled.
    #pragma omp parallel
    for_each_cell(h.blocks, c, [=](int i, const auto& nb) {
        if constexpr (kDepthSpeedViscosity) {
            const float unscaled = depth_speed_viscosity(
                manning[i], depth[i] + eta[i], cell_centre_speed(u[i], u[nb.e(i)], v[i], v[nb.n(i)]));
            visc[i] = unscaled * factor;
        } else {
            visc[i] = visc[i] * factor;
        }
        const double density = kVegetation ? stems[i] : 0.0;
        const Vegetation* stem_drag = kVegetation ? &drag : nullptr;
        const int s = nb.s(i);
        const int w = nb.w(i);
        const double here = depth[i] + eta[i];
        cfy[i] = friction_coefficient((here + (depth[s] + eta[s])) / 2.0, (manning[i] + manning[s]) / 2.0,
                                      dx[i], walls[i][1], kWallFriction, density, stem_drag);
        cfx[i] = friction_coefficient((here + (depth[w] + eta[w])) / 2.0, (manning[i] + manning[w]) / 2.0,
                                      dy[i], walls[i][0], kWallFriction, density, stem_drag);
    });

    if constexpr (kDepthSpeedViscosity) {
        for (int k = c.ncells + 1; k <= c.ncells_all; ++k) {
            const int d = c.donor_of(k);
            visc[k] = depth_speed_viscosity(manning[d], depth[d] + eta[d],
                                            cell_centre_speed(u[d], u[c.nce(d)], v[d], v[c.ncn(d)]));
        }
    }
}

// Runs friction_loop with the switches of the run as template arguments.
template <bool kDepthSpeedViscosity> void run_friction_loop(Model& m, const Vegetation& vegetation)
{
    const Settings& s = m.settings;
    if (s.use_wall_friction_terms) {
        if (s.include_vegetation)
            friction_loop<true, true, kDepthSpeedViscosity>(m, vegetation);
        else
            friction_loop<true, false, kDepthSpeedViscosity>(m, vegetation);
    } else {
        if (s.include_vegetation)
            friction_loop<false, true, kDepthSpeedViscosity>(m, vegetation);
        else
            friction_loop<false, false, kDepthSpeedViscosity>(m, vegetation);
    }
}

} // namespace

void update_fric_and_diff(Model& m)
{
    const Settings& s = m.settings;
    const Cells& c = m.cells;
    const Forcing& f = m.forcing;

    // Stem drag coefficient Kv = Cd 0.5 D with Cd = 0.75.
    const Vegetation vegetation{0.75 * 0.5 * 1.0 * s.vegetation_diameter, s.vegetation_height};
    // The default viscosity (no constant, no wave parts) joins the friction pass; any other form is
    // built whole by update_eddy_viscosity first.
    const bool depth_speed_viscosity_only =
        s.use_mixing_terms && s.eddy_viscosity_constant < 0.0 && !f.wave_data;
    if (depth_speed_viscosity_only) {
        run_friction_loop<true>(m, vegetation);
    } else {
        if (s.use_mixing_terms) update_eddy_viscosity(m);
        run_friction_loop<false>(m, vegetation);
    }

    if (f.wave_data) {
        const double half_fw = 0.5 * s.wave_bottom_friction_coef;
        CellArray<float>& uw2 = m.forcing.uw2;
        // Race-free: iteration i writes only uw2(i).
        #pragma omp parallel for schedule(static)
        for (int i = 1; i <= c.ncells; ++i) {
            const double orbital = f.wave_orbital_velocity(i);
            uw2(i) = static_cast<float>(half_fw * orbital * orbital);
        }
    }
}

} // namespace ktz
