// The base controller of the spline editor's controllers: mapping and reach of a press, snapping near grid lines
// and the axis lock, which tool a press picks, double clicks, hover, info text, tool codes and palette states.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "ObjectLibrary/Splines/UnoSpline_Points.h"
#include "QV_View/Controls/Palette/QV_PaletteItem.h"
#include "QV_View/SplineEditor/QV_SplineEdit_Grid.h"
#include "QV_View/SplineEditor/QV_SplineEdit_ToolShared.h"
#include "support/LogCapture.h"
#include "tests/QV_View/SplineEditor/Controllers/BaseControllerFixture.h"

using namespace BaseControllerFixture;

namespace {

using UnoSpline::PointFlag::selected;

TEST(SplineBaseController, MapsCurvePositionsBothWaysAndReachesTwentyPixelsOutside) {
    TestController c;
    UnoSpline::Array curve = curveOf({{0.0f, 0.5f}, {1.0f, 0.5f}});
    c.setFrame({10, 10, 200, 100}, &curve, nullptr, 0.0f, 1.0f);
    // The area is 200 wide and 100 high from (10, 10), and y runs downwards on screen: x = 10 +
    // 0.5 * 200 = 110 and y = 10 + (1 - 0.25) * 100 = 85.
    const vecT<float> drawn = TestController::toScreen(c.frame, {0.5f, 0.25f});
    EXPECT_FLOAT_EQ(drawn.x, 110.0f);
    EXPECT_FLOAT_EQ(drawn.y, 85.0f);
    const vecT<float> back = TestController::toCurve(c.frame, drawn);
    EXPECT_FLOAT_EQ(back.x, 0.5f);
    EXPECT_FLOAT_EQ(back.y, 0.25f);
    // The view now shows x from 0.25 to 0.75, so 0.5 is still in the middle at 110 pixels.
    c.frame.viewStart = 0.25f;
    c.frame.viewEnd = 0.75f;
    EXPECT_FLOAT_EQ(TestController::toScreen(c.frame, {0.5f, 0.0f}).x, 110.0f);
    c.frame.viewStart = 0.0f;
    c.frame.viewEnd = 1.0f;

    RecordingTool background;
    c.bind(ToolCode::ArrowTool, {.backgroundTool = &background});
    struct Press {
        vecT<float> at;
        bool reached;
    };
    // The area covers x 10 to 210 and y 10 to 110; presses 15 pixels outside count and presses 25
    // pixels outside do not. The rows alternate, so each miss must also clear the tool that the
    // hit before it left behind.
    const Press presses[] = {{{10 - 15, 60}, true}, {{10 - 25, 60}, false}, {{210 + 15, 60}, true},
                             {{110, 110 + 25}, false}, {{110, 10 - 15}, true}, {{110, 10 - 25}, false}};
    for (const Press& press : presses) {
        SCOPED_TRACE(testing::Message() << press.at.x << "," << press.at.y);
        EXPECT_EQ(c.mouseDown(press.at, false, false, false), press.reached);
        EXPECT_EQ(c.getCurrentTool(), press.reached ? &background : nullptr);
    }
}

// Binds one tool to the three move modes over a grid of four divisions each way. The curve lies at
// height 0.1, which is 90 pixels down, so a press at 62.5 is well away from it and goes to the
// background tool.
struct SnapScene {
    SnapScene() {
        c.setFrame({0, 0, 200, 100}, &curve, nullptr, 0.0f, 1.0f);
        grid.setXDivisions(4);
        grid.setYDivisions(4);
        c.setGrid(&grid);
        for (int code : {ToolCode::MoveXY, ToolCode::MoveX, ToolCode::MoveY}) c.bind(code, {.backgroundTool = &tool});
        // The binding loop leaves MoveY as the current mode without touching the axes, so the mode
        // is chosen here the way a user would, which frees both axes.
        c.performToolCode(ToolCode::MoveXY, 1);
    }
    // Press in the middle of a grid cell, drag to the point: what the tool was given.
    vecT<float> dragTo(vecT<float> point) {
        EXPECT_TRUE(c.mouseDown({100, 62.5f}, false, false, false));
        // The last two values are the travel handed on to the tool's mouseMovedBy; they are
        // independent of the point.
        c.mouseDrag(point, 0.1f, 0.2f);
        return tool.drags.back();
    }
    TestController c;
    UnoSpline::Array curve = curveOf({{0.0f, 0.1f}, {1.0f, 0.1f}});
    UNO_Grid_NormalizedAdjustable grid;
    RecordingTool tool;
};

TEST(SplineBaseController, SnapsOnlyWithinFivePixelsOfAGridLine) {
    SnapScene s;
    struct Row {
        vecT<float> mouse;
        vecT<float> given;
    };
    // Lines every 50 pixels in x and every 25 in y; 37.5 is a cell's middle.
    const Row rows[] = {
        {{54, 37.5f}, {0.25f, 0.625f}},  // 4 px right of a line: on it
        {{56, 37.5f}, {0.28f, 0.625f}},  // 6 px: the mouse
        {{46, 37.5f}, {0.25f, 0.625f}},
        {{100, 29}, {0.5f, 0.75f}},
        {{100, 31}, {0.5f, 0.69f}},
    };
    // A position within reach of a line moves onto it: y 29 is 4 pixels from the line at 25 and
    // gives 0.75, while 31 is 6 pixels away and stays at 1 - 0.31 = 0.69. The axes are treated
    // separately.
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.mouse.x << "," << row.mouse.y);
        const vecT<float> given = s.dragTo(row.mouse);
        EXPECT_FLOAT_EQ(given.x, row.given.x);
        EXPECT_FLOAT_EQ(given.y, row.given.y);
    }
    // A tool that asks for raw positions gets the mouse.
    s.tool.snapsDragging = false;
    EXPECT_FLOAT_EQ(s.dragTo({54, 37.5f}).x, 0.27f);
    s.tool.snapsDragging = true;
    // Turns off snapping for x alone: 54 / 200 stays 0.27, while y 29 still goes to the line at
    // 0.75.
    s.c.snapX = false;
    EXPECT_FLOAT_EQ(s.dragTo({54, 29}).x, 0.27f);
    EXPECT_FLOAT_EQ(s.dragTo({54, 29}).y, 0.75f);
}

