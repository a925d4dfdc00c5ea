// The momentum update: the pressure balance, boundary faces, switches, density and robustness.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "hydro/hydro.hpp"
#include "hydro/hydro_kernels.hpp"
#include "model/constants.hpp"
#include "support/advance_hydro_step.hpp"
#include "support/make_basin.hpp"

namespace ktz {
namespace {

TEST(PressureTerm, EqualsTheHydrostaticBalanceAndVanishesForAFlatLevel)
{
    struct Case {
        double eta_p, eta_m, depth_p, depth_m, rho_p, rho_m, patm_p, patm_m;
    };
    const Case cases[] = {
        {0.3, -0.1, 4.0, 6.5, 1.0, 1.0, 0.0, 0.0},    {0.3, 0.1, 4.0, 2.5, 1.02, 1.01, 0.0, 0.0},
        {-0.2, 0.05, 3.0, 7.0, 1.0, 1.0, 0.12, 0.10}, {0.7, 0.2, 1.0, 9.0, 1.025, 1.0, -0.05, 0.3},
        {0.1, 0.0, 2.0, 2.0, 1.0, 1.0, 10.33, 10.35}, // an absolute pressure head
    };
    for (const Case& k : cases) {
        const double h_p = k.depth_p + k.eta_p, h_m = k.depth_m + k.eta_m;
        // The water's hydrostatic pressure integrated over the depth, and the surface pressure
        // acting over the whole water column.
        const double water = k.rho_p * h_p * h_p - k.rho_m * h_m * h_m -
                             (k.rho_p + k.rho_m) / 2.0 * (k.depth_p - k.depth_m) * (h_p + h_m);
        const double atmosphere = (h_p + h_m) * (k.patm_p - k.patm_m);
        EXPECT_NEAR(
            pressure_term(k.eta_p, k.eta_m, k.depth_p, k.depth_m, k.rho_p, k.rho_m, k.patm_p, k.patm_m),
            water + atmosphere, 1e-12 * (h_p * h_p + h_m * h_m));
    }
    // A flat level under uniform density and pressure: exactly zero for any bed.
    for (double level : {0.0, 0.37, -1.3e-3}) {
        EXPECT_EQ(pressure_term(level, level, 3.1, 7.9, 1.0, 1.0, 0.1, 0.1), 0.0);
        EXPECT_EQ(pressure_term(level, level, 3.1, 7.9, 1.0, 1.0, 10.3, 10.3), 0.0);
    }
    // The inverse barometer: a level 1 cm higher under a pressure head 1 cm lower is at rest, over
    // any bed and whatever the absolute pressure.
    for (double head : {0.0, 10.33}) {
        EXPECT_NEAR(pressure_term(0.01, 0.0, 3.0, 8.0, 1.0, 1.0, head - 0.01, head), 0.0, 1e-13);
    }
}

// A 6 x 4 basin with the level tilted along x, so that every face feels a pressure gradient.
Model tilted_basin()
{
    test::BasinSpec desc;
    desc.nx = 6;
    desc.ny = 4;
    desc.level = [](double x, double y) { return 0.001 * x + 0.0005 * y; };
    return test::make_basin(desc);
}

TEST(Momentum, InactiveFaceKeepsTheFlowTheBoundarySet)
{
    Model m = tilted_basin();
    const int i = 9;
    ASSERT_TRUE(m.cells.active(i, XMOMENTUM) && m.cells.active(i, YMOMENTUM));
    m.cells.active_flags(i)[XMOMENTUM] = 0;
    m.hydro.qx(i) = 0.123f;
    update_uv_from_qxqy(m);
    update_fric_and_diff(m);
    updatemomentum(m);
    EXPECT_EQ(m.hydro.qx(i), 0.123f);
    EXPECT_NE(m.hydro.qy(i), 0.0f);
}

TEST(Momentum, WithoutAdvectionAndMixingTheDivergenceStaysZero)
{
    Model m = tilted_basin();
    m.settings.use_advection_terms = false;
    m.settings.use_mixing_terms = false;
    for (int n = 0; n < 20; ++n)
        test::advance_hydro_step(m);
    for (int i = 1; i <= m.cells.ncells_all; ++i) {
        ASSERT_EQ(m.hydro.advx(i), 0.0f);
        ASSERT_EQ(m.hydro.advy(i), 0.0f);
    }
    EXPECT_NE(m.hydro.qx(9), 0.0f);
}

TEST(Momentum, SalinityRaisesTheRelativeDensityOnlyWithTheDensityCoupling)
{
    Model m = tilted_basin();
    m.settings.calc_salinity = true;
    m.salinity.record.c.fill(30.0f);
    updatemomentum(m);
    EXPECT_EQ(m.salinity.rhorel(5), 1.0f + 0.000808f * 30.0f);
    Model off = tilted_basin();
    off.settings.calc_salinity = true;
    off.settings.salinity_density = false;
    off.salinity.record.c.fill(30.0f);
    updatemomentum(off);
    EXPECT_EQ(off.salinity.rhorel(5), 1.0f);
}

TEST(Momentum, NonFiniteValuesPropagateWithoutACrash)
{
    Model m = tilted_basin();
    m.hydro.eta(8) = std::numeric_limits<double>::quiet_NaN();
    m.hydro.qx_old(15) = std::numeric_limits<float>::infinity();
    m.hydro.qx(15) = m.hydro.qx_old(15);
    for (int n = 0; n < 10; ++n)
        test::advance_hydro_step(m);
    EXPECT_TRUE(std::isnan(m.hydro.eta(8)));
}

} // namespace
} // namespace ktz
