// Editing with the curve selector strip: the context menu's actions, the keys, dragging and sweeping, hovering, and
// the jumps of the curve morph, against the engine double of the fixtures.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "ObjectLibrary/Splines/UnoSpline_CurveText.h"
#include "QV_View/Objects/QV_InfoDisplayRecord.h"
#include "support/LogCapture.h"
#include "tests/QV_View/SplineEditor/Selector/SelectorFixtures.h"

// Inside the fixtures' namespace, so that nothing of them meets the names of other files of a unity batch.
namespace SelectorFixtures {

namespace {

std::string infoText(SelectorEditor& editor) {
    QV_InfoDisplayRecord* record = editor.host.getInfoDisplayRecord(0);
    return record ? record->getLabel() + "=" + record->getValueText() : "";
}

}  // namespace

TEST(SelectorEditing, AddMorphedCurveMorphsBetweenItsNeighbours) {
    SelectorEditor editor;
    UnoSpline::Array low = line(0.2f, 0.2f), high = line(1.0f, 1.0f);
    low.MorphType = 1;  // point by point: the morph of two flat lines is a flat line between them
    editor.engine.store(editor.engine.curveIds[0], low);
    editor.engine.store(editor.engine.curveIds[1], high);
    editor.deliver({20, 60, 0, 90});
    editor.strip->entries[2].flags = 0;
    editor.settle();
    LogCapture log;
    editor.menu(editor.onLine(35, -5), "Add Morphed Curve");
    EXPECT_TRUE(log.contains("between 0 and 1"));
    EXPECT_TRUE(log.contains("Storing curve Curve 3 with so many points: 2"));
    const UnoSpline::Array stored = editor.engine.stored<UnoSpline::Array>(editor.engine.curveIds[2]);
    ASSERT_EQ(stored.count, 2);
    // t = (35 - 20) / (60 - 20).
    EXPECT_NEAR(stored.Points[0].XY.y, 0.2f + 0.375f * 0.8f, 1e-5f);
    EXPECT_NEAR(stored.Points[1].XY.y, 0.2f + 0.375f * 0.8f, 1e-5f);
    EXPECT_EQ(stored.curveFlags & UnoSpline::CurveFlag::openCurve, 0u);
    const std::vector<QV_CurvePosition> list = editor.engine.positions();
    EXPECT_EQ(list[2].position, 35.0f);
    EXPECT_EQ(list[2].flags, 1 | 2);
    EXPECT_EQ(editor.strip->selectedCurve, 2);
    // A morph type outside the five logics is logged and morphed by crossfading (here towards the new curve at 35).
    low.MorphType = 7;
    editor.engine.store(editor.engine.curveIds[0], low);
    editor.menu(editor.onLine(25, -5), "Add Morphed Curve");
    EXPECT_TRUE(log.contains("unknown MorphLogic 7"));
    const UnoSpline::Array crossfaded = editor.engine.stored<UnoSpline::Array>(editor.engine.curveIds[4]);
    ASSERT_GE(crossfaded.count, 2);
    EXPECT_NEAR(crossfaded.Points[0].XY.y, 0.2f + 0.3f / 3.0f, 1e-4f);
    EXPECT_EQ(editor.engine.positions()[4].position, 25.0f);
}

TEST(SelectorEditing, InsertionsAtTheEndsDuplicatesAndPastes) {
    {
        // Left of every curve: the curve to the right is copied (the log names the other side).
        SelectorEditor editor;
        editor.engine.store(editor.engine.curveIds[1], wave(5, 0.5f));
        editor.deliver({40, 30});
        editor.settle();
        LogCapture log;
        editor.menu(editor.onLine(10, -5), "Add Morphed Curve");
        EXPECT_TRUE(log.contains("right of all other curves"));
        const UnoSpline::Array stored = editor.engine.stored<UnoSpline::Array>(editor.engine.curveIds[2]);
        EXPECT_EQ(stored.count, 5);
        EXPECT_EQ(stored.Points[2].XY.y, wave(5, 0.5f).Points[2].XY.y);
        editor.menu(editor.onLine(95, -5), "Add Morphed Curve");
        EXPECT_TRUE(log.contains("left of all other curves"));
    }
    {
        // Nothing selected: "Duplicate Selected" stores the default wave; on an envelope set the default envelope.
        SelectorEditor editor;
        editor.settle();
        editor.menu(editor.onLine(50, -5), "Duplicate Selected");
        UnoSpline::Array stored = editor.engine.stored<UnoSpline::Array>(editor.engine.curveIds[2]);
        ASSERT_EQ(stored.count, 2);
        EXPECT_EQ(stored.Points[0].XY.y, 1.0f);
        EXPECT_EQ(stored.Points[0].IV.x, 0.1f);
        QV_ModuleDescriptor envelope = descriptor(1);
        editor.strip->setParameterValue(0, &envelope);
        editor.menu(editor.onLine(70, -5), "Add Empty Curve");
        stored = editor.engine.stored<UnoSpline::Array>(editor.engine.curveIds[3]);
        ASSERT_EQ(stored.count, 4);
        EXPECT_EQ(stored.Points[2].XY.x, 3.0f);
        EXPECT_NE(stored.curveFlags & UnoSpline::CurveFlag::openCurve, 0u);
        EXPECT_EQ(editor.strip->getSortedActiveCurves(), (std::vector<int>{0, 2, 3, 1}));
    }
    {
        // Pasted text that is no curve still gives a sound curve; curve text becomes the curve.
        SelectorEditor editor;
        editor.settle();
        editor.host.copyText("no curve at all");
        LogCapture log;
        editor.menu(editor.onLine(50, -5), "Paste From Clipboard");
        EXPECT_TRUE(log.contains("Pasted Text looks like neither .svg nor .krm"));
        const UnoSpline::Array stored = editor.engine.stored<UnoSpline::Array>(editor.engine.curveIds[2]);
        EXPECT_EQ(stored.count, 2);
        EXPECT_TRUE(editor.strip->isCurveActive(2));
        editor.host.copyText(UnoSpline::curveToText(wave(7, 0.2f), false, 0));
        editor.menu(editor.onLine(60, -5), "Paste From Clipboard");
        const UnoSpline::Array pasted = editor.engine.stored<UnoSpline::Array>(editor.engine.curveIds[3]);
        ASSERT_EQ(pasted.count, 7);
        EXPECT_NEAR(pasted.Points[3].XY.y, wave(7, 0.2f).Points[3].XY.y, 1e-4f);
        EXPECT_EQ(editor.strip->selectedCurve, 3);
    }
}

TEST(SelectorEditing, MenuEntriesFollowWhereTheClickIsAndHowManyCurvesThereAre) {
    SelectorEditor editor;
    editor.deliver({0, 50, 100});
    editor.settle();
    editor.menu(editor.onLine(25, -5), "");
    EXPECT_EQ(editor.host.texts(), (std::vector<std::string>{"Add Empty Curve", "Add Morphed Curve",
                                                                 "Duplicate Selected", "Paste From Clipboard",
                                                                 "Distribute Evenly", "Reverse Order"}));
    // On a dot: no insertion, but the curve may be deleted.
    editor.menu(editor.strip->dots[2], "");
    EXPECT_EQ(editor.host.texts(),
              (std::vector<std::string>{"Delete Curve", "Distribute Evenly", "Reverse Order"}));
    editor.menu(editor.strip->dots[2], "Delete Curve");
    EXPECT_FALSE(editor.strip->isCurveActive(2));
    // Two curves left: none may go; a click below the line offers no insertion.
    editor.menu(editor.previewCentre(1), "");
    EXPECT_EQ(editor.host.texts(), (std::vector<std::string>{"Distribute Evenly", "Reverse Order"}));
    EXPECT_EQ(editor.strip->selectedCurve, -1);
}

TEST(SelectorEditing, ReverseAndDistribute) {
    SelectorEditor editor;
    editor.deliver({0, 30, 100});
    editor.settle();
    editor.menu(editor.onLine(50, 40), "Reverse Order");
    EXPECT_EQ(editor.positionsOf({0, 1, 2}), (std::vector<float>{100, 70, 0}));
    editor.deliver({10, 90, 30, 20, 70});
    editor.menu(editor.onLine(50, 40), "Distribute Evenly");
    EXPECT_EQ(editor.positionsOf({0, 3, 2, 4, 1}), (std::vector<float>{0, 25, 50, 75, 100}));
    EXPECT_EQ(editor.engine.positions()[1].position, 100.0f);
}

TEST(SelectorEditing, KeysDeleteMoveAndStepThroughTheCurves) {
    SelectorEditor editor;
    editor.deliver({50, 10, 90}, 0);
    QV_View_UnoSplineSelect& s = *editor.strip;
    // Backspace deletes and selects the leftmost remaining curve; with two curves it does nothing.
    EXPECT_TRUE(s.handleKeyEvent(8, 0));
    EXPECT_EQ(s.getSortedActiveCurves(), (std::vector<int>{1, 2}));
    EXPECT_EQ(s.selectedCurve, 1);
    EXPECT_TRUE(s.handleKeyEvent(8, 0));
    EXPECT_EQ(s.countActive(), 2);
    // One step, which records what keys change: the curve positions and the morph position.
    EXPECT_EQ(editor.host.undo.size(), 2u);
    // Shift-"+" moves by 0.01 and pushes a neighbour within one unit by as much, once; one undo step for the run.
    editor.deliver({50, 50.5f, 90}, 0);
    editor.host.closeUndoStep();
    editor.host.undo.clear();
    const size_t sendsBefore = editor.engine.sentTo(editor.engine.positionsId);
    EXPECT_TRUE(s.handleKeyEvent('+', 1));
    EXPECT_TRUE(s.handleKeyEvent('+', 1));
    EXPECT_NEAR(s.entries[0].position, 50.02f, 1e-4f);
    EXPECT_NEAR(s.entries[1].position, 50.52f, 1e-4f);
    EXPECT_EQ(s.entries[2].position, 90.0f);
    EXPECT_EQ(editor.engine.sentTo(editor.engine.positionsId) - sendsBefore, 2u);
    EXPECT_EQ(editor.host.undo.size(), 2u);
    EXPECT_EQ(infoText(editor).substr(0, 10), "Curve=50.0");
    // "-" without Shift moves by one; a move clamps at the end.
    editor.deliver({0.5f, 60, 90}, 0);
    s.handleKeyEvent('-', 0);
    EXPECT_EQ(s.entries[0].position, 0.0f);
    // Option with the arrows walks the position order; past the ends the base handles the key.
    editor.deliver({50, 10, 90}, 0);
    EXPECT_TRUE(s.handleKeyEvent(29, 4));
    EXPECT_EQ(s.selectedCurve, 2);
    EXPECT_EQ(editor.engine.positions()[2].flags, 1 | 2);
    s.handleKeyEvent(29, 4);
    EXPECT_EQ(s.selectedCurve, 2);
    s.handleKeyEvent(28, 0);
    EXPECT_EQ(s.selectedCurve, 2);
    EXPECT_TRUE(s.handleKeyEvent(28, 4));
    EXPECT_EQ(s.selectedCurve, 0);
}

TEST(SelectorEditing, PushCascadesMoveEachCurveOnceAndStopAtTheEnds) {
    // Eight curves half a unit apart: a key move passes down the chain, each curve once, clamped at 100.
    SelectorEditor editor;
    std::vector<float> at;
    for (int i = 0; i < 8; ++i) at.push_back(96.5f + 0.5f * float(i));
    editor.deliver(at, 0);
    QV_View_UnoSplineSelect& s = *editor.strip;
    const size_t before = editor.engine.sentTo(editor.engine.positionsId);
    s.moveCurveBy(0, 1.0f);
    EXPECT_EQ(editor.engine.sentTo(editor.engine.positionsId) - before, 1u);
    EXPECT_EQ(editor.positionsOf({0, 1, 2, 3, 4, 5, 6, 7}),
              (std::vector<float>{97.5f, 98, 98.5f, 99, 99.5f, 100, 100, 100}));
    // A drag push puts each reached curve one unit further on, up to the end.
    editor.deliver({10, 20, 20.5f, 21}, 0);
    s.pushOnDrag(1, 20.5f, 1.0f);
    EXPECT_EQ(editor.positionsOf({0, 1, 2, 3}), (std::vector<float>{10, 20.5f, 21.5f, 22.5f}));
}

TEST(SelectorEditing, DraggingPushesCurvesAsideAndSendsOnceAtRelease) {
    SelectorEditor editor;
    editor.deliver({20, 50, 80});
    editor.settle();
    QV_View_UnoSplineSelect& s = *editor.strip;
    // Press on the dot of the curve at 20 (the connector test hits it), then drag right across the one at 50.
    const vecT<float> down = s.dots[0];
    ASSERT_TRUE(s.mouseDown(down, 0));
    EXPECT_EQ(s.selectedCurve, 0);
    const size_t sends = editor.engine.sentTo(editor.engine.positionsId);
    s.mouseDrag(editor.onLine(50), 0);
    EXPECT_EQ(s.entries[0].position, 50.0f);
    EXPECT_EQ(s.entries[1].position, 49.0f);
    s.mouseDrag(editor.onLine(60), 0);
    EXPECT_EQ(s.entries[0].position, 60.0f);
    EXPECT_EQ(s.entries[1].position, 50.0f);
    s.mouseDrag(editor.onLine(80.5f), 0);
    EXPECT_EQ(s.entries[2].position, 79.0f);
    // Back at the press point every curve is where it was.
    s.mouseDrag(down, 0);
    EXPECT_EQ(editor.positionsOf({0, 1, 2}), (std::vector<float>{20, 50, 80}));
    s.mouseDrag(editor.onLine(50), 0);
    EXPECT_EQ(editor.engine.sentTo(editor.engine.positionsId), sends);
    s.mouseUp(editor.onLine(50), 0);
    EXPECT_EQ(editor.engine.sentTo(editor.engine.positionsId), sends + 1);
    const std::vector<QV_CurvePosition> list = editor.engine.positions();
    EXPECT_EQ(list[0].position, 50.0f);
    EXPECT_EQ(list[1].position, 49.0f);
    EXPECT_EQ(s.frontCurve, 0);
}

TEST(SelectorEditing, SweepingAndHoveringChooseTheFrontPreview) {
    SelectorEditor editor;
    editor.deliver({0, 50, 100});
    editor.settle();
    QV_View_UnoSplineSelect& s = *editor.strip;
    s.mouseDown(editor.previewCentre(0), 0);
    EXPECT_TRUE(s.pressedOnPreview);
    EXPECT_EQ(infoText(editor), "Curve=0.000000");
    const size_t sends = editor.engine.sentTo(editor.engine.positionsId);
    s.mouseDrag(editor.previewCentre(2), 0);
    EXPECT_EQ(s.selectedCurve, 2);
    EXPECT_EQ(s.frontCurve, 2);
    EXPECT_TRUE(s.enlargeFront);
    EXPECT_EQ(editor.engine.sentTo(editor.engine.positionsId), sends);
    s.mouseDrag({300, 5}, 0);
    EXPECT_EQ(s.frontCurve, -1);
    s.mouseUp({300, 5}, 0);
    EXPECT_EQ(s.frontCurve, 2);
    EXPECT_FALSE(s.enlargeFront);
    s.mouseHover(editor.previewCentre(1), 0);
    EXPECT_EQ(s.frontCurve, 1);
    EXPECT_TRUE(s.enlargeFront);
    s.mouseLeave();
    EXPECT_EQ(s.frontCurve, 2);
    EXPECT_FALSE(s.enlargeFront);
}

TEST(SelectorEditing, DoubleClickAndReturnJumpTheCurveMorph) {
    SelectorEditor editor;
    editor.deliver({0, 40, 100});
    editor.settle();
    QV_View_UnoSplineSelect& s = *editor.strip;
    LogCapture log;
    s.doubleClick(editor.previewCentre(1), 0);
    // The log's own formatter writes "%f" with two decimals.
    EXPECT_TRUE(log.contains("Now set CurveMorph Parameter to 40.00")) << log.text();
    EXPECT_EQ(editor.engine.values[size_t(editor.engine.morphId)], 40.0f);
    EXPECT_EQ(infoText(editor), "CurveMorph=40.000000");
    // Return sends the position saved at the last press, not where keys moved the curve since.
    s.mouseDown(editor.previewCentre(2), 0);
    s.mouseUp(editor.previewCentre(2), 0);
    s.handleKeyEvent('-', 0);
    EXPECT_TRUE(s.handleKeyEvent(13, 0));
    EXPECT_EQ(editor.engine.values[size_t(editor.engine.morphId)], 100.0f);
    EXPECT_EQ(infoText(editor), "CurveMorph=99.000000");
}

TEST(SelectorEditing, KeysWithoutASelectionGoToTheDescriptorsOtherControl) {
    SelectorEditor editor;
    auto* other = new ViewInterfaceFixture::PortControl(&editor.host, "other");
    editor.root->addControl(other, QV_ViewControl::kAllLayers, false);
    other->connectParameterPort(0, editor.engine.getParameterInfo(editor.engine.descriptorId, false));
    QV_View_UnoSplineSelect& s = *editor.strip;
    ASSERT_EQ(s.selectedCurve, -1);
    // The other control takes no key, so the answer is its "not handled"; the strip itself would have moved.
    EXPECT_FALSE(s.handleKeyEvent('+', 0));
    EXPECT_EQ(s.entries[1].position, 100.0f);
}

TEST(SelectorEditing, EditMenuCommandsTheStripTakes) {
    SelectorEditor editor;
    QV_View_UnoSplineSelect& s = *editor.strip;
    QV_MenuItemRecord redrawItem{"redraw", 0, (3 << 16) | QV_View_UnoSplineSelect::kRedrawCommand, nullptr};
    const int before = s.getRedrawCount();
    EXPECT_TRUE(s.performMenuCommand({0, 0}, QV_ViewControl::kEditMenuKind, true, &redrawItem));
    EXPECT_GT(s.getRedrawCount(), before);
    // A dismissed menu is handled with nothing done.
    EXPECT_TRUE(s.performMenuCommand({0, 0}, 0, false, nullptr));
    EXPECT_TRUE(s.performEditMenu({10, 10}, true));
}

}  // namespace SelectorFixtures
