/*
 * Checks that a natural cubic spline is resampled at whole x positions between its end points, and
 * that points sharing an x still give finite values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "QV_View/Controls/EQ/NaturalCubicSpline.h"

namespace NaturalCubicSplineTests {

namespace {

using Points = std::vector<vecT<float>>;

TEST(NaturalCubicSpline, ResamplesAtWholeXBetweenTheEnds) {
    struct Case {
        const char* what;
        Points in;
        Points expected;
    };
    // The output starts with a copy of the first point, followed by samples from its x truncated
    // to a whole number. The hat therefore has (0, 0) twice, and 2.7 is followed by 2.
    const Case cases[] = {
        {"two points give nothing", {{0, 0}, {5, 5}}, {}},
        {"a hat", {{0, 0}, {1, 1}, {2, 0}}, {{0, 0}, {0, 0}, {1, 1}, {2, 0}}},
        {"collinear points stay on the line", {{0, 1}, {2, 2}, {4, 3}}, {{0, 1}, {0, 1}, {1, 1.5f}, {2, 2}, {3, 2.5f}, {4, 3}}},
        {"a first x of 2.7 samples from 2", {{2.7f, 0}, {4, 0}, {5, 0}}, {{2.7f, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}}},
    };
    for (const Case& c : cases) {
        // The point already in the output must be gone afterwards, even when too few points give
        // no samples.
        Points out{{9, 9}};
        NaturalCubicSpline::resample(c.in, out);
        ASSERT_EQ(out.size(), c.expected.size()) << c.what;
        for (size_t i = 0; i < out.size(); ++i) {
            EXPECT_FLOAT_EQ(out[i].x, c.expected[i].x) << c.what << " point " << i;
            EXPECT_NEAR(out[i].y, c.expected[i].y, 1e-5f) << c.what << " point " << i;
        }
    }
}

TEST(NaturalCubicSpline, RepeatedXGivesFlatPiecesNotInfinities) {
    const Points in{{0, 0}, {1, 2}, {1, 3}, {3, 1}};
    NaturalCubicSpline spline;
    spline.build(in);
    ASSERT_EQ(spline.getCoefficients().size(), 3u);
    // The piece between the two points at x 1 has no width to divide by, so its slope terms are
    // set to 0.
    EXPECT_EQ(spline.getCoefficients()[1].b, 0.0f);
    EXPECT_EQ(spline.getCoefficients()[1].d, 0.0f);
    Points out;
    NaturalCubicSpline::resample(in, out);
    ASSERT_FALSE(out.empty());
    for (const vecT<float>& p : out) EXPECT_TRUE(std::isfinite(p.y)) << p.x;
}

}  // namespace

}  // namespace NaturalCubicSplineTests
