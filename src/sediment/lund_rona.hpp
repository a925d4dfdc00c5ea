#pragma once
// The Lund-RONA sediment physics at one point of the bed, under a current and waves: the roughness
// of the bed (grain, ripples, sheet flow), the friction factors and shear stresses of the current,
// the waves and the two together, the turbulent mixing, the reference concentration near the bed,
// the height of the concentration profile, and from them the bed load and the suspended load.
// Pure functions of their arguments, so that the equilibrium transport, the advection-diffusion
// transport and the capacity of the non-equilibrium scheme all use the same formulas.
//
// Units: SI throughout; stresses in N/m2, loads as volumes of solids per unit width and time
// (m2/s), concentrations as volume fractions.
//
// Two values of gravity appear, as the formulas were fitted: 9.81 rounded to single precision for
// the wave dispersion and the grain (fall velocity, critical stress), and 9.81 exactly for the
// mobility numbers and the loads. The pieces, in the order a point uses them:
//
//   lund_rona_grain               D*, fall velocity and critical stress of a grain size
//   lund_rona_orbital_velocity    near-bed orbital velocity of waves in a depth
//   lund_rona_roughness           ripple, sheet-flow and grain roughness
//   lund_rona_friction            current and wave friction factors, total and skin
//   lund_rona_stresses            current, wave and combined stresses, shear velocities
//   lund_rona_diffusivity         the depth-mean sediment diffusivity (mixing of current, waves,
//                                 and breaking)
//   lund_rona_reference_concentration, lund_rona_profile_height, lund_rona_bed_load
//   lund_rona                     all of it for one point (wave height, period, current, depth)
#include <algorithm>
#include <cmath>

#include "model/constants.hpp"

