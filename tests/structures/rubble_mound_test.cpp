// Rubble mounds in the flow solver: porous continuity and the porous-flow law of their faces.
#include <gtest/gtest.h>

#include <utility>

#include "hydro/hydro.hpp"
#include "hydro/hydro_kernels.hpp"
#include "model/constants.hpp"
#include "support/make_basin.hpp"

namespace ktz {
namespace {

Model channel()
{
    test::BasinSpec desc;
    desc.nx = 4;
    desc.ny = 1;
    desc.depth = [](double, double) { return 2.0; };
    desc.level = [](double x, double) { return x < 200.0 ? 0.2 : 0.0; };
    return test::make_basin(desc);
}

TEST(RubbleMound, LevelChangesFasterByTheInverseOfThePorosity)
{
    Model plain = channel();
    Model porous = channel();
    porous.structures.rm_cells.push_back({2, 0.4f, 0.0f, 0.0f});
    for (Model* m : {&plain, &porous}) {
        m->hydro.qx(2) = 0.5f; // inflow from the west into cell 2
        update_wse(*m);
    }
    const double plain_rise = plain.hydro.etan(2) - plain.hydro.eta(2);
    const double porous_rise = porous.hydro.etan(2) - porous.hydro.eta(2);
    EXPECT_NEAR(porous_rise, plain_rise / double(0.4f), 1e-15);
    EXPECT_EQ(porous.hydro.etan(3), plain.hydro.etan(3));
}

TEST(RubbleMound, FacesFollowThePorousFlowLaw)
{
    // The face between cells 2 and 3: level 0.2 m on the west, 0 on the east; dist 50 m.
    Model m = channel();
    const double dt = m.settings.hydro_timestep;
    m.structures.rm_cells.push_back({3, 0.4f, 0.0f, 0.0f});
    m.structures.rm_xfaces.push_back({3, 50.0f, 0.0f, 0.0f});
    updatemomentum(m);
    const double pressure = pressure_term(m.hydro.eta(3), m.hydro.eta(2), 2.0, 2.0, 1.0, 1.0, 0.0, 0.0);
    // No resistance: only the pressure gradient acts.
    const float free_flow = static_cast<float>(-dt * (gravity / 2.0) * pressure / 50.0);
    EXPECT_EQ(m.hydro.qx(3), free_flow);
    EXPECT_GT(free_flow, 0.0f);

    // A linear resistance a divides the update by 1 + a g dt.
    m.structures.rm_xfaces[0].a = 0.5f;
    updatemomentum(m);
    EXPECT_FLOAT_EQ(m.hydro.qx(3), static_cast<float>(free_flow / (1.0 + 0.5 * gravity * dt)));
}

// The resistance of the rock replaces every other force on a mound face but the pressure gradient
// and the Coriolis force: wind, waves and bottom friction of the open water do not reach it.
TEST(RubbleMound, FacesFeelNoWindWavesOrBottomFriction)
{
    const auto mound_flow = [](bool forced) {
        Model m = channel();
        m.structures.rm_cells.push_back({3, 0.4f, 0.0f, 0.0f});
        m.structures.rm_xfaces.push_back({3, 50.0f, 0.2f, 1.0f});
        m.hydro.qx_old(3) = 0.1f;
        m.hydro.u(3) = 0.05f;
        if (forced) {
            m.forcing.tauwx.fill(0.01f);
            m.forcing.wavefx.fill(0.02f);
            m.hydro.cfx.fill(0.5f);
        }
        updatemomentum(m);
        return std::pair{m.hydro.qx(3), m.hydro.qx(2)};
    };
    const auto [calm_mound, calm_open] = mound_flow(false);
    const auto [forced_mound, forced_open] = mound_flow(true);
    EXPECT_EQ(forced_mound, calm_mound);
    EXPECT_NE(forced_open, calm_open) << "the open-water face does feel them";
}

} // namespace
} // namespace ktz