TEST(SplineBaseController, MoveXKeepsThePressHeightForToolsThatHonourTheAxisLock) {
    SnapScene s;
    // Without a grid nothing snaps, so the numbers below show the axis lock alone.
    s.c.setGrid(nullptr);
    EXPECT_TRUE(s.c.performToolCode(ToolCode::MoveX, 1));
    EXPECT_EQ(s.c.getToolCode(), ToolCode::MoveX);
    vecT<float> given = s.dragTo({150, 20});
    EXPECT_FLOAT_EQ(given.x, 0.75f);
    // The mouse is at height 0.8, but the tool gets the height of the press, 1 - 0.625 = 0.375.
    // The travel in y is set to zero in the same way.
    EXPECT_FLOAT_EQ(given.y, 0.375f);
    EXPECT_FLOAT_EQ(s.tool.travel.y, 0.0f);
    EXPECT_FLOAT_EQ(s.tool.travel.x, 0.1f);
    s.c.performToolCode(ToolCode::MoveY, 0);  // the axes follow the code whatever the value
    given = s.dragTo({150, 20});
    // Now x is held at the press, 100 / 200 = 0.5, and y follows the mouse.
    EXPECT_FLOAT_EQ(given.x, 0.5f);
    EXPECT_FLOAT_EQ(given.y, 0.8f);
    // A tool that does not honour the lock gets the mouse position on both axes even while MoveY
    // is the current code.
    s.tool.axisLock = false;
    EXPECT_FLOAT_EQ(s.dragTo({150, 20}).x, 0.75f);
    s.tool.axisLock = true;
    s.c.performToolCode(ToolCode::MoveXY, 1);
    given = s.dragTo({150, 20});
    EXPECT_FLOAT_EQ(given.x, 0.75f);
    EXPECT_FLOAT_EQ(given.y, 0.8f);
}

