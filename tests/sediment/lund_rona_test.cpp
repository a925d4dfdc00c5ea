// The Lund-RONA physics at single points: loads, reference concentration, profile and diffusivity
// against values worked out separately from the formulas (current alone, waves with and without
// ripples, ripples of the middle mobility range), the threshold, the ripple regimes and the
// orbital velocity.
#include <gtest/gtest.h>

#include <cmath>

#include "sediment/lund_rona.hpp"

namespace ktz {
namespace {

struct Expected {
    const char* what;
    LundRonaPoint p;
    double qb, qs, zp, cr, uw, eps;
};

LundRonaPoint point(double height, double period, double dissipation, double u, double h, double d,
                    double phi, bool ripples)
{
    LundRonaPoint p;
    p.height = height;
    p.period = period;
    p.dissipation = dissipation;
    p.u = u;
    p.h = h;
    p.d = d;
    p.phi = phi;
    p.ripples = ripples;
    return p;
}

TEST(LundRona, LoadsOfCurrentsAndWaves)
{
    const Expected cases[] = {
        {"a current of 1 m/s over 0.2 mm sand, 2 m deep", point(0, 0, 0, 1.0, 2.0, 2e-4, 0, true),
         3.0273469944546747e-05, 0.00041364025330698834, 0.5287157531165043, 0.0007823490237784561, 0.0,
         0.013725857028892403},
        {"waves of 1 m, 8 s breaking over a current of 0.6 m/s (no wave ripples: psi 361)",
         point(1.0, 8.0, 50.0, 0.6, 2.0, 2e-4, 0.3, true), 5.980810846640537e-05, 0.0002271508488769266,
         0.35733461733848454, 0.0010594684359103033, 1.0607580058035941, 0.009078974314866638},
        {"the same without ripples: the skin stresses, so the bed load, stay",
         point(1.0, 8.0, 50.0, 0.6, 2.0, 2e-4, 0.3, false), 5.980810846640537e-05, 0.00016491489996626628,
         0.31776351242999756, 0.0008649771161847738, 1.0607580058035941, 0.008058047879172057},
        {"waves of 0.5 m, 6 s over 0.33 mm sand, 3 m deep: wave ripples of psi 31",
         point(0.5, 6.0, 0.0, 0.3, 3.0, 3.3e-4, 1.2, true), 2.212582611138974e-06, 1.4909987440774701e-05,
         0.2487266452403211, 0.00019981758724681585, 0.40107178852614156, 0.012042015332692554},
        {"a slow current of 0.2 m/s: barely above the threshold", point(0, 0, 0, 0.2, 2.0, 2e-4, 0, true),
         1.1419825267381898e-12, 1.2082625100984478e-08, 0.1517386376976885, 3.9813936925731795e-07, 0.0,
         0.0038406988598596492},
    };
    for (const Expected& e : cases) {
        const LundRonaResult r = lund_rona(e.p);
        EXPECT_NEAR(r.qb, e.qb, 1e-11 * e.qb) << e.what;
        EXPECT_NEAR(r.qs, e.qs, 1e-11 * e.qs) << e.what;
        EXPECT_NEAR(r.zp, e.zp, 1e-11 * e.zp) << e.what;
        EXPECT_NEAR(r.cr, e.cr, 1e-11 * e.cr) << e.what;
        EXPECT_NEAR(r.uw, e.uw, 1e-11 * e.uw) << e.what;
        EXPECT_NEAR(r.eps, e.eps, 1e-11 * e.eps) << e.what;
    }
}

// Without waves the bed load is the closed form of the skin stress tau = fcs rho/2 U^2 of the
// current alone, sqrt(tau / rho) 12 tau exp(-4.5 tau_cr / tau) / ((rho_s - rho) g).
TEST(LundRona, BedLoadOfACurrentIsTheClosedForm)
{
    for (const double u : {0.4, 0.8, 1.5, 3.0}) {
        const LundRonaResult r = lund_rona(point(0, 0, 0, u, 2.0, 2e-4, 0, true));
        const double tau = r.stresses.tau_cs;
        ASSERT_GT(tau, 0.0);
        EXPECT_DOUBLE_EQ(r.stresses.skin_mean, tau) << u;
        EXPECT_DOUBLE_EQ(r.stresses.skin_max, tau) << u;
        const double closed = std::sqrt(tau / 1025.0) * 12.0 * tau * std::exp(-4.5 * r.grain.tau_cr / tau) /
                              (2650.0 - 1025.0) / 9.81;
        EXPECT_NEAR(r.qb, closed, 1e-13 * closed) << u;
        EXPECT_NEAR(r.qs, u * r.cr * r.zp, 1e-15) << u;
    }
}

// The threshold: a maximum stress at most a fifth of the critical one moves nothing. The bed load
// feels the skin stress, the suspension the total stress (ripples add form drag): without ripples
// the two are one, and below the speed of that threshold nothing moves, neither on the bed nor in
// suspension; above it both loads grow with the current.
TEST(LundRona, NothingMovesBelowAFifthOfTheCriticalStress)
{
    const auto at = [](double u) { return lund_rona(point(0, 0, 0, u, 2.0, 2e-4, 0, false)); };
    // The speed at which the stress reaches a fifth of the critical stress, by bisection.
    double low = 0.01, high = 1.0;
    for (int n = 0; n < 60; ++n) {
        const double mid = 0.5 * (low + high);
        const LundRonaResult r = at(mid);
        (r.stresses.skin_max > 0.2 * r.grain.tau_cr ? high : low) = mid;
    }
    ASSERT_EQ(at(1.0).stresses.tau_c, at(1.0).stresses.tau_cs) << "without ripples skin and total agree";
    double previous_qb = 0.0, previous_qs = 0.0;
    for (const double factor : {0.5, 0.99, 1.01, 1.5, 3.0, 10.0}) {
        const LundRonaResult r = at(factor * low);
        if (factor < 1.0) {
            EXPECT_EQ(r.qb, 0.0) << factor;
            EXPECT_EQ(r.cr, 0.0) << factor;
            EXPECT_EQ(r.qs, 0.0) << factor;
        } else {
            EXPECT_GT(r.qb, previous_qb) << factor;
            EXPECT_GT(r.qs, previous_qs) << factor;
        }
        previous_qb = r.qb;
        previous_qs = r.qs;
    }
    // With ripples the suspension starts first: their form drag raises the total stress only.
    const LundRonaResult rippled = lund_rona(point(0, 0, 0, 0.9 * low, 2.0, 2e-4, 0, true));
    EXPECT_EQ(rippled.qb, 0.0);
    EXPECT_GT(rippled.qs, 0.0);
}

// Wave ripples by the wave mobility psi = Uw^2 / (s1 g d): steep ripples up to psi 10, flatter ones
// up to 250, none from 250 on; at 250 itself (where height and length both vanish) the bed is flat,
// not 0/0.
TEST(LundRona, WaveRipplesVanishFromAMobilityOf250)
{
    const double d = 2e-4, s1 = 2650.0 / 1025.0 - 1.0, aw = 1.0;
    const double scale = s1 * 9.81 * d;
    // The orbital velocity whose mobility is 250 to the last bit.
    double uw = std::sqrt(250.0 * scale);
    while (uw * uw / scale < 250.0)
        uw = std::nextafter(uw, 10.0);
    while (uw * uw / scale > 250.0)
        uw = std::nextafter(uw, 0.0);
    ASSERT_EQ(uw * uw / scale, 250.0);

    EXPECT_EQ(wave_ripple_roughness(uw, aw, s1, d), 0.0) << "psi = 250";
    EXPECT_EQ(wave_ripple_roughness(uw * 1.1, aw, s1, d), 0.0) << "psi > 250";
    const double just_below = wave_ripple_roughness(std::nextafter(uw, 0.0), aw, s1, d);
    EXPECT_TRUE(std::isfinite(just_below));
    EXPECT_GE(just_below, 0.0);
    EXPECT_LT(just_below, 1e-12);
    // psi = 5: height 0.22 Aw, length 1.25 Aw.
    EXPECT_NEAR(wave_ripple_roughness(std::sqrt(5.0 * scale), aw, s1, d), 7.5 * 0.22 * 0.22 / 1.25, 1e-14);
    // psi = 100: height 2.8e-13 150^5 Aw, length 1.4e-6 150^2.5 Aw.
    const double height = 2.8e-13 * std::pow(150.0, 5.0);
    EXPECT_NEAR(wave_ripple_roughness(std::sqrt(100.0 * scale), aw, s1, d),
                7.5 * height * height / (1.4e-6 * std::pow(150.0, 2.5)), 1e-12);
    EXPECT_EQ(wave_ripple_roughness(0.0, aw, s1, d), 0.0) << "no waves";
}

// A wave field with no height or no period is no wave: the point is the current alone.
TEST(LundRona, WavesWithoutHeightOrPeriodAreNone)
{
    const LundRonaResult alone = lund_rona(point(0, 0, 0, 0.8, 2.0, 2e-4, 0, true));
    for (const LundRonaPoint& p :
         {point(1.0, 0.0, 0.0, 0.8, 2.0, 2e-4, 0.7, true), point(0.0, 8.0, 0.0, 0.8, 2.0, 2e-4, 0.7, true),
          point(1.0, -3.0, 0.0, 0.8, 2.0, 2e-4, 0.7, true)}) {
        const LundRonaResult r = lund_rona(p);
        EXPECT_EQ(r.uw, 0.0);
        EXPECT_EQ(r.qb, alone.qb);
        EXPECT_EQ(r.qs, alone.qs);
    }
}

// The orbital velocity of linear waves, pi H / (T sinh(k h)), with the wavelength of the dispersion
// relation: the approximation agrees with the exact root to better than 0.1 %.
TEST(LundRona, OrbitalVelocityOfLinearWaves)
{
    for (const double period : {4.0, 8.0, 14.0}) {
        for (const double h : {0.5, 3.0, 20.0}) {
            // The exact wavenumber by Newton's method on omega^2 = g k tanh(k h).
            const double omega = 2.0 * 3.141592653589793 / period;
            const double g = static_cast<double>(9.81f);
            double k = omega / std::sqrt(g * h);
            for (int n = 0; n < 50; ++n) {
                const double f = g * k * std::tanh(k * h) - omega * omega;
                const double df = g * std::tanh(k * h) + g * k * h / std::pow(std::cosh(k * h), 2);
                k -= f / df;
            }
            const double exact = 3.141592653589793 * 1.0 / (period * std::sinh(k * h));
            EXPECT_NEAR(lund_rona_orbital_velocity(1.0, period, h), exact, 1e-3 * exact)
                << period << " s, " << h;
        }
    }
}

} // namespace
} // namespace ktz
