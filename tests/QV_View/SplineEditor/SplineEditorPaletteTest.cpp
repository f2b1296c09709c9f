#include <gtest/gtest.h>

#include "QV_View/Controls/Palette/QV_View_Palette.h"
#include "QV_View/SplineEditor/QV_SplineEdit_ToolCodes.h"
#include "support/LogCapture.h"
#include "tests/QV_View/SplineEditor/SplineEditorScene.h"

using namespace SplineEditorFixtures;

namespace {

// Both ends are included, so codeRange(35, 39) gives five codes; a first above last gives an empty
// list.
std::vector<int> codeRange(int first, int last) {
    std::vector<int> out;
    for (int c = first; c <= last; ++c) out.push_back(c);
    return out;
}

// The creation order of the items, the harmonic grid's item (119) first in its group when it exists.
std::vector<int> expectedOrder(bool waveform) {
    // The list is written out by hand rather than derived from the code under test, so a moved,
    // lost or doubled item shows as a difference. A new palette item needs its code here and the
    // two sizes in the first test raised.
    std::vector<int> order = {15, 12, 14, 106, 107, 110, 108, 109, 112, 111, 116, 117, 118, 115, 2, 1, 3, 4, 5};
    // Nineteen codes come before this one, so 119 takes the twentieth place and moves the rest
    // down by one: 112 codes with it, 111 without.
    if (waveform) order.push_back(119);
    for (int c : {9, 10, 6, 7, 8, 11, 19, 20, 21, 22, 101, 102, 88}) order.push_back(c);
    for (int c : codeRange(76, 87)) order.push_back(c);
    for (int c : {89, 90, 99, 25, 26, 27, 28, 23, 24, 34, 98, 29, 43, 42, 48, 49, 50}) order.push_back(c);
    for (int c : codeRange(35, 39)) order.push_back(c);
    for (int c : {40, 44, 41, 105, 51, 52, 61, 45, 97, 62, 63, 65, 64, 127, 120, 121, 122, 123, 103, 104, 53})
        order.push_back(c);
    for (int c : codeRange(54, 60)) order.push_back(c);
    order.push_back(73);
    order.push_back(74);
    for (int c : codeRange(66, 72)) order.push_back(c);
    for (int c : {75, 124, 125, 126, 91, 92, 93, 0}) order.push_back(c);
    return order;
}

// Reduces the items to plain ints, so that a failed comparison prints readable codes.
std::vector<int> itemCodes(const std::vector<PaletteItem>& items) {
    std::vector<int> out;
    for (const PaletteItem& item : items) out.push_back(int(item.id));
    return out;
}

}  // namespace

// A default PaletteSetup already describes a waveform. Setting curveKind to 1 is the only
// difference between the two setups, so the missing item can come from nothing else.
TEST(SplineEditorPalette, ItemsComeInTheirOrderWithTheHarmonicGridForWaveformsOnly) {
    ToolCode::PaletteSetup waveform;
    const std::vector<PaletteItem> wave = ToolCode::makePaletteItems(waveform);
    EXPECT_EQ(wave.size(), 112u);
    EXPECT_EQ(itemCodes(wave), expectedOrder(true));
    ToolCode::PaletteSetup envelope;
    envelope.curveKind = 1;
    const std::vector<PaletteItem> env = ToolCode::makePaletteItems(envelope);
    EXPECT_EQ(env.size(), 111u);
    EXPECT_EQ(itemCodes(env), expectedOrder(false));

    // Labels, ranges and stacks of a few items as the palette shows them.
    auto find = [&](int code) {
        // Searches the waveform list and returns a copy. An unlisted code yields a
        // default-constructed item, so a missing entry leads to a failed expectation and not to a
        // bad pointer.
        for (const PaletteItem& item : wave)
            if (int(item.id) == code) return item;
        return PaletteItem{};
    };
    EXPECT_STREQ(find(ToolCode::GX).name, "Grid X");
    EXPECT_EQ(find(ToolCode::GX).value, 16);
    EXPECT_EQ(find(ToolCode::GY).maximum, 24);
    EXPECT_STREQ(find(ToolCode::Spacer).name, "----");
    EXPECT_EQ(find(ToolCode::Spacer).kind, PaletteKind::kSeparator);
    EXPECT_STREQ(find(ToolCode::ArrowTool).name, "ArrowTool");
    EXPECT_STREQ(find(ToolCode::MorphType).valueNames[3], "Closest X & Y");
    EXPECT_EQ(find(ToolCode::CurveToGuide).kind, PaletteKind::kPlain);
    EXPECT_EQ(find(ToolCode::FlipX).kind, PaletteKind::kMomentary);
    EXPECT_TRUE(find(ToolCode::GridSnapXY).stackHead && find(ToolCode::GridSnapXY).stackFront);
    EXPECT_TRUE(find(ToolCode::HSelect).stackMember && find(ToolCode::HSelect).stackFront);
    EXPECT_FALSE(find(ToolCode::Select).stackFront);
    EXPECT_FALSE(find(ToolCode::Rotate).isStacked());
    // 127 is the highest code in the expected order, so 128 lies just past it. The name must be an
    // empty string there, since EXPECT_STREQ would fail on a null pointer.
    EXPECT_STREQ(ToolCode::name(128), "");
    EXPECT_STREQ(ToolCode::groupName(12), "Properties");
}

