// The capacity formulas of the non-equilibrium scheme (see net_capacity.hpp).
#include "sediment/net_capacity.hpp"

#include <algorithm>
#include <cmath>

#include "sediment/net_lund_rona.hpp"

namespace ktz {

namespace {

// A single-precision literal widened to double.
constexpr double sp(float x)
{
    return static_cast<double>(x);
}

} // namespace

Capacity watanabe_capacity(const CapacityFlow& f, const CapacityGrain& g)
{
    const double ks = 2.5 * g.d;
    // The log's argument is 12 h / ks = 4.8 h / d, so with d = 0.2 mm and h = 1 m it is 24000, and
    // fc = 0.24 / 4.38^2 ≈ 0.0125.
    const double l = std::log10(12.0 * f.h / ks);
    const double fc = sp(0.24f) / (l * l);
    const double tau_c = 0.125 * g.rho * fc * f.speed * f.speed;
    double tau = tau_c;
    double tau_b = tau_c;
    // Without waves tau and tau_b both stay at the current's stress tau_c.
    if (f.uw > 0.0) {
        // The clamp keeps r at 1 for small orbital excursions, where fw = exp(5.5 - 6.3) ≈ 0.45.
        const double r = std::max(1.0, f.period * f.uw / (2.0 * pi) / ks);
        const double tau_w = 0.5 * g.rho * std::exp(5.5 / std::pow(r, sp(0.2f)) - sp(6.3f)) * f.uw * f.uw;
        const double tau_m =
            tau_c * (1.0 + sp(1.2f) * std::pow(tau_w / (tau_c + sp(1.0e-20f) + tau_w), sp(3.2f)));
        tau_b = tau_m;
        const double along = tau_m + tau_w * std::cos(f.phi);
        const double across = tau_w * std::sin(f.phi);
        tau = std::sqrt(along * along + across * across);
    }
    // A shear below the critical value gives no load rather than a negative one.
    const double qt = std::max(0.0, tau - f.tau_cr) * g.a_watanabe * (sp(1.0e-20f) + f.speed) / (g.rho * g.g);
    return {0.0, qt, tau_b};
}

Capacity van_rijn_capacity(const CapacityFlow& f, const CapacityGrain& g)
{
    const double d = g.d;
    // Grains of 0.5 mm and above take the coarse constants for both critical velocities.
    const bool coarse = d >= sp(0.0005f);
    const double ucr_c = (coarse ? 8.5 : sp(0.19f)) * std::pow(d, coarse ? sp(0.6f) : sp(0.1f)) *
                         std::log10(12.0 * f.h / 3.0 / d);
    const double ucr_w = (coarse ? sp(0.95f) : sp(0.24f)) * std::pow(g.s1 * g.g, coarse ? sp(0.57f) : sp(0.66f)) *
                         std::pow(d, coarse ? sp(0.43f) : sp(0.33f)) *
                         std::pow(f.period, coarse ? sp(0.14f) : sp(0.33f));
    // Beta weighs current against waves: with U = Uw it is 0.5, and with no waves it is 1, so only
    // the current's critical velocity counts.
    const double beta = f.speed / (sp(1.0e-20f) + f.speed + f.uw);
    const double me = std::max(
        0.0, (sp(0.4f) * f.uw + f.speed - beta * ucr_c - (1.0 - beta) * ucr_w) / std::sqrt(g.s1 * g.g * d));
    const double qs = sp(0.012f) * f.speed * d * std::pow(me, sp(2.4f)) * std::pow(g.dstar, -sp(0.6f));
    const double qb = sp(0.015f) * f.speed * f.h * std::pow(d / f.h, sp(1.2f)) * std::pow(me, 1.5);
    return {qb, qs, 0.0};
}

Capacity wu_capacity(const CapacityFlow& f, const CapacityGrain& g)
{
    const double d = g.d;
    const double tau_cr = (g.rho_s - g.rho) * g.g * d * sp(0.03f);
    const double n = f.manning;
    const double tau_b = g.g * n * n * f.speed * f.speed / std::pow(f.h, sp(0.33333f)) * g.rho;
    // The early return gives zero loads but still reports tau_b. At equality the clamps on tb and
    // ts below give the same zero.
    if (tau_cr > tau_b) return {0.0, 0.0, tau_b};
    const double scale = std::sqrt(g.s1 * g.g * d * d * d);
    const double n_grain = std::pow(d, 0.166667) / 20.0;
    const double tb = std::pow(n_grain / n, 1.5) * tau_b / tau_cr - 1.0;
    const double qb = std::pow(std::max(0.0, tb), sp(2.2f)) * sp(0.0053f) * scale;
    const double viscous = sp(13.95f) * g.nu / d;
    // The fall velocity is computed here, not taken from g.ws.
    const double ws = std::sqrt(g.s1 * sp(1.09f) * g.g * d + viscous * viscous) - viscous;
    const double ts = (tau_b / tau_cr - 1.0) * f.speed / ws;
    const double qs = std::pow(std::max(0.0, ts), sp(1.74f)) * sp(2.62e-5f) * scale;
    return {qb, qs, tau_b};
}

Capacity net_capacity(int formula, const CapacityFlow& f, const CapacityGrain& g)
{
    switch (formula) {
    case NET_CAPACITY_WU: return wu_capacity(f, g);
    case NET_CAPACITY_VAN_RIJN: {
        // Van Rijn's formulas return no stress, so the Lund-RONA mean stress fills in tau_b.
        Capacity c = van_rijn_capacity(f, g);
        c.tau_b = lund_rona_shear(f, g).mean_total();
        return c;
    }
    case NET_CAPACITY_WATANABE: {
        // Lund-RONA's split of the load between bed and suspension, applied to Watanabe's total.
        const LundRonaShear shear = lund_rona_shear(f, g);
        const double qs = lund_rona_suspended(f, g, shear);
        const double qb = lund_rona_bed(f, g, shear);
        // With Lund-RONA loads qs = 3 and qb = 1, share = 0.75, so three quarters of Watanabe's
        // total goes to suspension.
        const double share = qs / (qs + sp(1.0e-20f) + qb);
        const Capacity total = watanabe_capacity(f, g);
        return {(1.0 - share) * total.qs, share * total.qs, total.tau_b};
    }
    case NET_CAPACITY_RELEASE: {
        const LundRonaShear shear = lund_rona_shear_release(f, g);
        return {lund_rona_bed_release(f, g, shear), lund_rona_suspended_release(f, g, shear), shear.mean_total()};
    }
    // Both the LUND_RONA code and any code outside the enum take the Lund-RONA branch.
    default: {
        const LundRonaShear shear = lund_rona_shear(f, g);
        return {lund_rona_bed(f, g, shear), lund_rona_suspended(f, g, shear), shear.mean_total()};
    }
    }
}

} // namespace ktz
