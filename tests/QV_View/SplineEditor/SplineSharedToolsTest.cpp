// The shared tools of the spline editor, driven as the controllers drive them: the point tool with its run move
// and overrun clean-up, the two selection tools, and the loop-region tool with and without the points it carries.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ObjectLibrary/SplineEditing/UnoSpline_Move.h"
#include "QV_View/SplineEditor/QV_SplineEdit_ToolHelpers.h"
#include "QV_View/SplineEditor/QV_SplineEdit_ToolShared.h"
#include "support/LogCapture.h"
#include "tests/QV_View/SplineEditor/SplineCurves.h"
#include "tests/QV_View/SplineEditor/SplineToolDriver.h"

namespace {

using SplineCurves::make;
using SplineCurves::selection;

std::vector<float> xs(const UnoSpline::Array& curve) {
    std::vector<float> out;
    for (int i = 0; i < curve.count; ++i) out.push_back(curve.Points[i].XY.x);
    return out;
}

void expectXs(const UnoSpline::Array& curve, const std::vector<float>& expected) {
    const std::vector<float> got = xs(curve);
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], expected[i], 1e-4f) << "point " << i;
}

UnoSpline::Array sixPoints() {
    return make({{0, 0.5f}, {0.2f, 0.3f}, {0.4f, 0.6f}, {0.6f, 0.4f}, {0.8f, 0.7f}, {1, 0.5f}});
}

TEST(SplineSharedTools, PointDragPutsThePressedPointUnderThePointerAndBackChangesNothing) {
    UnoSpline::Array curve = sixPoints();
    SplineCurves::select(curve, {2});
    const UnoSpline::Array before = curve;
    UNO_Point_Tool tool;
    tool.curve = &curve;
    tool.setModifiers(false, false);
    tool.setPointIndex(2);
    EXPECT_TRUE(tool.mouseDown({0.41f, 0.62f}));
    EXPECT_FALSE(tool.mouseDrag({0.4f, 0.6f}));  // exactly the anchor
    EXPECT_EQ(std::memcmp(&curve, &before, sizeof(curve)), 0);

    EXPECT_TRUE(tool.mouseDrag({0.5f, 0.7f}));
    EXPECT_FLOAT_EQ(curve.Points[2].XY.x, 0.5f);
    EXPECT_FLOAT_EQ(curve.Points[2].XY.y, 0.7f);
    EXPECT_FALSE(tool.mouseUp({0.5f, 0.7f}));
    EXPECT_EQ(tool.pointIndex, -1);
}

TEST(SplineSharedTools, OptionDragMovesASingleRunAlongXOnly) {
    struct Case {
        std::vector<int> selectedPoints;
        bool option;
        const char* log;
        bool runMove;
    } cases[] = {
        {{1, 2}, true, "singeSelectionRegion: 1", true},
        {{1, 2, 4}, true, "singeSelectionRegion: 2", false},
        {{0, 1, 2, 3, 4, 5}, true, nullptr, false},  // everything selected
        {{1, 2}, false, nullptr, false},
    };
    for (const Case& c : cases) {
        UnoSpline::Array curve = sixPoints();
        const UnoSpline::Array before = curve;
        for (int i : c.selectedPoints) curve.Points[i].setFlag(UnoSpline::PointFlag::selected, true);
        UNO_Point_Tool tool;
        SplineToolDriver driver(tool, curve);
        LogCapture log;
        driver.pressAt({0.2f, 0.3f}, false, c.option);
        driver.dragTo({0.25f, 0.5f});
        driver.releaseAt({0.25f, 0.5f});
        EXPECT_EQ(tool.runMove, c.runMove) << c.selectedPoints.size();
        if (c.log) EXPECT_TRUE(log.contains(c.log)) << log.text();
        else EXPECT_FALSE(log.contains("singeSelectionRegion"));

        if (!c.runMove) {
            // A plain move, exactly as the curve operation makes it.
            UnoSpline::Array plain = before;
            for (int i : c.selectedPoints) plain.Points[i].setFlag(UnoSpline::PointFlag::selected, true);
            UnoSpline::moveSelectedPoints(plain, 0, 0.05f, 0.2f);
            for (int i = 0; i < curve.count; ++i) {
                EXPECT_NEAR(curve.Points[i].XY.x, plain.Points[i].XY.x, 1e-4f) << i;
                EXPECT_NEAR(curve.Points[i].XY.y, plain.Points[i].XY.y, 1e-4f) << i;
            }
            continue;
        }
        // The run lands 0.05 to the right at its own heights, and stays selected.
        const std::vector<int> now = selection(curve);
        ASSERT_EQ(now.size(), c.selectedPoints.size());
        for (size_t k = 0; k < now.size(); ++k) {
            const UnoSpline::Point& was = before.Points[c.selectedPoints[k]];
            EXPECT_NEAR(curve.Points[now[k]].XY.x, was.XY.x + 0.05f, 1e-4f) << k;
            EXPECT_FLOAT_EQ(curve.Points[now[k]].XY.y, was.XY.y) << k;
        }
        for (int i = 0; i < curve.count; ++i) EXPECT_EQ(curve.Points[i].indexUnsorted, i);
    }
}

