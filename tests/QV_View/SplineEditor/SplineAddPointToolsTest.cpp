// The tools that add points: the segment cut keeps the segment's shape and the selection; the point add tool
// places a point by where the click falls and selects it unless it lands in front of the last point.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ObjectLibrary/Splines/UnoSpline_Evaluation.h"
#include "QV_View/SplineEditor/QV_SplineEdit_ToolCut.h"
#include "tests/QV_View/SplineEditor/SplineCurves.h"
#include "tests/QV_View/SplineEditor/SplineToolDriver.h"

namespace {

using SplineCurves::make;
using SplineCurves::selection;

// Weighs the control points with the cubic Bernstein polynomials. At t 0.5 the weights are 1/8,
// 3/8, 3/8 and 1/8, which add up to 1.
vecT<float> bezier(const UnoSpline::BezierSegment& s, float t) {
    const float u = 1.0f - t;
    return s.start * (u * u * u) + s.c1 * (3 * u * u * t) + s.c2 * (3 * u * t * t) + s.end * (t * t * t);
}

// A curve of n points spread evenly over x 0..1 at the level y.
UnoSpline::Array evenCurve(int n, float y = 0.5f) {
    // The empty list leaves count at 0 and sets no handle flags, so both are set by hand below. n
    // must be at least 2, since n - 1 divides; n 3 gives x 0, 0.5 and 1.
    UnoSpline::Array curve = make({});
    for (int i = 0; i < n; ++i) {
        curve.Points[i].XY = {float(i) / float(n - 1), y};
        curve.Points[i].indexUnsorted = int16_t(i);
    }
    curve.count = n;
    curve.Points[0].setFlag(UnoSpline::PointFlag::noInHandle, true);
    curve.Points[n - 1].setFlag(UnoSpline::PointFlag::noOutHandle, true);
    return curve;
}

TEST(SplineSegmentCut, AStraightSegmentSplitsIntoStraightHalvesAtItsMiddle) {
    UnoSpline::Array curve = make({{0, 0}, {1, 1}});
    SplineCurves::select(curve, {0});
    UNO_Segment_Cut_Tool tool;
    tool.curve = &curve;
    tool.setSegment(0, 1, 0.5f);
    EXPECT_TRUE(tool.mouseDown({0.9f, 0.1f}));  // where the press lies does not matter
    ASSERT_EQ(curve.count, 3);
    EXPECT_FLOAT_EQ(curve.Points[1].XY.x, 0.5f);
    EXPECT_FLOAT_EQ(curve.Points[1].XY.y, 0.5f);
    // The handles are fractions of their own segment, not curve coordinates: the second half runs
    // from 0.5 to 1, yet its handles are 1/3 and 2/3 as in the first.
    for (int i = 0; i < 2; ++i) {
        EXPECT_NEAR(curve.Points[i].OV.x, 1.0f / 3, 1e-6f);
        EXPECT_NEAR(curve.Points[i].OV.y, 1.0f / 3, 1e-6f);
        EXPECT_NEAR(curve.Points[i + 1].IV.x, 2.0f / 3, 1e-6f);
        EXPECT_NEAR(curve.Points[i + 1].IV.y, 2.0f / 3, 1e-6f);
    }
    EXPECT_EQ(selection(curve), std::vector<int>{0});
}

TEST(SplineSegmentCut, TheHalvesOfACurvedSegmentTraceTheOldOne) {
    UnoSpline::Array curve = make({{0, 0.1f}, {0.3f, 0.2f}, {0.9f, 0.8f}, {1, 0.9f}});
    curve.Points[1].OV = {0.2f, 0.5f};
    curve.Points[2].IV = {0.6f, 0.9f};
    SplineCurves::select(curve, {1, 2});
    // Copied before the press, because the cut rewrites the handles this segment is built from.
    const UnoSpline::BezierSegment old = UnoSpline::segmentBetween(curve.Points[1], curve.Points[2]);
    UNO_Segment_Cut_Tool tool;
    SplineToolDriver driver(tool, curve);
    const MouseParameters hit = driver.press(driver.screenOf(bezier(old, 0.35f)));
    ASSERT_TRUE(hit.hitSegment);
    driver.release(driver.screenOf(bezier(old, 0.35f)));
    ASSERT_EQ(curve.count, 5);
    // The hit test finds its own parameter, which need not be exactly 0.35, so the comparison uses
    // the tool's value. The bounds also keep t and 1 - t, which divide below, away from zero.
    const float t = tool.t;
    ASSERT_GT(t, 0.2f);
    ASSERT_LT(t, 0.5f);
    const UnoSpline::BezierSegment left = UnoSpline::segmentBetween(curve.Points[1], curve.Points[2]);
    const UnoSpline::BezierSegment right = UnoSpline::segmentBetween(curve.Points[2], curve.Points[3]);
    for (int i = 0; i <= 64; ++i) {
        const float u = float(i) / 64.0f;
        const vecT<float> expected = bezier(old, u);
        // Each half has its own parameter from 0 to 1. With t 0.35, u 0.14 is read from the left
        // half at 0.4, and u 0.675 from the right half at 0.325 / 0.65 = 0.5.
        const vecT<float> got = u <= t ? bezier(left, u / t) : bezier(right, (u - t) / (1.0f - t));
        EXPECT_NEAR(got.x, expected.x, 1e-5f) << u;
        EXPECT_NEAR(got.y, expected.y, 1e-5f) << u;
    }
    // The flag travels with the old point 2 to index 3; the new point at 2 stays unselected.
    EXPECT_EQ(selection(curve), (std::vector<int>{1, 3}));
}

TEST(SplineSegmentCut, AFullCurveIsNotSplit) {
    UnoSpline::Array curve = evenCurve(UnoSpline::kMaxPoints);
    const UnoSpline::Array before = curve;
    UNO_Segment_Cut_Tool tool;
    tool.curve = &curve;
    tool.setSegment(10, 11, 0.5f);
    EXPECT_TRUE(tool.mouseDown({0, 0}));
    // Comparing the whole record also catches a change to a flag or a handle.
    EXPECT_EQ(std::memcmp(&curve, &before, sizeof(curve)), 0);
}

TEST(SplinePointAdd, WhereTheClickFallsDecidesPlaceAndSelection) {
    struct Case {
        const char* what;
        UnoSpline::Array curve;
        vecT<float> click;
        int count;                  // after the click
        int index;                  // where the new point is; -1 none
        vecT<float> position;
        std::vector<int> selection;
    } cases[] = {
        {"right of the end", evenCurve(3), {1.3f, 0.4f}, 4, 2, {1, 0.4f}, {1}},
        {"right of the end, 200 points", evenCurve(200), {1.3f, 0.4f}, 201, 200, {1, 0.4f}, {200}},
        {"inside", evenCurve(3), {0.25f, 0.7f}, 4, 1, {0.25f, 0.7f}, {1}},
        {"above the box", evenCurve(3), {0.75f, 1.3f}, 4, 2, {0.75f, 1}, {2}},
        {"below the box", evenCurve(3), {0.75f, -0.4f}, 4, 2, {0.75f, 0}, {2}},
        {"left of the start", evenCurve(3), {-0.4f, 0.2f}, 4, 1, {0, 0.2f}, {1}},
        {"too far right", evenCurve(3), {1.6f, 0.5f}, 3, -1, {}, {1}},
        {"too high", evenCurve(3), {0.5f, 1.6f}, 3, -1, {}, {1}},
        {"full", evenCurve(UnoSpline::kMaxPoints), {0.5f, 0.5f}, UnoSpline::kMaxPoints, -1, {}, {1}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Point 1 starts selected, so an expected {1} has two meanings. For a refused click, and
        // for the three-point click right of the end, it is the old selection left alone; for
        // "inside" and "left of the start" it is the new point, which pushed the old point 1 to
        // index 2.
        SplineCurves::select(c.curve, {1});
        const UnoSpline::Point last = c.curve.Points[c.curve.count - 1];
        UNO_PointAdd_Tool tool;
        SplineToolDriver driver(tool, c.curve);
        driver.pressAt(c.click);
        driver.releaseAt(c.click);
        ASSERT_EQ(c.curve.count, c.count);
        EXPECT_EQ(selection(c.curve), c.selection);
        if (c.index < 0) continue;
        EXPECT_NEAR(c.curve.Points[c.index].XY.x, c.position.x, 1e-5f);
        EXPECT_NEAR(c.curve.Points[c.index].XY.y, c.position.y, 1e-5f);
        // Two points can share x 1: right of the end of three points, the new one at y 0.4 goes in
        // before the old last one, which must keep its y 0.5.
        if (c.index < c.count - 1) {
            EXPECT_EQ(c.curve.Points[c.count - 1].XY.y, last.XY.y);
        }
    }
}

TEST(SplinePointAdd, AnEndPointTakesItsLinkedPartnerIntoTheSelection) {
    UnoSpline::Array curve = make({{0.2f, 0.5f}, {0.6f, 0.3f}, {1, 0.5f}}, UnoSpline::CurveFlag::wrapAtEnd);
    UNO_PointAdd_Tool tool;
    tool.curve = &curve;
    // The press at x -0.3 is limited to 0, ahead of the first point at 0.2, so the new point
    // becomes index 0. With the wrap flag set, the last point, now index 3, is selected with it.
    EXPECT_TRUE(tool.mouseDown({-0.3f, 0.5f}));
    ASSERT_EQ(curve.count, 4);
    EXPECT_EQ(curve.Points[0].XY.x, 0.0f);
    EXPECT_EQ(selection(curve), (std::vector<int>{0, 3}));
}

TEST(SplinePointAdd, PressAndDragLeaveOnePointAtTheLastSnappedPosition) {
    UnoSpline::Array curve = evenCurve(3);
    UNO_Grid_NormalizedAdjustable grid;
    grid.setXDivisions(10);
    grid.setYDivisions(10);
    UNO_PointAdd_Tool tool;
    SplineToolDriver driver(tool, curve);
    driver.grid = &grid;
    driver.pressAt({0.3f, 0.3f});
    driver.dragTo({0.42f, 0.61f});
    driver.dragTo({0.73f, 0.38f});
    driver.releaseAt({0.73f, 0.38f});
    ASSERT_EQ(curve.count, 4);
    // The press lands before the middle point at 0.5 and the last drag beyond it, so the new point
    // ends at index 2. On ten divisions 0.73 and 0.38 snap to 0.7 and 0.4.
    EXPECT_NEAR(curve.Points[2].XY.x, 0.7f, 1e-5f);
    EXPECT_NEAR(curve.Points[2].XY.y, 0.4f, 1e-5f);
    EXPECT_EQ(selection(curve), std::vector<int>{2});
}

}  // namespace