namespace ktz {

namespace lund_rona_detail {
inline constexpr double g_single = static_cast<double>(9.81f); // dispersion and grain
inline constexpr double g = 9.81;                              // mobility numbers and loads
} // namespace lund_rona_detail

// --- The grain -------------------------------------------------------------------------------------

struct LundRonaGrain {
    double d = 0.0;      // grain size (m)
    double dstar = 0.0;  // dimensionless grain size D* = d (s1 g / nu^2)^(1/3)
    double ws = 0.0;     // fall velocity (m/s), Soulsby's
    double tau_cr = 0.0; // critical bed shear stress (N/m2), Soulsby and Whitehouse's Shields curve
};

inline LundRonaGrain lund_rona_grain(double d, double rho, double rho_s, double nu)
{
    using namespace lund_rona_detail;
    LundRonaGrain grain;
    grain.d = d;
    grain.dstar = d * std::cbrt((rho_s - rho) / rho * g_single / (nu * nu));
    const double dstar3 = grain.dstar * grain.dstar * grain.dstar;
    grain.ws = nu / d * (std::sqrt(1.049 * dstar3 + 107.3296) - 10.36);
    grain.tau_cr = ((1.0 - std::exp(-0.02 * grain.dstar)) * 0.055 + 0.3 / (1.2 * grain.dstar + 1.0)) *
                   (rho_s - rho) * g_single * d;
    return grain;
}

// --- Waves -----------------------------------------------------------------------------------------

// The wavelength of linear waves of period T (s) in depth h (m), from the explicit approximation of
// the dispersion relation by a Pade series in y = (2 pi / T)^2 h / g.
inline double lund_rona_wavelength(double period, double h)
{
    using namespace lund_rona_detail;
    const double omega = 2.0 * pi / period;
    const double y = omega * omega * h / g_single;
    const double p =
        y * (0.66667 +
             y * (0.3555 +
                  y * (0.16084 +
                       y * (0.0632 +
                            y * (0.02174 + y * (0.00654 + y * (0.00171 + y * (3.9e-4 + y * 1.11e-4))))))));
    return 2.0 * pi / std::sqrt(y * (1.0 / (p + 1.0) + y) / (h * h));
}

// Amplitude of the near-bed orbital velocity (m/s) of linear waves of height H (m) and period T (s)
// in depth h (m): H g T / (2 L cosh(2 pi h / L)). No waves (0) where the height or the period is
// not above zero.
inline double lund_rona_orbital_velocity(double height, double period, double h)
{
    using namespace lund_rona_detail;
    if (!(period > 0.0) || !(height > 0.0) || !(h > 0.0)) return 0.0;
    const double wavelength = lund_rona_wavelength(period, h);
    return height * 0.5 * g_single * period / wavelength / std::cosh(2.0 * pi * h / wavelength);
}

// --- Roughness ---------------------------------------------------------------------------------------

struct BedRoughness {
    double kw = 0.0;  // roughness of wave ripples (m)
    double kc = 0.0;  // roughness of current ripples (m)
    double ksw = 0.0; // sheet-flow roughness under waves (m)
    double ksc = 0.0; // sheet-flow roughness under the current (m)
    double z0 = 0.0;  // grain roughness length 2 d / 30 (m)
};

// Wave ripples from the wave mobility psi = Uw^2 / (s1 g d): height 0.22 Aw and length 1.25 Aw up
// to psi = 10; between 10 and 250 height 2.8e-13 (250 - psi)^5 Aw and length
// 1.4e-6 (250 - psi)^2.5 Aw; none from psi = 250 on (the bed is flat, washed out; at 250 itself
// both the height and the length vanish). Roughness 7.5 x height x steepness.
inline double wave_ripple_roughness(double uw, double aw, double s1, double d)
{
    using namespace lund_rona_detail;
    if (!(uw > 0.0) || !(aw > 0.0)) return 0.0;
    const double psi = uw * uw / (s1 * g * d);
    if (psi <= 10.0) {
        const double height = 0.22 * aw;
        return 7.5 * height * (height / (1.25 * aw));
    }
    if (psi < 250.0) {
        const double below = 250.0 - psi;
        const double height = 2.8e-13 * std::pow(below, 5.0) * aw;
        return 7.5 * height * (height / (1.4e-6 * std::pow(below, 2.5) * aw));
    }
    return 0.0;
}

// Current ripples of length 1000 d and steepness 1/7, wherever the water moves.
inline double current_ripple_roughness(double u, double d)
{
    if (!(u > 0.0)) return 0.0;
    const double height = 1000.0 * d / 7.0;
    return 7.5 * height * (1.0 / 7.0);
}

// Sheet-flow roughness under waves, a fit in x = ln(Uw / (s1 g T)), times the orbital amplitude.
inline double wave_sheet_flow_roughness(double uw, double period, double aw, double s1)
{
    using namespace lund_rona_detail;
    if (!(uw > 0.0) || !(period > 0.0)) return 0.0;
    const double x = std::log(uw / s1 / g / period);
    double f;
    if (x < -5.0)
        f = (0.03004 * x + 1.62956) * x + 0.58184;
    else if (x < -3.0)
        f = (0.1411 * x + 2.70983) * x + 3.23319;
    else
        f = ((2.43875 * x + 19.85308) * x + 56.02861) * x + 51.59618;
    return std::exp(f) * aw;
}

// Sheet-flow roughness under the current, a fit in x = ln(U^2 / (s1 g h)), times the depth.
inline double current_sheet_flow_roughness(double u, double h, double s1)
{
    using namespace lund_rona_detail;
    if (!(u > 0.001) || !(h >= 0.001)) return 0.0;
    const double x = std::log(u * u / s1 / g / h);
    double f;
    if (x < -4.0)
        f = (0.0083 * x + 1.269405) * x - 4.167248;
    else if (x < -1.0)
        f = (0.022333 * x + 1.376399) * x - 3.95803;
    else
        f = ((0.028461 * x + 0.086438) * x + 1.461098) * x - 3.907731;
    return std::exp(f) * h;
}

// Every roughness of a point: current speed u, orbital velocity uw and amplitude aw, period, depth
// h, grain size d, s1 = rho_s / rho - 1. Without ripples (RIPPLE_CALCULATIONS off) only the grain
// and the sheet flow roughen the bed.
inline BedRoughness lund_rona_roughness(bool ripples, double u, double uw, double aw, double period, double h,
                                        double d, double s1)
{
    BedRoughness k;
    k.kw = ripples ? wave_ripple_roughness(uw, aw, s1, d) : 0.0;
    k.kc = ripples ? current_ripple_roughness(u, d) : 0.0;
    k.ksw = wave_sheet_flow_roughness(uw, period, aw, s1);
    k.ksc = current_sheet_flow_roughness(u, h, s1);
    k.z0 = 2.0 * d / 30.0;
    return k;
}

// --- Friction ----------------------------------------------------------------------------------------

struct FrictionFactors {
    double fc = 0.0;  // current, total roughness (ripples, sheet flow, grain)
    double fcs = 0.0; // current, skin (sheet flow and grain)
    double fw = 0.0;  // waves, total
    double fws = 0.0; // waves, skin
};

// The current's factors 2 (0.4 / (ln(z / h) + 1))^2 of the logarithmic profile over the roughness
// length z, the waves' exp(5.2 r^-0.194 - 5.98) of the relative excursion r = max(1, Aw / (30 z));
// every factor at most 0.3. Without depth (h) or orbital excursion (aw) the factor is 0.
inline FrictionFactors lund_rona_friction(const BedRoughness& k, double h, double aw)
{
    FrictionFactors f;
    const auto current = [h](double z) {
        const double r = 0.4 / (std::log(z / h) + 1.0);
        return std::min(0.3, 2.0 * r * r);
    };
    const auto waves = [aw](double z) {
        const double r = std::max(1.0, aw / (30.0 * z));
        return std::min(0.3, std::exp(5.2 * std::pow(r, static_cast<double>(-0.194f)) - 5.98));
    };
    if (h > 0.0) {
        f.fc = current(k.kc / 30.0 + k.z0 + k.ksc / 30.0);
        f.fcs = current(k.ksc / 30.0 + k.z0);
    }
    if (aw > 0.0) {
        f.fw = waves(k.kw / 30.0 + k.z0 + k.ksw / 30.0);
        f.fws = waves(k.z0 + k.ksw / 30.0);
    }
    return f;
}

// --- Stresses ----------------------------------------------------------------------------------------

struct WaveCurrentStresses {
    double tau_c = 0.0;      // current, total: fc rho/2 U^2
    double tau_cs = 0.0;     // current, skin: fcs rho/2 U^2
    double tau_w = 0.0;      // waves, total, maximum over the wave: fw rho/2 Uw^2
    double tau_w_mean = 0.0; // waves, total, mean over the wave: fw rho/4 Uw^2
    double skin_mean = 0.0;  // combined skin stress, mean over the wave
    double skin_max = 0.0;   // combined skin stress, maximum over the wave
    double total_mean = 0.0; // combined total stress, mean over the wave
    double total_max = 0.0;  // combined total stress, maximum over the wave
    double ustar_c = 0.0;    // current shear velocity sqrt(fc U^2 / 2)
    double ustar_w = 0.0;    // wave shear velocity sqrt(fw Uw^2 / 2)
};

// The stresses of a current u and waves of orbital velocity uw meeting at an angle whose cosine is
// cos_phi: a wave stress tw and a current stress tc combine to sqrt(tw^2 + 2 tw tc |cos phi| + tc^2).
inline WaveCurrentStresses lund_rona_stresses(const FrictionFactors& f, double u, double uw, double cos_phi,
                                              double rho)
{
    WaveCurrentStresses t;
    const double c = std::fabs(cos_phi);
    const double u2 = u * u;
    const double uw2 = uw * uw;
    const auto combined = [c](double wave, double current) {
        return std::sqrt((2.0 * wave * c + current) * current + wave * wave);
    };
    t.tau_c = f.fc * rho / 2.0 * u2;
    t.tau_cs = f.fcs * rho / 2.0 * u2;
    t.tau_w = f.fw * rho / 2.0 * uw2;
    t.tau_w_mean = f.fw * 0.25 * rho * uw2;
    t.skin_mean = combined(0.25 * rho * f.fws * uw2, t.tau_cs);
    t.skin_max = combined(rho / 2.0 * f.fws * uw2, t.tau_cs);
    t.total_mean = combined(t.tau_w_mean, t.tau_c);
    t.total_max = combined(t.tau_w, t.tau_c);
    t.ustar_c = std::sqrt(f.fc * 0.5 * u2);
    t.ustar_w = std::sqrt(0.5 * f.fw * uw2);
    return t;
}

// --- Mixing and suspension ------------------------------------------------------------------------

// The sediment mixing coefficient of a shear velocity: for grains that settle slower than the
// shear velocity (ws / u* <= 1) a + b sin^2(pi/2 ws / u*), for faster ones 1 + c sin^2(pi/2 u* / ws);
// 0 without shear.
inline double lund_rona_mixing(double ws, double ustar, double a, double b, double c)
{
    using namespace lund_rona_detail;
    if (!(ustar > 0.0)) return 0.0;
    const double ratio = ws / ustar;
    if (ratio <= 1.0) {
        const double s = std::sin(pi / 2.0 * ratio);
        return b * s * s + a;
    }
    const double s = std::sin(pi / 2.0 * ustar / ws);
    return c * s * s + 1.0;
}

// The depth-mean sediment diffusivity (m2/s) of a point of depth h: the energy the current and the
// waves dissipate at the bed, weighted by their mixing coefficients, and the dissipation db of
// breaking waves, eps = h ((1e-6 db + ec^3 u*c tau_c + ew^3 u*w tau_w) / rho)^(1/3), at least 1e-6.
inline double lund_rona_diffusivity(const WaveCurrentStresses& t, double ws, double h, double dissipation,
                                    double rho)
{
    const double ac = lund_rona_mixing(ws, t.ustar_c, 0.4, 3.5, 2.9);
    const double aw = lund_rona_mixing(ws, t.ustar_w, 0.15, 1.5, 0.65);
    double ew = 0.4 * aw / 9.42;
    double ec = 0.4 * ac / 6.0;
    if (t.tau_c > 0.0 && t.tau_w > 0.0) {
        const double r = t.tau_c / (t.tau_c + t.tau_w);
        const double e = (ac * r + (1.0 - r) * aw) * 0.4;
        ec = e / 6.0;
        ew = e / 9.42;
    }
    const double power =
        1.0e-6 * dissipation + ec * ec * ec * t.ustar_c * t.tau_c + ew * ew * ew * t.ustar_w * t.tau_w;
    return std::max(1.0e-6, h * std::cbrt(power / rho));
}

// The volume concentration near the bed: 0.0035 exp(-0.3 D*) theta_m exp(-4.5 theta_cr / theta_max)
// from the Shields numbers of the combined total stresses (mean and maximum over the wave), 0 unless
// the maximum exceeds a fifth of the critical one.
inline double lund_rona_reference_concentration(const WaveCurrentStresses& t, double dstar, double tau_cr,
                                                double d, double rho, double rho_s)
{
    using namespace lund_rona_detail;
    const double s = d * (rho_s - rho) * g;
    const double theta_max = t.total_max / s;
    const double theta_cr = tau_cr / s;
    if (!(theta_max > 0.2 * theta_cr)) return 0.0;
    const double theta_mean = t.total_mean / s;
    return 0.0035 * std::exp(-0.3 * dstar) * theta_mean * std::exp(-4.5 * theta_cr / theta_max);
}

// The height (m) of the exponential concentration profile c(z) = cR exp(-ws z / eps) integrated
// over the depth h: the suspended load is U cR times it, the depth-mean concentration cR times it
// over h. 0 without depth, diffusivity or settling.
inline double lund_rona_profile_height(double eps, double ws, double h)
{
    if (!(h > 0.0) || !(eps > 0.0) || !(ws > 0.0)) return 0.0;
    return eps / ws * (1.0 - std::exp(-h * ws / eps));
}

// The bed load (m2/s): sqrt(tau_cs / rho) 12 tau_m exp(-4.5 tau_cr / tau_max) / ((rho_s - rho) g) from
// the skin stresses, 0 unless the maximum skin stress exceeds a fifth of the critical one.
inline double lund_rona_bed_load(double tau_cs, double skin_mean, double skin_max, double tau_cr, double rho,
                                 double rho_s)
{
    using namespace lund_rona_detail;
    if (!(skin_max > 0.2 * tau_cr)) return 0.0;
    return std::sqrt(tau_cs / rho) * 12.0 * skin_mean * std::exp(-4.5 * tau_cr / skin_max) / (rho_s - rho) /
           g;
}

// --- One point -----------------------------------------------------------------------------------------

struct LundRonaPoint {
    double height = 0.0;      // wave height H (m); 0: no waves
    double period = 0.0;      // wave period T (s); 0: no waves
    double dissipation = 0.0; // |wave dissipation| of breaking
    double u = 0.0;           // current speed (m/s)
    double h = 0.0;           // water depth (m)
    double d = 0.0;           // grain size (m)
    double phi = 0.0;         // angle between waves and current (radians)
    double nu = 1.0e-6;       // kinematic viscosity (m2/s)
    double rho = 1025.0;      // water density (kg/m3)
    double rho_s = 2650.0;    // sediment density (kg/m3)
    bool ripples = true;      // RIPPLE_CALCULATIONS
};

struct LundRonaResult {
    double qb = 0.0;  // bed load (m2/s)
    double qs = 0.0;  // suspended load (m2/s), U cR zp
    double zp = 0.0;  // profile height (m)
    double cr = 0.0;  // reference concentration (volume fraction)
    double uw = 0.0;  // near-bed orbital velocity (m/s)
    double eps = 0.0; // sediment diffusivity (m2/s)
    LundRonaGrain grain;
    FrictionFactors friction;
    WaveCurrentStresses stresses;
};

inline LundRonaResult lund_rona(const LundRonaPoint& p)
{
    using namespace lund_rona_detail;
    LundRonaResult r;
    r.grain = lund_rona_grain(p.d, p.rho, p.rho_s, p.nu);
    r.uw = lund_rona_orbital_velocity(p.height, p.period, p.h);
    const double aw = r.uw > 0.0 ? r.uw * p.period / (2.0 * pi) : 0.0;
    const double s1 = p.rho_s / p.rho - 1.0;
    const BedRoughness k = lund_rona_roughness(p.ripples, p.u, r.uw, aw, p.period, p.h, p.d, s1);
    r.friction = lund_rona_friction(k, p.h, aw);
    r.stresses = lund_rona_stresses(r.friction, p.u, r.uw, std::cos(p.phi), p.rho);
    r.eps = lund_rona_diffusivity(r.stresses, r.grain.ws, p.h, p.dissipation, p.rho);
    r.cr = lund_rona_reference_concentration(r.stresses, r.grain.dstar, r.grain.tau_cr, p.d, p.rho, p.rho_s);
    r.zp = lund_rona_profile_height(r.eps, r.grain.ws, p.h);
    r.qs = r.zp > 0.0 ? p.u * r.cr * r.zp : 0.0;
    r.qb = lund_rona_bed_load(r.stresses.tau_cs, r.stresses.skin_mean, r.stresses.skin_max, r.grain.tau_cr,
                              p.rho, p.rho_s);
    return r;
}

} // namespace ktz