TEST(SplineSharedTools, PointsOverrunByAShapeKeepingMoveAreRemoved) {
    UnoSpline::Array curve = sixPoints();
    SplineCurves::select(curve, {1, 2});
    UNO_ToolHelpers::renewSelectedSegments(curve);
    UNO_Point_Tool tool;
    tool.moveMode = UnoSpline::MoveInsideBox;
    SplineToolDriver driver(tool, curve);
    driver.pressAt({0.2f, 0.3f});
    driver.dragTo({0.5f, 0.3f});
    expectXs(curve, {0, 0.5f, 0.7f, 0.8f, 1});
    for (int i = 0; i < curve.count; ++i) EXPECT_EQ(curve.Points[i].indexUnsorted, i);
}

TEST(SplineSharedTools, SelectionRectangleAndHorizontalSpan) {
    // Points at x 0.4 and 0.6 sit at the very bottom and the very top.
    const UnoSpline::Array start = make({{0, 0.5f}, {0.2f, 0.3f}, {0.4f, 0.0f}, {0.6f, 1.0f}, {0.8f, 0.7f}, {1, 0.5f}});
    struct Case {
        int mode;
        vecT<float> from, to;
        std::vector<int> expected;
    } cases[] = {
        {1, {0.3f, 0.9f}, {0.7f, 0.95f}, {2, 3}},        // any height
        {1, {0.7f, 0.1f}, {0.2f, 0.1f}, {1, 2, 3}},      // borders included, either direction
        {0, {0.3f, 0.9f}, {0.7f, 0.95f}, {}},
        {0, {0.3f, -0.1f}, {0.5f, 0.1f}, {2}},
        {0, {0.1f, 0.1f}, {0.9f, 0.9f}, {1, 4}},
    };
    for (const Case& c : cases) {
        UnoSpline::Array curve = start;
        UNO_SelectionRectangle tool;
        tool.mode = c.mode;
        SplineToolDriver driver(tool, curve);
        driver.pressAt(c.from);
        driver.dragTo(c.to);
        QV_Rect band;
        EXPECT_TRUE(tool.getFeedbackRect(band));
        if (c.mode == 1) {
            EXPECT_FLOAT_EQ(band.y, 0.0f);
            EXPECT_FLOAT_EQ(band.h, 1.0f);
        }
        driver.releaseAt(c.to);
        EXPECT_FALSE(tool.getFeedbackRect(band));
        EXPECT_EQ(selection(curve), c.expected) << c.mode << " " << c.from.x << ".." << c.to.x;
    }
}

TEST(SplineSharedTools, OptionClickAddsAPointOnlyInsideTheCurveArea) {
    struct Case {
        vecT<float> at;
        int added;
    } cases[] = {{{0.5f, 1.1f}, 0}, {{-0.1f, 0.5f}, 0}, {{0.4f, 0.2f}, 0}, {{0.5f, 0.8f}, 1}};
    for (const Case& c : cases) {
        UnoSpline::Array curve = sixPoints();
        UNO_SelectionRectangle tool;
        tool.curve = &curve;
        tool.setModifiers(false, true);
        EXPECT_FALSE(tool.mouseDown(c.at));
        QV_Rect band;
        EXPECT_FALSE(tool.getFeedbackRect(band));
        ASSERT_EQ(curve.count, 6 + c.added) << c.at.x << "," << c.at.y;
        if (c.added) {
            EXPECT_FLOAT_EQ(curve.Points[3].XY.x, 0.5f);
            EXPECT_FLOAT_EQ(curve.Points[3].XY.y, 0.8f);
        }
    }
}

