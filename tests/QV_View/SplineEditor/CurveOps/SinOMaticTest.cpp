// Vad-O-Vozoz shaping: monotonic runs become one half-cosine arc each; waveforms whose ends meet are shaped across
// their ends.
#include <gtest/gtest.h>

#include <cmath>

#include "ObjectLibrary/Splines/UnoSpline_Evaluation.h"
#include "QV_View/SplineEditor/CurveOps/QV_SplineEdit_SinOMatic.h"
#include "tests/QV_View/SplineEditor/SplineCurves.h"

namespace sinomatic_tests {

using SplineCurves::make;
using SplineCurves::select;
using SplineCurves::selection;
using UNO_CurveOps::kSinOMaticInX;
using UNO_CurveOps::kSinOMaticOutX;

void expectHandle(vecT<float> got, vecT<float> want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-5f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-5f) << what;
}

// The half-cosine arc between two positions as a curve of its own.
UnoSpline::Array arc(vecT<float> from, vecT<float> to) {
    UnoSpline::Array curve = make({from, to});
    curve.Points[0].OV = {kSinOMaticOutX, 0};
    curve.Points[1].IV = {kSinOMaticInX, 1};
    return curve;
}

TEST(SinOMatic, OneRisingSegmentGetsTheHalfCosineHandles) {
    UnoSpline::Array curve = make({{0, 0}, {1, 1}});
    select(curve, {0, 1});
    UNO_CurveOps::sinOMatic(curve);
    expectHandle(curve.Points[0].OV, {0.36338f, 0}, "out-handle");
    expectHandle(curve.Points[1].IV, {0.63662f, 1}, "in-handle");
    EXPECT_EQ(selection(curve).size(), 2u);  // the user's selection stays
}

TEST(SinOMatic, AFourPointRunLiesOnOneArcEvenlySpacedInX) {
    UnoSpline::Array curve = make({{0, 0}, {0.1f, 0.2f}, {0.8f, 0.5f}, {2, 1}});
    UNO_CurveOps::sinOMatic(curve);  // nothing selected: the whole curve, nothing selected afterwards
    EXPECT_TRUE(selection(curve).empty());
    const UnoSpline::Array reference = arc({0, 0}, {2, 1});
    ASSERT_EQ(curve.count, 4);
    EXPECT_NEAR(curve.Points[1].XY.x, 2 / 3.0f, 1e-3f);
    EXPECT_NEAR(curve.Points[2].XY.x, 4 / 3.0f, 1e-3f);
    for (int i = 1; i <= 2; ++i)
        EXPECT_NEAR(curve.Points[i].XY.y, UnoSpline::getValueAt(reference, false, curve.Points[i].XY.x), 1e-4f) << i;
    for (float x = 0.05f; x < 2.0f; x += 0.1f)
        EXPECT_NEAR(UnoSpline::getValueAt(curve, false, x), UnoSpline::getValueAt(reference, false, x), 2e-3f) << x;
}

TEST(SinOMatic, AFlatSegmentIsLeftAsItWas) {
    UnoSpline::Array curve = make({{0, 0.5f}, {1, 0.5f}});
    curve.Points[0].OV = {0.2f, 0.4f};
    select(curve, {0, 1});
    const UnoSpline::Array before = curve;
    UNO_CurveOps::sinOMatic(curve);
    EXPECT_FALSE(UnoSpline::differs(curve, before));
}

TEST(SinOMatic, AnEndThatContinuesUpwardsGetsAMirroredTangent) {
    UnoSpline::Array curve = make({{0, 0}, {0.5f, 0.5f}, {1, 1}});
    select(curve, {0, 1});
    UNO_CurveOps::sinOMatic(curve);
    expectHandle(curve.Points[0].OV, {kSinOMaticOutX, 0}, "flat start");
    expectHandle(curve.Points[1].IV, {2 / 3.0f, 2 / 3.0f}, "mirrored end");
    expectHandle(curve.Points[1].OV, {1 / 3.0f, 1 / 3.0f}, "unselected segment untouched");
}

TEST(SinOMatic, AWaveformWithEqualNonZeroEndsIsShapedAcrossItsEnds) {
    UnoSpline::Array curve = make({{0, 0.5f}, {0.25f, 1}, {0.75f, 0}, {1, 0.5f}});
    UNO_CurveOps::sinOMatic(curve);
    ASSERT_EQ(curve.count, 4);
    const vecT<float> want[] = {{0, 0.5f}, {0.25f, 1}, {0.75f, 0}, {1, 0.5f}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(curve.Points[i].XY.x, want[i].x, 1e-4f) << i;
        EXPECT_NEAR(curve.Points[i].XY.y, want[i].y, 1e-4f) << i;
    }
    // The rise through the seam is one arc: steep at both ends, with the same slope on both sides.
    const UnoSpline::Point& first = curve.Points[0];
    const UnoSpline::Point& last = curve.Points[3];
    const float startSlope = first.OV.y * 0.5f / (first.OV.x * 0.25f);
    const float endSlope = (1 - last.IV.y) * 0.5f / ((1 - last.IV.x) * 0.25f);
    EXPECT_GT(startSlope, 2.0f);
    EXPECT_NEAR(startSlope, endSlope, 1e-2f * startSlope);
    EXPECT_TRUE(first.has(UnoSpline::PointFlag::noInHandle));
    EXPECT_TRUE(last.has(UnoSpline::PointFlag::noOutHandle));
    EXPECT_FALSE(curve.Points[1].has(UnoSpline::PointFlag::noOutHandle));
    EXPECT_TRUE(selection(curve).empty());
}

TEST(SinOMatic, EndsAtLevelZeroAreNotPeriodic) {
    UnoSpline::Array curve = make({{0, 0}, {0.5f, 1}, {1, 0}});
    UNO_CurveOps::sinOMatic(curve);
    ASSERT_EQ(curve.count, 3);
    expectHandle(curve.Points[0].OV, {kSinOMaticOutX, 0}, "flat at the start");
    expectHandle(curve.Points[1].IV, {kSinOMaticInX, 1}, "flat at the peak");
    expectHandle(curve.Points[1].OV, {kSinOMaticOutX, 0}, "flat after the peak");
    expectHandle(curve.Points[2].IV, {kSinOMaticInX, 1}, "flat at the end");
}

TEST(SinOMatic, ARunStopsAtTheLastPoint) {
    // Falling into the last point and on into the first (0.3 -> 0.1): the run ends at the last point, which keeps
    // its place, and the first point is not moved.
    UnoSpline::Array curve = make({{0, 0.1f}, {0.5f, 0.5f}, {1, 0.3f}});
    UNO_CurveOps::sinOMatic(curve);
    ASSERT_EQ(curve.count, 3);
    EXPECT_EQ(curve.Points[0].XY, (vecT<float>{0, 0.1f}));
    EXPECT_EQ(curve.Points[2].XY, (vecT<float>{1, 0.3f}));
    expectHandle(curve.Points[1].OV, {kSinOMaticOutX, 0}, "flat after the peak");
}

}  // namespace sinomatic_tests
