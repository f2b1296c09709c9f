// The product's edit mode as its user sees it: the inspector's rows show the clicked control (its name, its
// properties, its colours, ports and graphics) in colours of their own, and the tree view draws a row for every
// control with the eye and item icons it looks up by name.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "QV_View/Controls/Text/QV_View_Label.h"
#include "QV_View/EditTools/QV_View_EditMenus.h"
#include "VoxarumFrame/Product/QV_ProcessDescription.h"
#include "product_editor/ProductEditorRig.h"

namespace {

using namespace ProductEditor;

// The product's editor in edit mode, with the editing keys of a developer's build.
OpenedEditor openProductForEditing() {
    OpenedEditor opened = openProductEditor(productOptions({}, true));
    if (!opened.harness) return opened;
    QV_ProcessDescription editing = *opened.harness->host()->getProcessDescription();
    editing.editorEnabled = true;
    opened.harness->host()->setProcessDescription(&editing);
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

// The rows of one of the inspector's lists, with the view that shows them.
struct InspectorList {
    const char* view;
    const char* rowFormat;
    int count;  // rows the inspected control fills
};

bool insideOf(const QV_Rect& inner, const QV_Rect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

std::string rowName(const char* format, int index) {
    char name[40];
    std::snprintf(name, sizeof name, format, index);
    return name;
}

// The rows a user sees of a list while scrolling its view from top to bottom with the wheel: each row that is
// whole inside the view (and so inside the pane) at some point, at most `steps` wheel steps.
std::map<std::string, bool> rowsSeenWhileScrolling(EditorHarness::Harness& harness, const InspectorList& list,
                                                  int steps) {
    std::map<std::string, bool> seen;
    QV_ViewControl* view = controlNamed(harness, list.view);
    if (!view) return seen;
    for (int step = 0; step <= steps; ++step) {
        for (int i = 0; i < list.count; ++i) {
            QV_ViewControl* row = controlNamed(harness, rowName(list.rowFormat, i).c_str());
            if (row && row->isVisible(true) && insideOf(row->getBounds(), view->getBounds()))
                seen[rowName(list.rowFormat, i)] = true;
        }
        // Over the view's bar: a wheel over a row edits the row's value.
        const QV_Rect b = view->getBounds();
        const std::string at = std::to_string(int(b.x + b.w - 4)) + " " + std::to_string(int(b.y + b.h / 2));
        if (!harness.run("wheel " + at + " 0 -3\ntick 1").empty()) break;
    }
    return seen;
}

TEST(ProductEditModeRows, EveryRowOfAControlWithManyPropertiesIsReachedInsideThePaneUnderItsCaption) {
    // Large controls of the product: the spline editor's colours are more rows than their room in the pane.
    bool overflows = false;
    for (const char* inspectedName : {"OscWave", "PreferencesMenu"}) {
        SCOPED_TRACE(inspectedName);
        OpenedEditor opened = openProductForEditing();
        ASSERT_TRUE(opened.harness) << opened.error;
        EditorHarness::Harness& harness = *opened.harness;
        QV_ViewControl* inspected = controlNamed(harness, inspectedName);
        ASSERT_NE(inspected, nullptr);
        // The preferences sit on an overlay its header button shows.
        for (QV_ViewControl* up = inspected->getParentControl(); up; up = up->getParentControl())
            if (!up->isVisible()) up->setVisible(true, QV_ViewControl::kAllLayers, false);
        ASSERT_EQ(harness.run("key i\ntick 2\n" + clickEditModeAt(inspected->getBounds())), "");
        QV_ViewControl* pane = controlNamed(harness, "*i*Inspector");
        ASSERT_TRUE(pane && pane->isVisible(true));
        auto* nameRow = dynamic_cast<QV_View_EditMenus*>(controlNamed(harness, "*i*CtrlName"));
        ASSERT_NE(nameRow, nullptr);
        ASSERT_EQ(nameRow->shownValueText(), inspectedName) << "the click inspects another control";

        QV_View_Property properties[iView_PropertyInterface::kMaxProperties];
        const int count = inspected->getAttributeNames(properties);
        // Each property row's caption names its property.
        for (int j = 0; j < count; ++j) {
            QV_ViewControl* row = controlNamed(harness, rowName("*i*CtrlProperty%d", j).c_str());
            ASSERT_NE(row, nullptr) << j;
            auto* caption = dynamic_cast<QV_View_Label*>(row->getFirstChildControl());
            ASSERT_NE(caption, nullptr) << rowName("*i*CtrlProperty%d", j) << " has no caption";
            EXPECT_STREQ(caption->getText(), properties[j].name) << rowName("*i*CtrlProperty%d", j);
        }
        // Every filled row of every list is, at some point of its view's scrolling, whole inside the view, and
        // every view is inside the pane.
        const InspectorList lists[] = {{"*i*CtrlPropsView", "*i*CtrlProperty%d", count},
                                       {"*i*CtrlColoursView", "*i*CtrlColour%d", inspected->getNumColours()},
                                       {"*i*CtrlGraphicsView", "*i*CtrlGraphic%d", inspected->getNumGraphics()},
                                       {"*i*CtrlParamsView", "*i*CtrlParam%d", inspected->getNumPorts()}};
        for (const InspectorList& list : lists) {
            SCOPED_TRACE(list.view);
            QV_ViewControl* view = controlNamed(harness, list.view);
            ASSERT_NE(view, nullptr);
            EXPECT_TRUE(insideOf(view->getBounds(), pane->getBounds()));
            overflows = overflows || 20.0f * float(list.count) > view->getBounds().h;
            const std::map<std::string, bool> seen = rowsSeenWhileScrolling(harness, list, 2 * list.count);
            for (int i = 0; i < list.count; ++i)
                EXPECT_TRUE(seen.count(rowName(list.rowFormat, i))) << rowName(list.rowFormat, i) << " never shows";
        }
    }
    EXPECT_TRUE(overflows) << "no list is longer than its view: the cases test nothing";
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
