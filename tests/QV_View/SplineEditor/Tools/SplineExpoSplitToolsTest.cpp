// The exponential-form tool (run choice at the press, the arc through the mouse, flat and descending runs, guide
// points computed once per tool) and the point-split tool driven by upward travel.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ObjectLibrary/Splines/UnoSpline_Evaluation.h"
#include "QV_View/SplineEditor/Tools/QV_SplineEdit_ToolExpo.h"
#include "QV_View/SplineEditor/Tools/QV_SplineEdit_ToolSplit.h"
#include "support/PngFiles.h"
#include "tests/QV_View/SplineEditor/SplineCurves.h"
#include "tests/QV_View/SplineEditor/SplineToolDriver.h"
#include "tests/QV_View/SplineEditor/Tools/SplineToolChecks.h"

namespace spline_expo_split_tests {

using SplineCurves::make;

using SplineToolChecks::expectXs;
using SplineToolChecks::selection;

// Four points rising along the diagonal from (0.2, 0.1) to (0.8, 0.9) between two flat ends.
UnoSpline::Array risingRun() {
    return make({{0, 0.1f}, {0.2f, 0.1f}, {0.4f, 0.3f}, {0.6f, 0.6f}, {0.8f, 0.9f}, {1, 0.9f}});
}

// One tool shared by the tests: its guide points take two million arc samples.
UNO_ExpoFormTool& expoTool() {
    static UNO_ExpoFormTool tool;
    return tool;
}

TEST(SplineExpoFormTool, APressChoosesTheRunFromThePointOrTheSelectedSegment) {
    UNO_ExpoFormTool& tool = expoTool();
    {
        UnoSpline::Array curve = risingRun();
        SplineCurves::select(curve, {5});
        tool.curve = &curve;
        tool.setPointIndex(2);
        EXPECT_TRUE(tool.mouseDown({0.4f, 0.3f}));
        EXPECT_EQ(selection(curve), (std::vector<int>{1, 2, 3}));
        EXPECT_EQ(tool.firstIndex, 1);
        EXPECT_EQ(tool.lastIndex, 3);
        EXPECT_FLOAT_EQ(curve.Points[1].XY.x, 0.2f);
        EXPECT_FLOAT_EQ(curve.Points[3].XY.y, 0.6f);
    }
    {
        UnoSpline::Array curve = risingRun();
        SplineCurves::select(curve, {1, 2, 3, 4});
        tool.curve = &curve;
        tool.setSegment(2, 3, 0.5f);
        EXPECT_TRUE(tool.mouseDown({0.5f, 0.45f}));
        EXPECT_EQ(tool.firstIndex, 1);
        EXPECT_EQ(tool.lastIndex, 4);
        EXPECT_EQ(selection(curve), (std::vector<int>{1, 2, 3, 4}));
    }
    {  // a segment outside the selection becomes the run; its two points keep their places
        UnoSpline::Array curve = risingRun();
        tool.curve = &curve;
        tool.setSegment(2, 3, 0.5f);
        EXPECT_TRUE(tool.mouseDown({0.5f, 0.45f}));
        EXPECT_EQ(selection(curve), (std::vector<int>{2, 3}));
        EXPECT_EQ(curve.count, 6);
        EXPECT_TRUE(tool.mouseUp({0.5f, 0.55f}));
        EXPECT_FLOAT_EQ(curve.Points[2].XY.x, 0.4f);
        EXPECT_FLOAT_EQ(curve.Points[3].XY.y, 0.6f);
    }
}

TEST(SplineExpoFormTool, TheBoxCentreGivesAStraightLineAndOtherTargetsAnArcThroughTheMouse) {
    struct Case {
        vecT<float> first, last, mouse;
    };
    const Case cases[] = {
        {{0.2f, 0.1f}, {0.8f, 0.9f}, {0.5f, 0.5f}},   // the centre: straight
        {{0.2f, 0.1f}, {0.8f, 0.9f}, {0.35f, 0.7f}},  // rising, bent up
        {{0.2f, 0.9f}, {0.8f, 0.1f}, {0.35f, 0.3f}},  // descending, built upside down and flipped back
    };
    for (const Case& c : cases) {
        UnoSpline::Array curve = make({{0, 0.5f}, c.first, {0.4f, 0.5f}, {0.6f, 0.5f}, c.last, {1, 0.5f}});
        SplineCurves::select(curve, {1, 2, 3, 4});
        UNO_ExpoFormTool& tool = expoTool();
        tool.curve = &curve;
        tool.setSegment(2, 3, 0.5f);
        ASSERT_TRUE(tool.mouseDown(c.mouse));
        ASSERT_EQ(tool.lastIndex - tool.firstIndex, 3);
        EXPECT_TRUE(tool.mouseUp(c.mouse));
        SCOPED_TRACE(c.mouse.x);
        EXPECT_EQ(curve.Points[1].XY, c.first);
        EXPECT_EQ(curve.Points[4].XY, c.last);
        for (int i = 1; i < 4; ++i) EXPECT_LT(curve.Points[i].XY.x, curve.Points[i + 1].XY.x);
        EXPECT_NEAR(UnoSpline::getValueAt(curve, false, c.mouse.x), c.mouse.y, 0.01f);
        if (c.mouse.x == 0.5f) {
            for (float x = 0.25f; x < 0.8f; x += 0.05f)
                EXPECT_NEAR(UnoSpline::getValueAt(curve, false, x), 0.1f + (x - 0.2f) * 0.8f / 0.6f, 0.002f) << x;
        }
    }
}

// Plots the formed curve, its run's points and the mouse target into a picture beside the test program, for a
// reviewer's eye.
TEST(SplineExpoFormTool, FormedCurveRendersToAPicture) {
    UnoSpline::Array curve = make({{0, 0.5f}, {0.1f, 0.9f}, {0.3f, 0.7f}, {0.5f, 0.5f}, {0.7f, 0.3f}, {0.9f, 0.1f},
                                   {1, 0.5f}});
    SplineCurves::select(curve, {1, 2, 3, 4, 5});
    UNO_ExpoFormTool& tool = expoTool();
    tool.curve = &curve;
    tool.setSegment(2, 3, 0.5f);
    const vecT<float> mouse{0.3f, 0.25f};
    ASSERT_TRUE(tool.mouseDown(mouse));
    tool.mouseUp(mouse);
    constexpr int w = 400, h = 200;
    std::vector<uint8_t> rgba(size_t(w) * h * 4, 255);
    const auto plot = [&rgba](float x, float y, uint8_t r, uint8_t g, uint8_t b, int size) {
        const int cx = int(std::lround(x * (w - 1))), cy = int(std::lround((1.0f - y) * (h - 1)));
        for (int py = cy - size; py <= cy + size; ++py) {
            for (int px = cx - size; px <= cx + size; ++px) {
                if (px < 0 || px >= w || py < 0 || py >= h) continue;
                uint8_t* p = &rgba[(size_t(py) * w + size_t(px)) * 4];
                p[0] = r, p[1] = g, p[2] = b, p[3] = 255;
            }
        }
    };
    for (int i = 0; i < w; ++i) {
        const float x = float(i) / float(w - 1);
        plot(x, UnoSpline::getValueAt(curve, false, x), 0, 0, 0, 0);
    }
    for (int i = 0; i < curve.count; ++i) plot(curve.Points[i].XY.x, curve.Points[i].XY.y, 0, 0, 220, 2);
    plot(mouse.x, mouse.y, 220, 0, 0, 3);
    EXPECT_NEAR(UnoSpline::getValueAt(curve, false, mouse.x), mouse.y, 0.01f);
    EXPECT_TRUE(PngFiles::writeRgba("spline-expo-form.png", rgba, w, h));
}

TEST(SplineExpoFormTool, AnArcTooSteepAtItsEndPlacesTheLastPointsJustShortOfIt) {
    UnoSpline::Array curve =
        make({{0, 0.5f}, {0.2f, 0.1f}, {0.35f, 0.3f}, {0.5f, 0.5f}, {0.65f, 0.7f}, {0.8f, 0.9f}, {1, 0.5f}});
    SplineCurves::select(curve, {1, 2, 3, 4, 5});
    UNO_ExpoFormTool& tool = expoTool();
    tool.curve = &curve;
    tool.setSegment(2, 3, 0.5f);
    ASSERT_TRUE(tool.mouseDown({0.8f, 0.1f}));  // the bottom-right corner: flat, then a wall
    tool.mouseUp({0.8f, 0.1f});
    EXPECT_NEAR(curve.Points[4].XY.x, 0.2f + 0.999f * 0.6f, 1e-4f);
    for (int i = 1; i <= 5; ++i) {
        EXPECT_GE(curve.Points[i].XY.x, 0.2f) << i;
        EXPECT_LE(curve.Points[i].XY.x, 0.8f) << i;
        EXPECT_GE(curve.Points[i].XY.y, 0.1f - 1e-6f) << i;
        EXPECT_LE(curve.Points[i].XY.y, 0.9f + 1e-6f) << i;
        if (i > 1) {
            EXPECT_LT(curve.Points[i - 1].XY.x, curve.Points[i].XY.x) << i;
        }
    }
}

TEST(SplineExpoFormTool, AFlatRunIsFlattenedWhateverTheMouse) {
    UnoSpline::Array curve = make({{0, 0.5f}, {0.2f, 0.3f}, {0.4f, 0.8f}, {0.6f, 0.1f}, {0.8f, 0.3f}, {1, 0.5f}});
    SplineCurves::select(curve, {1, 2, 3, 4});
    UNO_ExpoFormTool& tool = expoTool();
    tool.curve = &curve;
    tool.setSegment(2, 3, 0.5f);
    EXPECT_FALSE(tool.mouseDown({0.4f, 0.9f}));  // no box height: not prepared, the selection cleared
    EXPECT_TRUE(selection(curve).empty());
    tool.mouseDrag({0.5f, 0.95f});
    for (int i = 1; i <= 4; ++i) EXPECT_FLOAT_EQ(curve.Points[i].XY.y, 0.3f) << i;
}

TEST(SplineExpoFormTool, TheGuidePointsAreComputedOncePerTool) {
    UNO_ExpoFormTool tool;
    UnoSpline::Array curve = risingRun();
    tool.curve = &curve;
    tool.setPointIndex(2);
    ASSERT_TRUE(tool.mouseDown({0.4f, 0.3f}));
    ASSERT_TRUE(tool.extremesReady);
    // The arcs through the extreme targets bend at the top-left and the bottom-right corner.
    EXPECT_LT(tool.upperMid.x, 0.1f);
    EXPECT_GT(tool.upperMid.y, 0.9f);
    EXPECT_GT(tool.lowerMid.x, 0.9f);
    EXPECT_LT(tool.lowerMid.y, 0.1f);

    // Marked values survive further presses, drags and the release: nothing computes them again.
    const vecT<float> upper = tool.upperMid;
    tool.upperMid = upper + vecT<float>{0.0f, 0.001f};
    const vecT<float> marked = tool.upperMid;
    SplineToolDriver driver(tool, curve);
    driver.pressAt({0.6f, 0.6f});
    driver.dragTo({0.5f, 0.7f});
    driver.releaseAt({0.5f, 0.7f});
    EXPECT_EQ(tool.upperMid, marked);
}

TEST(SplinePointSplitTool, UpwardTravelSplitsSelectedPointsWithinTheirGaps) {
    struct Case {
        std::vector<vecT<float>> points;
        std::vector<int> selection;
        float travelY;
        std::vector<float> xs;
    };
    const Case cases[] = {
        // one point, 0.1 to each side per unit; the left stretch is rescaled
        {{{0, 0.5f}, {0.25f, 0.5f}, {0.5f, 0.7f}, {0.75f, 0.5f}, {1, 0.5f}}, {2}, 1.0f, {0, 0.2f, 0.4f, 0.6f, 0.75f, 1}},
        // downward travel: nothing
        {{{0, 0.5f}, {0.25f, 0.5f}, {0.5f, 0.7f}, {0.75f, 0.5f}, {1, 0.5f}}, {2}, -1.0f, {0, 0.25f, 0.5f, 0.75f, 1}},
        // capped by the gaps to the curve's ends; the one point on the right does not stretch, so the copy is
        // sorted in behind it
        {{{0, 0.5f}, {0.45f, 0.5f}, {0.5f, 0.7f}, {0.53f, 0.5f}, {1, 0.5f}}, {2}, 5.0f, {0, 0, 0, 0.53f, 1, 1}},
        // two splitting neighbours: the first takes half the gap, the second what is left of its half
        {{{0, 0.5f}, {0.4f, 0.5f}, {0.6f, 0.7f}, {1, 0.5f}}, {1, 2}, 3.0f, {0, 0.1f, 0.5f, 0.55f, 0.9f, 1}},
    };
    for (const Case& c : cases) {
        UnoSpline::Array curve;
        for (vecT<float> p : c.points) curve.Points[curve.count++].XY = p;
        curve.Points[0].flags = UnoSpline::PointFlag::noInHandle;
        curve.Points[curve.count - 1].flags = UnoSpline::PointFlag::noOutHandle;
        for (int i : c.selection) curve.Points[i].setFlag(UnoSpline::PointFlag::selected, true);
        UNO_pointSplitTool tool;
        tool.curve = &curve;
        SCOPED_TRACE(c.travelY);
        EXPECT_EQ(tool.mouseMovedBy(0.0f, c.travelY), c.travelY >= 0.0f);
        expectXs(curve, c.xs);
        for (int i = 1; i < curve.count; ++i) EXPECT_LE(curve.Points[i - 1].XY.x, curve.Points[i].XY.x);
    }
}

TEST(SplinePointSplitTool, TheSeparationFollowsTheTotalTravelAndStopsAtAFullCurve) {
    UnoSpline::Array curve = make({{0, 0.5f}, {0.25f, 0.5f}, {0.5f, 0.7f}, {0.75f, 0.5f}, {1, 0.5f}});
    SplineCurves::select(curve, {2});
    UNO_pointSplitTool tool;
    SplineToolDriver driver(tool, curve);
    const vecT<float> press = driver.screenOf({0.5f, 0.7f});
    driver.press(press);
    driver.drag(press + vecT<float>{0.0f, -100.0f});
    driver.drag(press + vecT<float>{30.0f, -200.0f});  // x travel plays no part
    expectXs(curve, {0, 0.2f, 0.4f, 0.6f, 0.75f, 1});

    UnoSpline::Array full;
    for (int i = 0; i < UnoSpline::kMaxPoints; ++i) {
        full.Points[i].XY = {float(i) / 255.0f, 0.5f};
        full.Points[i].flags = UnoSpline::PointFlag::selected;
    }
    full.count = UnoSpline::kMaxPoints;
    tool.curve = &full;
    EXPECT_TRUE(tool.mouseMovedBy(0.0f, 1.0f));
    EXPECT_EQ(full.count, UnoSpline::kMaxPoints);
}

}  // namespace spline_expo_split_tests

namespace spline_expo_split_tests {

TEST(SplineExpoFormTool, ConstantAnswersOfBothTools) {
    UNO_ExpoFormTool expo;
    UNO_pointSplitTool split;
    const char* cursor = nullptr;
    EXPECT_NE(expo.getCursorAndHelp(UNO_Region::segment, cursor), nullptr);
    EXPECT_STREQ(cursor, "UnoSplineWave.ExpoForm");
    EXPECT_NE(split.getCursorAndHelp(UNO_Region::point, cursor), nullptr);
    EXPECT_STREQ(cursor, "UnoSplineWave.SplitPoints");
    EXPECT_TRUE(expo.worksOnSegments() && expo.worksOnEmptyArea() && expo.reservedQuery12() && expo.snapsDrag());
    EXPECT_FALSE(expo.honoursAxisLock());
    EXPECT_TRUE(expo.restoresOnDrag() && split.restoresOnDrag());
    EXPECT_FALSE(split.reservedQuery12() || split.honoursAxisLock());
}

}  // namespace spline_expo_split_tests
