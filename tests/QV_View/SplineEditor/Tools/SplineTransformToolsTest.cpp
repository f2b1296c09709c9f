// The selection transform tools driven as the curve controller drives them: the span a grabbed point finds, the
// vertical and horizontal scale, the three warps, multiply with and without Option, and the cyclic rotation.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "QV_View/SplineEditor/Tools/QV_SplineEdit_ToolTransform.h"
#include "tests/QV_View/SplineEditor/SplineCurves.h"
#include "tests/QV_View/SplineEditor/Tools/SplineToolChecks.h"

namespace spline_transform_tests {

using SplineCurves::make;

// Seven points along x 0..1 at spacing 1/6.
UnoSpline::Array sevenPoints() {
    // The heights in each run the tests select are all different, so its lowest and highest points
    // are unambiguous: the run 1..3 spans 0.25 at point 1 to 0.75 at point 2.
    return make({{0, 0.5f}, {1 / 6.0f, 0.25f}, {2 / 6.0f, 0.75f}, {0.5f, 0.4f}, {4 / 6.0f, 0.6f}, {5 / 6.0f, 0.3f},
                 {1, 0.5f}});
}

// One gesture in curve positions: the grabbed point, the press on it, one drag step from the press state.
struct Gesture {
    UNO_SelectionProcessorTool& tool;
    UnoSpline::Array& curve;
    // The curve as it stood at the press. Each drag step starts from it, so results depend on the
    // latest mouse position alone and don't add up over steps.
    UnoSpline::Array snapshot{};

