/*
 * Exercises the search for the x positions where two curves cross, and the merge of a curve with a
 * guide. Small straight curves give expected crossings and merged values by plain line equations.
 * Denser shapes are checked against findCrossingsEverywhere, the slow reference for findCrossings.
 * The curves are built inside the tests, so no test depends on another.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "ObjectLibrary/Splines/UnoSpline_Evaluation.h"
#include "ObjectLibrary/Splines/UnoSpline_Guide.h"
#include "tests/ObjectLibrary/Splines/CurveTestSupport.h"

using namespace UnoSpline;

namespace {

// Follows y = 0.2 + 0.6x, while falling() at width 1 follows y = 0.8 - 0.6x. The merge test
// repeats both formulas, so points changed here must be changed there too.
Array rising() { return curvetest::curve({{0.0f, 0.2f}, {1.0f, 0.8f}}); }
// Crosses the rising line once at x 0.5 and lies above it on the left.
Array falling(float width = 1.0f) { return curvetest::curve({{0.0f, 0.8f}, {width, 0.2f}}); }

}  // namespace

TEST(CurveGuide, CrossingsOfTwoCurves) {
    const std::vector<float> once = findCrossings(rising(), falling(), false);
    ASSERT_EQ(once.size(), 1u);
    EXPECT_NEAR(once[0], 0.5f, 1e-6f);

    // Each quarter runs between 0.2 and 0.8 and passes 0.5 at its middle, so the crossings are
    // 0.125, 0.375, 0.625 and 0.875.
    const Array wave = curvetest::curve({{0.0f, 0.2f}, {0.25f, 0.8f}, {0.5f, 0.2f}, {0.75f, 0.8f}, {1.0f, 0.2f}});
    const Array level = curvetest::curve({{0.0f, 0.5f}, {1.0f, 0.5f}});
    const std::vector<float> four = findCrossings(wave, level, false);
    ASSERT_EQ(four.size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(four[size_t(i)], 0.125f + 0.25f * float(i), 1e-6f) << i;

    EXPECT_TRUE(findCrossings(Array{}, level, false).empty());
}

TEST(CurveGuide, GuideEntirelyAboveChangesNothing) {
    // The guide's lowest point, 0.9, is above the curve's highest, 0.8, so the two have no
    // crossing. Both modes must then leave the curve's bytes as they are.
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
        // The end points have to come from the guide as well: at x 0 it has 0.8 against the
        // curve's 0.2, at x 1 it has 0.2 against 0.8.
        EXPECT_FLOAT_EQ(upper.Points[0].XY.y, 0.8f);
        EXPECT_FLOAT_EQ(lower.Points[lower.count - 1].XY.y, 0.2f);
    }
}

namespace {

// A wave of count points across the width, with handles pulled along x by pull (0 straight, 1 to the box edge).
Array wave(int count, float width, float phase, float pull) {
    // The count must be at least 2, because the spacing divides by count - 1. The sine keeps y
    // within 0.1 to 0.9.
    Array a;
    a.count = count;
    for (int i = 0; i < count; ++i) {
        const float x = width * float(i) / float(count - 1);
        a.Points[i] = curvetest::point(x, 0.5f + 0.4f * std::sin(phase + 13.0f * x / width));
        a.Points[i].indexUnsorted = int16_t(i);
        // Out-handle x goes from 1/3 to 1 and in-handle x from 2/3 to 0; a pull of 0.5 gives 2/3
        // and 1/3.
        a.Points[i].OV = {1.0f / 3.0f + pull * (2.0f / 3.0f), 1.0f / 3.0f};
        a.Points[i].IV = {2.0f / 3.0f - pull * (2.0f / 3.0f), 2.0f / 3.0f};
    }
    return a;
}

}  // namespace

TEST(CurveGuide, CrossingsMatchTheDenseSearchExactly) {
    // Narrow curves keep the dense reference's million steps per unit of width affordable.
    constexpr float w = 0.05f;
    const Array line = curvetest::curve({{0.0f, 0.5f}, {w, 0.5f}});
    const Array slope = curvetest::curve({{0.0f, 0.1f}, {0.3f * w, 0.9f}});
    // Touches the flat line over 0.3..0.6 of the width and jumps across it at 0.8.
    const Array plateau = curvetest::curve(
        {{0.0f, 0.2f}, {0.3f * w, 0.5f}, {0.6f * w, 0.5f}, {0.8f * w, 0.3f}, {0.8f * w, 0.7f}, {w, 0.6f}});
    const Array shortWave = wave(7, 0.6f * w, 0.3f, 0.0f);
    struct Case {
        const char* name;
        Array a;
        Array b;
    };
    const Case cases[] = {
        {"wave over a line", wave(256, w, 0.0f, 0.0f), line},
        {"handles on the box edges", wave(40, w, 1.0f, 1.0f), line},
        {"handles half way out", wave(33, w, 2.0f, 0.5f), wave(9, w, 0.0f, 0.0f)},
        {"two waves", wave(64, w, 0.0f, 0.2f), wave(61, w, 0.4f, 0.0f)},
        {"plateau and jump", plateau, line},
        {"curves ending apart", shortWave, line},
        {"steep slope", slope, line},
        {"one curve twice", wave(20, w, 0.0f, 0.0f), wave(20, w, 0.0f, 0.0f)},
    };
    for (const Case& c : cases) {
        for (bool upper : {false, true}) {
            // The lists are compared float for float without a tolerance, so the fast search must
            // match the reference in count, order and rounding.
            const std::vector<float> dense = findCrossingsEverywhere(c.a, c.b, upper);
            const std::vector<float> fast = findCrossings(c.a, c.b, upper);
            EXPECT_EQ(fast, dense) << c.name << " upper " << upper;
            EXPECT_EQ(findCrossings(c.b, c.a, upper), findCrossingsEverywhere(c.b, c.a, upper)) << c.name;
        }
    }
    // Guards the comparisons above, which two searches returning nothing would also satisfy.
    EXPECT_FALSE(findCrossingsEverywhere(cases[0].a, line, false).empty());
}
