// The per-routine timer of the time step: silent unless switched on, and when on it counts the steps
// and the time of the routines that did work.
#include <gtest/gtest.h>

#include <cstdlib>

#include "model/step_profile.hpp"
#include "support/advance_hydro_step.hpp"
#include "support/make_basin.hpp"

namespace ktz {
namespace {

TEST(StepProfile, TimesTheRoutinesOnlyWhenSwitchedOn)
{
    test::BasinSpec desc;
    desc.level = [](double x, double) { return 0.001 * x; };
    Model off = test::make_basin(desc);
    Model on = test::make_basin(desc);
    on.profile.on = true;
    for (int n = 0; n < 3; ++n) {
        test::advance_hydro_step(off);
        test::advance_hydro_step(on);
    }
    EXPECT_EQ(off.profile.steps, 0);
    for (double seconds : off.profile.seconds)
        EXPECT_EQ(seconds, 0.0);

    EXPECT_EQ(on.profile.steps, 3);
    EXPECT_GT(on.profile.seconds[ROUTINE_MOMENTUM], 0.0);
    const std::vector<std::string> lines = profile_lines(on.profile);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_NE(lines.front().find("share"), std::string::npos);
    EXPECT_NE(lines.back().find("total"), std::string::npos);
    bool momentum = false;
    for (const std::string& line : lines)
        momentum = momentum || line.find("updatemomentum") != std::string::npos;
    EXPECT_TRUE(momentum);
    // The timer does not touch the physics: both runs hold the same levels.
    EXPECT_EQ(off.hydro.eta.raw(), on.hydro.eta.raw());
}

TEST(StepProfile, IsRequestedByTheEnvironment)
{
    const struct {
        const char* value; // nullptr: unset
        bool requested;
    } cases[] = {{nullptr, false}, {"", false}, {"0", false}, {"1", true}, {"yes", true}};
    for (const auto& k : cases) {
        if (k.value == nullptr)
            unsetenv("KTZ_PROFILE");
        else
            setenv("KTZ_PROFILE", k.value, 1);
        EXPECT_EQ(profile_requested(), k.requested) << (k.value ? k.value : "unset");
    }
    unsetenv("KTZ_PROFILE");
}

} // namespace
} // namespace ktz
