// The wave editor over a plot of 400 x 100 points at (10, 10): curve x 1 is 100 points, y 1 is the plot's top.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "QV_Files/EditorServices/QV_Menu.h"
#include "support/LogCapture.h"
#include "tests/QV_View/Controls/WaveEditors/WaveEditorFixtures.h"

namespace WaveEditorFixtures {

namespace SplineWaveEditorTests {
namespace {

struct WaveRig {
    WaveRig() : wave(editor.make<QV_SplineWaveEditor>({0, 0, 420, 140})) {}
    SplineContainer& curves() { return wave->curves; }
    bool press(float x, float y, uint32_t modifiers = 0) { return wave->mouseDown({x, y}, modifiers); }
    // The first record whose points or handles a drag from the point to the plot's middle height moves; -1
    // when the drag moves nothing.
    int recordDragged(vecT<float> at) {
        const SplineContainer before = curves();
        press(at.x, at.y);
        wave->mouseDrag({at.x, 60}, 0);
        for (size_t i = 0; i < std::size(before.segments); ++i) {
            const SplineSegment& a = before.segments[i];
            const SplineSegment& b = curves().segments[i];
            if (a.x0 != b.x0 || a.y0 != b.y0 || a.x1 != b.x1 || a.y1 != b.y1 || a.x2 != b.x2 || a.y2 != b.y2 ||
                a.x3 != b.x3 || a.y3 != b.y3)
                return int(i);
        }
        return -1;
    }
    Editor editor;
    QV_SplineWaveEditor* wave;
};

TEST(SplineWaveEditor, ConstructionBuildsFourFreeRecordsAndLogsTheSolverSelfTest) {
    LogCapture log;
    Editor editor;
    auto* wave = editor.make<QV_SplineWaveEditor>({0, 0, 256, 64});
    EXPECT_EQ(spans(wave->curves), (std::vector<Span>{{0, 1}, {1, 2}, {2, 3}, {3, 4}}));
    EXPECT_EQ(wave->curves.segments[3].type(), SplineSegment::kFree);
    EXPECT_EQ(std::string(wave->getName()).rfind("SplineWave ", 0), 0u);
    EXPECT_EQ(log.count("testT "), 5u);
    EXPECT_TRUE(log.contains("testT 0.00 in "));
    EXPECT_EQ(log.count("X "), 100u);
    EXPECT_TRUE(log.contains("X 0.00 -> 0.00 in "));
    // The first press finds no earlier press whose selection it could report.
    WaveRig rig;
    LogCapture pressLog;
    rig.press(210, 110);
    EXPECT_TRUE(pressLog.contains("nextDraggingMode"));
    EXPECT_FALSE(pressLog.contains("Seg "));
}

TEST(SplineWaveEditor, GeometryMapsBothWays) {
    WaveRig rig;
    const QV_Rect plot = rig.wave->plotArea();
    EXPECT_EQ(plot.x, 10.0f);
    EXPECT_EQ(plot.h, 100.0f);
    const vecT<float> screen = rig.wave->toScreen(2.5f, 0.25f);
    EXPECT_FLOAT_EQ(screen.x, 260.0f);
    EXPECT_FLOAT_EQ(screen.y, 85.0f);
    const vecT<float> back = rig.wave->toCurve(screen);
    EXPECT_FLOAT_EQ(back.x, 2.5f);
    EXPECT_FLOAT_EQ(back.y, 0.25f);
}

TEST(SplineWaveEditor, HitTestTakesPointsStrictlyNearerAndHandlesWhenNotFarther) {
    struct Case {
        vecT<float> at;
        int mode;
        int segment;
    };
    // Points at (10 + 100 k, 110); each record's two handles at (10 + 100 k, 10).
    const Case cases[] = {
        {{110, 100}, QV_SplineWaveEditor::kNoDrag, -1},        // exactly 10 from point 1
        {{110, 20}, QV_SplineWaveEditor::kSecondHandle, 1},    // 10 from both handles of record 1: the later
        {{113, 108}, QV_SplineWaveEditor::kEndPoint, 0},       // interior point: the end of its left record
        {{12, 105}, QV_SplineWaveEditor::kFirstPoint, 0},
        {{410, 112}, QV_SplineWaveEditor::kEndPoint, 3},
        {{3, 110}, QV_SplineWaveEditor::kNoDrag, -1},          // outside the plot grown by 5
    };
    for (const Case& k : cases) {
        WaveRig rig;
        EXPECT_EQ(rig.wave->getNextDraggingMode(k.at), k.mode) << k.at.x << "," << k.at.y;
        EXPECT_EQ(rig.recordDragged(k.at), k.segment) << k.at.x << "," << k.at.y;
    }
    // Equal distances: the earlier of two points, the later of two handles.
    WaveRig rig;
    setCurve(rig.curves(), {{0, 0}, {1, 0}, {1.1f, 0}, {4, 0}});
    EXPECT_EQ(rig.wave->getNextDraggingMode({115, 110}), QV_SplineWaveEditor::kEndPoint);
    EXPECT_EQ(rig.recordDragged({115, 110}), 0);
    setCurve(rig.curves(), {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}, SplineSegment::kFree);
    SplineSegment* s = rig.curves().segments;
    s[0].x2 = 0.9f, s[0].y2 = 1.0f;
    s[1].x1 = 1.1f, s[1].y1 = 1.0f;
    s[1].x2 = 1.5f, s[1].y2 = 1.0f;
    LogCapture log;
    EXPECT_EQ(rig.wave->getNextDraggingMode({110, 10}), QV_SplineWaveEditor::kFirstHandle);
    EXPECT_EQ(rig.recordDragged({110, 10}), 1);
    EXPECT_TRUE(log.contains("rectWithPoints.pointInside(inPoint)"));
    EXPECT_TRUE(log.contains("nextDraggingMode 3"));
}

TEST(SplineWaveEditor, PressesSelectWithBothMirrorBits) {
    WaveRig rig;
    const SplineSegment* s = rig.curves().segments;
    EXPECT_TRUE(rig.press(210, 110));
    EXPECT_EQ(s[1].selection, SplineSegment::kEndSelected);
    EXPECT_EQ(s[2].selection, SplineSegment::kStartSelected);
    rig.press(310, 110, 1);  // Shift adds point 3
    EXPECT_EQ(rig.curves().countSelectedPoints(0), 2);
    rig.press(210, 110);  // a selected point keeps the selection
    EXPECT_EQ(rig.curves().countSelectedPoints(0), 2);
    rig.press(210, 110, 1);  // Shift deselects it, both bits
    EXPECT_EQ(s[1].selection & SplineSegment::kEndSelected, 0);
    EXPECT_EQ(s[2].selection & SplineSegment::kStartSelected, 0);
    EXPECT_TRUE(rig.curves().isPointSelected(0, 3));
    rig.press(110, 110);  // an unselected point without Shift selects only it
    EXPECT_EQ(rig.curves().countSelectedPoints(0), 1);
    rig.press(10, 110, 1);
    EXPECT_TRUE(rig.curves().isPointSelected(0, 0));
    rig.press(110, 10);  // a handle without Shift clears the selection
    EXPECT_EQ(rig.curves().countSelectedPoints(0), 0);
    const SplineContainer before = rig.curves();
    rig.press(200, 50);  // nothing hit: nothing changes, and the drag after it moves nothing
    rig.wave->mouseDrag({250, 80}, 0);
    EXPECT_TRUE(
        std::equal(std::begin(before.segments), std::end(before.segments), std::begin(rig.curves().segments)));

    LogCapture log;
    rig.press(210, 110);
    rig.press(310, 110, 1);
    EXPECT_TRUE(log.contains("Seg 1 - end"));
    EXPECT_TRUE(log.contains("Seg 2 - start"));
}

TEST(SplineWaveEditor, DragsClampHandlesKeepTheFirstPointsXAndRestoreEachStep) {
    WaveRig rig;
    SplineSegment* s = rig.curves().segments;
    rig.press(110, 20);  // record 1's second handle
    rig.wave->mouseDrag({400, -40}, 0);
    EXPECT_EQ(s[1].x2, 2.0f);
    EXPECT_EQ(s[1].y2, 1.0f);
    rig.wave->mouseDrag({20, 120}, 0);
    EXPECT_EQ(s[1].x2, 1.0f);
    EXPECT_EQ(s[1].y2, 0.0f);

    LogCapture log;
    rig.press(10, 110);
    rig.wave->mouseDrag({160, 60}, 0);
    EXPECT_EQ(s[0].x0, 0.0f);
    EXPECT_FLOAT_EQ(s[0].y0, 0.5f);
    EXPECT_TRUE(log.contains("inCurve.y 0.50"));
    EXPECT_FALSE(log.contains("dragStartPoint work.x != 0.f"));

    // Point 3 dragged past the end vanishes and comes back when the mouse returns.
    rig.press(310, 110);
    rig.wave->mouseDrag({460, 110}, 0);
    EXPECT_EQ(rig.curves().getNumSegments(0), 3);
    rig.wave->mouseDrag({330, 100}, 0);
    EXPECT_EQ(spans(rig.curves()), (std::vector<Span>{{0, 1}, {1, 2}, {2, 3.2f}, {3.2f, 4}}));
    EXPECT_FLOAT_EQ(s[2].y3, 0.1f);
    rig.wave->mouseUp({330, 100}, 0);
    EXPECT_EQ(rig.curves().getNumSegments(0), 4);
}

TEST(SplineWaveEditor, DeleteSelectedSkipsRefusedPointsAndTheMenuNeedsASelection) {
    WaveRig rig;
    QV_Menu::Menu empty(&rig.editor.host, 0);
    rig.wave->buildContextMenu(empty);
    EXPECT_TRUE(empty.getItems().empty());

    for (int p : {1, 2, 3}) selectPoint(rig.curves(), p);
    QV_Menu::Menu menu(&rig.editor.host, 0);
    rig.wave->buildContextMenu(menu);
    ASSERT_EQ(menu.getItems().size(), 1u);
    EXPECT_EQ(menu.getItems()[0]->getName(), "delete selected");
    dynamic_cast<QV_Menu::Action*>(menu.getItems()[0].get())->perform();
    EXPECT_EQ(spans(rig.curves()), (std::vector<Span>{{0, 4}}));

    WaveRig wide;
    for (int p : {0, 2, 4}) selectPoint(wide.curves(), p);
    LogCapture log;
    wide.wave->deleteSelectedPoints();
    EXPECT_TRUE(log.contains("Trying to remove Point 0 of curve"));
    EXPECT_TRUE(log.contains("Trying to remove last Point of curve with fixed length"));
    EXPECT_EQ(spans(wide.curves()), (std::vector<Span>{{0, 1}, {1, 3}, {3, 4}}));
}

TEST(SplineWaveEditor, EditMenuStartsWithTheControlsName) {
    WaveRig rig;
    rig.wave->performEditMenu({50, 50}, true);
    const auto& items = rig.editor.host.menus.items;
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items[0].text, rig.wave->getName());
    EXPECT_EQ(items[0].value, 0);
}

}  // namespace

}  // namespace SplineWaveEditorTests

}  // namespace WaveEditorFixtures
