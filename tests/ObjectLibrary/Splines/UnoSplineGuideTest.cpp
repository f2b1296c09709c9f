#include <gtest/gtest.h>

#include <cstring>

#include "ObjectLibrary/Splines/UnoSpline_Evaluation.h"
#include "ObjectLibrary/Splines/UnoSpline_Guide.h"
#include "tests/ObjectLibrary/Splines/CurveTestSupport.h"

using namespace UnoSpline;

namespace {

Array rising() { return curvetest::curve({{0.0f, 0.2f}, {1.0f, 0.8f}}); }
// Crosses the rising line once at x 0.5 and lies above it on the left.
Array falling(float width = 1.0f) { return curvetest::curve({{0.0f, 0.8f}, {width, 0.2f}}); }

}  // namespace

TEST(CurveGuide, CrossingsOfTwoCurves) {
    const std::vector<float> once = findCrossings(rising(), falling(), false);
    ASSERT_EQ(once.size(), 1u);
    EXPECT_NEAR(once[0], 0.5f, 1e-6f);

    const Array wave = curvetest::curve({{0.0f, 0.2f}, {0.25f, 0.8f}, {0.5f, 0.2f}, {0.75f, 0.8f}, {1.0f, 0.2f}});
    const Array level = curvetest::curve({{0.0f, 0.5f}, {1.0f, 0.5f}});
    const std::vector<float> four = findCrossings(wave, level, false);
    ASSERT_EQ(four.size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(four[size_t(i)], 0.125f + 0.25f * float(i), 1e-6f) << i;

    EXPECT_TRUE(findCrossings(Array{}, level, false).empty());
}

TEST(CurveGuide, GuideEntirelyAboveChangesNothing) {
    const Array above = curvetest::curve({{0.0f, 0.9f}, {0.5f, 0.95f}, {1.0f, 0.9f}});
    for (bool keepUpper : {true, false}) {
        Array curve = rising();
        const Array before = curve;
        combineWithGuide(curve, above, keepUpper);
        EXPECT_EQ(0, std::memcmp(&curve, &before, sizeof curve)) << keepUpper;
    }
}

TEST(CurveGuide, KeepsTheUpperOrTheLowerOfBoth) {
    // The guide is brought to the curve's extent first, so a guide twice as wide gives the same result.
    for (float guideWidth : {1.0f, 2.0f}) {
        Array upper = rising();
        combineWithGuide(upper, falling(guideWidth), true);
        Array lower = rising();
        combineWithGuide(lower, falling(guideWidth), false);
        for (float x : {0.1f, 0.25f, 0.4f, 0.6f, 0.75f, 0.9f}) {
            const float line = 0.2f + 0.6f * x;
            const float guide = 0.8f - 0.6f * x;
            EXPECT_NEAR(getValueAt(upper, false, x), std::max(line, guide), 1e-5f) << guideWidth << " at " << x;
            EXPECT_NEAR(getValueAt(lower, false, x), std::min(line, guide), 1e-5f) << guideWidth << " at " << x;
        }
        EXPECT_FLOAT_EQ(upper.Points[0].XY.y, 0.8f);
        EXPECT_FLOAT_EQ(lower.Points[lower.count - 1].XY.y, 0.2f);
    }
}
