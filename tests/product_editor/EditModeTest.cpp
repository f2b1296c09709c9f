// The product's built-in edit mode: its setup (EditorSetup.txt) gives every pane and field the code looks up by
// name the class the code expects, every pane starts hidden, and the tool keys open the inspector and the
// transform tools bound to the root view's settings.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "QV_View/Controls/Palette/QV_View_ColourView.h"
#include "QV_View/Controls/Palette/QV_View_Palette.h"
#include "QV_View/Controls/Text/QV_View_Label.h"
#include "QV_View/EditTools/QV_CompositeView.h"
#include "QV_View/EditTools/QV_Edit_Cursors.h"
#include "QV_View/EditTools/QV_View_EditMenus.h"
#include "QV_View/EditTools/QV_View_TreeGraph.h"
#include "QV_View/ViewMan/QV_RootView.h"
#include "VoxarumFrame/Product/QV_ProcessDescription.h"
#include "product_editor/ProductEditorRig.h"

namespace {

using namespace ProductEditor;

// Passes a class derived from Class as well as Class itself, because it rests on dynamic_cast. A
// null control gives false. Each instantiation is a plain function with the signature that
// EditSetupName::fits takes, so the table can name it directly.
template <typename Class>
bool editSetupControlIs(QV_ViewControl* control) {
    return dynamic_cast<Class*>(control) != nullptr;
}

// One row of the table. The verdict comes from fits alone; expected is only printed when a row
// fails, so a change to one of the two has to be made in the other by hand.
struct EditSetupName {
    const char* name;
    const char* expected;
    // Must be given a control that is not null, since the pane check calls a method on it straight
    // away. The test asserts that the lookup succeeded before it calls this.
    std::function<bool(QV_ViewControl*)> fits;
};

// The table is built on the first call and kept for the rest of the run, so the returned reference
// stays valid.
const std::vector<EditSetupName>& lookedUpNames() {
    // Panes are judged by whether they can hold other controls and not by class, so any container
    // type fits.
    static const auto pane = [](QV_ViewControl* control) { return control->isContainer(); };
    // Only the names written here are checked. For numbered names that means, for example,
    // *i*Col_Co1 and *i*Col_Co16 but none between them.
    static const std::vector<EditSetupName> names = {
        {"*i*Inspector", "a pane", pane},
        {"*i*XFormTools", "a pane", pane},
        {"*i*Colours", "a pane", pane},
        {"*i*GradientLab", "a pane", pane},
        {"*i*GraphicsLab", "a pane", pane},
        {"*i*TreeViewPane", "a pane", pane},
        {"editCursorViewPane", "a pane", pane},
        {"*i*CtrlRider", "a pane", pane},
        {"*i*CtrlProps", "a pane", pane},
        {"*i*ColoursRider", "a pane", pane},
        {"*i*CtrlColours", "a pane", pane},
        {"*i*GraphicsRider", "a pane", pane},
        {"*i*CtrlGraphics", "a pane", pane},
        {"*i*ParamsRider", "a pane", pane},
        {"*i*CtrlParams", "a pane", pane},
        {"*i*GridMenu", "EditMenus", editSetupControlIs<QV_View_EditMenus>},
        {"*i*GridSwitch", "EditMenus", editSetupControlIs<QV_View_EditMenus>},
        {"*i*TF_x", "EditMenus", editSetupControlIs<QV_View_EditMenus>},
        {"*i*TF_y", "EditMenus", editSetupControlIs<QV_View_EditMenus>},
        {"*i*TF_w", "EditMenus", editSetupControlIs<QV_View_EditMenus>},
        {"*i*TF_h", "EditMenus", editSetupControlIs<QV_View_EditMenus>},
        {"*i*CloneArray", "EditMenus", editSetupControlIs<QV_View_EditMenus>},
        {"*i*CloneMode", "EditMenus", editSetupControlIs<QV_View_EditMenus>},
        {"*i*CtrlName", "EditMenus", editSetupControlIs<QV_View_EditMenus>},
        {"*i*CtrlProperty0", "EditMenus", editSetupControlIs<QV_View_EditMenus>},
        {"*i*CtrlColour0", "EditMenus", editSetupControlIs<QV_View_EditMenus>},
        {"*i*CtrlGraphic0", "EditMenus", editSetupControlIs<QV_View_EditMenus>},
        {"*i*CtrlParam0", "EditMenus", editSetupControlIs<QV_View_EditMenus>},
        {"*i*Ctrl_Co1", "ColourView", editSetupControlIs<QV_View_ColourView>},
        {"*i*Col_Co1", "ColourView", editSetupControlIs<QV_View_ColourView>},
        {"*i*Col_Co16", "ColourView", editSetupControlIs<QV_View_ColourView>},
        {"*i*ColSlider_1_1", "EditMenus", editSetupControlIs<QV_View_EditMenus>},
        {"*i*ColSlider_1_5", "EditMenus", editSetupControlIs<QV_View_EditMenus>},
        {"*i*ColPalette", "Palette", editSetupControlIs<QV_View_Palette>},
        {"*i*TreeView", "TreeGraph", editSetupControlIs<QV_View_TreeGraph>},
        {"GraphicsLabView", "CompositeView", editSetupControlIs<QV_CompositeView>},
        {"editCursorListView", "CursorsListView", editSetupControlIs<QV_Edit_Cursors::ListView>},
        {"editCursorDetailView", "CursorsDetailView", editSetupControlIs<QV_Edit_Cursors::DetailView>},
        {"editCursorNameContent", "Label", editSetupControlIs<QV_View_Label>},
        {"editCursorGfxContent", "Label", editSetupControlIs<QV_View_Label>},
        {"editCursorHotspotX", "EditMenus", editSetupControlIs<QV_View_EditMenus>},
        {"editCursorHotspotY", "EditMenus", editSetupControlIs<QV_View_EditMenus>},
        {"editCursorCustomWidth", "EditMenus", editSetupControlIs<QV_View_EditMenus>},
        {"editCursorCustomHeight", "EditMenus", editSetupControlIs<QV_View_EditMenus>},
    };
    return names;
}

// These seven also open the table above, which checks that they are containers; this list adds
// their parent and their hidden start. The other panes of the table, such as *i*CtrlRider, are not
// held to either.
const char* const kEditSetupToolPanes[] = {"*i*Inspector",  "*i*XFormTools",   "*i*Colours",        "*i*GradientLab",
                                  "*i*GraphicsLab", "*i*TreeViewPane", "editCursorViewPane"};

TEST(ProductEditMode, GivesEveryLookedUpNameTheClassTheCodeExpects) {
    OpenedEditor opened = openProductEditor(productOptions({}, true));
    ASSERT_TRUE(opened.harness) << opened.error;
    QV_ViewControl* editRoot = controlNamed(*opened.harness, "editRootControl");
    ASSERT_NE(editRoot, nullptr);
    for (const EditSetupName& entry : lookedUpNames()) {
        QV_ViewControl* control = controlNamed(*opened.harness, entry.name);
        // A missing name ends the test here, as the checks after it need the control. A wrong
        // class is only recorded, so one run can report several of them.
        ASSERT_NE(control, nullptr) << entry.name;
        EXPECT_TRUE(entry.fits(control)) << entry.name << " is a " << control->getTypeName() << ", not "
                                         << entry.expected;
    }
    // The tool panes hang from the edit root, so each shows and hides on its own key.
    for (const char* pane : kEditSetupToolPanes) {
        QV_ViewControl* control = controlNamed(*opened.harness, pane);
        ASSERT_NE(control, nullptr) << pane;
        // Compares with the direct parent, so a pane nested one level deeper would fail.
        EXPECT_EQ(control->getParentControl(), editRoot) << pane;
        EXPECT_FALSE(control->isVisible(false)) << pane << " must start hidden";
    }
    // Each fault line is a text that must not occur in what the editor put out; a hit prints both
    // the line and the whole output.
    for (const std::string& line : faultLines())
        EXPECT_EQ(opened.output.find(line), std::string::npos) << line << "\n" << opened.output;
}

// The key presses build on each other in one editor: the first "i" needs the inspector hidden at
// the start, and the last one needs it still open.
TEST(ProductEditMode, OpensWithItsInspectorAndTransformToolsBound) {
    OpenedEditor opened = openProductEditor(productOptions({}, true));
    ASSERT_TRUE(opened.harness) << opened.error;
    EditorHarness::Harness& harness = *opened.harness;

    // The editing keys belong to an instance made for editing, as the developer's build makes it.
    QV_ProcessDescription editing = *harness.host()->getProcessDescription();
    // Changes the flag in a copy, so the other settings of the description stay as the host had
    // them.
    editing.editorEnabled = true;
    // Has to come before the first key press. The address is that of a local, which lives until
    // the test ends.
    harness.host()->setProcessDescription(&editing);

    // The tick lets the editor run once after the key before the visibility is read.
    ASSERT_EQ(harness.run("key i\ntick 1"), "");
    QV_ViewControl* inspector = controlNamed(harness, "*i*Inspector");
    ASSERT_NE(inspector, nullptr);
    EXPECT_TRUE(inspector->isVisible(false));
    // Opening the inspector binds the grid fields to the root view's settings.
    auto* grid = dynamic_cast<QV_View_EditMenus*>(controlNamed(harness, "*i*GridMenu"));
    // Null here means either that the name is missing or that the control has another class.
    ASSERT_NE(grid, nullptr);
    // The first test looks only at the class of this field; its limits are what show that it has
    // been bound.
    EXPECT_EQ(grid->getMinimum(), 8);
    EXPECT_EQ(grid->getMaximum(), 32);
    auto* gridSwitch = dynamic_cast<QV_View_EditMenus*>(controlNamed(harness, "*i*GridSwitch"));
    ASSERT_NE(gridSwitch, nullptr);
    EXPECT_EQ(gridSwitch->getMaximum(), 1);

    ASSERT_EQ(harness.run("key x\ntick 1"), "");
    EXPECT_TRUE(controlNamed(harness, "*i*XFormTools")->isVisible(false));
    auto* cloneMode = dynamic_cast<QV_View_EditMenus*>(controlNamed(harness, "*i*CloneMode"));
    ASSERT_NE(cloneMode, nullptr);
    // The modes count from 0, so the highest value is one below their number: four modes would
    // give 3. Taking it from the constant keeps the test right when a mode is added.
    EXPECT_EQ(cloneMode->getMaximum(), QV_RootView::kCloneModeCount - 1);
    auto* scale = dynamic_cast<QV_View_EditMenus*>(controlNamed(harness, "*i*TF_w"));
    ASSERT_NE(scale, nullptr);
    // These limits are written out as numbers, unlike that of the clone mode, so a changed range
    // has to be entered here too.
    EXPECT_EQ(scale->getMinimum(), 25);
    EXPECT_EQ(scale->getMaximum(), 400);

    // The same key hides the inspector again.
    ASSERT_EQ(harness.run("key i\ntick 1"), "");
    // Uses the pointer found after the first key press, and so relies on the pane staying the same
    // object while it is shown and hidden.
    EXPECT_FALSE(inspector->isVisible(false));
}

}  // namespace
