/*
 * Checks fastExp2 against the standard library by relative error, for continuity where the integer
 * part of the exponent changes, and at both ends of its range.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Projects/Talvin3/Oscillator/Talvin3_FastMath.h"

namespace {

TEST(FastExp2, FollowsThePowerOfTwoClosely) {
    for (float y = -40.0f; y <= 40.0f; y += 0.01f) {
        const double exact = std::exp2(double(y));
        ASSERT_NEAR(1.0, fastExp2(y) / exact, 2e-4) << y;
    }
    for (int k = -20; k <= 20; ++k) EXPECT_NEAR(std::ldexp(1.0, k), fastExp2(float(k)), std::ldexp(1.0, k) * 1e-6);
}

TEST(FastExp2, HasNoStepBetweenIntegerSegments) {
    for (float base = -8.0f; base <= 8.0f; base += 1.0f) {
        // The largest float below the integer, so the ratio spans the boundary with neighbouring
        // inputs.
        const float below = fastExp2(std::nextafter(base, -100.0f));
        const float above = fastExp2(base);
        EXPECT_NEAR(1.0f, below / above, 1e-6f) << base;
    }
}

TEST(FastExp2, OutOfRangeGivesZeroOrInfinity) {
    EXPECT_EQ(0.0f, fastExp2(-200.0f));
    // NaN must end in zero and not spread.
    EXPECT_EQ(0.0f, fastExp2(std::numeric_limits<float>::quiet_NaN()));
    EXPECT_TRUE(std::isinf(fastExp2(300.0f)));
    EXPECT_GT(fastExp2(-125.0f), 0.0f);
}

}  // namespace
