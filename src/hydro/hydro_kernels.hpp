#pragma once
// The point-wise physics of the hydrodynamic routines: small pure functions of scalars, called by
// the cell loops and tested on tables of cases without a grid.
#include <algorithm>
#include <cmath>

#include "hydro/exp_log.hpp"
#include "model/constants.hpp"

namespace ktz {

// --- Wetting and drying --------------------------------------------------------------------------

// The dry-face limiter: no water leaves a dry cell. `q` is the flow of a face from the cell on its
// minus side (west or south) to the cell on its plus side (east or north), positive towards plus.
// Both sides dry: no flow; one side dry: only flow into the dry side survives.
constexpr float limit_dry_face(float q, bool minus_wet, bool plus_wet)
{
    // Written as choices between values, without early returns, so that cell loops using it run
    // several faces per instruction.
    const float into_minus = std::min(q, 0.0f); // only flow from the plus side into the dry cell
    const float into_plus = std::max(q, 0.0f);  // only flow from the minus side into the dry cell
    return minus_wet ? (plus_wet ? q : into_plus) : (plus_wet ? into_minus : 0.0f);
}

// The film rule of the continuity update: a cell drained to a tenth of the drying depth or below
// keeps a film that thick, because the velocity and friction updates divide by face depths. The
// film is added, not taken from a neighbour, so this is the one place water is not conserved.
// The cell is wet when its total depth before the correction exceeds the drying depth.
struct FilmResult {
    double etan;
    bool wet;
};
constexpr FilmResult film_rule(double etan, double depth, double drying_depth)
{
    const double total_depth = etan + depth;
    const double film = 0.1 * drying_depth;
    return {total_depth <= film ? film - depth : etan, total_depth > drying_depth};
}

// The cold-start level of a cell: the level asked for, unless it leaves the cell holding 0.9 of the
// drying depth or less; such a cell is filled to 0.9 DRYING_DEPTH so that no cell starts at or below
// a zero total depth. The comparison takes 0.9 in single precision, the fill in double, as stored
// runs did.
constexpr double cold_start_level(double level, double depth, double drying_depth)
{
    return level + depth <= drying_depth * static_cast<double>(0.9f) ? 0.9 * drying_depth - depth : level;
}

// --- Momentum ------------------------------------------------------------------------------------

// First-order upwind choice: the upstream value for a positive flow, otherwise the downstream one
// (a flow of exactly zero takes the downstream value; the flux is zero either way).
constexpr double upwind(double q, double upstream, double downstream)
{
    return q > 0.0 ? upstream : downstream;
}

// Average over the cells around a south-west corner; where the south neighbour has no west
// neighbour entry the corner has only three cells.
constexpr double corner_average(double south, double self, double west, double south_west,
                                bool has_south_west)
{
    return has_south_west ? (south + self + west + south_west) / 4.0 : (south + self + west) / 3.0;
}

// The hydrostatic pressure term across a face between cell p (plus side) and cell m (minus side),
// with H = d + eta the total depth, r the relative density and p the atmospheric pressure head;
// the face force is -(g/2) P / dx. The water's part is the depth-integrated gradient of its
// hydrostatic pressure,
//   (r_p H_p) H_p - (r_m H_m) H_m - (r_p + r_m)/2 (d_p - d_m)(H_p + H_m),
// and the atmosphere's part is the gradient of the pressure on the surface over the whole water
// column, (H_p + H_m)(p_p - p_m), so that a steady pressure field is balanced by a level of
// eta = -p + const (the inverse barometer: 1 cm per millibar). Only differences of the pressure
// enter, so an absolute pressure head (some 10 m of water) is as good as its anomaly.
// It is evaluated in the algebraically equal form
//   P = rbar (H_p + H_m)(eta_p - eta_m) + (r_p - r_m)(H_p^2 + H_m^2)/2 + (p_p - p_m)(H_p + H_m),
// in which every term of a flat level under uniform density and pressure is an exact zero: water at
// rest over any bed then stays at rest to the last bit, where the first form leaves round-off.
constexpr double pressure_term(double eta_p, double eta_m, double depth_p, double depth_m, double rho_p,
                               double rho_m, double patm_p, double patm_m)
{
    const double h_p = depth_p + eta_p;
    const double h_m = depth_m + eta_m;
    const double rho_bar = (rho_p + rho_m) / 2.0;
    return rho_bar * (h_p + h_m) * (eta_p - eta_m) + (rho_p - rho_m) * (h_p * h_p + h_m * h_m) / 2.0 +
           (patm_p - patm_m) * (h_p + h_m);
}

// --- Friction and eddy viscosity ------------------------------------------------------------------

// The speed at a cell centre from its four face velocities, the averages taken in single precision.
inline double cell_centre_speed(float u_west, float u_east, float v_south, float v_north)
{
    const float u = (u_west + u_east) / 2.0f;
    const float v = (v_south + v_north) / 2.0f;
    return std::sqrt(double(u) * double(u) + double(v) * double(v));
}

// Eddy viscosity from depth and speed (the default when no constant is given):
//   visc = 0.388 g n^2 H^0.6666 U, zero in still water.
[[gnu::always_inline]] inline float depth_speed_viscosity(double manning_n, double total_depth, double speed)
{
    return static_cast<float>(double(0.388f) * gravity * manning_n * manning_n *
                              pow_of(total_depth, double(0.6666f)) * speed);
}

// Bottom-generated viscosity added to a constant: sqrt(g) n H Cb H^(-1/6) U.
inline double bottom_viscosity(double manning_n, double total_depth, double coefficient, double speed)
{
    return std::sqrt(gravity) * manning_n * total_depth * coefficient *
           pow_of(total_depth, double(-0.166667f)) * speed;
}

// Vegetation drag as an addition to the friction coefficient.
struct Vegetation {
    double coefficient = 0.0; // Kv = Cd 0.5 D, Cd = 0.75, D the stem diameter (m)
    double height = 1.0;      // stem height hv (m)
};

// Friction coefficient of a face of depth `face_depth` (floored at 1e-20) and Manning `manning_n`:
//   cf = g n^2 / R^0.333 (1 + exp(-min(10 R, 10))),
// R the face depth, or with side walls the hydraulic radius W H / (W + 0.5 k H) of a face of width W
// with k wall sides. The exponential factor raises the friction of very shallow faces (doubling it
// as R goes to zero); at 1 m and deeper it is 1 + e^-10. Vegetation adds Kv N min(R, hv)^2 / R for
// a stem density N. Each stage is rounded to single precision as stored runs did.
[[gnu::always_inline]] inline float friction_coefficient(double face_depth, double manning_n, double width,
                                                        int walls, bool wall_friction, double stem_density,
                                                        const Vegetation* vegetation)
{
    const double h = std::max(face_depth, 1.0e-20);
    const double radius = wall_friction ? width * h / (width + 0.5 * walls * h) : h;
    float cf = static_cast<float>(gravity * manning_n * manning_n / pow_of(radius, double(0.333f)));
    cf = static_cast<float>(cf * (1.0 + exp_of(-std::min(10.0 * radius, 10.0))));
    if (vegetation != nullptr) {
        const double submerged = std::min(radius, vegetation->height);
        cf = static_cast<float>(cf + vegetation->coefficient * stem_density * submerged * submerged / radius);
    }
    return cf;
}

// --- Boundary extrapolation -----------------------------------------------------------------------

// Factor of a flow copied onto a water-level boundary face: a flow leaving the domain is copied
// unchanged, a flow entering it is reduced by the coefficient c (BOUND_ADVECTION_EXTRAP_COEFFIC).
// `outward_positive`: the boundary lies on the +x or +y side (north and east lists). A flow of
// exactly zero counts as not positive.
constexpr double extrapolation_factor(float q_source, bool outward_positive, double coefficient)
{
    const bool positive = q_source > 0.0f;
    return positive == outward_positive ? 1.0 : coefficient;
}

} // namespace ktz
