/*
 * Exercises a root view through a view manager fixture with a fake engine behind it: tool strip,
 * grid, edit menu, and binding of named fields. RootRig builds these and installs the root; the
 * tests then act on it with clicks, messages, keys or menu records and read the outcome from the
 * host's recordings, captured log lines or the controls themselves. RootViewMan and LineContext
 * note what passes through them before handing it to their base class. Order matters: fields must
 * be in the tree before the message or key that binds them, and menu entries can be looked up once
 * performEditMenu has filled the list.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "QV_View/EditTools/QV_View_EditMenus.h"
#include "QV_View/Objects/QV_InfoDisplayRecord.h"
#include "QV_View/ViewMan/QV_RootView.h"
#include "QV_View/ViewMan/QV_ViewManContext.h"
#include "support/LogCapture.h"
#include "tests/QV_View/Drawing/SoftwareContext.h"
#include "tests/QV_View/Input/ControlFixtures.h"

namespace RootViewTests {

using namespace ControlFixtures;

namespace {
// Keeps the keys the root hands to the key handling, and the lines drawn with their colours.
class RootViewMan : public ControlViewMan {
public:
    using ControlViewMan::ControlViewMan;
    bool handleKeyEvent(uint32_t charCode, uint32_t modifiers) override {
        // Stored ahead of the base call, so a key is kept whatever the base class makes of it.
        keys.push_back(charCode);
        return ControlViewMan::handleKeyEvent(charCode, modifiers);
    }
    // The base is not called, so the save entries can be chosen without a script being written;
    // the flag is what tells the two entries apart.
    void saveScript(bool optimised) override { saved.push_back(optimised); }
    std::vector<uint32_t> keys;
    std::vector<bool> saved;
};

class LineContext : public SoftwareContext {
public:
    void drawLine(const vecT<float>& a, const vecT<float>& b, float width) override {
        // The alpha is read at the moment of drawing, because the current colour may differ from
        // line to line. With no colour set, -1 is stored, which no real alpha between 0 and 1 can
        // equal.
        lines.push_back({a, b, getCurrentColour() ? getCurrentColour()->getAlpha() : -1.0f});
        SoftwareContext::drawLine(a, b, width);
    }
    struct Line {
        vecT<float> a, b;
        float alpha;
    };
    std::vector<Line> lines;
};

// The engine is declared before the host because the host's initialiser takes its address; members
// are destroyed in reverse, so the engine also outlives the host. The rig keeps a plain pointer to
// the root and does not delete it.
struct RootRig {
    FakeControlInterface engine;
    RootViewMan host{&engine};
    QV_RootView* root = nullptr;
    explicit RootRig(const QV_Rect& bounds = {0, 0, 600, 400}) {
        host.registerControlTypes();
        root = new QV_RootView(&host, bounds);
        root->setVisible(true, QV_ViewControl::kAllLayers, false);
        host.registerControl(root, nullptr);
        host.setRootControl(root);
        host.setEditRoot(root);
    }
    // Plays a menu choice without opening a menu. The item number goes in the upper 16 bits of the
    // id and the root's own menu type in the lower ones, so item 3 becomes 0x30000 | kOwnMenuType.
    // What data must point to depends on the item: a float for the grid spacing, text for cloning
    // and tool keys, null for the plain commands.
    bool choose(int item, void* data) {
        QV_MenuItemRecord record;
        record.id = (item << 16) | QV_RootView::kOwnMenuType;
        record.data = data;
        return root->performMenuCommand({0, 0}, QV_ViewControl::kEditMenuKind, true, &record);
    }
    // Finds the first recorded entry with exactly this text, or null. The pointer leads into the
    // host's list, so it must not be kept across a change to that list.
    const MenuRecorder::Item* entry(const std::string& text) const {
        for (const auto& item : host.menus.items)
            if (item.text == text) return &item;
        return nullptr;
    }
};
}  // namespace

// In a 600 px wide root, x = 61 lies in cell 1 and x = 599 in cell 9, which fits ten cells of 60
// px. The click at x = 60 is on the border of the first two, and key 27 (Escape) shows which one
// took it.
TEST(RootView, StripCellsPickTheFirstHolderAndClicksAboveTheStripGoToTheBackground) {
    RootRig rig;
    EXPECT_STREQ(rig.root->getName(), "root");
    EXPECT_EQ(rig.root->getTypeName(), nullptr);
    EXPECT_EQ(rig.root->getEditFlags() & QV_RootView::kRootFlags, QV_RootView::kRootFlags);
    LogCapture log;
    EXPECT_FALSE(rig.root->mouseDown({60, 390}, 0));
    EXPECT_TRUE(log.contains("Yay: Toggle EditMode"));
    ASSERT_EQ(rig.host.keys.size(), 1u);
    EXPECT_EQ(rig.host.keys[0], 27u);
    EXPECT_EQ(rig.root->toolAt({61, 390}), 1);
    EXPECT_EQ(rig.root->toolAt({599, 376}), 9);
    EXPECT_EQ(rig.root->toolAt({100, 375}), -1) << "25 px above the bottom";
    rig.root->mouseDown({100, 375}, 0);
    // The count is still 1: the click above the strip sent no key.
    EXPECT_EQ(rig.host.keys.size(), 1u);
}

TEST(RootView, SnapsTowardsTheZeroSideLineWithinEightPixels) {
    RootRig rig;
    vecT<float> delta{0, 0};
    EXPECT_FALSE(rig.root->snapToGrid({47, 13}, &delta)) << "grid hidden";
    rig.choose(QV_RootView::kShowGrid, nullptr);
    ASSERT_TRUE(rig.root->isGridVisible());
    // With a spacing of 20, x = 47 is 7 px past the line at 40 and gives -7, while y = 13 is too
    // far from 0 and keeps its 99. One snapping axis is enough for true. The point 58, 59 does not
    // snap although the line at 60 is nearer, since distance is measured from 40.
    const struct {
        vecT<float> point;
        bool snaps;
        vecT<float> delta;
    } cases[] = {{{47, 13}, true, {-7, 99}}, {{41, 41}, true, {-1, -1}}, {{58, 59}, false, {99, 99}}};
    for (const auto& c : cases) {
        delta = {99, 99};
        EXPECT_EQ(rig.root->snapToGrid(c.point, &delta), c.snaps) << c.point.x;
        EXPECT_EQ(delta.x, c.delta.x) << c.point.x;
        EXPECT_EQ(delta.y, c.delta.y) << c.point.x;
    }
}

TEST(RootView, GridLinesEveryFourthStrongerAndTheToggleMessagePostsTheSpacing) {
    RootRig rig({0, 0, 100, 30});
    QV_RootView* root = rig.root;
    LogCapture log;
    root->receiveMessage(nullptr, QV_ControlMessage::kToggleGrid, 0, nullptr);
    EXPECT_TRUE(root->isGridVisible());
    // The pointer is used again after the second toggle, so the test also relies on the message
    // being updated in the same record.
    QV_InfoDisplayRecord* record = rig.host.getInfoDisplayRecord(0);
    ASSERT_NE(record, nullptr);
    EXPECT_STREQ(record->label, "Grid ON");
    EXPECT_STREQ(record->valueText, "pix: 20");
    EXPECT_EQ(record->source, root);

    LineContext context;
    context.setSize(100, 30);
    root->drawOverlay(&context);
    // Multiples of 20 below 100 are 20, 40, 60 and 80, so index 3 is the fourth line, drawn at
    // 80.5 with the stronger alpha.
    ASSERT_EQ(context.lines.size(), 4u) << "four vertical lines and no horizontal one in 30 px";
    EXPECT_EQ(context.lines[3].a.x, 80.5f);
    EXPECT_NEAR(context.lines[3].alpha, 128.0f / 255.0f, 1e-3f);
    EXPECT_NEAR(context.lines[0].alpha, 48.0f / 255.0f, 1e-3f);

    root->receiveMessage(nullptr, QV_ControlMessage::kToggleGrid, 0, nullptr);
    EXPECT_STREQ(record->label, "Grid OFF");
    context.lines.clear();
    root->drawOverlay(&context);
    EXPECT_TRUE(context.lines.empty());
}

TEST(RootView, MenuSpacingCloningEditModeAndKeyEntries) {
    RootRig rig;
    float twenty = 20.0f, twelve = 12.0f;
    // Cleared so that redraw requests from building the rig don't count against the spacing
    // change.
    rig.host.invalidated.clear();
    rig.choose(QV_RootView::kGridSpacing, &twelve);
    EXPECT_EQ(rig.root->getGridSpacing(), 12);
    EXPECT_TRUE(rig.host.invalidated.empty()) << "no redraw while the grid is hidden";
    rig.choose(QV_RootView::kGridSpacing, &twenty);

    LogCapture log;
    rig.choose(QV_RootView::kCloning, const_cast<char*>(QV_RootView::cloneModeName(17)));
    EXPECT_EQ(rig.host.getCloneMode(), 17);
    EXPECT_TRUE(log.contains("cloning mode next Module"));
    // A name matching no cloning mode leaves the mode chosen before, here 17.
    char unknown[] = "Param +99";
    rig.choose(QV_RootView::kCloning, unknown);
    EXPECT_EQ(rig.host.getCloneMode(), 17);

    rig.root->performEditMenu({5, 5}, false);
    ASSERT_NE(rig.entry("next Module"), nullptr);
    EXPECT_NE(rig.entry("next Module")->flags & QV_IMenuBuilder::kChecked, 0);
    EXPECT_EQ(rig.entry("Param +1")->flags & QV_IMenuBuilder::kChecked, 0);
    EXPECT_NE(rig.entry("20px")->flags & QV_IMenuBuilder::kChecked, 0);
    // The two entries exclude each other, so the test follows whichever state the host is in
    // rather than assuming one.
    const bool editing = rig.host.isEditModeActive();
    EXPECT_EQ(rig.entry("back to edit") != nullptr, !editing);
    EXPECT_EQ(rig.entry("check out") != nullptr, editing);
    ASSERT_NE(rig.entry("Delete Selection"), nullptr);
    EXPECT_STREQ(static_cast<const char*>(rig.entry("Delete Selection")->data), "\b");
    EXPECT_STREQ(static_cast<const char*>(rig.entry("ColurLab")->data), "c");

    rig.choose(QV_RootView::kSaveOptimised, nullptr);
    rig.choose(QV_RootView::kSaveChanges, nullptr);
    EXPECT_EQ(rig.host.saved, (std::vector<bool>{true, false}));
    char inspector[] = "i";
    rig.choose(QV_RootView::kToolKey, inspector);
    EXPECT_TRUE(log.contains("fake inspector i pressed"));
}

TEST(RootView, InspectorMessageBindsTheFieldsItFinds) {
    RootRig rig;
    QV_Rect bounds{0, 0, 64, 12};
    auto* grid = dynamic_cast<QV_View_EditMenus*>(rig.host.createControl("EditMenus", &bounds));
    auto* gridSwitch = dynamic_cast<QV_View_EditMenus*>(rig.host.createControl("EditMenus", &bounds));
    ASSERT_TRUE(grid && gridSwitch);
    grid->setName("*i*GridMenu");
    gridSwitch->setName("*i*GridSwitch");
    rig.root->addControl(grid, QV_ViewControl::kAllLayers, false);
    rig.root->addControl(gridSwitch, QV_ViewControl::kAllLayers, false);
    // Sent after both fields were added, because the root looks them up by name. It gives the
    // spacing field its value and its range of 8 to 32, and the switch its text.
    rig.root->receiveMessage(nullptr, QV_ControlMessage::kViewInitialized, 0, nullptr);
    EXPECT_EQ(grid->getShownValue(), 20);
    EXPECT_EQ(grid->getMinimum(), 8);
    EXPECT_EQ(grid->getMaximum(), 32);
    EXPECT_EQ(gridSwitch->shownValueText(), "off");
    gridSwitch->setEditMode(false);
    gridSwitch->mouseDown({1, 1}, 0);
    EXPECT_TRUE(rig.root->isGridVisible());
}

TEST(RootView, TransformKeyBindsTheCloningFieldAndKeyEntriesReachTheKeyHandling) {
    RootRig rig;
    QV_ProcessDescription description;
    description.editorEnabled = true;
    rig.host.setProcessDescription(&description);
    auto* pane = new TableControl(&rig.host, {0, 0, 100, 100});
    pane->setName("*i*XFormTools");
    rig.root->addControl(pane, QV_ViewControl::kAllLayers, false);
    QV_Rect bounds{0, 0, 64, 12};
    auto* field = dynamic_cast<QV_View_EditMenus*>(rig.host.createControl("EditMenus", &bounds));
    ASSERT_NE(field, nullptr);
    field->setName("*i*CloneMode");
    pane->addControl(field, QV_ViewControl::kAllLayers, false);
    rig.host.setCloneMode(3);
    // The cloning mode is set to 3 before the key, so the bound field has something other than a
    // default to show. The field sits inside the tools pane, not directly under the root.
    rig.host.handleKeyEvent('x', 0);
    EXPECT_EQ(field->getMaximum(), 17);
    EXPECT_EQ(field->shownValueText(), "Param +3");
    field->setShownValue(17);
    // Setting the shown value is followed by applyValue, which carries the 17 through the binding
    // to the host.
    field->applyValue();
    EXPECT_EQ(rig.host.getCloneMode(), 17);

    // "Delete Selection" arrives as Backspace.
    rig.host.keys.clear();
    // The list was emptied first because 'x' was recorded above; what remains must come from the
    // menu entry alone. The key travels as a zero-terminated string.
    char backspace[] = {8, 0};
    rig.choose(QV_RootView::kToolKey, backspace);
    EXPECT_EQ(rig.host.keys, std::vector<uint32_t>{8});
}

}  // namespace RootViewTests
