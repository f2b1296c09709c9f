/*
 * Checks how the editor's flat menu table becomes a tree of popup menus and how the answer to an
 * open menu gets back to the control that owns it. A fixture fills the table, buildTree turns it
 * into menus, and show hands them to a presenter, which is either a function written by the test
 * or a chooser with queued answers. The table has to be filled before either call, and it must no
 * longer be building once show returns. The last two tests take the route through the view
 * manager, where a chooser shared by the whole process answers.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Platform/AppKit/PopupMenu.h"
#include "tests/QV_View/Input/ControlFixtures.h"
#include "tests/QV_View/Input/MenuChoiceRecorder.h"
#include "QV_View/Graphics/QV_CG_Graphic.h"
#include "QV_Files/EditorServices/QV_Menu.h"
#include "QV_View/Input/QV_MenuTable.h"
#include "QV_View/Linux/QV_PopupMenu.h"
#include "support/LogCapture.h"

namespace PopupMenuTests {

using Platform::AppKit::MenuItem;
using Platform::AppKit::PopupMenu;

namespace {

// Looked for on standard output, not in the log. It is expected when the owner returns false for a
// chosen item, and not when it returns false for a dismissal.
constexpr const char* kRefusal = "Control doesn't want to handle Menu :-(";

// The owner of a popup: keeps what it was handed and answers as told.
class PopupOwner : public ControlFixtures::TableControl {
public:
    using TableControl::TableControl;
    // Copies the item's id and text, so the record can be checked after the menu has ended. A null
    // item is noted as -1, and a null text as an empty string.
    bool performMenuCommand(vecT<float>, int kind, bool chosen, QV_MenuItemRecord* item) override {
        calls.push_back({kind, chosen, item ? item->id : -1, item && item->text ? item->text : ""});
        return answer;
    }
    struct Call {
        int kind;
        bool chosen;
        int32_t value;
        std::string text;
    };
    std::vector<Call> calls;
    bool answer = true;
};

// A presenter that lets the test act on the open menu.
struct ScriptedPresenter : Platform::AppKit::MenuPresenter {
    // Has to be set before the menu is shown, since calling an empty std::function throws.
    std::function<Platform::AppKit::MenuChoice(PopupMenu&)> act;
    Platform::AppKit::MenuChoice popUp(PopupMenu& menu) override { return act(menu); }
};

// Lists one menu as a user would see it: hidden items are left out and a separator appears as "-".
std::vector<std::string> visibleTitles(const PopupMenu& menu, size_t index) {
    std::vector<std::string> titles;
    for (const MenuItem& item : menu.menus[index])
        if (!item.hidden) titles.push_back(item.separator ? "-" : item.title);
    return titles;
}

struct PopupEditor : ControlFixtures::Editor {
    PopupOwner* owner = nullptr;
    PopupEditor() {
        owner = new PopupOwner(&host, {0, 0, 40, 40});
        root->addControl(owner, QV_ViewControl::kAllLayers, false);
    }
    // Record indices: 1 Cut, 2 separator, 3 Font, 4 "12" (Font), 5 "14" (Font, checked), 6 Locked (disabled),
    // 7 null text, 8 Delete (hidden without Option), 9 Remove (its alternate), 10 Sizes (Font), 11 "Big" (Sizes,
    // hidden without Option), 12 "Large" (Sizes, its alternate).
    void buildMenu(int32_t kind = 5) {
        vecT<float> point{12, 7};
        host.beginMenu(owner, &point, kind);
        host.addMenuItem(0, 100, "Cut", nullptr, 0, 0);
        host.addMenuItem(0, 0, "", nullptr, QV_MenuTable::kSeparator, 0);
        // The submenu takes a record of its own in the parent, index 3 here, and the returned
        // number is what its entries name as their menu.
        const int32_t font = host.beginSubMenu(0, "Font", nullptr, false);
        host.addMenuItem(font, 112, "12", nullptr, 0, 0);
        host.addMenuItem(font, 114, "14", nullptr, QV_MenuTable::kCheckedEntry, 0);
        host.addMenuItem(0, 6, "Locked", nullptr, QV_MenuTable::kDisabled, 0);
        host.addMenuItem(0, 7, nullptr, nullptr, 0, 0);
        // The hidden entry and its alternate stand next to each other, in this order, and the same
        // pattern is repeated in the Sizes submenu.
        host.addMenuItem(0, 8, "Delete", nullptr, QV_MenuTable::kHidden, 0);
        host.addMenuItem(0, 9, "Remove", nullptr, QV_MenuTable::kHasAlternate, 0);
        // Font can still be extended after further root entries were added, because an entry finds
        // its menu by number and not by its place in the table.
        const int32_t sizes = host.beginSubMenu(font, "Sizes", nullptr, false);
        host.addMenuItem(sizes, 11, "Big", nullptr, QV_MenuTable::kHidden, 0);
        host.addMenuItem(sizes, 12, "Large", nullptr, QV_MenuTable::kHasAlternate, 0);
    }
};

}  // namespace

// Adds an icon entry and an entry with an unknown menu number to the fixture's table, then checks
// titles, tags, flags and submenu links of the tree.
TEST(PopupMenu, TheTreeFollowsTheFlatTable) {
    PopupEditor editor;
    editor.buildMenu();
    auto image = std::make_shared<Platform::CoreGraphics::Image>();
    image->width = 32;
    image->height = 20;
    image->pixels.assign(32 * 20 * 4, 0x80);
    QV_CG_Graphic icon(image, "Icon");
    editor.host.addMenuItem(0, 13, "With icon", &icon, 0, 0);
    editor.host.addMenuItem(9, 14, "Orphan", nullptr, 0, 0);  // names a menu never made

    // The 4 is a record index, that of "12" in the Font submenu, so a positioning item may lie
    // below the root.
    PopupMenu menu = QV_PopupMenu::buildTree(editor.host.getMenuTable(), 4);
    // The root, Font and Sizes. The entry naming menu 9 creates no menu and shows up in none of
    // the three lists.
    ASSERT_EQ(menu.menus.size(), 3u);
    EXPECT_EQ(visibleTitles(menu, 0),
              (std::vector<std::string>{"Cut", "-", "Font", "Locked", "<nullptr>", "Remove", "With icon"}));
    EXPECT_EQ(visibleTitles(menu, 1), (std::vector<std::string>{"12", "14", "Sizes"}));
    EXPECT_EQ(visibleTitles(menu, 2), (std::vector<std::string>{"Large"}));
    const MenuItem& separator = menu.menus[0][1];
    EXPECT_TRUE(separator.separator);
    EXPECT_EQ(separator.tag, 0);
    // Tags are record indices and not the ids passed to addMenuItem, while submenu is an index
    // into menus. Font therefore has tag 3 and submenu 1.
    EXPECT_EQ(menu.menus[0][2].tag, 3);
    EXPECT_EQ(menu.menus[0][2].submenu, 1);
    EXPECT_TRUE(menu.menus[1][1].checked);
    EXPECT_FALSE(menu.menus[0][3].enabled);
    EXPECT_EQ(menu.findPath("Font/12")->tag, 4);
    EXPECT_EQ(menu.findTag(12)->title, "Large");
    EXPECT_EQ(menu.positioningTag, 4);
    const MenuItem& withIcon = menu.menus[0].back();
    ASSERT_NE(withIcon.icon, nullptr);
    // The picture of 32 by 20 is given as a square of the font size, so its own proportions do not
    // set the size of the icon.
    EXPECT_EQ(withIcon.icon->size().width, PopupMenu::kFontSize);
    EXPECT_EQ(withIcon.icon->size().height, PopupMenu::kFontSize);

    // A separator never becomes the positioning item; nor does an index beyond the table.
    EXPECT_EQ(QV_PopupMenu::buildTree(editor.host.getMenuTable(), 2).positioningTag, 0);
    EXPECT_EQ(QV_PopupMenu::buildTree(editor.host.getMenuTable(), 99).positioningTag, 0);
    editor.host.endMenu();
}

TEST(PopupMenu, OptionDependentItemsToggleWhileOpenAlsoInSubmenus) {
    PopupEditor editor;
    editor.buildMenu();
    std::vector<std::vector<std::string>> seen;
    ScriptedPresenter presenter;
    presenter.act = [&seen](PopupMenu& menu) {
        // The repeated true checks that the observer sets a state and does not flip it: a second
        // report of a held key must leave "Delete" and "Big" visible.
        for (bool held : {false, true, true, false}) {
            menu.optionObserver(held);
            seen.push_back(visibleTitles(menu, 0));
            seen.push_back(visibleTitles(menu, 2));
        }
        return Platform::AppKit::MenuChoice{};
    };
    QV_PopupMenu::show(editor.host, 0, presenter);
    const std::vector<std::string> released = {"Cut", "-", "Font", "Locked", "<nullptr>", "Remove"};
    const std::vector<std::string> held = {"Cut", "-", "Font", "Locked", "<nullptr>", "Delete"};
    // Two lists per step, the root menu first and then Sizes.
    const std::vector<std::vector<std::string>> expected = {released, {"Large"}, held, {"Big"},
                                                            held,     {"Big"},   released, {"Large"}};
    EXPECT_EQ(seen, expected);
}

// Runs one answer per case through show and checks what the owner was handed, what was printed or
// logged, and that the menu has ended.
TEST(PopupMenu, TheChoiceGoesToTheOwnerAndTheMenuEnds) {
    struct Case {
        const char* what;
        std::function<void(Platform::AppKit::MenuChooser&)> answer;
        bool ownerAnswer;
        int32_t value;  // what the owner was handed; the menu kind 5 for a dismissal
        bool chosen;
        bool refused;
        const char* log;
    };
    // Queued tags are record indices while the owner receives ids: tag 5 is the entry "14" and
    // arrives as 114. "Big" can be reached because its answer also holds Option. "Delete" without
    // Option counts as missing, and "Locked" is found but cannot be chosen. Both end as
    // dismissals.
    const Case cases[] = {
        {"path", [](auto& c) { c.queuePath("Font/12"); }, true, 112, true, false, nullptr},
        {"tag", [](auto& c) { c.queueTag(5); }, true, 114, true, false, nullptr},
        {"option path", [](auto& c) { c.queuePath("Font/Sizes/Big", true); }, true, 11, true, false, nullptr},
        {"refused", [](auto& c) { c.queuePath("Cut"); }, false, 100, true, true, nullptr},
        {"dismissed", [](auto& c) { c.queueDismiss(); }, false, 5, false, false, nullptr},
        {"nothing queued", [](auto&) {}, false, 5, false, false, "Popup menu dismissed: no answer queued"},
        {"hidden without option", [](auto& c) { c.queuePath("Delete"); }, true, 5, false, false,
         "Popup menu dismissed: no such item Delete"},
        {"disabled", [](auto& c) { c.queuePath("Locked"); }, true, 5, false, false,
         "Popup menu dismissed: item cannot be chosen Locked"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PopupEditor editor;
        editor.owner->answer = c.ownerAnswer;
        editor.buildMenu();
        Platform::AppKit::MenuChooser chooser;
        c.answer(chooser);
        LogCapture log;
        // Has to be paired with GetCapturedStdout, so both calls stand before the first ASSERT
        // that could leave the test.
        testing::internal::CaptureStdout();
        EXPECT_EQ(QV_PopupMenu::show(editor.host, 0, chooser), 0);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out.find(kRefusal) != std::string::npos, c.refused);
        // A dismissal is reported too, so the owner gets exactly one call in each case.
        ASSERT_EQ(editor.owner->calls.size(), 1u);
        EXPECT_EQ(editor.owner->calls[0].value, c.value);
        EXPECT_EQ(editor.owner->calls[0].chosen, c.chosen);
        EXPECT_EQ(editor.owner->calls[0].kind, 5);
        if (c.log) {
            EXPECT_TRUE(log.contains(c.log)) << log.text();
        }
        EXPECT_FALSE(editor.host.getMenuTable().isBuilding());
        EXPECT_EQ(chooser.pendingAnswers(), 0u);
    }
}

namespace {

// An editor without a screen: its menus are answered by the process's chooser.
class ChooserViewMan : public ControlFixtures::ControlViewMan {
public:
    using ControlViewMan::ControlViewMan;
    // The null in the last place means there is no window to open over, which sends the menu to
    // the chooser.
    int32_t showMenu(int32_t initial) override { return QV_PopupMenu::showOver(*this, initial, nullptr); }
    // Names the base class outright, so the call goes past any override in the classes between.
    QV_IMenuBuilder* getMenuBuilder() override { return QV_ViewMan::getMenuBuilder(); }
};

}  // namespace

TEST(PopupMenu, ADismissedModelMenuRunsNoAction) {
    ControlFixtures::BasicEditor<ChooserViewMan> editor;
    // The chooser outlives a single test, so answers left by an earlier one would be used up here
    // first.
    Platform::AppKit::headlessMenuChooser().clear();
    std::vector<std::string> ran;
    for (const char* answer : {"-", "Paste"}) {
        QV_Menu::Menu model;
        model.addAction("Cut", true, [&ran] { ran.push_back("Cut"); });
        model.addAction("Paste", true, [&ran] { ran.push_back("Paste"); });
        // Queued before the menu opens, because a menu that finds no answer waiting is dismissed.
        // The "-" stands for a dismissal, so the first round runs nothing.
        Platform::AppKit::queueMenuAnswer(answer);
        editor.host.openMenu(nullptr, 0, &model);
    }
    EXPECT_EQ(ran, std::vector<std::string>{"Paste"});
}

TEST(PopupMenu, AControlOpensItsOwnMenuThroughTheMenuBuilder) {
    ControlFixtures::BasicEditor<ChooserViewMan> editor;
    auto* control = new MenuChoiceRecorder<ControlFixtures::TableControl>(&editor.host, {0, 0, 40, 40});
    editor.root->addControl(control, QV_ViewControl::kAllLayers, false);
    Platform::AppKit::headlessMenuChooser().clear();
    std::vector<bool> shown;
    for (const char* answer : {"More/Go", "-"}) {
        Platform::AppKit::queueMenuAnswer(answer);
        QV_IMenuBuilder* menus = editor.host.getMenuBuilder();
        menus->beginMenu(control, 3, 4, 7);
        const int more = menus->beginSubMenu(0, "More", 0, false);
        menus->addMenuItem(more, 5, "Go", 0, 0, nullptr);
        // The result tells whether an entry was chosen: true for "More/Go" and false for the
        // dismissal.
        shown.push_back(menus->showMenu());
        EXPECT_FALSE(editor.host.getMenuTable().isBuilding());
    }
    EXPECT_EQ(shown, (std::vector<bool>{true, false}));
    // The choice arrives as the entry's id, 5, and the dismissal is recorded as 0.
    EXPECT_EQ(control->chosenValues, (std::vector<int32_t>{5, 0}));
}

}  // namespace PopupMenuTests