TEST(SplineSharedTools, LinkedEndsSelectTogether) {
    UnoSpline::Array curve = sixPoints();
    curve.curveFlags = UnoSpline::CurveFlag::wrapAtEnd;
    UNO_SelectionRectangle rectangle;
    rectangle.mode = 0;
    SplineToolDriver byRectangle(rectangle, curve);
    byRectangle.pressAt({0.9f, 0.4f});
    byRectangle.dragTo({1.0f, 0.6f});
    EXPECT_EQ(selection(curve), (std::vector<int>{0, 5}));

    UnoSpline::Array open = sixPoints();
    SplineToolDriver plain(rectangle, open);
    plain.pressAt({0.9f, 0.4f});
    plain.dragTo({1.0f, 0.6f});
    EXPECT_EQ(selection(open), (std::vector<int>{5}));
}

TEST(SplineSharedTools, PointToPointSelectsTheRunBetweenPressAndNearestPoint) {
    struct Case {
        int startIndex;  // -1: no point pressed yet
        vecT<float> to;
        std::vector<int> expected;
    } cases[] = {
        {-1, {0.62f, 0.9f}, {0, 1, 2, 3}},
        {1, {0.78f, 0.1f}, {1, 2, 3, 4}},
        {4, {0.21f, 0.3f}, {1, 2, 3, 4}},
        {2, {0.41f, 0.0f}, {}},  // the pressed point itself
    };
    for (const Case& c : cases) {
        UnoSpline::Array curve = sixPoints();
        UNO_P2PSelector tool;
        tool.curve = &curve;
        tool.setModifiers(false, false);
        if (c.startIndex >= 0) tool.setPointIndex(c.startIndex);
        const vecT<float> from = c.startIndex >= 0 ? curve.Points[c.startIndex].XY : vecT<float>{0.5f, 0.5f};
        tool.mouseDown(from);
        tool.mouseDrag(c.to);
        EXPECT_EQ(selection(curve), c.expected) << c.startIndex;
        QV_Rect box;
        EXPECT_EQ(tool.getFeedbackRect(box), !c.expected.empty());
        tool.mouseUp(c.to);
        EXPECT_FALSE(tool.getFeedbackRect(box));
    }
}

// An envelope: x 0..8 on screen x 0..400, loop 2..6.
UnoSpline::Array envelope(bool flagged) {
    UnoSpline::Array curve = make({{0, 0}, {2, 1}, {3, 0.8f}, {4, 0.6f}, {5, 0.5f}, {6, 0.4f}, {8, 0}},
                                  UnoSpline::CurveFlag::openCurve);
    curve.loopStart = 2;
    curve.loopEnd = 6;
    if (flagged) {
        curve.Points[1].setFlag(UnoSpline::PointFlag::loopStart, true);
        curve.Points[5].setFlag(UnoSpline::PointFlag::loopEnd, true);
    }
    return curve;
}

// Presses the loop-region tool at x and drags it to x, halfway up the curve.
void dragLoop(UNO_Region_Tool& tool, UnoSpline::Array& curve, float from, float to, bool option = false) {
    SplineToolDriver driver(tool, curve);
    driver.pressAt({from, 0.5f}, false, option);
    driver.dragTo({to, 0.5f});
}

TEST(SplineSharedTools, LoopRegionMovesStopAtZeroAnd128) {
    struct Case {
        float to;
        float start, end;
    } cases[] = {{-100, 0, 4}, {1000, 124, 128}, {5, 3, 7}};
    for (const Case& c : cases) {
        UnoSpline::Array curve = envelope(false);
        UNO_Region_Tool tool;
        tool.moveStart = tool.moveEnd = true;
        SplineToolDriver driver(tool, curve);
        driver.pressAt({4, 0.5f});
        EXPECT_FALSE(tool.followPoints);
        driver.dragTo({c.to, 0.5f});
        EXPECT_EQ(curve.curveFlags & 0x30u, 0x30u);
        EXPECT_FLOAT_EQ(curve.loopStart, c.start) << c.to;
        EXPECT_FLOAT_EQ(curve.loopEnd, c.end) << c.to;
        driver.releaseAt({c.to, 0.5f});
        EXPECT_EQ(curve.curveFlags & 0x30u, 0u);
        EXPECT_EQ(curve.curveFlags & UnoSpline::CurveFlag::openCurve, UnoSpline::CurveFlag::openCurve);
    }
}

