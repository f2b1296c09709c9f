/*
 * Drops WAV files and scripts on the spline editor and checks the feedback, the curve that
 * receives the data and what reaches the engine. The fixture joins an editor rig, a controller
 * with two curves and a drag session. A test fills the session's clipboard, sets a pointer
 * position where the target curve matters, and calls dragUpdated or performDrop. Results are read
 * from the editor's curve, the controller's second curve and the copies stored by the engine.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ObjectLibrary/Splines/UnoSpline_CurveText.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "tests/QV_View/SplineEditor/Control/TransferFixtures.h"

namespace {

using SplineEditorFixtures::line;

// Hands out the edit curve left of x 128 and a curve of its own right of it, as a controller with two frames does.
class TwoFrameController : public SplineEditorFixtures::TestController {
public:
    UnoSpline::Array* getCurveAt(vecT<float> point) override {
        asked.push_back(point);
        return point.x < 128.0f ? frame.curve : &right;
    }
    UnoSpline::Array right = line(0.5f, 0.5f);
    // Records the points for which a curve was requested, so that a test can tell whether, and
    // where, the editor looked for a target.
    std::vector<vecT<float>> asked;
};

struct SplineDrop : ::testing::Test {
    SplineDrop() {
        editor.setControllers(&controller, &rig.shapes, &rig.morph, &rig.shapes);
        rig.deliverPositions({0, 100});
    }
    // Adds the item and allows the generic operation; without that permission the feedback refuses
    // even a WAV.
    void offer(QV_Clipboard::Item&& item) {
        session.getClipboard()->addItem(std::move(item));
        session.getClipboard()->setAllowedOperations(QV_DragDrop::Operation::kGeneric);
    }
    void offerWav(const std::string& path) {
        QV_Clipboard::Item item;
        item.addPath(boost::filesystem::path(path), QV_Clipboard::kWav_Audio);
        offer(std::move(item));
    }
    // Reads back the engine's stored copy, which shows what was really sent and not just what the
    // editor holds.
    UnoSpline::Array curveSent(int curve) { return rig.engine.stored<UnoSpline::Array>(rig.engine.curveIds[curve]); }

    TempFolder temp;
    TransferFixtures::TransferEditor rig;
    // Bound to the editor inside rig, so rig has to be declared before it.
    QV_UnorderedSplineEditor& editor = *rig.editor;
    TwoFrameController controller;
    QV_DragDrop::Session session;
};

TEST_F(SplineDrop, TheFeedbackCountsWhatCanBePasted) {
    EXPECT_EQ(editor.dragUpdated(&session).mMessage, "Not Allowed");
    EXPECT_EQ(editor.dragUpdated(&session).mOperation, 0);
    // A source that allows no generic operation is refused whatever it holds.
    QV_Clipboard::Item wav;
    wav.addPath(boost::filesystem::path("/a.wav"), QV_Clipboard::kWav_Audio);
    session.getClipboard()->addItem(std::move(wav));
    EXPECT_EQ(editor.dragUpdated(&session).mOperation, 0);
    // Clearing removes the refused WAV, so the accepted case starts with a single item.
    session.getClipboard()->clear();
    // The test never writes this file, so the feedback depends on the type of the entry and not on
    // its contents.
    offerWav("/a.wav");
    const QV_DragDrop::Info info = editor.dragUpdated(&session);
    EXPECT_EQ(info.mMessage, "Load Curve");
    EXPECT_EQ(info.mOperation, 1);
}

TEST_F(SplineDrop, AWavGoesIntoTheCurveUnderThePointerAndIsSent) {
    const std::string path = temp.file("cycle.wav");
    ASSERT_TRUE(TransferFixtures::writeWav(path, TransferFixtures::sineCycle(1000)));
    offerWav(path);
    const UnoSpline::Array before = editor.editCurve;
    // An x of 200 is right of the border at 128, so the wave must go into the controller's own
    // curve and leave the edit curve as it was.
    session.setPosition({200.0f, 20.0f});
    EXPECT_TRUE(editor.performDrop(&session));
    ASSERT_EQ(controller.asked.size(), 1u);
    EXPECT_EQ(controller.asked[0].x, 200.0f);
    EXPECT_GT(controller.right.validCount(), 2);
    EXPECT_FALSE(UnoSpline::differs(editor.editCurve, before));

    // Taken after the first drop, so that the comparison below counts just what the second one
    // sends.
    const int sends = rig.engine.sent(rig.engine.curveIds[0]);
    session.setPosition({20.0f, 20.0f});
    editor.importPanelOpen = true;
    EXPECT_TRUE(editor.performDrop(&session));
    EXPECT_TRUE(UnoSpline::differs(editor.editCurve, before));
    EXPECT_GT(rig.engine.sent(rig.engine.curveIds[0]), sends);
    EXPECT_FALSE(UnoSpline::differs(curveSent(0), editor.editCurve));
    // With the panel open the drop point is kept, so that the next import run fits the same curve.
    ASSERT_TRUE(editor.importDropPoint.has_value());
    EXPECT_EQ(editor.importDropPoint->x, 20.0f);

    // Running the import again with other settings fits the same curve anew and sends it.
    controller.asked.clear();
    editor.importMaxPoints = 5;
    // These settings differ from those of the drop. The limit of 5 can be checked directly,
    // because the new fit uses exactly that many points.
    editor.importFitStyle = 2;
    editor.handleToolCode(ToolCode::ImportDo, 1);
    ASSERT_EQ(controller.asked.size(), 1u);
    EXPECT_EQ(controller.asked[0].x, 20.0f);
    EXPECT_EQ(editor.editCurve.validCount(), 5);
    EXPECT_FALSE(UnoSpline::differs(curveSent(0), editor.editCurve));
}

TEST_F(SplineDrop, AScriptOfThreeCurvesBecomesTheCurveSet) {
    std::string script;
    for (int id = 1; id <= 3; ++id) {
        // Gives the levels 0.2, 0.5 and 0.8, distinct values by which each curve can be recognised
        // after the drop.
        const float level = 0.2f + 0.3f * float(id - 1);
        script += UnoSpline::curveToText(line(level, level), false, id);
    }
    QV_Clipboard::Item item;
    item.addString(script, QV_Clipboard::kKRM_Script);
    offer(std::move(item));
    // Emptied so that the steps counted at the end belong to this drop alone.
    rig.host.undo.clear();
    EXPECT_TRUE(editor.performDrop(&session));
    const std::vector<int> order = editor.activeCurveOrder();
    // Must hold before the positions are read: the set had two curves, at 0 and 100, and now has
    // three.
    ASSERT_EQ(order, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(editor.positions[0].position, 0.0f);
    // The three curves are spread evenly over the range from 0 to 100, which puts the middle one
    // at 50.
    EXPECT_EQ(editor.positions[1].position, 50.0f);
    EXPECT_EQ(editor.positions[2].position, 100.0f);
    for (int c = 0; c < 3; ++c) EXPECT_FLOAT_EQ(curveSent(c).Points[0].XY.y, 0.2f + 0.3f * float(c));
    // The replaced set can be taken back: the step holds the positions and every curve.
    EXPECT_GE(rig.host.undo.size(), size_t(1 + SplineEditorFixtures::kCurves));
}

TEST_F(SplineDrop, NothingLandsWhileTheDatabaseIsBlockedOrTheScriptFails) {
    const std::string path = temp.file("cycle.wav");
    ASSERT_TRUE(TransferFixtures::writeWav(path, TransferFixtures::sineCycle(1000)));
    offerWav(path);
    const UnoSpline::Array before = editor.editCurve;
    rig.host.databaseReady = false;
    // This point lies over the edit curve, so an unchanged edit curve really shows that the drop
    // did nothing.
    session.setPosition({20.0f, 20.0f});
    EXPECT_FALSE(editor.performDrop(&session));
    // The refusal comes before the target is looked up: the controller was not asked for a curve.
    EXPECT_TRUE(controller.asked.empty());
    EXPECT_FALSE(UnoSpline::differs(editor.editCurve, before));

    rig.host.databaseReady = true;
    // A second session, because the first still has the WAV on its clipboard.
    QV_DragDrop::Session broken;
    QV_Clipboard::Item item;
    item.addString("this is no script", QV_Clipboard::kKRM_Script);
    broken.getClipboard()->addItem(std::move(item));
    const int sends = rig.engine.sent(rig.engine.curveIds[0]);
    EXPECT_FALSE(editor.performDrop(&broken));
    // A failed script must not send anything either, not even the unchanged curve.
    EXPECT_EQ(rig.engine.sent(rig.engine.curveIds[0]), sends);
    EXPECT_FALSE(UnoSpline::differs(editor.editCurve, before));
}

}  // namespace