// 112 is the size of the waveform list, so the scene's default editor must have taken the setup
// that includes the harmonic grid's item.
TEST(SplineEditorPalette, TheEditorsPaletteFollowsTheDescriptorAtConstruction) {
    SplineEditor scene;
    EXPECT_EQ(scene.editor->items.size(), 112u);
    EXPECT_EQ(scene.editor->groupNames.size(), 13u);
}

// Morphing needs a target after the edit curve. With three active curves and curve 2 being edited
// there is none, so the edit curve steps back to 1 and curve 2 becomes the target.
TEST(SplineEditorPalette, MorphOnTheLastCurveStepsBackFirst) {
    SplineEditor scene;
    QV_UnorderedSplineEditor& e = *scene.editor;
    scene.deliverPositions({0, 30, 60}, 2);
    e.handleToolCode(ToolCode::Morph, 1);
    EXPECT_EQ(e.editCurveIndex, 1);
    EXPECT_EQ(e.morphTargetIndex, 2);
    EXPECT_EQ(e.activeController, e.morphController);
}

// With one curve, stepping back cannot produce a target either, so both the edit curve and the
// active controller must stay as they were.
TEST(SplineEditorPalette, MorphWithASingleActiveCurveIsIgnored) {
    SplineEditor scene;
    QV_UnorderedSplineEditor& e = *scene.editor;
    scene.deliverPositions({0});
    e.handleToolCode(ToolCode::Morph, 1);
    EXPECT_EQ(e.editCurveIndex, 0);
    EXPECT_EQ(e.activeController, e.editController);
}

TEST(SplineEditorPalette, NextCurveWithTheMorphControllerKeepsATarget) {
    SplineEditor scene;
    QV_UnorderedSplineEditor& e = *scene.editor;
    scene.deliverPositions({0, 30, 60});
    e.handleToolCode(ToolCode::Morph, 1);
    // The steps below mean something only under the morph controller, so the test stops here if
    // the switch failed.
    ASSERT_EQ(e.activeController, e.morphController);
    LogCapture log;
    e.handleToolCode(ToolCode::NextCurve, 1);
    EXPECT_EQ(e.editCurveIndex, 1);
    // From curve 1 with target 2, another step would put the edit curve on 2 and leave no target.
    // The code is refused, the index stays at 1 and the log reports -1 for the curve after next.
    e.handleToolCode(ToolCode::NextCurve, 1);
    EXPECT_EQ(e.editCurveIndex, 1);
    EXPECT_TRUE(log.contains("ToolCode::NextCurve: NextNext -1"));
    // The edit controller needs no target, so the same NextCurve now reaches the last curve.
    e.handleToolCode(ToolCode::Edit, 1);
    e.handleToolCode(ToolCode::NextCurve, 1);
    EXPECT_EQ(e.editCurveIndex, 2);
    e.handleToolCode(ToolCode::PreviousCurve, 1);
    EXPECT_EQ(e.editCurveIndex, 1);
}

