// The Lund-RONA capacity of the non-equilibrium scheme in its stages (see net_lund_rona.hpp), on
// the point formulas of lund_rona.hpp.
#include "sediment/net_lund_rona.hpp"

#include <algorithm>
#include <cmath>


namespace ktz {

namespace {

// The orbital excursion Uw T / (2 pi), none without orbital velocity.
double orbital_amplitude(const CapacityFlow& f)
{
    return f.uw > 0.0 ? f.uw * f.period / (2.0 * pi) : 0.0;
}

BedRoughness roughness(const CapacityFlow& f, const CapacityGrain& g)
{
    return lund_rona_roughness(g.ripples, f.speed, f.uw, orbital_amplitude(f), f.period, f.h, g.d, g.s1);
}

double suspended(const CapacityFlow& f, const CapacityGrain& g, const WaveCurrentStresses& t, double eps)
{
    const double cr = lund_rona_reference_concentration(t, g.dstar, f.tau_cr, g.d, g.rho, g.rho_s);
    return f.speed * cr * lund_rona_profile_height(eps, g.ws, f.h);
}

// The mixing coefficient of the release: a + b sin^2.5(pi/2 ws / u*) for grains settling slower
// than the shear velocity, 1 + c sin^2.5(pi/2 u* / ws) for faster ones, 0 without shear.
double release_mixing(double ws, double ustar, double a, double b, double c)
{
    if (!(ustar > 0.0)) return 0.0;
    const double ratio = ws / ustar;
    if (ratio <= 1.0) return b * std::pow(std::sin(pi / 2.0 * ratio), 2.5) + a;
    return 1.0 + c * std::pow(std::sin(pi / 2.0 * ustar / ws), 2.5);
}

} // namespace

LundRonaShear lund_rona_shear(const CapacityFlow& f, const CapacityGrain& g)
{
    LundRonaShear s;
    s.friction = lund_rona_friction(roughness(f, g), f.h, orbital_amplitude(f));
    s.stresses = lund_rona_stresses(s.friction, f.speed, f.uw, std::cos(f.phi), g.rho);
    return s;
}

double lund_rona_suspended(const CapacityFlow& f, const CapacityGrain& g, const LundRonaShear& shear)
{
    const double eps = lund_rona_diffusivity(shear.stresses, g.ws, f.h, f.dissipation, g.rho);
    return suspended(f, g, shear.stresses, eps);
}

double lund_rona_bed(const CapacityFlow& f, const CapacityGrain& g, const LundRonaShear& shear)
{
    const WaveCurrentStresses& t = shear.stresses;
    return lund_rona_bed_load(t.tau_cs, t.skin_mean, t.skin_max, f.tau_cr, g.rho, g.rho_s);
}

LundRonaShear lund_rona_shear_release(const CapacityFlow& f, const CapacityGrain& g)
{
    const BedRoughness k = roughness(f, g);
    const double aw = orbital_amplitude(f);
    LundRonaShear s;
    if (f.h > 0.0) {
        const double r = 0.4 / (std::log((k.kc / 30.0 + k.z0 + k.ksc / 30.0) / f.h) + 1.0);
        s.friction.fc = 2.0 * r * r;
    }
    if (aw > 0.0) {
        const double excursion = aw / (30.0 * (k.z0 + k.kw / 30.0 + k.ksw / 30.0));
        s.friction.fw = std::min(0.3, std::exp(5.2 * std::pow(excursion, static_cast<double>(-0.194f)) - 5.98));
    }
    // No skin friction: the skin stresses stay 0, the bed load takes the total ones.
    s.stresses = lund_rona_stresses(s.friction, f.speed, f.uw, std::cos(f.phi), g.rho);
    return s;
}

double lund_rona_suspended_release(const CapacityFlow& f, const CapacityGrain& g, const LundRonaShear& shear)
{
    const WaveCurrentStresses& t = shear.stresses;
    const double ac = release_mixing(g.ws, t.ustar_c, 0.7, 3.6, 3.3);
    const double aw = release_mixing(g.ws, t.ustar_w, 0.09, 1.4, 0.49);
    double ec = ac * 0.4 / 6.0;
    double ew = aw * 0.4 / 6.0;
    if (f.speed > 0.0 && f.uw > 0.0) {
        const double r = std::pow(f.speed / (f.uw + f.speed), 5.0);
        ec = ew = (ac * r + (1.0 - r) * aw) * 0.4 / 6.0;
    }
    const double power = 4.913e-6 * f.dissipation + ec * ec * ec * t.ustar_c * t.tau_c + ew * ew * ew * t.ustar_w * t.tau_w;
    const double eps = std::max(1.0e-6, f.h * std::cbrt(power / g.rho));
    return suspended(f, g, t, eps);
}

double lund_rona_bed_release(const CapacityFlow& f, const CapacityGrain& g, const LundRonaShear& shear)
{
    const WaveCurrentStresses& t = shear.stresses;
    return lund_rona_bed_load(t.tau_c, t.total_mean, t.total_max, f.tau_cr, g.rho, g.rho_s);
}

} // namespace ktz