TEST(SplineSharedTools, LoopRegionCarriesItsPoints) {
    UnoSpline::Array curve = envelope(true);
    UNO_Region_Tool tool;
    tool.moveStart = tool.moveEnd = true;
    dragLoop(tool, curve, 4, 5);
    EXPECT_TRUE(tool.followPoints);
    // The point before the loop start is scaled towards 0, everything from the loop start on moves by 1.
    expectXs(curve, {0, 3, 4, 5, 6, 7, 9});
    EXPECT_FLOAT_EQ(curve.loopStart, 3);
    EXPECT_FLOAT_EQ(curve.loopEnd, 7);

    // Option frees the edges from the points.
    UnoSpline::Array freed = envelope(true);
    dragLoop(tool, freed, 4, 5, true);
    EXPECT_FALSE(tool.followPoints);
    EXPECT_FLOAT_EQ(freed.Points[1].XY.x, 2);
}

TEST(SplineSharedTools, LoopStartDraggedOntoTheEndRemovesThePointsInside) {
    UnoSpline::Array curve = envelope(true);
    UNO_Region_Tool tool;
    tool.moveStart = true;
    dragLoop(tool, curve, 2, 6);
    EXPECT_EQ(curve.curveFlags & 0x30u, 0x10u);
    expectXs(curve, {0, 6, 6, 8});
    EXPECT_FLOAT_EQ(curve.loopStart, 6);

    // A short drag squeezes the points inside the loop between the new start and the end.
    UnoSpline::Array squeezed = envelope(true);
    dragLoop(tool, squeezed, 2, 4);
    expectXs(squeezed, {0, 4, 4.5f, 5, 5.5f, 6, 8});
    EXPECT_FLOAT_EQ(squeezed.loopStart, 4);
}

TEST(SplineSharedTools, LoopEdgesDraggedPastEachOther) {
    // The start passing the end: the loop's inside is dropped, the start point lands at the pointer and the rest
    // of the curve moves on by the overshoot.
    UnoSpline::Array pastEnd = envelope(true);
    UNO_Region_Tool startTool;
    startTool.moveStart = true;
    dragLoop(startTool, pastEnd, 2, 7);
    expectXs(pastEnd, {0, 7, 7, 9});

    // The end passing the start: what lay up to the start is squeezed below the new end, and the end point and
    // the rest of the curve follow the pointer.
    UnoSpline::Array pastStart = envelope(true);
    UNO_Region_Tool endTool;
    endTool.moveEnd = true;
    dragLoop(endTool, pastStart, 6, 1);
    expectXs(pastStart, {0, 1, 1, 3});
    EXPECT_LE(pastStart.loopStart, pastStart.loopEnd);
}

TEST(SplineSharedTools, LoopEndWithPointsAndFreeEnds) {
    // Pulled left, the end squeezes the points inside the loop and carries the rest of the curve.
    UnoSpline::Array curve = envelope(true);
    UNO_Region_Tool tool;
    tool.moveEnd = true;
    dragLoop(tool, curve, 6, 5);
    expectXs(curve, {0, 2, 2.75f, 3.5f, 4.25f, 5, 7});
    EXPECT_TRUE(selection(curve).empty());

    // A free end dragged beyond the last point carries the point.
    UnoSpline::Array free = envelope(false);
    SplineToolDriver freeDriver(tool, free);
    freeDriver.pressAt({6, 0.5f});
    freeDriver.dragTo({10, 0.5f});
    EXPECT_FLOAT_EQ(free.Points[6].XY.x, 10);
    EXPECT_FLOAT_EQ(free.loopEnd, 10);
    EXPECT_FLOAT_EQ(free.loopStart, 2);
    EXPECT_TRUE(free.Points[6].has(UnoSpline::PointFlag::loopEnd));
    // Dragged left of the start, a free end takes the start along.
    freeDriver.dragTo({1, 0.5f});
    EXPECT_FLOAT_EQ(free.loopEnd, 1);
    EXPECT_FLOAT_EQ(free.loopStart, 1);
}

}  // namespace