TEST(SplineEditorPalette, ItemStatesFollowTheEditor) {
    SplineEditor scene;
    QV_UnorderedSplineEditor& e = *scene.editor;
    scene.deliverPositions({0, 30, 60});
    // Dereferences the lookup without a check, so use it only with codes in the palette. It
    // returns a copy, so every call looks the item up afresh and sees the latest update.
    auto item = [&](int code) { return *e.findPaletteItem(code); };
    e.updatePaletteItems();
    EXPECT_TRUE(item(ToolCode::Edit).selected);
    EXPECT_FALSE(item(ToolCode::PreviousCurve).enabled);
    EXPECT_TRUE(item(ToolCode::NextCurve).enabled);
    EXPECT_TRUE(item(ToolCode::Morph).enabled);
    EXPECT_EQ(item(ToolCode::GX).value, 8);
    EXPECT_EQ(item(ToolCode::GX).minimum, 2);

    // The move-mode menu and the point tool's mode map onto each other; other values change nothing.
    const int menuToMode[][2] = {{0, 2}, {1, 1}, {2, 0}, {3, 3}};
    // Menu entries 0 to 2 run opposite to the modes (mode = 2 - menu), while 3 maps to itself.
    // Each pass checks both directions: the code sets the mode, then the refresh must work the
    // menu value back out of it.
    for (const auto& [menu, mode] : menuToMode) {
        e.handleToolCode(ToolCode::SqueezeTrimStop, menu);
        EXPECT_EQ(e.sharedTools.pointTool.moveMode, mode);
        e.updatePaletteItems();
        EXPECT_EQ(item(ToolCode::SqueezeTrimStop).value, menu);
    }
    // The loop ended on mode 3, so an entry past the table must leave 3 in place.
    e.handleToolCode(ToolCode::SqueezeTrimStop, 4);
    EXPECT_EQ(e.sharedTools.pointTool.moveMode, 3);

    // The import items show only with the panel open, the multi-frame ones only for a multi-frame sample.
    EXPECT_FALSE(item(ToolCode::ImportTolerance).visible);
    e.handleToolCode(ToolCode::ImportToggle, 1);
    e.updatePaletteItems();
    EXPECT_TRUE(item(ToolCode::ImportTolerance).visible);
    EXPECT_FALSE(item(ToolCode::ImportMaxNumFrames).visible);

    EXPECT_EQ(scene.edit.grid, static_cast<Abstract_UNO_Grid*>(&e.normalGrid));
    // Switching the grid must reach the edit and the shapes controller alike, as each holds its
    // own pointer to a grid that is a member of the editor.
    e.handleToolCode(ToolCode::HarmonicGrid, 1);
    e.updatePaletteItems();
    EXPECT_FALSE(item(ToolCode::GX).enabled);
    EXPECT_TRUE(item(ToolCode::HarmonicGrid).selected);
    EXPECT_EQ(scene.edit.grid, static_cast<Abstract_UNO_Grid*>(&e.harmonicGrid));
    EXPECT_EQ(scene.shapes.grid, static_cast<Abstract_UNO_Grid*>(&e.harmonicGrid));
    // The row count goes to both grids, the inactive one included, so changing grids does not
    // change the rows.
    e.handleToolCode(ToolCode::GY, 7);
    EXPECT_EQ(e.harmonicGrid.getYDivisions(), 7);
    EXPECT_EQ(e.normalGrid.getYDivisions(), 7);

    // Select and HSelect set the shared selection rectangle's mode before the controller hears the code.
    e.handleToolCode(ToolCode::Select, 1);
    EXPECT_EQ(e.sharedTools.selectionRectangle.mode, 0);
    EXPECT_EQ(scene.edit.performed.back(), ToolCode::Select);
    e.handleToolCode(ToolCode::HSelect, 1);
    EXPECT_EQ(e.sharedTools.selectionRectangle.mode, 1);

    // Morph needs a curve after the edit curve in the module's count.
    e.setEditCurve(7, false);
    e.updatePaletteItems();
    EXPECT_FALSE(item(ToolCode::Morph).enabled);

    LogCapture log;
    // Code 200 is C8 in hexadecimal (12 * 16 + 8), the form the log uses. The item stays in the
    // editor's list, so this step comes last.
    e.items.push_back(ToolCode::makePaletteItem(200, PaletteKind::kToggle, 0));
    e.updatePaletteItems();
    EXPECT_TRUE(log.contains("NOT recognized: C8"));
}