TEST(SplineBaseController, DragStepsStartFromThePressStateAndReleaseGivesRawPositions) {
    SnapScene s;
    // The same tool is bound for points and background, so it receives the press whichever of the
    // two is hit.
    s.c.bind(ToolCode::ArrowTool, {.pointTool = &s.tool, .backgroundTool = &s.tool});
    const float pressed = s.curve.Points[1].XY.y;
    EXPECT_TRUE(s.c.mouseDown({100, 62.5f}, false, false, false));
    // The tool adds 0.1 in each step. The curve is put back to its state at the press before each
    // one, so three steps end at 0.1 above it and not at 0.3.
    for (int step = 0; step < 3; ++step) s.c.mouseDrag({54, 37.5f}, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(s.curve.Points[1].XY.y, pressed + 0.1f);
    // Without the restore the next step builds on the last result, which makes 0.2.
    s.tool.restores = false;
    s.c.mouseDrag({54, 37.5f}, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(s.curve.Points[1].XY.y, pressed + 0.2f);
    s.c.mouseUp({54, 37.5f}, true);
    // The release passes 54 / 200 = 0.27, although the same position snapped to 0.25 during the
    // drag.
    EXPECT_FLOAT_EQ(s.tool.releases.back().x, 0.27f);
    EXPECT_EQ(s.c.getCurrentTool(), &s.tool);
    EXPECT_FALSE(s.c.getMouseParameters().hitBackground);
    // A click the tool completes is not released again.
    s.tool.clickAnswer = true;
    EXPECT_TRUE(s.c.mouseDown({100, 62.5f}, false, false, false));
    // The false marks a release without a drag, so the tool is offered the click first. It answers
    // true, and the count of releases stays at one.
    s.c.mouseUp({100, 62.5f}, false);
    EXPECT_EQ(s.tool.releases.size(), 1u);
}

// Four points at one height and no grid, so positions are not snapped. No mode is bound here; each
// test binds the tools it needs before it presses.
struct PressScene {
    PressScene() {
        c.setFrame({0, 0, 200, 100}, &curve, nullptr, 0.0f, 1.0f);
        c.setSharedTools(&shared);
    }
    TestController c;
    // Screen x 0, 50, 100, 200 at y 50.
    UnoSpline::Array curve = curveOf({{0.0f, 0.5f}, {0.25f, 0.5f}, {0.5f, 0.5f}, {1.0f, 0.5f}});
    UNO_SharedTools shared;
    RecordingTool pointTool, morphTool, segmentTool, backgroundTool;
};

TEST(SplineBaseController, PressPicksTheToolForTheElementHit) {
    PressScene s;
    s.c.bind(ToolCode::ArrowTool, {.pointTool = &s.pointTool, .segmentTool = &s.segmentTool,
                                   .backgroundTool = &s.backgroundTool});
    // Shift on a selected point deselects it and starts nothing.
    s.curve.Points[1].flags |= selected;
    // The answer false tells the caller that no drag follows. The current tool must be empty too,
    // or later mouse events would reach a tool that saw no press.
    EXPECT_FALSE(s.c.mouseDown({50, 50}, true, false, false));
    EXPECT_FALSE(s.curve.Points[1].has(selected));
    EXPECT_EQ(s.c.getCurrentTool(), nullptr);
    EXPECT_TRUE(s.pointTool.presses.empty());
    // A plain press selects the point alone and hands it to the point tool.
    s.curve.Points[2].flags |= selected;
    EXPECT_TRUE(s.c.mouseDown({50, 50}, false, false, false));
    EXPECT_TRUE(s.curve.Points[1].has(selected));
    EXPECT_FALSE(s.curve.Points[2].has(selected));
    EXPECT_EQ(s.pointTool.pointIndex, 1);
    char title[64], text[64];
    ASSERT_TRUE(s.c.getInfoText(title, text));
    EXPECT_STREQ(title, "Point");
    EXPECT_STREQ(text, "0.250000|0.500000");
    // Between points on the line: the segment; off it: the background, which clears the selection.
    EXPECT_TRUE(s.c.mouseDown({150, 50}, false, false, false));
    EXPECT_EQ(s.c.getCurrentTool(), &s.segmentTool);
    EXPECT_EQ(s.segmentTool.segmentFirst, 2);
    EXPECT_EQ(s.segmentTool.segmentSecond, 3);
    // With shift held, a background press leaves the selection as it is, so point 1 must still be
    // selected; the same press without shift clears it.
    EXPECT_TRUE(s.c.mouseDown({150, 10}, true, false, false));
    EXPECT_EQ(s.c.getCurrentTool(), &s.backgroundTool);
    EXPECT_TRUE(s.curve.Points[1].has(selected));
    EXPECT_TRUE(s.c.mouseDown({150, 10}, false, false, false));
    EXPECT_FALSE(s.curve.Points[1].has(selected));
    EXPECT_FALSE(s.c.getInfoText(title, text));
}

TEST(SplineBaseController, OnAClosedShapeTheLastPointFollowsTheFirst) {
    PressScene s;
    // This flag is what ties the two ends together: selecting, moving and deselecting the first
    // point then applies to the last one as well.
    s.curve.curveFlags |= UnoSpline::CurveFlag::wrapAtStart;
    s.c.bind(ToolCode::ArrowTool, {.pointTool = &s.shared.pointTool});
    EXPECT_TRUE(s.c.mouseDown({0, 50}, false, false, false));
    EXPECT_TRUE(s.curve.Points[3].has(selected));
    // Dragging to 30 pixels gives a height of 1 - 0.3 = 0.7. The real point tool is used here,
    // since a recording tool would not move the ends.
    s.c.mouseDrag({0, 30}, 0.0f, 0.1f);
    s.c.mouseUp({0, 30}, true);
    EXPECT_FLOAT_EQ(s.curve.Points[0].XY.y, 0.7f);
    EXPECT_FLOAT_EQ(s.curve.Points[3].XY.y, 0.7f);
    EXPECT_FLOAT_EQ(s.curve.Points[1].XY.y, 0.5f);
    // Shift on the selected first point deselects the last one too.
    EXPECT_FALSE(s.c.mouseDown({0, 30}, true, false, false));
    EXPECT_FALSE(s.curve.Points[0].has(selected));
    EXPECT_FALSE(s.curve.Points[3].has(selected));
}

TEST(SplineBaseController, ControlSkipsTheMorphVectorToolAndUnknownRegionPartsKeepTheEnds) {
    PressScene s;
    s.c.bind(ToolCode::ArrowTool, {.pointTool = &s.pointTool, .morphVectorTool = &s.morphTool});
    // The third argument is the control key. With it held the press passes over the morph vector
    // tool and reaches the point tool.
    EXPECT_TRUE(s.c.mouseDown({50, 50}, false, true, false));
    EXPECT_EQ(s.c.getCurrentTool(), &s.pointTool);
    EXPECT_TRUE(s.morphTool.presses.empty());
    EXPECT_TRUE(s.c.mouseDown({50, 50}, false, false, false));
    EXPECT_EQ(s.c.getCurrentTool(), &s.morphTool);
    EXPECT_EQ(s.morphTool.handleIndex, 1);
    EXPECT_EQ(s.morphTool.handleSide, UNO_HandleSide::morphVector);
    // The first point has no in-handle: no morph vector, and no other tool either.
    EXPECT_FALSE(s.c.mouseDown({0, 50}, false, false, false));
    EXPECT_EQ(s.c.getCurrentTool(), nullptr);

    LogCapture log;
    ASSERT_TRUE(s.c.setRegionEnds(UNO_RegionPart::loopStart));
    // An unknown part is refused before the ends are changed, so the choice made for loopStart in
    // the call before still stands.
    EXPECT_FALSE(s.c.setRegionEnds(7));
    EXPECT_TRUE(log.contains("unknown tool for region thing"));
    EXPECT_TRUE(s.shared.regionTool.moveStart);
    EXPECT_FALSE(s.shared.regionTool.moveEnd);
}

TEST(SplineBaseController, LoopBandPressGoesToTheSharedRegionTool) {
    PressScene s;
    s.curve.curveFlags |= UnoSpline::CurveFlag::openCurve;
    s.curve.loopStart = 0.25f;
    s.curve.loopEnd = 0.5f;
    // The area starts at y 20, so the press at 14 falls just above it, still within reach. The
    // loop runs from 0.25 to 0.5, which is x 50 to 100; a press at 75 is inside the band and moves
    // both ends.
    s.c.setFrame({0, 20, 200, 80}, &s.curve, nullptr, 0.0f, 1.0f);
    s.c.bind(ToolCode::ArrowTool, {.backgroundTool = &s.backgroundTool});
    LogCapture log;
    EXPECT_TRUE(s.c.mouseDown({75, 14}, false, false, false));
    EXPECT_EQ(s.c.getCurrentTool(), &s.shared.regionTool);
    EXPECT_TRUE(s.shared.regionTool.moveStart && s.shared.regionTool.moveEnd);
    EXPECT_TRUE(log.contains("MouseParameters.hitRegion!!!"));
    // Without shared tools there is no region tool to take the band, so the same press goes to the
    // background tool and is still accepted.
    s.c.setSharedTools(nullptr);
    EXPECT_TRUE(s.c.mouseDown({75, 14}, false, false, false));
    EXPECT_TRUE(log.contains("sharedTools == nullptr"));
    EXPECT_EQ(s.c.getCurrentTool(), &s.backgroundTool);
}

TEST(SplineBaseController, DoubleClickRemovesInnerPointsAndAddsOnTheBackground) {
    PressScene s;
    s.c.bind(ToolCode::ArrowTool, {.pointTool = &s.pointTool, .backgroundTool = &s.backgroundTool});
    // The first point must survive a double click, so the count stays at four.
    s.c.doubleClick({0, 50});
    EXPECT_EQ(s.curve.count, 4);
    s.c.doubleClick({100, 50});
    ASSERT_EQ(s.curve.count, 3);
    // Point 2 at x 0.5 is gone and the former last point has moved down into its place.
    EXPECT_FLOAT_EQ(s.curve.Points[2].XY.x, 1.0f);
    s.c.doubleClick({60, 20});
    ASSERT_EQ(s.curve.count, 4);
    // The click at (60, 20) is x 0.3 and height 0.8. The new point is put in order of x, between
    // 0.25 and 1, which makes it index 2.
    EXPECT_FLOAT_EQ(s.curve.Points[2].XY.x, 0.3f);
    EXPECT_FLOAT_EQ(s.curve.Points[2].XY.y, 0.8f);
    // A two-point curve keeps both: the first is never removed, the last has no out-handle.
    UnoSpline::Array two = curveOf({{0.0f, 0.5f}, {1.0f, 0.5f}});
    s.c.setFrame({0, 0, 200, 100}, &two, nullptr, 0.0f, 1.0f);
    s.c.doubleClick({0, 50});
    s.c.doubleClick({200, 50});
    EXPECT_EQ(two.count, 2);
    LogCapture log;
    s.c.bind(ToolCode::ArrowTool, {.segmentTool = &s.segmentTool, .backgroundTool = &s.backgroundTool});
    s.c.doubleClick({100, 50});
    EXPECT_TRUE(log.contains("TODO: implement double click for Segment"));
    EXPECT_EQ(two.count, 2);
}

TEST(SplineBaseController, HoverRedrawsOnlyWhenTheElementChangesAndNamesTheCursor) {
    PressScene s;
    s.c.bind(ToolCode::ArrowTool, {.pointTool = &s.pointTool, .segmentTool = &s.segmentTool,
                                   .backgroundTool = &s.backgroundTool});
    vecT<float> marker{};
    // The mouse is 2 and 3 pixels off, but the marker is placed on the point itself. The answer
    // true asks for a redraw because the hovered element changed.
    EXPECT_TRUE(s.c.mouseMoved({52, 53}, marker));
    EXPECT_FLOAT_EQ(marker.x, 50.0f);
    EXPECT_FLOAT_EQ(marker.y, 50.0f);
    EXPECT_EQ(s.c.hoverKind, UNO_HoverKind::point);
    // Still the same point, so no redraw is asked for although the mouse moved.
    EXPECT_FALSE(s.c.mouseMoved({51, 52}, marker));
    EXPECT_TRUE(s.c.mouseMoved({150, 51}, marker));
    EXPECT_EQ(s.c.hoverKind, UNO_HoverKind::segment);
    EXPECT_TRUE(s.c.mouseMoved({150, 10}, marker));  // off the segment: its highlight must go
    EXPECT_FALSE(s.c.mouseMoved({150, 12}, marker));

    std::vector<UNO_CursorEntry> cursors = s.c.getCursors({50, 50});
    ASSERT_EQ(cursors.size(), 1u);
    EXPECT_EQ(cursors[0].cursorId, UNO_CursorId::point);
    EXPECT_EQ(cursors[0].helpText, "Drag");
    EXPECT_EQ(s.pointTool.askedRegion, UNO_Region::point);
    cursors = s.c.getCursors({150, 10});
    ASSERT_EQ(cursors.size(), 1u);
    EXPECT_EQ(cursors[0].cursorId, UNO_CursorId::background);
    // A tool without help text for the region yields no cursor entry at all, rather than one with
    // an empty text.
    s.backgroundTool.help = nullptr;
    EXPECT_TRUE(s.c.getCursors({150, 10}).empty());
}

TEST(SplineBaseController, InfoTextShowsTheGridsValuesOfTheClampedPosition) {
    SnapScene s;
    s.grid.setCyclic(false);
    char title[64], text[64], expected[64];
    EXPECT_TRUE(s.c.mouseDown({100, 62.5f}, false, false, false));
    s.c.mouseDrag({130, -40}, 0.0f, 0.0f);  // above the area: y clamped to 1
    int bar = 0;
    const vecT<float> shown = s.grid.getReadout(&bar, {0.65f, 1.0f});
    // The expected text is built from the grid's own readout at x 130 / 200 = 0.65 and y 1, so the
    // test does not depend on how the grid counts bars. The bar must not be 0, since the format
    // expected here starts with it.
    ASSERT_NE(bar, 0);
    std::snprintf(expected, sizeof expected, "%d.%f|%f", bar, double(shown.x), double(shown.y));
    ASSERT_TRUE(s.c.getInfoText(title, text));
    EXPECT_STREQ(title, "Point");
    EXPECT_STREQ(text, expected);
    // Without a grid the text shows the plain curve position. The mouse would be at -0.15 and
    // -0.2, and both are clamped to 0.
    s.c.setGrid(nullptr);
    s.c.mouseDrag({-30, 120}, 0.0f, 0.0f);  // left of and below the area
    ASSERT_TRUE(s.c.getInfoText(title, text));
    EXPECT_STREQ(text, "0.000000|0.000000");
}

TEST(SplineBaseController, InfoTextIsCutOnACharacterBoundary) {
    TestController c;
    std::string long_text;
    for (int i = 0; i < 40; ++i) long_text += "\xC3\xA9";  // 80 bytes of two-byte characters
    c.setInfoTitle(long_text.c_str());
    char title[64], text[64];
    ASSERT_TRUE(c.getInfoText(title, text));
    // A buffer of 64 has room for 63 bytes and the terminating zero, but byte 63 would be the
    // first half of a character. The cut therefore falls after 31 whole characters, at 62 bytes.
    EXPECT_EQ(std::strlen(title), 62u);
}

TEST(SplineBaseController, ToolCodesRunModesAndFunctionToolsWithCheckedMenuIndexes) {
    PressScene s;
    s.c.bind(ToolCode::ArrowTool, {.pointTool = &s.pointTool, .backgroundTool = &s.backgroundTool});
    RecordingFunction& flip = s.c.addFunction(ToolCode::FlipX);
    std::vector<int> codes;
    std::map<int, std::string> labels;
    EXPECT_FALSE(s.c.buildContextMenu({100, 50}, codes, labels));
    // The menu call answers false, yet it records the element under the mouse. Function tools
    // started afterwards are aimed at that element.
    EXPECT_EQ(s.c.getMenuParameters().pointIndex, 2);

    flip.applicable = false;
    EXPECT_FALSE(s.c.checkToolCode(ToolCode::FlipX, 1));
    EXPECT_EQ(flip.calls, 0);
    // The condition is asked by checkToolCode but does not stop performToolCode, which runs the
    // function even when it is not applicable.
    EXPECT_TRUE(s.c.performToolCode(ToolCode::FlipX, 1));
    EXPECT_EQ(flip.calls, 1);
    EXPECT_EQ(flip.pointIndex, 2);
    EXPECT_EQ(flip.segmentFirst, 2);
    EXPECT_EQ(flip.curve, &s.curve);
    // An edit since the menu removed the point: the tool hears of no point rather than of a stale one.
    UnoSpline::removePoint(s.curve, 2);
    // Two points are left, so the index 2 remembered from the menu lies beyond the end and both
    // the point and the segment are passed as -1.
    UnoSpline::removePoint(s.curve, 1);
    EXPECT_TRUE(s.c.performToolCode(ToolCode::FlipX, 1));
    EXPECT_EQ(flip.pointIndex, -1);
    EXPECT_EQ(flip.segmentFirst, -1);
    // With the value 0 the code is accepted but the function is not run, so the number of calls
    // stays at two.
    EXPECT_TRUE(s.c.performToolCode(ToolCode::FlipX, 0));
    EXPECT_EQ(flip.calls, 2);

    // Codes of 128 and more, and codes bound nowhere, answer true; the query changes no mode.
    EXPECT_TRUE(s.c.performToolCode(300, 1));
    EXPECT_TRUE(s.c.performToolCode(ToolCode::Q, 1));
    // Binding makes MoveY the current mode, so the arrow is chosen again before the query.
    // Otherwise the check that the query leaves the mode alone would prove nothing.
    s.c.bind(ToolCode::MoveY, {});
    s.c.performToolCode(ToolCode::ArrowTool, 1);
    EXPECT_TRUE(s.c.checkToolCode(ToolCode::MoveY, 1));
    EXPECT_EQ(s.c.getToolCode(), ToolCode::ArrowTool);
    EXPECT_TRUE(s.c.allowY);

    std::vector<PaletteItem> items(3);
    items[0].id = ToolCode::ArrowTool;
    items[1].id = ToolCode::MoveY;
    items[2].id = ToolCode::FlipX;
    // Set beforehand so that the update has something to change: the function is still not
    // applicable, and its item must be hidden while staying enabled.
    items[2].visible = true;
    s.c.updatePaletteItems(items);
    EXPECT_TRUE(items[0].visible && items[0].enabled && items[0].selected);
    EXPECT_TRUE(items[1].visible && items[1].enabled && !items[1].selected);
    EXPECT_TRUE(!items[2].visible && items[2].enabled && !items[2].selected);

    // Without a curve a function code does nothing.
    TestController empty;
    RecordingFunction& lone = empty.addFunction(ToolCode::FlipX);
    EXPECT_FALSE(empty.performToolCode(ToolCode::FlipX, 1));
    EXPECT_EQ(lone.calls, 0);
}

}  // namespace
