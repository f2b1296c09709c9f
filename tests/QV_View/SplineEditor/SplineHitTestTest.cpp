// Hit testing of the spline editor: points, handles of selected points, segments by their two probes, morph-vector
// ends and the loop-region band, all measured in control pixels.
#include <gtest/gtest.h>

#include <cmath>

#include "QV_View/SplineEditor/QV_SplineEdit_HitTest.h"
#include "tests/QV_View/SplineEditor/SplineCurves.h"

namespace {

using SplineCurves::make;

// Curve x 0..1 spans screen x 10..210, curve y 1..0 spans screen y 20..120.
CurveFrame frameFor(UnoSpline::Array& curve) {
    CurveFrame frame;
    frame.bounds = {10, 20, 200, 100};
    frame.curve = &curve;
    return frame;
}

TEST(SplineHitTest, PointsHitStrictlyWithinTenPixelsAndTiesKeepTheLowerIndex) {
    // Points 1 and 2 sit 4 pixels apart at screen x 100 and 104, y 70.
    UnoSpline::Array curve = make({{0, 0.5f}, {0.45f, 0.5f}, {0.47f, 0.5f}, {1, 0.5f}});
    const CurveFrame frame = frameFor(curve);
    struct Case {
        vecT<float> mouse;
        int point;
    } cases[] = {
        {{100, 60}, -1},      // exactly 10 pixels
        {{100, 60.1f}, 1},    // 9.9 pixels
        {{91.5f, 70}, 1},     // 8.5 pixels left of point 1
        {{102, 70}, 1},       // equal distance: the lower index
        {{101.5f, 70}, 1},
        {{102.5f, 70}, 2},
        {{210, 70}, 3},
    };
    for (const Case& c : cases) {
        const MouseParameters hit = hitTest(frame, c.mouse);
        EXPECT_EQ(hit.pointIndex, c.point) << c.mouse.x << "," << c.mouse.y;
        EXPECT_EQ(hit.hitPoint, c.point >= 0);
        EXPECT_TRUE(hit.hitBackground);
        if (c.point >= 0) {
            const vecT<float> at = UNO_FrameMapping::toScreen(frame, 1.0f, curve.Points[c.point].XY);
            EXPECT_FLOAT_EQ(hit.hitX, at.x);
            EXPECT_FLOAT_EQ(hit.hitY, at.y);
        }
    }
}

TEST(SplineHitTest, HandlesOnlyOfSelectedPointsWithNoInHandleFirstAndNoOutHandleLast) {
    UnoSpline::Array curve = make({{0, 0}, {0.5f, 1}, {1, 0}});
    const CurveFrame frame = frameFor(curve);
    // Straight handles: point 0's out-handle a third along its segment, point 2's in-handle two thirds along.
    const vecT<float> outOfFirst = UNO_FrameMapping::toScreen(frame, 1, {0.5f / 3, 1.0f / 3});
    const vecT<float> inOfLast = UNO_FrameMapping::toScreen(frame, 1, {0.5f + 0.5f * 2 / 3, 1.0f / 3});

    EXPECT_FALSE(hitTest(frame, outOfFirst).hitHandle);
    SplineCurves::select(curve, {0});
    MouseParameters hit = hitTest(frame, outOfFirst);
    EXPECT_TRUE(hit.hitHandle);
    EXPECT_EQ(hit.handlePointIndex, 0);
    EXPECT_EQ(hit.handleSide, 3);
    EXPECT_NEAR(hit.hitX, outOfFirst.x, 1e-3f);
    EXPECT_NEAR(hit.hitY, outOfFirst.y, 1e-3f);
    EXPECT_FALSE(hitTest(frame, inOfLast).hitHandle);

    curve.Points[0].setFlag(UnoSpline::PointFlag::selected, false);
    SplineCurves::select(curve, {2});
    hit = hitTest(frame, inOfLast);
    EXPECT_EQ(hit.handlePointIndex, 2);
    EXPECT_EQ(hit.handleSide, 2);

    // On a curve out of x order the handles belong to the neighbours by x: point 2 (x 0.25) lies between 0 and 1.
    UnoSpline::Array unsorted = make({{0, 0}, {1, 0}, {0.25f, 1}});
    SplineCurves::select(unsorted, {2});
    const CurveFrame unsortedFrame = frameFor(unsorted);
    const vecT<float> inOfMiddle = UNO_FrameMapping::toScreen(unsortedFrame, 1, {0.25f * 2 / 3, 2.0f / 3});
    hit = hitTest(unsortedFrame, inOfMiddle);
    EXPECT_EQ(hit.handlePointIndex, 2);
    EXPECT_EQ(hit.handleSide, 2);
    EXPECT_NEAR(hit.hitX, inOfMiddle.x, 1e-3f);

    // Swept over the whole area: the first point never offers an in-handle, the last never an out-handle.
    for (int selectedPoint : {0, 2}) {
        for (int i = 0; i < 3; ++i) curve.Points[i].setFlag(UnoSpline::PointFlag::selected, i == selectedPoint);
        for (float y = 10; y <= 130; y += 1.0f)
            for (float x = 0; x <= 220; x += 1.0f) {
                const MouseParameters swept = hitTest(frame, {x, y});
                if (!swept.hitHandle) continue;
                EXPECT_EQ(swept.handlePointIndex, selectedPoint);
                EXPECT_EQ(swept.handleSide, selectedPoint == 0 ? 3 : 2);
            }
    }
}

TEST(SplineHitTest, SegmentProbes) {
    // A flat segment at screen y 70 and a vertical rise at screen x 110 (curve x 0.5).
    UnoSpline::Array flat = make({{0, 0.5f}, {1, 0.5f}});
    UnoSpline::Array step = make({{0, 0}, {0.5f, 0}, {0.5f, 1}, {1, 1}});
    struct Case {
        UnoSpline::Array* curve;
        vecT<float> mouse;
        bool hit;
        int first, second;
    } cases[] = {
        {&flat, {60, 65}, true, 0, 1},    // 5 above
        {&flat, {60, 75}, true, 0, 1},    // 5 below
        {&flat, {60, 64.5f}, false, -1, -1},
        {&flat, {60, 75.5f}, false, -1, -1},
        {&step, {113, 70}, true, 1, 2},   // 3 to the side of the rise
        {&step, {107, 50}, true, 1, 2},
        {&step, {113.5f, 70}, false, -1, -1},
        {&step, {300, 70}, false, -1, -1},  // outside the bounds
    };
    for (const Case& c : cases) {
        const MouseParameters hit = hitTest(frameFor(*c.curve), c.mouse);
        EXPECT_EQ(hit.hitSegment, c.hit) << c.mouse.x << "," << c.mouse.y;
        EXPECT_EQ(hit.segmentFirst, c.first) << c.mouse.x << "," << c.mouse.y;
        EXPECT_EQ(hit.segmentSecond, c.second) << c.mouse.x << "," << c.mouse.y;
    }
    const MouseParameters onFlat = hitTest(frameFor(flat), {60, 68});
    EXPECT_NEAR(onFlat.segmentT, 0.25f, 1e-3f);
    const MouseParameters onRise = hitTest(frameFor(step), {112, 45});
    EXPECT_NEAR(onRise.segmentT, 0.75f, 1e-3f);
}

TEST(SplineHitTest, SegmentIndexesNameTheCurvesOwnOrder) {
    // Point 2 lies between points 0 and 1 along x.
    UnoSpline::Array curve = make({{0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}});
    const CurveFrame frame = frameFor(curve);
    MouseParameters hit = hitTest(frame, {160, 71});
    ASSERT_TRUE(hit.hitSegment);
    EXPECT_EQ(hit.segmentFirst, 2);
    EXPECT_EQ(hit.segmentSecond, 1);
    hit = hitTest(frame, {60, 71});
    EXPECT_EQ(hit.segmentFirst, 0);
    EXPECT_EQ(hit.segmentSecond, 2);
    EXPECT_EQ(curve.Points[1].XY.x, 1.0f);  // the curve itself stays unsorted
}

TEST(SplineHitTest, MorphVectorEndsAndTheHitPositionOrder) {
    UnoSpline::Array curve = make({{0, 0.5f}, {0.5f, 0.5f}, {1, 0.5f}});
    curve.Points[1].MV = {0.5f, 0.45f};  // 5 pixels below the point
    curve.Points[1].setFlag(UnoSpline::PointFlag::hasMorphVector, true);
    const CurveFrame frame = frameFor(curve);
    MouseParameters hit = hitTest(frame, {110, 76});
    EXPECT_EQ(hit.pointIndex, 1);
    EXPECT_EQ(hit.morphVectorIndex, 1);
    EXPECT_FLOAT_EQ(hit.hitY, 75.0f);  // the morph-vector end overrides the point
    hit = hitTest(frame, {110, 85});
    EXPECT_EQ(hit.morphVectorIndex, -1);  // exactly 10 pixels from the end
}

TEST(SplineHitTest, LoopRegionBandParts) {
    // Loop 0.25..0.75 on screen x 60..160: handle centres at 54 and 166; the band is y 8..20.
    UnoSpline::Array open = make({{0, 0}, {1, 0.5f}}, UnoSpline::CurveFlag::openCurve);
    open.loopStart = 0.25f;
    open.loopEnd = 0.75f;
    UnoSpline::Array closed = open;
    closed.curveFlags = 0;
    const float reach = float(std::sqrt(12.5 * 12.5 + 36.0));  // about 13.87
    struct Case {
        UnoSpline::Array* curve;
        vecT<float> mouse;
        int part;
    } cases[] = {
        {&open, {54 + reach - 0.05f, 8}, 8},  // 12 pixels above the area
        {&open, {54 - reach + 0.05f, 20}, 8},
        {&open, {54 + reach + 0.05f, 8}, 10},
        {&open, {110, 14}, 10},
        {&open, {170, 14}, 9},
        {&open, {166 + reach + 0.05f, 14}, 0},
        {&open, {110, 7.5f}, 0},              // above the band
        {&open, {110, 21}, 0},                // in the curve area
        {&closed, {110, 14}, 0},
    };
    for (const Case& c : cases) {
        const MouseParameters hit = hitTest(frameFor(*c.curve), c.mouse);
        EXPECT_EQ(hit.regionPart, c.part) << c.mouse.x << "," << c.mouse.y;
        EXPECT_EQ(hit.hitRegion, c.part != 0);
    }
}

TEST(SplineHitTest, CurvesWithoutWidthOrPointsHitNothing) {
    UnoSpline::Array empty = make({});
    UnoSpline::Array single = make({{0, 0.5f}});
    UnoSpline::Array narrow = make({{0.5f, 0}, {0.5f, 1}});
    for (UnoSpline::Array* curve : {&empty, &single, &narrow}) {
        const CurveFrame frame = frameFor(*curve);
        for (vecT<float> mouse : {vecT<float>{10, 70}, vecT<float>{110, 70}, vecT<float>{10, 20}}) {
            const MouseParameters hit = hitTest(frame, mouse);
            EXPECT_FALSE(hit.hitPoint || hit.hitHandle || hit.hitSegment || hit.hitMorphVector);
            EXPECT_TRUE(hit.hitBackground);
        }
    }
}

TEST(SplineHitTest, SolvingTForX) {
    const UnoSpline::BezierSegment straight{{0, 0}, {1, 1}, {2, 2}, {3, 3}};
    float slope = -1;
    int steps = -1;
    EXPECT_NEAR(solveBezierTForX(straight, 1.5f, -1, 0.001f, 20, &slope, &steps), 0.5f, 1e-6f);
    EXPECT_EQ(steps, 1);
    EXPECT_FLOAT_EQ(slope, 3.0f);

    // Without width: 0 left of it, else 1, and the outputs untouched.
    const UnoSpline::BezierSegment upright{{2, 0}, {2, 1}, {2, 2}, {2, 3}};
    slope = -1;
    steps = -1;
    EXPECT_EQ(solveBezierTForX(upright, 1.0f, -1, 0.001f, 20, &slope, &steps), 0.0f);
    EXPECT_EQ(solveBezierTForX(upright, 2.0f, -1, 0.001f, 20, &slope, &steps), 1.0f);
    EXPECT_EQ(slope, -1.0f);
    EXPECT_EQ(steps, -1);

    // Eased at both ends: the slope is 0 at t = 0, so the search stops there instead of dividing by it.
    const UnoSpline::BezierSegment eased{{0, 0}, {0, 0}, {1, 1}, {1, 1}};
    const float t = solveBezierTForX(eased, 0.5f, 0.0f, 0.001f, 20, &slope, &steps);
    EXPECT_EQ(t, 0.0f);
    EXPECT_EQ(steps, 1);
    const float middle = solveBezierTForX(eased, 0.3f, -1, 1e-5f, 20, nullptr, &steps);
    EXPECT_TRUE(middle > 0.0f && middle < 1.0f);
    EXPECT_LE(steps, 20);
    const float oneStep = solveBezierTForX(eased, 0.3f, -1, 1e-5f, 1);
    EXPECT_EQ(solveBezierTForX(eased, 0.3f, -1, 1e-5f, 0, nullptr, &steps), oneStep);
    EXPECT_EQ(steps, 1);
}

TEST(SplineHitTest, SegmentControlPointsInCurveUnitsAndOnScreen) {
    UnoSpline::Array curve = make({{0, 0}, {0.5f, 1}, {1, 0}});
    curve.Points[0].OV = {0.5f, 0.0f};
    curve.Points[1].IV = {0.5f, 1.0f};
    const CurveFrame frame = frameFor(curve);
    const UnoSpline::BezierSegment inCurve = segmentControlPoints(frame, 0, 1, false);
    EXPECT_EQ(inCurve.c1, (vecT<float>{0.25f, 0.0f}));
    EXPECT_EQ(inCurve.c2, (vecT<float>{0.25f, 1.0f}));
    const UnoSpline::BezierSegment onScreen = segmentControlPoints(frame, 0, 1, true);
    EXPECT_EQ(onScreen.start, (vecT<float>{10, 120}));
    EXPECT_EQ(onScreen.c2, (vecT<float>{60, 20}));
    EXPECT_EQ(onScreen.end, (vecT<float>{110, 20}));
}

}  // namespace
