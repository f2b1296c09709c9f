/*
 * Runs a spline editor control inside a scene that also holds its engine, its host and its shapes,
 * and checks what the control keeps, sends and logs. Values go in through the ports, tool codes,
 * keys and the mouse; results are read from the editor's fields, from the records stored in the
 * engine and from the captured log. A scene made with false is not bound to a module yet, so a
 * test can store its own descriptor first and then call bindModule. A log capture has to exist
 * before the call whose messages it checks. Guide changes are sent from the timer, so those tests
 * must tick it before they look at the engine.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

#include "QV_View/Controls/Palette/QV_View_Palette.h"
#include "QV_View/SplineEditor/QV_SplineEdit_ToolCodes.h"
#include "support/LogCapture.h"
#include "tests/QV_View/SplineEditor/SplineEditorScene.h"

using namespace SplineEditorFixtures;

namespace {

std::vector<float> pointXs(const UnoSpline::Array& curve) {
    std::vector<float> out;
    for (int i = 0; i < curve.count; ++i) out.push_back(curve.Points[i].XY.x);
    return out;
}

// Gives only the first flagged record, or -1 if none is flagged, so it cannot show that a second
// one is flagged too.
int editFlagged(const QV_UnorderedSplineEditor& editor) {
    for (int i = 0; i < editor.numPositions; ++i)
        if (editor.positions[i].flags & QV_UnorderedSplineEditor::kEditCurveFlag) return i;
    return -1;
}

}  // namespace

TEST(SplineEditorControl, NewControlHoldsTheDefaultsBeforeAnyEngineValue) {
    SplineEditor scene(false);
    QV_UnorderedSplineEditor& e = *scene.editor;
    EXPECT_STREQ(e.getTypeName(), "UnoSplineWave");
    EXPECT_EQ(e.getNumPorts(), 9);
    EXPECT_EQ(e.getNumColours(), 26);
    EXPECT_EQ(e.getNumGraphics(), 5);
    // The first two points share x 0 and the second has y 1, so the default curve has a vertical
    // edge at its start.
    EXPECT_EQ(pointXs(e.editCurve), (std::vector<float>{0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(e.editCurve.Points[1].XY.y, 1.0f);
    EXPECT_EQ(pointXs(e.morphTarget), (std::vector<float>{0.0f, 0.13f, 0.33f, 0.5f, 0.64f, 0.83f, 1.0f}));
    EXPECT_EQ(e.morphTarget.Points[3].XY.y, 1.0f);
    EXPECT_FALSE(UnoSpline::differs(e.guide2, e.editCurve));
    EXPECT_EQ(e.normalGrid.getXDivisions(), 16);
    EXPECT_EQ(e.normalGrid.getYDivisions(), 4);
    EXPECT_EQ(e.numPositions, 2);
    // Bit 1 marks a curve in use: the two counted records carry it and the next record has no
    // flags at all.
    EXPECT_EQ(e.positions[0].flags & 1, 1);
    EXPECT_EQ(e.positions[1].flags & 1, 1);
    EXPECT_EQ(e.positions[2].flags, 0);
    EXPECT_EQ(e.moduleDescriptor.numCurves, 2);
    EXPECT_EQ(e.activeController, e.editController);
    // The cast turns the tool's address into the base type that currentTool holds, so the same
    // object compares equal.
    EXPECT_EQ(scene.edit.currentTool, static_cast<Abstract_UNO_Edit*>(&e.sharedTools.pointTool));
    EXPECT_EQ(scene.morph.grid, static_cast<Abstract_UNO_Grid*>(&e.normalGrid));
    const std::vector<std::string> cursors = e.getUsedCursorNames();
    ASSERT_EQ(cursors.size(), 26u);
    EXPECT_EQ(cursors.front(), "UnoSplineWave.Arrow");
    EXPECT_EQ(cursors.back(), "UnoSplineWave.MoveRegionRight");
}

TEST(SplineEditorControl, WrongMagicsAreLoggedAndIgnored) {
    SplineEditor scene(false);
    QV_UnorderedSplineEditor& e = *scene.editor;
    LogCapture log;
    QV_ModuleDescriptor bad = descriptor("Zz", 0, 9);
    bad.magic = 0x12345678;
    e.setParameterValue(0, &bad);
    EXPECT_TRUE(log.contains("QV_UnorderedSplineEditor::setParameterValue Port 0 is not an ModuleDescriptor"));
    // The refused descriptor asked for 9 divisions, so 16 shows that the default grid was left
    // alone.
    EXPECT_EQ(e.normalGrid.getXDivisions(), 16);

    UnoSpline::Array curve = line(0.2f, 0.3f);
    curve.magic = 0x12345678;
    e.setParameterValue(3, &curve);
    // The message gives the magic that was found first, then the expected one, both in
    // hexadecimal.
    EXPECT_TRUE(log.contains("Port 3 is not an Unordered Spline 12345678 vs 553A3A41"));
    e.setParameterValue(6, &curve);
    EXPECT_TRUE(log.contains("Port 6 is not an Unordered Spline"));
    // Three is the count of the default curve, so neither refused record replaced it.
    EXPECT_EQ(e.editCurve.count, 3);

    // A record that claims more points than it holds is refused like a foreign one.
    UnoSpline::Array tooMany = line(0.2f, 0.3f);
    // Only the count is spoiled here, so the refusal cannot come from the magic. The target keeps
    // its seven default points.
    tooMany.count = 300;
    e.setParameterValue(4, &tooMany);
    EXPECT_EQ(e.morphTarget.count, 7);
}

TEST(SplineEditorControl, AnotherModulesDescriptorResetsTheGridAndTheSameModulesDoesNot) {
    SplineEditor scene;
    QV_UnorderedSplineEditor& e = *scene.editor;
    EXPECT_EQ(e.normalGrid.getXDivisions(), 8);
    // Stands for a grid the user chose. The descriptor named Osc that follows has a default of 5,
    // but the grid must stay at 12; only the one named Env brings in its own default of 6.
    e.handleToolCode(ToolCode::GX, 12);
    QV_ModuleDescriptor same = descriptor("Osc", 0, 5);
    e.setParameterValue(0, &same);
    EXPECT_EQ(e.normalGrid.getXDivisions(), 12);
    QV_ModuleDescriptor other = descriptor("Env", 1, 6);
    e.setParameterValue(0, &other);
    EXPECT_EQ(e.normalGrid.getXDivisions(), 6);

    // Ranges from the engine divide: a zero default and a turned range are mended.
    LogCapture log;
    QV_ModuleDescriptor broken = descriptor("Brk", 0, 0);
    // The turned range 30..0 is swapped to 0..30, and its lower end is then raised to 1. The
    // default of 0 becomes 1 as well, so the grid never has zero divisions to divide by.
    broken.smallestGrid = 30;
    broken.largestGrid = 0;
    e.setParameterValue(0, &broken);
    EXPECT_EQ(e.normalGrid.getXDivisions(), 1);
    EXPECT_EQ(e.moduleDescriptor.smallestGrid, 1);
    EXPECT_EQ(e.moduleDescriptor.largestGrid, 30);
    EXPECT_TRUE(log.contains("turned round"));
}

TEST(SplineEditorControl, TheEditorBindsTheCurvePortsItselfAndScriptsCannot) {
    SplineEditor scene;
    QV_UnorderedSplineEditor& e = *scene.editor;
    EXPECT_EQ(e.numPositions, kCurves);
    // Ports 3 and 4 hold the edited curve and its morph target, ports 5 to 7 the three guides and
    // port 8 the listen switch. The editor finds these parameters by the names in the module's
    // descriptor.
    ASSERT_NE(e.getPort(3)->parameter, nullptr);
    EXPECT_STREQ(e.getPort(3)->parameter->shortName, "Crv1");
    EXPECT_STREQ(e.getPort(4)->parameter->shortName, "Crv2");
    EXPECT_STREQ(e.getPort(7)->parameter->shortName, "Gd3");
    EXPECT_STREQ(e.getPort(8)->parameter->shortName, "Lstn");
    // The engine's curve arrived through the bound port; a closed curve makes the grid cyclic.
    EXPECT_EQ(e.editCurve.count, 2);
    EXPECT_TRUE(e.normalGrid.isCyclic());
    UnoSpline::Array open = line(0.0f, 1.0f);
    open.curveFlags = UnoSpline::CurveFlag::openCurve;
    e.setParameterValue(3, &open);
    EXPECT_FALSE(e.normalGrid.isCyclic());

    // The call returns true although the binding stays as it was, so the return value does not
    // tell whether a port was bound. Curve id 5 is the one named Crv6.
    for (int port : {3, 4}) {
        EXPECT_TRUE(e.connectParameterPort(port, scene.engine.getParameterInfo(scene.engine.curveIds[5], false)));
        EXPECT_STRNE(e.getPort(port)->parameter->shortName, "Crv6") << port;
    }
}

TEST(SplineEditorControl, PositionsWithoutAFlaggedEditCurveSelectCurveZero) {
    SplineEditor scene;
    QV_UnorderedSplineEditor& e = *scene.editor;
    // The second argument is the record to flag as edited; without it none is flagged. The editor
    // then falls back to record 0 and flags that one itself. The target is the next curve by
    // position, here the one at 30.
    scene.deliverPositions({0, 30, 60}, 2);
    EXPECT_EQ(e.editCurveIndex, 2);
    scene.deliverPositions({0, 30, 60});
    EXPECT_EQ(e.editCurveIndex, 0);
    EXPECT_EQ(editFlagged(e), 0);
    EXPECT_EQ(e.morphTargetIndex, 1);

    // Of several flagged records the first wins; each further one is logged.
    scene.engine.setPositions({0, 30, 60, 90}, 1);
    // This is a copy of the engine's record, so the changed flags count only once they are stored
    // again.
    auto records = scene.engine.stored<std::array<QV_CurvePosition, kCurves>>(scene.engine.positionsId);
    records[2].flags |= 2;
    records[3].flags |= 2;
    scene.engine.store(scene.engine.positionsId, records);
    LogCapture log;
    e.setParameterValue(1, scene.engine.getParameterValue(scene.engine.positionsId));
    e.timer();
    // Records 1, 2 and 3 are flagged. Record 1 wins, and 2 and 3 give one message each.
    EXPECT_EQ(log.count("case SplinePort_Positions: EditSelected != -1"), 2u);
    EXPECT_EQ(e.editCurveIndex, 1);
    EXPECT_EQ(editFlagged(e), 1);
}

TEST(SplineEditorControl, MissingSwitchAndFirstGuideAreLoggedTheOtherGuidesSkipped) {
    SplineEditor scene(false);
    QV_ModuleDescriptor made = descriptor();
    // The engine has no parameter under any of these three names. The switch and the first guide
    // are reported with their own numbers, 1 and 2, while the second guide is passed over without
    // a message.
    copyField(made.preListenSwitch, 8, "Nope");
    copyField(made.guideNames[0], 8, "Gx");
    copyField(made.guideNames[1], 8, "Gy");
    scene.engine.store(scene.engine.descriptorId, made);
    LogCapture log;
    scene.bindModule();
    EXPECT_TRUE(log.contains("ParamInfo == nullptr 1 Osc Nope"));
    EXPECT_TRUE(log.contains("ParamInfo == nullptr 2 Osc Gx"));
    EXPECT_FALSE(log.contains("Gy"));
    EXPECT_EQ(scene.editor->getPort(8)->parameter, nullptr);
    EXPECT_EQ(scene.editor->getPort(6)->parameter, nullptr);
    // A guide that is not found must not end the search: the third one is still bound.
    ASSERT_NE(scene.editor->getPort(7)->parameter, nullptr);
    EXPECT_STREQ(scene.editor->getPort(7)->parameter->shortName, "Gd3");
}

TEST(SplineEditorControl, GuideNamesTheModuleLeavesEmptyAreNotLookedUp) {
    // An envelope's descriptor names its first guide only.
    SplineEditor scene(false);
    QV_ModuleDescriptor made = descriptor();
    copyField(made.guideNames[1], 8, "");
    copyField(made.guideNames[2], 8, "");
    scene.engine.store(scene.engine.descriptorId, made);
    // Drops earlier requests, so the list holds just those that bindModule makes.
    scene.engine.lookUps.clear();
    LogCapture log;
    scene.bindModule();
    EXPECT_NE(std::find(scene.engine.lookUps.begin(), scene.engine.lookUps.end(), "Osc:Gd1"),
              scene.engine.lookUps.end());
    // Names are asked for as module, colon, parameter. A request for an unnamed guide would end in
    // the colon.
    for (const std::string& asked : scene.engine.lookUps) EXPECT_NE(asked.back(), ':') << asked;
    ASSERT_NE(scene.editor->getPort(5)->parameter, nullptr);
    EXPECT_EQ(scene.editor->getPort(6)->parameter, nullptr);
    EXPECT_EQ(scene.editor->getPort(7)->parameter, nullptr);
    EXPECT_FALSE(log.contains("ParamInfo == nullptr"));
}

// The pattern arrives as data and is used to format a number, so it must hold exactly one integer
// conversion. With printf rules, %s would take the number for a pointer, %n would write to memory,
// and a second %d would read an argument that was not passed.
TEST(SplineEditorControl, CurveNameFormatsFromTheEngineAreLimitedToOneNumber) {
    const struct {
        const char* format;
        const char* bound;  // null: nothing bound
    } cases[] = {{"Crv%d", "Crv3"}, {"Crv%01d", "Crv3"}, {"Crv%s", nullptr}, {"Crv%d%d", nullptr},
                 {"%n", nullptr},   {"Crv", nullptr}};
    for (const auto& c : cases) {
        SplineEditor scene(false);
        QV_ModuleDescriptor made = descriptor();
        copyField(made.curveNamePattern, 32, c.format);
        scene.engine.store(scene.engine.descriptorId, made);
        // Curve index 2 is the edited one, and names count from 1, so an accepted pattern yields
        // Crv3.
        scene.engine.setPositions({0, 30, 60, 90}, 2);
        LogCapture log;
        scene.bindModule();
        const QV_ParameterInfo* bound = scene.editor->getPort(3)->parameter;
        if (c.bound) {
            ASSERT_NE(bound, nullptr) << c.format;
            EXPECT_STREQ(bound->shortName, c.bound) << c.format;
        } else {
            EXPECT_EQ(bound, nullptr) << c.format;
            EXPECT_TRUE(log.contains("curve name format refused")) << c.format;
        }
    }
    // A format field without a terminator is refused as well.
    SplineEditor scene(false);
    QV_ModuleDescriptor made = descriptor();
    // Fills the field to its last byte. Reading it as a string would run on into whatever follows,
    // so the length has to be checked before the pattern is.
    std::memset(made.curveNamePattern, 'A', sizeof made.curveNamePattern);
    scene.engine.store(scene.engine.descriptorId, made);
    scene.bindModule();
    EXPECT_EQ(scene.editor->getPort(3)->parameter, nullptr);
}

TEST(SplineEditorControl, PositionCountIsCappedAtThirtyTwoRecords) {
    SplineEditor scene(false);
    QV_ParameterInfo* big = scene.engine.getParameterInfo(scene.engine.bigPositionsId, false);
    LogCapture log;
    scene.editor->connectParameterPort(1, big);
    // Connecting the same parameter again must not repeat the message, and the disconnect after it
    // leaves the count at 32.
    scene.editor->connectParameterPort(1, big);
    scene.editor->connectParameterPort(1, nullptr);
    EXPECT_EQ(scene.editor->numPositions, 32);
    EXPECT_EQ(log.count("only 32 are used"), 1u);
}

TEST(SplineEditorControl, CurveOrderIsStableAndTheLastCurveHasNoTarget) {
    SplineEditor scene;
    QV_UnorderedSplineEditor& e = *scene.editor;
    scene.deliverPositions({50, 0, 50, 20, 50});
    // Sorted by position: curve 1 at 0, curve 3 at 20, then curves 0, 2 and 4, which share 50 and
    // keep their index order. The curve after 2 is therefore 4, and port 4 moves to Crv5.
    EXPECT_EQ(e.activeCurveOrder(), (std::vector<int>{1, 3, 0, 2, 4}));
    e.setEditCurve(2, true);
    EXPECT_EQ(e.morphTargetIndex, 4);
    EXPECT_STREQ(e.getPort(4)->parameter->shortName, "Crv5");

    e.handleToolCode(ToolCode::Morph, 1);
    ASSERT_EQ(e.activeController, e.morphController);
    // Curve 4 is last in the order, so there is nothing to morph towards. The target becomes -1,
    // and the editor has to leave the morph controller, which was active until now.
    e.setEditCurve(4, true);
    EXPECT_EQ(e.morphTargetIndex, -1);
    EXPECT_EQ(e.activeController, e.editController);
    // The engine was told which curve is edited.
    const auto sent = scene.engine.stored<std::array<QV_CurvePosition, kCurves>>(scene.engine.positionsId);
    EXPECT_EQ(sent[4].flags & 2, 2);
    EXPECT_EQ(sent[2].flags & 2, 0);
}

TEST(SplineEditorControl, ApplyCurveSetSpreadsTheCurvesAndRefusesFewerThanTwo) {
    SplineEditor scene;
    QV_UnorderedSplineEditor& e = *scene.editor;
    ASSERT_EQ(e.numPositions, 8);
    std::vector<UnoSpline::Array> curves = {line(0.1f, 0.1f), line(0.2f, 0.2f), line(0.3f, 0.3f)};
    EXPECT_TRUE(e.applyCurveSet(curves));
    // Three curves use records 0 to 2; the other five lose their in-use bit. Spread over 0 to 100,
    // the step is 100 / (3 - 1) = 50.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(e.positions[i].flags & 1, i < 3 ? 1 : 0) << i;
    EXPECT_EQ(e.positions[0].position, 0.0f);
    EXPECT_EQ(e.positions[1].position, 50.0f);
    EXPECT_EQ(e.positions[2].position, 100.0f);
    EXPECT_EQ(scene.engine.stored<UnoSpline::Array>(scene.engine.curveIds[2]).Points[0].XY.y, 0.3f);
    EXPECT_EQ(e.editCurveIndex, 0);

    // A single curve cannot span the range. The refusal must come before anything is written, so
    // the positions of the earlier set remain.
    EXPECT_FALSE(e.applyCurveSet({line(0.4f, 0.4f)}));
    EXPECT_EQ(e.positions[1].position, 50.0f);
}

TEST(SplineEditorControl, CurvesLeaveWithTheModulesCurveKind) {
    // Kind 0 wants a closed curve and kind 1 an open one. A curve of the other sort is logged and
    // corrected on its way out; a matching one goes out without a message.
    const struct {
        int32_t kind;
        bool openBefore;
        bool openSent;
        const char* log;
    } cases[] = {{0, true, false, "editCurve is envelope but should be waveform"},
                 {0, false, false, nullptr},
                 {1, false, true, "editCurve is waveform but should be envelope"},
                 {1, true, true, nullptr}};
    for (const auto& c : cases) {
        SplineEditor scene(false);
        scene.engine.store(scene.engine.descriptorId, descriptor("Osc", c.kind));
        scene.bindModule();
        QV_UnorderedSplineEditor& e = *scene.editor;
        e.editCurve.curveFlags = c.openBefore ? UnoSpline::CurveFlag::openCurve : 0;
        LogCapture log;
        e.commitCurves();
        const auto sent = scene.engine.stored<UnoSpline::Array>(scene.engine.curveIds[0]);
        EXPECT_EQ(sent.isOpen(), c.openSent) << c.kind << c.openBefore;
        EXPECT_EQ(log.contains("should be"), c.log != nullptr) << c.kind << c.openBefore;
        // Rows without a message pass at the first half of the condition, so the null pointer
        // never reaches contains.
        EXPECT_TRUE(!c.log || log.contains(c.log)) << c.kind << c.openBefore;
    }
}

TEST(SplineEditorControl, GuidesReachTheEngineWithinTenTicksAndNotWhileDragging) {
    SplineEditor scene;
    QV_UnorderedSplineEditor& e = *scene.editor;
    CurveEngine& engine = scene.engine;
    const int guide2 = engine.guideIds[1];
    // More ticks than one guide check needs, so what binding left to send is out before the
    // baseline count is taken.
    scene.ticks(12);
    const int before = engine.sent(guide2);
    const QV_Graphic* icon = e.findPaletteItem(ToolCode::Guide2)->icon;
    ASSERT_NE(icon, nullptr);
    // Unchanged guides are neither sent nor iconed again.
    scene.ticks(30);
    EXPECT_EQ(engine.sent(guide2), before);

    e.guide2 = line(0.9f, 0.1f);
    int ticks = 0;
    // The limit of 20 ends the loop even if the guide is never sent; the check after it then fails
    // instead of the test hanging.
    while (engine.sent(guide2) == before && ticks < 20) {
        e.timer();
        ++ticks;
    }
    EXPECT_LE(ticks, 10);
    EXPECT_EQ(engine.stored<UnoSpline::Array>(guide2).Points[0].XY.y, 0.9f);
    // The palette item must keep the same graphic object after the guide's shape changes.
    EXPECT_EQ(e.findPaletteItem(ToolCode::Guide2)->icon, icon);

    // The active controller's own guide goes at once with the curves.
    scene.edit.guideIndex = 2;
    e.guide3 = line(0.7f, 0.7f);
    e.commitCurves();
    EXPECT_EQ(engine.stored<UnoSpline::Array>(engine.guideIds[2]).Points[0].XY.y, 0.7f);

    // While a drag runs, no guide check sends anything.
    e.mouseDown({50, 30}, 0);
    e.mouseDrag({60, 30}, 0);
    e.guide1 = line(0.2f, 0.8f);
    const int guide1Before = engine.sent(engine.guideIds[0]);
    // At most ten ticks pass before a changed guide is sent, so 25 would be enough if the drag did
    // not hold it back. After the release exactly one send follows.
    scene.ticks(25);
    EXPECT_EQ(engine.sent(engine.guideIds[0]), guide1Before);
    e.mouseUp({60, 30}, 0);
    scene.ticks(10);
    EXPECT_EQ(engine.sent(engine.guideIds[0]), guide1Before + 1);
}

TEST(SplineEditorControl, ShapeIconsAreMadeOnceAndRenewedWhenTheShapesChange) {
    SplineEditor scene;
    QV_UnorderedSplineEditor& e = *scene.editor;
    // Two shapes fill the first two palette items, and the third must stay without an icon.
    scene.shapes.shapes = {line(0, 1), line(1, 0)};
    e.syncGuides();
    const QV_Graphic* first = e.findPaletteItem(ToolCode::Shape01)->icon;
    ASSERT_NE(first, nullptr);
    ASSERT_NE(e.findPaletteItem(ToolCode::Shape02)->icon, nullptr);
    EXPECT_EQ(e.findPaletteItem(ToolCode::Shape03)->icon, nullptr);
    const size_t made = e.iconGraphics.size();
    e.syncGuides();
    EXPECT_EQ(e.iconGraphics.size(), made);
    // Reports a change without altering the shapes. The sync has to reuse the graphics it has: the
    // list does not grow, the palette's pointer stays the same, and the flag is cleared.
    scene.shapes.changed = true;
    e.syncGuides();
    EXPECT_EQ(e.iconGraphics.size(), made);
    EXPECT_EQ(e.findPaletteItem(ToolCode::Shape01)->icon, first);
    EXPECT_FALSE(scene.shapes.changed);
}

TEST(SplineEditorControl, KeySequenceRecordsOneUndoStepPerCurve) {
    SplineEditor scene;
    QV_UnorderedSplineEditor& e = *scene.editor;
    // With the step closed, the first key records four entries, and the second adds none because
    // it falls into the same step. Closing the step by hand makes the next key record four more.
    scene.host.setUndoStepOpen(false);
    EXPECT_TRUE(e.handleKeyEvent('a', 0u));
    EXPECT_TRUE(e.handleKeyEvent('a', 0u));
    EXPECT_EQ(scene.host.undo.size(), 4u);
    scene.host.setUndoStepOpen(false);
    EXPECT_TRUE(e.handleKeyEvent('a', 0u));
    EXPECT_EQ(scene.host.undo.size(), 8u);
}

TEST(SplineEditorControl, CompatibleModulesAreOfferedAndAssigned) {
    SplineEditor scene(false);
    QV_UnorderedSplineEditor& e = *scene.editor;
    LogCapture log;
    // Names the entry the host will choose, so it must be set before the menu is opened.
    scene.host.pick = "Env";
    e.performEditMenu({10, 10}, true);
    EXPECT_TRUE(log.contains("CompatibleModule: Osc"));
    EXPECT_TRUE(log.contains("CompatibleModule: Env"));
    ASSERT_NE(scene.host.find("Osc"), nullptr);
    EXPECT_TRUE(log.contains("Assigning a compatible Module to SplineEditor"));
    ASSERT_NE(e.getPort(0)->parameter, nullptr);
    // The choice rebinds the descriptor port, and the new descriptor's values arrive with it:
    // curve kind 1 belongs to the chosen module.
    EXPECT_EQ(e.getPort(0)->parameter->ParamID, scene.engine.otherDescriptorId);
    EXPECT_EQ(e.moduleDescriptor.curveKind, 1);
    EXPECT_EQ(e.compatibleModules.size(), 2u);
}
