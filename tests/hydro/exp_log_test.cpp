// The loop-friendly exponential, logarithm and power agree with the library functions to a few
// units in the last place of a double over the depths and exponents the friction and viscosity
// use, so that the single-precision coefficients computed from them are the library's.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "hydro/exp_log.hpp"

namespace ktz {
namespace {

TEST(ExpLog, AgreeWithTheLibraryToAFewUnitsInTheLastPlace)
{
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> log_depth(std::log(1.0e-20), std::log(1.0e4));
    std::uniform_real_distribution<double> argument(-40.0, 40.0);
    const double exponents[] = {double(0.333f), double(0.6666f), double(-0.166667f)};
    int coefficient_differences = 0;
    for (int n = 0; n < 200000; ++n) {
        const double x = std::exp(log_depth(random));
        EXPECT_NEAR(log_of(x), std::log(x), 4e-16 * std::max(1.0, std::fabs(std::log(x)))) << x;
        for (double a : exponents) {
            const double library = std::pow(x, a);
            ASSERT_NEAR(pow_of(x, a), library, 4e-15 * library) << x << " ^ " << a;
            // The friction coefficient as stored: single precision.
            coefficient_differences +=
                static_cast<float>(0.006 / pow_of(x, a)) != static_cast<float>(0.006 / library);
        }
        const double y = argument(random);
        ASSERT_NEAR(exp_of(y), std::exp(y), 4e-16 * std::exp(y)) << y;
    }
    EXPECT_EQ(coefficient_differences, 0);
    // Exact points.
    EXPECT_EQ(exp_of(0.0), 1.0);
    EXPECT_EQ(log_of(1.0), 0.0);
    EXPECT_EQ(pow_of(1.0, 0.333), 1.0);
    EXPECT_NEAR(exp_of(-10.0), std::exp(-10.0), 1e-20);
}

} // namespace
} // namespace ktz
