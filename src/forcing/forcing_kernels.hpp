#pragma once
// The point-wise physics of wind, pressure and waves: small pure functions of scalars, used by the
// forcing routines and tested on tables of cases without a grid.
#include <algorithm>
#include <cmath>

#include "hydro/exp_log.hpp"
#include "model/constants.hpp"

namespace ktz {

// --- Wind ------------------------------------------------------------------------------------------

// Air-to-water density ratio: turns the air-side stress rho_air Cd S^2 into a kinematic stress on
// the water (m2/s2).
inline constexpr double air_water_density_ratio = 0.0012;
// Pressure head of one millibar (100 Pa) of atmospheric pressure, in metres of water.
inline constexpr double head_per_millibar = 0.0102;
// Degrees to radians in the direction conversions of wind and waves.
inline constexpr double direction_radians_per_degree = 3.14159 / 180.0;

// Drag coefficient of the sea surface for a wind speed S (m/s, at 10 m): a logarithmic profile
// law, Cd = (c / (14.56 - 2 ln S))^2, up to 30 m/s (c the WIND_DRAG_COEFFICIENT, 0.4 being von
// Karman's constant), then a linear fall, Cd = 0.0039 - 0.00004 S, which the saturation of the
// surface roughness in very strong winds holds at 0.0015 from 60 m/s on. 14.56, 0.0039 and 0.00004
// are single-precision values. A calm (S = 0) has no drag.
inline double wind_drag_coefficient(double speed, double c)
{
    if (speed > 30.0) return std::max(double(0.0039f) - double(0.00004f) * speed, 0.0015);
    const double r = c / (double(14.56f) - 2.0 * std::log(speed));
    return r * r;
}

struct StressVector {
    double x = 0.0, y = 0.0;
};

// A stress of magnitude `tau` of a wind coming from direction `from_degrees` (clockwise from north)
// on the grid axes of a grid turned by `grid_angle` degrees: the wind blows towards
// from + 180 degrees, which is the angle a = from + 90 - grid_angle measured clockwise from the
// grid's x axis, so tau_x = tau cos a and tau_y = -tau sin a.
inline StressVector wind_stress_on_grid(double tau, double from_degrees, double grid_angle)
{
    const double a = (from_degrees + 90.0 - grid_angle) * direction_radians_per_degree;
    return {tau * std::cos(a), -tau * std::sin(a)};
}

// The stress of a wind-curve row: speed S measured at `anemometer_height` z (m), brought to 10 m by
// the 1/7 power law, tau = rho_r Cd(S) (h S)^2 with h = (10 / z)^(1/7) (the drag law takes the
// speed as measured).
inline StressVector wind_curve_stress(double speed, double from_degrees, double drag_c,
                                      double anemometer_height, double grid_angle)
{
    const double h = std::pow(10.0 / anemometer_height, 1.0 / 7.0);
    const double tau =
        air_water_density_ratio * wind_drag_coefficient(speed, drag_c) * (h * speed) * (h * speed);
    return wind_stress_on_grid(tau, from_degrees, grid_angle);
}

// The stress of an Oceanweather node: eastward and northward wind components U, V (m/s, at 10 m).
// The speed is taken in single precision; the wind comes from (atan2(U, V) + 180) mod 360 degrees.
inline StressVector oceanweather_stress(float u, float v, double drag_c, double grid_angle)
{
    const float speed = std::sqrt(u * u + v * v);
    const double from =
        std::fmod(std::atan2(double(u), double(v)) / direction_radians_per_degree + 180.0, 360.0);
    const double tau =
        air_water_density_ratio * double(speed) * double(speed) * wind_drag_coefficient(speed, drag_c);
    return wind_stress_on_grid(tau, from, grid_angle);
}

// --- Node grid -------------------------------------------------------------------------------------

// Area of the triangle (a, b, c).
inline double triangle_area(double ax, double ay, double bx, double by, double cx, double cy)
{
    return 0.5 * std::fabs((bx - ax) * (cy - ay) - (cx - ax) * (by - ay));
}

// The place of point P in the quad c1 c2 c3 c4 (c1 = (k, l), c2 = (k + 1, l), c3 = (k + 1, l + 1),
// c4 = (k, l + 1)), from the areas of the four triangles P makes with its sides: inside when they
// add up to the quad's area (within 2 %, so that a point on a shared side or a slightly bent quad
// is found); wl = A12 / (A12 + A34) the fraction along l, wk = A41 / (A23 + A41) along k. In a
// parallelogram these are P's exact coordinates, so a field linear in space interpolates exactly.
struct QuadPlace {
    bool inside = false;
    double wl = 0.0, wk = 0.0;
};
inline QuadPlace place_in_quad(double px, double py, const double (&qx)[4], const double (&qy)[4],
                               double quad_area)
{
    const double a12 = triangle_area(px, py, qx[0], qy[0], qx[1], qy[1]);
    const double a23 = triangle_area(px, py, qx[1], qy[1], qx[2], qy[2]);
    const double a34 = triangle_area(px, py, qx[2], qy[2], qx[3], qy[3]);
    const double a41 = triangle_area(px, py, qx[3], qy[3], qx[0], qy[0]);
    QuadPlace p;
    p.inside = 1.02 * quad_area > a12 + a23 + a34 + a41;
    if (p.inside) {
        p.wl = a12 / (a12 + a34);
        p.wk = a41 / (a23 + a41);
    }
    return p;
}

// Bilinear interpolation in a quad from its corner values f(k, l), f(k + 1, l), f(k + 1, l + 1),
// f(k, l + 1): first along l on both k rows, then along k.
inline double quad_interpolate(double f_kl, double f_k1l, double f_k1l1, double f_kl1, double wl, double wk)
{
    const double g1 = f_kl + (f_kl1 - f_kl) * wl;
    const double g2 = f_k1l + (f_k1l1 - f_k1l) * wl;
    return g1 + (g2 - g1) * wk;
}

// --- Waves -----------------------------------------------------------------------------------------

// The wave force on a shallow face fades out with its depth below 0.35 m, so that the force of
// breaking waves does not pile water onto a drying beach faster than the flow can carry it off; a
// face with no depth (or a negative one) takes none.
inline float wave_force_taper(float force, float face_depth)
{
    const float d = std::max(face_depth, 0.0f);
    return d < 0.35f ? force * d / 0.35f : force;
}

// Wavelength L (m) of a wave of period T (s) in water of depth H (m), from Hunt's explicit
// approximation of the linear dispersion relation (within 0.1 % of it at every depth), in single
// precision: y = (2 pi / T)^2 H / g, c^2 = g H / (y + 1 / (1 + 0.6522 y + 0.4622 y^2 + 0.0864 y^4 +
// 0.0675 y^5)), L = c T.
[[gnu::always_inline]] inline float hunt_wavelength(float period, float depth)
{
    const float g = static_cast<float>(gravity);
    const float omega = 2.0f * static_cast<float>(pi) / period;
    const float y = omega * omega * depth / g;
    const float y2 = y * y;
    const float y4 = y2 * y2;
    const float series = 1.0f + 0.6522f * y + 0.4622f * y2 + 0.0864f * y4 + 0.0675f * y4 * y;
    return period * std::sqrt(g * depth / (y + 1.0f / series));
}

// Bottom orbital velocity amplitude of linear waves of height Hs and period T with wavelength L in
// depth H: Uw = pi Hs / (T sinh(k H)), k = 2 pi / L, with k H capped at 100 (deep water, Uw = 0 to
// all precision). sinh from the cell loops' own exponential, so that a loop using it runs several
// cells per instruction.
[[gnu::always_inline]] inline double orbital_velocity(double height, double period, double depth,
                                                      double wavelength)
{
    const double kh = std::min(2.0 * pi * depth / wavelength, 100.0);
    const double e = exp_of(kh);
    return height * pi / (period * ((e - 1.0 / e) / 2.0));
}

// Wavelength and orbital velocity of a cell. Only a cell with waves (height and period above 0)
// and water (total depth above 0) has them; elsewhere the wavelength is 1 and the orbital velocity
// 0, so that nothing downstream divides by a zero period or a zero wavelength. Written as choices
// between values (the arithmetic runs on harmless stand-ins where there are no waves), so that the
// cell loop runs several cells per instruction.
struct WaveKinematics {
    float wavelength = 1.0f;
    float orbital_velocity = 0.0f;
};
[[gnu::always_inline]] inline WaveKinematics wave_kinematics(float height, float period, double total_depth)
{
    const bool waves = height > 0.0f && period > 0.0f && total_depth > 0.0;
    const float t = waves ? period : 1.0f;
    const double h = waves ? total_depth : 1.0;
    const float wavelength = hunt_wavelength(t, static_cast<float>(h));
    const float uw = static_cast<float>(orbital_velocity(height, t, h, wavelength));
    return {waves ? wavelength : 1.0f, waves ? uw : 0.0f};
}

// atan2(y, x) in plain arithmetic, without a library call or a branch, for the cell loops: the
// angle of the smaller over the larger component (0..1) is brought below tan(pi/12) by
// atan a = pi/6 + atan((a sqrt 3 - 1) / (a + sqrt 3)) and summed by its series to t^15 (truncation
// below 2e-11), then turned into its octant. atan2(0, 0) is 0.
[[gnu::always_inline]] inline double atan2_of(double y, double x)
{
    constexpr double sqrt3 = 1.7320508075688772;
    const double ax = std::fabs(x), ay = std::fabs(y);
    const double big = std::max(ax, ay), small = std::min(ax, ay);
    const double a = big > 0.0 ? small / (big > 0.0 ? big : 1.0) : 0.0;
    const bool reduced = a > 0.2679491924311227;
    const double t = reduced ? (a * sqrt3 - 1.0) / (a + sqrt3) : a;
    const double z = t * t;
    double series = -1.0 / 15.0;
    series = 1.0 / 13.0 + z * series;
    series = -1.0 / 11.0 + z * series;
    series = 1.0 / 9.0 + z * series;
    series = -1.0 / 7.0 + z * series;
    series = 1.0 / 5.0 + z * series;
    series = -1.0 / 3.0 + z * series;
    double r = (reduced ? pi / 6.0 : 0.0) + (t + t * (z * series));
    r = ay > ax ? pi / 2.0 - r : r;
    r = x < 0.0 ? pi - r : r;
    return y < 0.0 ? -r : r;
}

} // namespace ktz
