// The product's edit mode as its user sees it: the inspector's rows show the clicked control (its name, its
// properties, its colours, ports and graphics) in colours of their own, and the tree view draws a row for every
// control with the eye and item icons it looks up by name.
#include <gtest/gtest.h>

#include <string>

#include "QV_View/EditTools/QV_View_EditMenus.h"
#include "VoxarumFrame/Product/QV_ProcessDescription.h"
#include "product_editor/ProductEditorRig.h"

namespace {

using namespace ProductEditor;

// The product's editor in edit mode, with the editing keys of a developer's build.
OpenedEditor openProductForEditing() {
    OpenedEditor opened = openProductEditor(productOptions({}, true));
    if (!opened.harness) return opened;
    QV_ProcessDescription editing = *opened.harness->viewMan()->getProcessDescription();
    editing.editorEnabled = true;
    opened.harness->viewMan()->setProcessDescription(&editing);
    return opened;
}

std::string clickEditModeAt(const QV_Rect& bounds) {
    const std::string at = std::to_string(int(bounds.x + bounds.w / 2)) + " " + std::to_string(int(bounds.y + bounds.h / 2));
    return "press " + at + "\nrelease " + at + "\ntick 2";
}

TEST(ProductEditModeRows, TheInspectorShowsTheClickedControlInColoursOfItsOwn) {
    OpenedEditor opened = openProductForEditing();
    ASSERT_TRUE(opened.harness) << opened.error;
    EditorHarness::Harness& harness = *opened.harness;
    QV_ViewControl* knob = inspectedKnob(harness);
    ASSERT_NE(knob, nullptr);
    ASSERT_EQ(harness.run("key i\ntick 2\n" + clickEditModeAt(knob->getBounds())), "");

    auto* name = dynamic_cast<QV_View_EditMenus*>(controlNamed(harness, "*i*CtrlName"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->shownValueText(), knob->getName());
    const struct {
        const char* row;
        QV_View_EditMenus::Mode mode;
    } rows[] = {{"*i*CtrlColour0", QV_View_EditMenus::kModeColour},
                {"*i*CtrlGraphic0", QV_View_EditMenus::kModeGraphic},
                {"*i*CtrlParam0", QV_View_EditMenus::kModeParameter}};
    for (const auto& expected : rows) {
        auto* row = dynamic_cast<QV_View_EditMenus*>(controlNamed(harness, expected.row));
        ASSERT_NE(row, nullptr) << expected.row;
        EXPECT_EQ(row->getMode(), expected.mode) << expected.row;
        EXPECT_TRUE(row->isVisible(true)) << expected.row;
    }
    // The knob's parameter row names the bound parameter.
    auto* port = dynamic_cast<QV_View_EditMenus*>(controlNamed(harness, "*i*CtrlParam0"));
    ASSERT_NE(knob->getPort(0), nullptr);
    ASSERT_NE(knob->getPort(0)->parameter, nullptr);
    EXPECT_NE(port->shownValueText().find(knob->getPort(0)->parameter->shortName), std::string::npos)
        << port->shownValueText();
    // One row per property of the knob, each bound to it.
    QV_View_Property properties[iView_PropertyInterface::kMaxProperties];
    const int count = knob->getAttributeNames(properties);
    ASSERT_GT(count, 0);
    for (int j = 0; j < count; ++j) {
        const std::string rowName = "*i*CtrlProperty" + std::to_string(j);
        auto* row = dynamic_cast<QV_View_EditMenus*>(controlNamed(harness, rowName.c_str()));
        ASSERT_NE(row, nullptr) << rowName;
        EXPECT_TRUE(row->isVisible(true)) << rowName;
        // Integer properties edit as numbers or names, texts as text, the rest as attributes: never unbound.
        const bool integer = properties[j].kind == QV_View_Property::kInteger;
        const bool text = properties[j].kind == QV_View_Property::kText;
        const QV_View_EditMenus::Mode mode = integer ? QV_View_EditMenus::kModeInt
                                             : text  ? QV_View_EditMenus::kModeText
                                                     : QV_View_EditMenus::kModeAttribute;
        EXPECT_EQ(row->getMode(), mode) << rowName << " (" << properties[j].name << ")";
    }
    // The edit mode's panes and fields are made before any theme exists: they carry colours of their own, so
    // their texts show on the product's pages.
    for (const char* field : {"*i*Inspector", "*i*CtrlName", "*i*CtrlProperty0", "*i*CtrlColour0"})
        EXPECT_NE(controlNamed(harness, field)->getColour(0), nullptr) << field << " has no background";
    EXPECT_NE(name->getColour(2), nullptr) << "the name row has no text colour";
}

TEST(ProductEditModeRows, TheTreeViewDrawsEveryRowWithItsEyeAndIcon) {
    OpenedEditor opened = openProductForEditing();
    ASSERT_TRUE(opened.harness) << opened.error;
    EditorHarness::Harness& harness = *opened.harness;
    harness.clearLog();
    ASSERT_EQ(harness.run("key t\ntick 2"), "");
    QV_ViewControl* tree = controlNamed(harness, "*i*TreeView");
    ASSERT_NE(tree, nullptr);
    ASSERT_TRUE(tree->isVisible(true));
    EXPECT_EQ(harness.log().find("no eye"), std::string::npos) << harness.log();
    EXPECT_EQ(harness.log().find("no icon"), std::string::npos);
}

}  // namespace
