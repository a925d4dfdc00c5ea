// The capacity formulas of the non-equilibrium scheme at points worked out by hand from the
// published formulas (Watanabe; Van Rijn 2007, simplified; Wu, Wang and Jia 2000), and the
// behaviour of the Lund-RONA family at its thresholds.
#include <gtest/gtest.h>

#include <cmath>

#include "sediment/net_capacity.hpp"
#include "sediment/net_lund_rona.hpp"

namespace ktz {
namespace {

// 0.2 mm quartz sand in sea water, with the run's derived constants.
CapacityGrain sand(double d = 0.2e-3)
{
    CapacityGrain g;
    g.rho = 1025.0;
    g.rho_s = 2650.0;
    g.s1 = (g.rho_s - g.rho) / g.rho;
    g.g = 9.800000190734863; // the model's gravity
    g.d = d;
    g.nu = 1.0e-6;
    g.dstar = d * std::cbrt(g.g * g.s1 / (g.nu * g.nu));
    g.ws = g.nu / d * (std::sqrt(10.36 * 10.36 + 1.049 * std::pow(g.dstar, 3)) - 10.36);
    g.a_watanabe = 0.5;
    return g;
}

CapacityFlow flow(double h, double u, double uw = 0.0, double period = 10.0, double phi = 0.0)
{
    CapacityFlow f;
    f.h = h;
    f.speed = u;
    f.uw = uw;
    f.period = period;
    f.phi = phi;
    f.tau_cr = 0.15336161056943443; // Soulsby-Whitehouse for 0.2 mm
    f.manning = 0.025;
    return f;
}

void expect_near_relative(double value, double expected, double tolerance, const char* what)
{
    EXPECT_NEAR(value, expected, tolerance * std::fabs(expected)) << what;
}

TEST(NetCapacity, PublishedPointValues)
{
    const struct {
        const char* what;
        int formula;
        CapacityFlow f;
        CapacityGrain g;
        double qb, qs, tau_b;
    } cases[] = {
        // Watanabe: a current alone, then waves across a weaker current (the bed-load split of
        // the Watanabe family is checked separately).
        {"Watanabe, current", -1, flow(2.0, 1.0), sand(), 0.0, 6.22125272876773e-05, 1.403211308104372},
        {"Watanabe, waves across the current", -1, flow(2.0, 0.5, 0.6, 8.0, pi / 2), sand(), 0.0,
         2.9024650361687622e-05, 0.5367019474859933},
        // Van Rijn: the fine set below 0.5 mm, the coarse set above; then waves with a current.
        {"Van Rijn, 0.4 mm", NET_CAPACITY_VAN_RIJN, flow(2.0, 1.0), sand(0.4e-3), 2.4460264776154753e-05,
         0.00017454217066813164, -1.0},
        {"Van Rijn, 0.6 mm", NET_CAPACITY_VAN_RIJN, flow(2.0, 1.0), sand(0.6e-3), 2.6910008672183558e-05,
         0.0001097908008881434, -1.0},
        {"Van Rijn, 0.25 mm with waves", NET_CAPACITY_VAN_RIJN, flow(3.0, 0.5, 0.8, 8.0), sand(0.25e-3),
         7.6061183549046085e-06, 9.494083058692497e-05, -1.0},
        // Wu: above the threshold; a stress above 0.03 (rho_s - rho) g d whose grain part is not
        // (no bed load, a little suspension); a coarser sand in a shallower, faster flow.
        {"Wu, 1 m/s", NET_CAPACITY_WU, flow(2.0, 1.0), sand(), 2.8336359066525524e-05, 0.00022646389392239917,
         4.982951211675814},
        {"Wu, 0.2 m/s", NET_CAPACITY_WU, flow(2.0, 0.2), sand(), 0.0, 1.6894533055234155e-08,
         0.19931804846703255},
        {"Wu, 0.5 mm", NET_CAPACITY_WU,
         [] {
             CapacityFlow f = flow(1.0, 1.5);
             f.manning = 0.02;
             return f;
         }(),
         sand(0.5e-3), 0.00019678758060705245, 0.00013272645957560763, 9.040500175952912},
    };
    for (const auto& c : cases) {
        const Capacity cap = c.formula < 0 ? watanabe_capacity(c.f, c.g) : net_capacity(c.formula, c.f, c.g);
        // Wu's exponents 1/3 and 1/6 are taken to five and six digits.
        const double tolerance = c.formula == NET_CAPACITY_WU ? 2.0e-5 : 1.0e-6;
        expect_near_relative(cap.qb, c.qb, tolerance, c.what);
        expect_near_relative(cap.qs, c.qs, tolerance, c.what);
        if (c.tau_b >= 0.0) expect_near_relative(cap.tau_b, c.tau_b, tolerance, c.what);
    }
}

TEST(NetCapacity, ThresholdsGiveNoLoad)
{
    // Wu below its critical stress: no load, but its own bed stress for the shear velocity.
    const Capacity wu = wu_capacity(flow(2.0, 0.05), sand());
    EXPECT_EQ(wu.qb, 0.0);
    EXPECT_EQ(wu.qs, 0.0);
    EXPECT_GT(wu.tau_b, 0.0);

    // Lund-RONA without waves and a current far below the threshold.
    for (int formula : {NET_CAPACITY_LUND_RONA, NET_CAPACITY_RELEASE, NET_CAPACITY_WATANABE}) {
        const Capacity c = net_capacity(formula, flow(2.0, 0.01), sand());
        EXPECT_EQ(c.qb, 0.0) << formula;
        EXPECT_EQ(c.qs, 0.0) << formula;
    }
    // Watanabe at rest carries nothing.
    EXPECT_EQ(watanabe_capacity(flow(2.0, 0.0), sand()).qs, 0.0);
}

TEST(NetCapacity, WatanabeTotalSplitAsLundRonaSplitsItsLoad)
{
    for (const CapacityFlow& f : {flow(2.0, 1.0), flow(3.0, 0.6, 0.7, 9.0, 0.4)}) {
        const CapacityGrain g = sand();
        const Capacity total = watanabe_capacity(f, g);
        const Capacity split = net_capacity(NET_CAPACITY_WATANABE, f, g);
        const Capacity lund = net_capacity(NET_CAPACITY_LUND_RONA, f, g);
        ASSERT_GT(lund.qb + lund.qs, 0.0);
        EXPECT_NEAR(split.qb + split.qs, total.qs, 1.0e-15);
        EXPECT_NEAR(split.qs / (split.qb + split.qs), lund.qs / (lund.qb + lund.qs), 1.0e-12);
        EXPECT_EQ(split.tau_b, total.tau_b);
        EXPECT_GT(lund.tau_b, 0.0);
    }
}

TEST(NetCapacity, ReleaseCurrentFrictionIsNotCapped)
{
    // A very smooth bed in very shallow water: the logarithmic friction factor exceeds 0.3, which
    // the first release keeps and the later one caps.
    CapacityGrain g = sand();
    g.ripples = false;
    const CapacityFlow f = flow(5.0e-5, 0.0005);
    const LundRonaShear later = lund_rona_shear(f, g);
    const LundRonaShear release = lund_rona_shear_release(f, g);
    EXPECT_EQ(later.friction.fc, 0.3);
    EXPECT_GT(release.friction.fc, 0.3);
}

} // namespace
} // namespace ktz