TEST(SplineEditorPalette, CodesGoToTheControllerAndOnlyBoundOnesAreSent) {
    SplineEditor scene;
    QV_UnorderedSplineEditor& e = *scene.editor;
    scene.edit.bound = {ToolCode::ArrowTool};
    const int sentBefore = scene.engine.sent(scene.engine.curveIds[0]);
    LogCapture log;
    // Paint is not in the bound set, so neither the engine's send count nor the log may change.
    e.handleToolCode(ToolCode::Paint, 1);
    EXPECT_EQ(scene.engine.sent(scene.engine.curveIds[0]), sentBefore);
    EXPECT_FALSE(log.contains("Tool "));
    e.handleToolCode(ToolCode::ArrowTool, 1);
    EXPECT_TRUE(log.contains("Tool 98 ArrowTool"));
    EXPECT_GT(scene.engine.sent(scene.engine.curveIds[0]), sentBefore);

    // The editor answers for its own codes, the controller for the rest.
    scene.edit.unavailable = {ToolCode::Edit, ToolCode::Delete};
    // The controller lists Edit as unavailable, yet the editor answers yes for its own code.
    // Delete gets the controller's no, and 300, which the controller does not list, counts as
    // available.
    EXPECT_TRUE(e.isToolCodeAvailable(ToolCode::Edit, 1));
    EXPECT_FALSE(e.isToolCodeAvailable(ToolCode::Delete, 1));
    EXPECT_TRUE(e.isToolCodeAvailable(300, 1));

    // Switching controllers re-runs the new one's mode at the next guide sync.
    scene.shapes.modeCode = ToolCode::GridStep;
    e.handleToolCode(ToolCode::Shapes, 1);
    // Cleared after the switch, so that the record holds just what syncGuides triggers.
    scene.shapes.performed.clear();
    e.syncGuides();
    EXPECT_EQ(scene.shapes.performed, (std::vector<int>{ToolCode::GridStep}));

    e.handleToolCode(ToolCode::Listen, 1);
    EXPECT_EQ(scene.engine.values[size_t(scene.engine.switchId)], 1.0f);
}

TEST(SplineEditorPalette, ContextMenuShowsCommandsEnabledByAvailability) {
    SplineEditor scene;
    QV_UnorderedSplineEditor& e = *scene.editor;
    // Of these six codes three appear as menu texts: Spacer, Edit and the unknown 200 are left
    // out. An unavailable command such as Delete stays in the menu but is disabled.
    scene.edit.menuCodes = {ToolCode::FlipX, ToolCode::Spacer, ToolCode::Delete, ToolCode::CurveToGuide,
                            ToolCode::Edit, 200};
    scene.edit.menuLabels = {{ToolCode::FlipX, "Mirror"}};
    scene.edit.unavailable = {ToolCode::Delete};
    scene.edit.bound = {ToolCode::FlipX};
    // The pick is matched by the shown text, so it has to be the replacement label and must be set
    // before the mouseDown that opens the menu.
    scene.host.pick = "Mirror";
    EXPECT_FALSE(e.mouseDown({40, 30}, 2));
    EXPECT_EQ(scene.host.texts(), (std::vector<std::string>{"Mirror", "Delete", "CurveToGuide"}));
    EXPECT_FALSE(scene.host.find("Mirror")->disabled());
    EXPECT_TRUE(scene.host.find("Delete")->disabled());
    EXPECT_FALSE(scene.host.find("CurveToGuide")->disabled());
    EXPECT_EQ(scene.edit.performed.back(), ToolCode::FlipX);
}

TEST(SplineEditorPalette, TimerRebuildsAnAttachedPaletteWhileTheEditControllerHidesRotate) {
    SplineEditor scene;
    QV_UnorderedSplineEditor& e = *scene.editor;
    auto* palette = new QV_View_Palette(&scene.host, {300, 0, 100, 200});
    scene.root->addControl(palette, QV_ViewControl::kAllLayers, false);
    palette->disconnectClient(&e, true);
    palette->layoutItems();
    // Lets the updates pending from construction and layout run out, so that the next five ticks
    // can show a count at rest.
    scene.ticks(12);
    const int settled = scene.edit.paletteUpdates;
    scene.ticks(5);
    EXPECT_EQ(scene.edit.paletteUpdates, settled);
    scene.edit.hidden = {ToolCode::Rotate};
    palette->layoutItems();
    // Read after layoutItems, so updates caused by the layout itself are not counted. From here
    // each tick must add exactly one for as long as Rotate is hidden.
    const int hiding = scene.edit.paletteUpdates;
    scene.ticks(5);
    EXPECT_EQ(scene.edit.paletteUpdates, hiding + 5);
}
