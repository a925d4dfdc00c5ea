// Watanabe's transport at single points: the rate of a steady current over a 0.2 mm sand (the grain
// size of the grid, in single precision), 2 m deep, with and without waves, against values worked
// out by hand from the formula (A = 0.5, the computed critical Shields parameter 0.048151).
#include <gtest/gtest.h>

#include <cmath>

#include "sediment/sediment.hpp"
#include "support/sediment_basin.hpp"

namespace ktz {
namespace {

struct Point {
    const char* what;
    float u, v;                       // current (m/s); the face flows give it on a 2 m depth
    float height, period, wavelength; // waves (m, s, m); all 0: none
    double qsx, qsy;                  // expected rate (m2/s)
};

// A 3 x 3 basin 2 m deep carrying the current (u, v) everywhere, with the waves of `p` in every cell
// (the wave branch whenever any is given).
Model current_over_sand(const Point& p, bool wave_data)
{
    test::BasinSpec desc;
    desc.nx = 3;
    desc.ny = 3;
    desc.depth = [](double, double) { return 2.0; };
    Model m = test::sediment_basin(desc);
    // Face flows of 2u, 2v: the cell-centre velocity is u, v in single precision.
    m.hydro.qx.fill(2.0f * p.u);
    m.hydro.qy.fill(2.0f * p.v);
    m.forcing.wave_data = wave_data;
    m.forcing.wave_height.fill(p.height);
    // The wave set-up sizes the period and wavelength; here the test does.
    m.forcing.wave_period.resize(m.cells.ncells_all, p.period);
    m.forcing.wavelength.resize(m.cells.ncells_all, p.wavelength);
    m.transport.sed_elapsed = 60.0f;
    st_watanabe(m);
    return m;
}

TEST(Watanabe, RatesOfACurrentWithAndWithoutWaves)
{
    const Point points[] = {
        {"current of 1 m/s", 0.8f, 0.6f, 0, 0, 0, 4.977002387961063e-05, 3.732751883674689e-05},
        {"waves raise the stress: H 1 m, T 8 s, L 33.5 m", 0.8f, 0.6f, 1.0f, 8.0f, 33.5f,
         6.994217344496592e-05, 5.245663138649892e-05},
        {"a weak current stays below the threshold", 0.1f, 0.0f, 0, 0, 0, 0.0, 0.0},
        {"at rest", 0.0f, 0.0f, 1.0f, 8.0f, 33.5f, 0.0, 0.0},
        // Where a wave parameter is 0 the current acts alone (no division by the period or the
        // wavelength).
        {"waves of period 0", 0.8f, 0.6f, 1.0f, 0.0f, 33.5f, 4.977002387961063e-05, 3.732751883674689e-05},
        {"waves of wavelength 0", 0.8f, 0.6f, 1.0f, 8.0f, 0.0f, 4.977002387961063e-05, 3.732751883674689e-05},
        {"waves of height 0", 0.8f, 0.6f, 0.0f, 8.0f, 33.5f, 4.977002387961063e-05, 3.732751883674689e-05},
    };
    for (const Point& p : points) {
        const Model m = current_over_sand(p, p.height > 0 || p.period > 0 || p.wavelength > 0);
        for (int i = 1; i <= m.cells.ncells; ++i) {
            ASSERT_NEAR(m.transport.qsx(i), p.qsx, 1e-12 * std::fabs(p.qsx) + 1e-300)
                << p.what << ", cell " << i;
            ASSERT_NEAR(m.transport.qsy(i), p.qsy, 1e-12 * std::fabs(p.qsy) + 1e-300)
                << p.what << ", cell " << i;
            ASSERT_TRUE(std::isfinite(m.transport.qsx(i))) << p.what;
        }
    }
}

// With no threshold every moving cell transports, Q = A tau |U| / (rho g).
TEST(Watanabe, NoThresholdMovesEveryGrain)
{
    test::BasinSpec desc;
    desc.nx = 3;
    desc.ny = 3;
    desc.depth = [](double, double) { return 2.0; };
    Model m = test::sediment_basin(desc, [](Settings& s) { s.theta_critical = 0.0; });
    m.hydro.qx.fill(0.2f);
    m.hydro.qy.fill(0.0f);
    st_watanabe(m);
    const double u = m.hydro.uc(5);
    const double ks = 2.5 * m.cells.d50(5);
    const double tau = 1025.0 / 8.0 * double(0.24f) / std::pow(std::log10(12.0 * 2.0 / ks), 2) * u * u;
    EXPECT_NEAR(m.transport.qsx(5), 0.5 * tau * u / (1025.0 * double(9.8f)), 1e-12 * m.transport.qsx(5));
    EXPECT_GT(m.transport.qsx(5), 0.0);
    EXPECT_EQ(m.transport.qsy(5), 0.0);
}

// Waves of 3 cm and 2 s in 2 m over a 2 mm gravel: the orbital excursion is smaller than the
// roughness (r < 1) and is taken as r = 1, so fw = exp(5.5 - 6.3).
TEST(Watanabe, AnExcursionBelowTheRoughnessCountsAsOne)
{
    const double pi = 3.141592653589793;
    test::BasinSpec desc;
    desc.nx = 3;
    desc.ny = 3;
    desc.depth = [](double, double) { return 2.0; };
    Model m = test::sediment_basin(desc, [](Settings& s) { s.theta_critical = 0.0; });
    m.cells.d50.fill(0.002);
    m.hydro.qx.fill(0.1f);
    m.hydro.qy.fill(0.0f);
    m.forcing.wave_data = true;
    m.forcing.wave_height.fill(0.03f);
    m.forcing.wave_period.resize(m.cells.ncells_all, 2.0f);
    m.forcing.wavelength.resize(m.cells.ncells_all, 6.24f);
    st_watanabe(m);

    const double ks = 2.5 * 0.002;
    const double uw = double(0.03f) * pi / (2.0 * std::sinh(2.0 * pi * 2.0 / double(6.24f)));
    ASSERT_LT(2.0 * uw / (2.0 * pi) / ks, 1.0);
    const double uc = m.hydro.uc(5);
    const double tau_c = 1025.0 / 8.0 * double(0.24f) / std::pow(std::log10(12.0 * 2.0 / ks), 2) * uc * uc;
    const double tau_w = std::exp(5.5 - double(6.3f)) * 1025.0 / 2.0 * uw * uw;
    const double mean = tau_c * (1.0 + double(1.2f) * std::pow(tau_w / (tau_c + tau_w), double(3.2f)));
    EXPECT_GT(mean, 1.5 * tau_c) << "the waves matter here";
    EXPECT_NEAR(m.transport.qsx(5), 0.5 * mean * uc / (1025.0 * double(9.8f)), 1e-9 * m.transport.qsx(5));
}

} // namespace
} // namespace ktz