    // The curve and modifiers are set before setPointIndex, because that call already works out
    // the span from the curve's selection. The snapshot is taken before the press, and the result
    // is the tool's own answer: false means it refuses the gesture.
    bool grab(int index, bool option = false) {
        tool.curve = &curve;
        tool.setModifiers(false, option);
        tool.setPointIndex(index);
        snapshot = curve;
        return tool.mouseDown(curve.Points[index].XY);
    }
    // Puts the press state back before the tool sees the new position. Two calls in a row
    // therefore give two independent results, not a sum; the linear warp test relies on this to
    // check y and x separately.
    void dragTo(vecT<float> position) {
        curve = snapshot;
        tool.mouseDrag(position);
    }
};

using SplineToolChecks::xs;

// Compares positions only, not flags. The count is asserted first so the loop never pairs points
// of curves with different lengths; that assertion leaves this helper only, and the calling test
// goes on.
void expectSame(const UnoSpline::Array& got, const UnoSpline::Array& want, float tolerance = 1e-5f) {
    ASSERT_EQ(got.count, want.count);
    for (int i = 0; i < got.count; ++i) {
        EXPECT_NEAR(got.Points[i].XY.x, want.Points[i].XY.x, tolerance) << "point " << i;
        EXPECT_NEAR(got.Points[i].XY.y, want.Points[i].XY.y, tolerance) << "point " << i;
    }
}

// Only setPointIndex is called here, no press, so the span must be complete as soon as the point
// is known. The cases cover a grabbed point that is alone, inside a run, at either end of a run,
// between separate selected points, and not selected.
TEST(SplineTransformTools, SpanOfTheGrabbedPointByItsSelectedNeighbours) {
    struct Case {
        std::vector<int> selection;
        int grabbed;
        int first, last;
        // Which side the grabbed end of a run extends to. In the table, whole is true exactly when
        // neither direction is, meaning the span is taken as one piece around the grabbed point.
        bool toRight, toLeft, whole;
    };
    const Case cases[] = {
        {{3}, 3, 0, 6, false, false, true},           // alone: the whole curve
        {{2, 3, 4}, 3, 2, 4, false, false, true},     // inside a run: the run
        {{2, 3, 4}, 2, 0, 4, true, false, false},     // left end: run to the right, span to the previous selection
        {{2, 3, 4}, 4, 2, 6, false, true, false},     // right end
        {{1, 3, 5}, 3, 1, 5, false, false, true},     // between two selected points
        {{}, 3, 2, 4, false, false, true},            // not selected: the direct neighbours
    };
    for (const Case& c : cases) {
        UnoSpline::Array curve = sevenPoints();
        // Flags are set point by point because the last case has an empty selection.
        for (int i : c.selection) curve.Points[i].setFlag(UnoSpline::PointFlag::selected, true);
        UNO_ScaleTool tool;
        tool.curve = &curve;
        tool.setPointIndex(c.grabbed);
        SCOPED_TRACE(c.grabbed);
        // The tool counts as active in all the cases, including the one where the grabbed point
        // itself is not selected.
        EXPECT_EQ(tool.active, 1);
        EXPECT_EQ(tool.spanFirst, c.first);
        EXPECT_EQ(tool.spanLast, c.last);
        EXPECT_EQ(tool.runToRight, c.toRight);
        EXPECT_EQ(tool.runToLeft, c.toLeft);
        EXPECT_EQ(tool.wholeSpan, c.whole);
    }
}

TEST(SplineTransformTools, EndPointsAndSegmentPressesLeaveEveryToolInactive) {
    for (auto& tool : SplineToolChecks::boundTransformTools()) {
        UnoSpline::Array curve = sevenPoints();
        // With every point selected, a refusal can only come from the grabbed index being the
        // first or last point, not from an empty or short selection.
        SplineCurves::select(curve, {0, 1, 2, 3, 4, 5, 6});
        const UnoSpline::Array before = curve;
        Gesture g{*tool, curve};
        for (int end : {0, 6}) {
            EXPECT_FALSE(g.grab(end));
            // The drag is sent although the press was refused, and the curve must still not
            // change.
            g.dragTo({0.5f, 0.9f});
            expectSame(curve, before);
        }
        // A segment press after a point gesture does not reuse that gesture's span.
        EXPECT_TRUE(g.grab(3));
        // The grab of point 3 has just left a valid span in the tool. Naming a segment must clear
        // it; otherwise the following press and drag would transform the old span.
        tool->setSegment(3, 4, 0.5f);
        EXPECT_FALSE(tool->mouseDown({0.6f, 0.5f}));
        EXPECT_FALSE(tool->mouseDrag({0.7f, 0.9f}));
    }
}

TEST(SplineTransformTools, OnlyTheGrabbedPointSelectedWarpsAndRotatesTheWholeCurveButScalesAndMultipliesNothing) {
    struct Case {
        std::unique_ptr<UNO_SelectionProcessorTool> tool;
        bool changes;
    };
    // All six tools find the same span 0..6 here. The difference lies in what they do with it: the
    // warps and the rotation work on the span, while scale and multiply have no run of selected
    // points to work on.
    Case cases[] = {{std::make_unique<UNO_ScaleTool>(), false},    {std::make_unique<UNO_MultiplyTool>(), false},
                    {std::make_unique<UNO_LinWarpTool>(), true},   {std::make_unique<UNO_WarpTool>(), true},
                    {std::make_unique<UNO_ExpLogWarpTool>(), true}, {std::make_unique<UNO_RotateTool>(), true}};
    for (Case& c : cases) {
        UnoSpline::Array curve = sevenPoints();
        SplineCurves::select(curve, {3});
        const UnoSpline::Array before = curve;
        Gesture g{*c.tool, curve};
        ASSERT_TRUE(g.grab(3));
        EXPECT_EQ(c.tool->spanFirst, 0);
        EXPECT_EQ(c.tool->spanLast, 6);
        // The target differs from the press at (0.5, 0.4) in both x and y, so a tool that reacts
        // to only one axis still has something to do.
        g.dragTo({0.7f, 0.8f});
        // A different number of points already counts as a change, and the loop is then skipped.
        // Positions are compared exactly, so a tool expected to do nothing may not introduce even
        // rounding differences.
        bool changed = curve.count != before.count;
        for (int i = 0; !changed && i < curve.count; ++i) changed = !(curve.Points[i].XY == before.Points[i].XY);
        EXPECT_EQ(changed, c.changes);
        if (c.changes) {
            // The whole curve took part: points far from the grabbed one moved too.
            bool farMoved = false;
            // Only points 1, 5 and 6 are looked at. The direct neighbours of point 3 are left out
            // because their moving would not show that the warp reached the whole curve.
            for (int i = 1; i < curve.count; ++i)
                farMoved |= (i <= 1 || i >= 5) && !(curve.Points[i].XY == before.Points[i].XY);
            EXPECT_TRUE(farMoved);
        }
    }
}

TEST(SplineTransformTools, ScaleStopsAtTheTopAndGrowsOrShrinksTheRunAlongX) {
    {  // the highest point dragged above 1 stops at 1, the lowest stays
        UnoSpline::Array curve = sevenPoints();
        SplineCurves::select(curve, {1, 2, 3});
        UNO_ScaleTool tool;
        Gesture g{tool, curve};
        ASSERT_TRUE(g.grab(2));
        // The x is the grabbed point's own, so only the height is scaled.
        g.dragTo({2 / 6.0f, 1.2f});
        EXPECT_FLOAT_EQ(curve.Points[2].XY.y, 1.0f);
        EXPECT_FLOAT_EQ(curve.Points[1].XY.y, 0.25f);
        // Point 3 starts at 0.4, which is 0.15 above the lowest point. The run's height grows from
        // 0.5 (0.25..0.75) to 0.75 (0.25..1), so the distance becomes 0.15 * 1.5 = 0.225 and the
        // point lands at 0.475.
        EXPECT_NEAR(curve.Points[3].XY.y, 0.25f + 0.15f * 0.75f / 0.5f, 1e-6f);
    }
    {  // the left end dragged left grows the run over the unselected points it covers
        UnoSpline::Array curve = sevenPoints();
        SplineCurves::select(curve, {3, 4, 5});
        UNO_ScaleTool tool;
        Gesture g{tool, curve};
        ASSERT_TRUE(g.grab(3));
        ASSERT_TRUE(tool.runToRight);
        // The run's left end goes from 0.5 to 0.25 while its right end stays at 5/6. The y is the
        // pressed height, so nothing changes vertically.
        g.dragTo({0.25f, 0.4f});
        const std::vector<float> got = xs(curve);
        ASSERT_EQ(got.size(), 6u);  // points 2 (x 1/3) is covered and gone
        EXPECT_NEAR(got[1], 1 / 6.0f, 1e-6f);
        EXPECT_NEAR(got[2], 0.25f, 1e-6f);
        // With the covered point removed, later indices drop by one: the run's fixed right end was
        // point 5 and is now point 4.
        EXPECT_NEAR(got[4], 5 / 6.0f, 1e-6f);
    }
    {  // dragged right it shrinks towards its right end and never past it
        UnoSpline::Array curve = sevenPoints();
        SplineCurves::select(curve, {3, 4, 5});
        UNO_ScaleTool tool;
        Gesture g{tool, curve};
        ASSERT_TRUE(g.grab(3));
        // The target 0.95 lies beyond the right end at 5/6, so the width stops at zero instead of
        // turning negative. The three points then share x 5/6, and none is removed.
        g.dragTo({0.95f, 0.4f});
        EXPECT_EQ(curve.count, 7);
        for (int i : {3, 4, 5}) EXPECT_NEAR(curve.Points[i].XY.x, 5 / 6.0f, 1e-6f);
    }
}

TEST(SplineTransformTools, LinearWarpMapsBothSidesOfTheGrabbedHeight) {
    // The grabbed point sits at (0.5, 0.5), so each side of it is half the range and the expected
    // factors are easy to check. As the only selected point it makes the whole curve its span.
    UnoSpline::Array curve = make({{0, 0.25f}, {0.25f, 0.75f}, {0.5f, 0.5f}, {0.75f, 0.25f}, {1, 0.75f}});
    SplineCurves::select(curve, {2});
    UNO_LinWarpTool tool;
    Gesture g{tool, curve};
    ASSERT_TRUE(g.grab(2));
    g.dragTo({0.5f, 0.75f});
    // Heights 0..0.5 are stretched onto 0..0.75, a factor of 1.5, so 0.25 becomes 0.375. Heights
    // 0.5..1 are squeezed onto 0.75..1, so 0.75 becomes 0.75 + 0.25 * 0.5 = 0.875.
    const float want[] = {0.375f, 0.875f, 0.75f, 0.375f, 0.875f};
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(curve.Points[i].XY.y, want[i], 1e-6f) << i;
    g.dragTo({0.75f, 0.5f});  // x: 0..0.5 onto 0..0.75, 0.5..1 onto 0.75..1
    EXPECT_NEAR(curve.Points[1].XY.x, 0.375f, 1e-6f);
    EXPECT_NEAR(curve.Points[3].XY.x, 0.875f, 1e-6f);
}

TEST(SplineTransformTools, BiasWarpFindsTheCurveThroughTheTargetAndLeavesAZeroWidthAxisAlone) {
    // The solved amount is the one that carries the first value to the second: 0.75 takes 0.25 to
    // 0.5. For a start of 0.5 the amount equals the target, hence 0.2 in the next line.
    EXPECT_NEAR(UNO_Warp::solveBias(0.25, 0.5, 0.00001, 0.99999), 0.75, 1e-6);
    EXPECT_NEAR(UNO_Warp::solveBias(0.5, 0.2, 0.00001, 0.99999), 0.2, 1e-6);
    // When start and target are equal the answer must be exactly 0.5, the neutral amount, not
    // merely close to it.
    EXPECT_EQ(UNO_Warp::solveBias(0.3, 0.3, 0.00001, 0.99999), 0.5);

    UnoSpline::Array curve = make({{0, 0}, {0.25f, 0.25f}, {0.5f, 0.6f}, {1, 1}});
    SplineCurves::select(curve, {1});
    UNO_WarpTool tool;
    Gesture g{tool, curve};
    ASSERT_TRUE(g.grab(1));
    // The x stays at the pressed 0.25, so only y is warped. Moving 0.25 to 0.5 needs the amount
    // 0.75 found above, and the unselected point at 0.6 must follow the same curve.
    g.dragTo({0.25f, 0.5f});
    EXPECT_NEAR(curve.Points[1].XY.y, 0.5f, 1e-5f);
    EXPECT_NEAR(curve.Points[2].XY.y, UNO_Warp::bias(0.75, 0.6), 1e-5f);
    EXPECT_FLOAT_EQ(curve.Points[3].XY.y, 1.0f);

    // A grabbed point sharing its x with the span's start: y still warps, x stays.
    UnoSpline::Array flat = make({{0, 0.5f}, {0, 0.3f}, {0.5f, 0.6f}, {1, 0.5f}});
    // An initializer list copies its elements into the vector, which unique_ptr does not allow, so
    // the tools are held by shared_ptr.
    for (auto tool2 : std::vector<std::shared_ptr<UNO_SelectionProcessorTool>>{
             std::make_shared<UNO_WarpTool>(), std::make_shared<UNO_ExpLogWarpTool>(),
             std::make_shared<UNO_LinWarpTool>()}) {
        UnoSpline::Array c = flat;
        SplineCurves::select(c, {1});
        Gesture g2{*tool2, c};
        ASSERT_TRUE(g2.grab(1));
        g2.dragTo({0.4f, 0.5f});
        // Exact equality although the drag asks for x 0.4: with no width between the span's start
        // and the grabbed point there is nothing to stretch, and any division by that width would
        // show up here.
        EXPECT_EQ(xs(c), xs(flat));
        EXPECT_NEAR(c.Points[1].XY.y, 0.5f, 1e-4f);
    }
}

TEST(SplineTransformTools, ExponentialWarpPassesThroughTheTarget) {
    UnoSpline::Array curve = make({{0, 0}, {0.3f, 0.3f}, {0.6f, 0.6f}, {1, 1}});
    SplineCurves::select(curve, {1});
    UNO_ExpLogWarpTool tool;
    Gesture g{tool, curve};
    ASSERT_TRUE(g.grab(1));
    // Both axes move at once, x from 0.3 to 0.5 and y from 0.3 to 0.7. The grabbed point must land
    // on the target, the point above it must be lifted too, and the heights 0 and 1 at the ends
    // must hold.
    g.dragTo({0.5f, 0.7f});
    EXPECT_NEAR(curve.Points[1].XY.y, 0.7f, 1e-5f);
    EXPECT_NEAR(curve.Points[1].XY.x, 0.5f, 1e-5f);
    EXPECT_GT(curve.Points[2].XY.y, 0.6f);
    EXPECT_FLOAT_EQ(curve.Points[0].XY.y, 0.0f);
    EXPECT_FLOAT_EQ(curve.Points[3].XY.y, 1.0f);
}

// A run of three points at x 0.1..0.2 on a curve 0..1, grabbed at its left end.
UnoSpline::Array shortRun() {
    UnoSpline::Array curve = make({{0, 0.5f}, {0.1f, 0.2f}, {0.15f, 0.8f}, {0.2f, 0.2f}, {1, 0.5f}});
    SplineCurves::select(curve, {1, 2, 3});
    return curve;
}

TEST(SplineTransformTools, MultiplyPlacesWholeCopiesOnlyTheLastSelectedAndOptionPlacesOne) {
    struct Case {
        float widths;
        bool option;
        std::vector<float> peaks;  // x of the points at y 0.8, in order
    };
    // The run is 0.1 wide with its peak at 0.15. A pull of 2.5 widths leaves room for two whole
    // copies, with peaks at 0.25 and 0.35, and the remaining half is dropped; 0.9 widths hold
    // none. With Option a single copy is shifted by the full pull, 0.15 + 0.25 = 0.4.
    const Case cases[] = {
        {2.5f, false, {0.15f, 0.25f, 0.35f}},
        {0.9f, false, {0.15f}},
        {2.5f, true, {0.15f, 0.4f}},
    };
    for (const Case& c : cases) {
        UnoSpline::Array curve = shortRun();
        // The mark sits on the peak, a point that every copy repeats. The count below must still
        // be one, so copies may not carry the mark along.
        curve.Points[2].setFlag(UnoSpline::PointFlag::loopStart, true);
        UNO_MultiplyTool tool;
        Gesture g{tool, curve, {}};
        ASSERT_TRUE(g.grab(3, c.option));
        ASSERT_TRUE(tool.runToLeft);
        // The grabbed right end starts at 0.2 and the run is 0.1 wide, so this turns a number of
        // widths into a mouse position.
        g.dragTo({0.2f + c.widths * 0.1f, 0.2f});
        std::vector<float> peaks;
        int loopMarks = 0;
        for (int i = 0; i < curve.count; ++i) {
            // The other points lie at 0.2 and 0.5, so this threshold picks out one point per copy
            // of the run.
            if (curve.Points[i].XY.y > 0.79f) peaks.push_back(curve.Points[i].XY.x);
            loopMarks += curve.Points[i].has(UnoSpline::PointFlag::loopStart) ? 1 : 0;
        }
        SCOPED_TRACE(c.widths);
        ASSERT_EQ(peaks.size(), c.peaks.size());
        for (size_t i = 0; i < peaks.size(); ++i) EXPECT_NEAR(peaks[i], c.peaks[i], 1e-5f);
        EXPECT_EQ(loopMarks, 1);
        if (peaks.size() > 1) {
            // Only the last copy is selected.
            for (int i = 0; i < curve.count; ++i) {
                if (curve.Points[i].XY.y > 0.79f) {
                    // Comparing floats exactly is sound here, because the last peak was read from
                    // the same field of the same curve a moment ago.
                    EXPECT_EQ(SplineCurves::selected(curve, i), curve.Points[i].XY.x == peaks.back()) << curve.Points[i].XY.x;
                }
            }
        }
    }
}

TEST(SplineTransformTools, MultiplyWithATinyRunStopsAtTheCurvesEnd) {
    // The run is about 1e-7 wide, so the drag of 0.85 spans more than eight million widths. The
    // number of copies has to be limited by the points a curve can hold, not by the distance.
    UnoSpline::Array curve = make({{0, 0.5f}, {0.1f, 0.2f}, {0.1000001f, 0.8f}, {1, 0.5f}});
    SplineCurves::select(curve, {1, 2});
    UNO_MultiplyTool tool;
    Gesture g{tool, curve};
    ASSERT_TRUE(g.grab(2));
    g.dragTo({0.95f, 0.5f});
    EXPECT_LE(curve.count, UnoSpline::kMaxPoints);
    // Equal neighbours are accepted, since copies this narrow can round to the same x; only a step
    // backwards would break the curve's order.
    for (int i = 1; i < curve.count; ++i) EXPECT_LE(curve.Points[i - 1].XY.x, curve.Points[i].XY.x);
}

TEST(SplineTransformTools, RotateWrapsWholeWidthsAndShiftsCyclically) {
    {
        // Widths and offsets exact in binary, so that one width wraps to exactly 0.
        UnoSpline::Array curve = make({{0, 0.5f}, {0.25f, 0.2f}, {0.375f, 0.8f}, {0.5f, 0.2f}, {1, 0.5f}});
        SplineCurves::select(curve, {1, 2, 3});
        const UnoSpline::Array before = curve;
        UNO_RotateTool tool;
        Gesture g{tool, curve};
        ASSERT_TRUE(g.grab(3));
        g.dragTo({0.75f, 0.2f});  // one width
        expectSame(curve, before);
    }
    {  // a run 0.1..0.3 with its peak at 0.15, shifted 1.5 widths: the peak wraps to 0.25
        UnoSpline::Array curve = make({{0, 0.5f}, {0.1f, 0.2f}, {0.15f, 0.8f}, {0.3f, 0.2f}, {1, 0.5f}});
        SplineCurves::select(curve, {1, 2, 3});
        UNO_RotateTool tool;
        Gesture g{tool, curve};
        ASSERT_TRUE(g.grab(3));
        // The run is 0.2 wide and the drag is 0.3, or 1.5 widths. The whole turn falls away and
        // half a width, 0.1, remains, which takes the peak from 0.15 to 0.25.
        g.dragTo({0.6f, 0.2f});
        int peaks = 0;
        for (int i = 0; i < curve.count; ++i) {
            if (curve.Points[i].XY.y > 0.79f) {
                ++peaks;
                EXPECT_NEAR(curve.Points[i].XY.x, 0.25f, 1e-5f);
            }
            EXPECT_GE(curve.Points[i].XY.x, 0.0f);
            EXPECT_LE(curve.Points[i].XY.x, 1.0f);
        }
        // A cyclic shift cuts the run at its seam, and a point must not end up on both sides of
        // it. The curve's own end points lie outside the run and keep their x.
        EXPECT_EQ(peaks, 1);
        EXPECT_FLOAT_EQ(curve.Points[0].XY.x, 0.0f);
        EXPECT_FLOAT_EQ(curve.Points[curve.count - 1].XY.x, 1.0f);
    }
}

TEST(SplineTransformTools, PinchPullsTowardsTheGrabbedHeightByVerticalTravel) {
    UnoSpline::Array curve = make({{0, 0.5f}, {0.25f, 0.2f}, {0.5f, 0.5f}, {0.75f, 0.8f}, {1, 0.5f}});
    SplineCurves::select(curve, {2});
    UNO_PinchTool tool;
    Gesture g{tool, curve};
    ASSERT_TRUE(g.grab(2));
    // The pinch is driven by relative travel, not by a target position, so the test calls
    // mouseMovedBy directly after the press and needs no drag step.
    EXPECT_TRUE(tool.mouseMovedBy(0.0f, 0.5f));
    // The farthest points below and above (wy 1) half-way along x (wx 0.5), with half a unit of travel.
    EXPECT_NEAR(curve.Points[1].XY.y, 0.2f + 0.3f * 1.0f * 0.5f * 0.5f, 1e-6f);
    EXPECT_NEAR(curve.Points[3].XY.y, 0.8f - 0.3f * 1.0f * 0.5f * 0.5f, 1e-6f);
}

}  // namespace spline_transform_tests

