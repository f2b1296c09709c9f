// The spline editor's context menu built from the codes the active controller lists: names from the palette
// items unless the controller gives a label, separators, inert plain entries, command entries that run their code
// and are disabled when the controller reports the code unavailable; other kinds and unknown codes left out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/QV_View/SplineEditor/SplineEditorScene.h"

// Named, so that in a unity batch the fixtures' names stay out of the tests compiled after this one.
namespace ContextMenuTests {

using namespace SplineEditorFixtures;

namespace {

size_t separators(const SplineViewMan& host) {
    size_t count = 0;
    for (const MenuPicking::ShownEntry& entry : host.shown) count += entry.separator() ? 1 : 0;
    return count;
}

TEST(SplineContextMenu, ListsTheControllersCodesInOrderWithLabelsAndSeparators) {
    SplineEditor scene;
    QV_UnorderedSplineEditor& e = *scene.editor;
    scene.edit.menuCodes = {48, 14, 51, 52, 97, 45, 61, 62, 63, 65, 14, 55, 54, 56, 14, 53, 14, 127};
    scene.edit.menuLabels = {{ToolCode::Copy, "Copy Value"}};
    scene.edit.unavailable = {ToolCode::Delete};
    EXPECT_FALSE(e.mouseDown({40, 30}, 2));
    EXPECT_EQ(scene.host.texts(),
              (std::vector<std::string>{"Copy Value", "FlipX", "FlipY", "Beautify", "Simplify", "SinOMatic", "LineUp",
                                        "DistributeX", "CleanUp", "SelectAll", "SelectSimilar", "InvertSelection",
                                        "Delete", "ExportWav"}));
    EXPECT_EQ(separators(scene.host), 4u);
    EXPECT_TRUE(scene.host.find("Delete")->disabled());
    EXPECT_FALSE(scene.host.find("Copy Value")->disabled());

    // Choosing an entry issues its code as the palette would.
    scene.edit.bound = {ToolCode::Copy};
    scene.edit.performed.clear();
    scene.host.pick = "Copy Value";
    e.mouseDown({40, 30}, 2);
    EXPECT_EQ(scene.edit.performed, (std::vector<int>{ToolCode::Copy}));
}

TEST(SplineContextMenu, GuideLabelsReplaceNamesAndOtherKindsAreLeftOut) {
    SplineEditor scene;
    QV_UnorderedSplineEditor& e = *scene.editor;
    scene.edit.menuCodes = {66, 67, 14, 48, 49, ToolCode::CurveToGuide, ToolCode::ArrowTool, ToolCode::Settings, 400, 55};
    scene.edit.menuLabels = {{66, "Move Points Down To Guide"}, {67, "Move Points Up To Guide"},
                             {48, "Copy Curve"}, {49, "Copy Curve As SVG"}};
    e.mouseDown({40, 30}, 2);
    EXPECT_EQ(scene.host.texts(), (std::vector<std::string>{"Move Points Down To Guide", "Move Points Up To Guide",
                                                               "Copy Curve", "Copy Curve As SVG", "CurveToGuide",
                                                               "SelectAll"}));
    // The plain entry does nothing when chosen.
    scene.edit.performed.clear();
    scene.host.pick = "CurveToGuide";
    e.mouseDown({40, 30}, 2);
    EXPECT_TRUE(scene.edit.performed.empty());
}

}  // namespace

}  // namespace ContextMenuTests