namespace spline_transform_tests {

TEST(SplineTransformTools, EachClassAnswersAsItsRow) {
    struct Case {
        std::unique_ptr<Abstract_UNO_Edit> tool;
        const char* cursor;  // on a point; null: no entry
        bool axisLock;
    };
    Case cases[] = {
        {std::make_unique<UNO_ScaleTool>(), "UnoSplineWave.Scale", true},
        {std::make_unique<UNO_LinWarpTool>(), "UnoSplineWave.WarpLinear", true},
        {std::make_unique<UNO_WarpTool>(), "UnoSplineWave.WarpCubic", true},
        {std::make_unique<UNO_ExpLogWarpTool>(), "UnoSplineWave.WarpExpo", true},
        {std::make_unique<UNO_MultiplyTool>(), "UnoSplineWave.Multiply", false},
        {std::make_unique<UNO_RotateTool>(), "UnoSplineWave.Rotate", false},
        {std::make_unique<UNO_PinchTool>(), nullptr, false},
    };
    for (const Case& c : cases) {
        const char* cursor = nullptr;
        // The help text is the return value and the cursor name comes back through the second
        // argument, which is reset to null for each tool so that no earlier answer can pass for a
        // new one.
        const char* help = c.tool->getCursorAndHelp(UNO_Region::point, cursor);
        SCOPED_TRACE(c.cursor ? c.cursor : "pinch");
        if (c.cursor) {
            ASSERT_NE(help, nullptr);
            EXPECT_STREQ(cursor, c.cursor);
        } else {
            EXPECT_EQ(help, nullptr);
        }
        EXPECT_EQ(c.tool->honoursAxisLock(), c.axisLock);
        // This answer is the contract Gesture follows above: whoever drives the tool puts the
        // press state back before each drag step.
        EXPECT_TRUE(c.tool->restoresOnDrag());
        EXPECT_TRUE(c.tool->snapsDrag());
        EXPECT_TRUE(c.tool->worksOnEmptyArea());
        EXPECT_TRUE(c.tool->reservedQuery12());
    }
}

}  // namespace spline_transform_tests
