/*
 * Builds menus from actions, separators and sub-menus, and checks how they are numbered into a
 * table, how an id finds its action and who hears of the result. A choice is made in one of two
 * ways: a test builds the model into its own table and calls trigger, or it queues an answer with
 * the process-wide chooser and lets a view manager open the menu. In the second way the answer has
 * to be queued first, because the opening call carries the choice through before it returns.
 * Callbacks write into local lists, whose order is part of what is checked.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/AppKit/PopupMenu.h"
#include "QV_Files/EditorServices/QV_Menu.h"
#include "QV_View/Input/QV_MenuTable.h"
#include "QV_View/Linux/QV_PopupMenu.h"
#include "tests/QV_View/Input/ControlFixtures.h"
#include "support/LogCapture.h"

namespace MenuModelTests {

namespace menu_model_test {

// The action's number sits above the low 16 bits and the menu type 37 in them: id(1) is 65536 + 37
// = 65573, and id(2) is 131109.
constexpr int32_t id(int number) { return (number << 16) | 37; }

// An editor without a screen: its menus are answered by the process's chooser.
class ChooserViewMan : public ControlFixtures::ControlViewMan {
public:
    using ControlViewMan::ControlViewMan;
    int32_t showMenu(int32_t initial) override { return QV_PopupMenu::showOver(*this, initial, nullptr); }
};

// The owner of a menu: keeps the commands the model left to it.
class MenuOwner : public ControlFixtures::TableControl {
public:
    using TableControl::TableControl;
    bool performMenuCommand(vecT<float>, int, bool chosen, QV_MenuItemRecord* item) override {
        // A dismissal is kept as 0, so a test can tell it from not being called at all.
        commands.push_back(chosen && item ? item->id : 0);
        return answer;
    }
    std::vector<int32_t> commands;
    // What the owner replies; false makes the view manager print that the control does not want
    // the menu.
    bool answer = true;
};

// The chooser is shared by the whole process, so it is emptied on both sides of a test to keep a
// leftover answer from reaching the next one.
struct ChooserEditor : ControlFixtures::BasicEditor<ChooserViewMan> {
    ChooserEditor() { chooser().clear(); }
    ~ChooserEditor() { chooser().clear(); }
    static Platform::AppKit::MenuChooser& chooser() { return Platform::AppKit::headlessMenuChooser(); }
};

std::vector<std::string> menuNames(const QV_Menu::Menu& menu) {
    std::vector<std::string> out;
    // Separators have an empty name and are written as a dash to make them visible in the expected
    // lists.
    for (const auto& item : menu.getItems()) out.push_back(item->getName().empty() ? "-" : item->getName());
    return out;
}

// Builds the menu into a table of its own, as the view manager does: menu type 37, numbers from 0.
void buildInto(QV_MenuTable& table, QV_Menu::Menu& menu) {
    // Leaves the table open, so the caller has to end it when done with the records.
    table.begin(0);
    int32_t counter = 0;
    menu.buildItems(table, 0, QV_Menu::kModelMenuType, &counter);
}

}  // namespace menu_model_test

using namespace menu_model_test;

TEST(MenuModel, ActionsAreNumberedDepthFirstAndTheTableHoldsSeparatorAndSubMenu) {
    ControlFixtures::Editor editor;
    QV_Menu::Menu menu(&editor.host, 0);
    QV_Menu::Action* first = menu.addAction("First", true, [] {});
    QV_Menu::Action* second = menu.addAction("Second", true, [] {});
    menu.addSeparator();
    QV_Menu::Menu* more = menu.addSubMenu("More", true);
    QV_Menu::Action* inner = more->addAction("Inner", true, [] {});
    EXPECT_EQ(menu.getNumItems(), 4);
    EXPECT_EQ(more->getKind(), 2);
    EXPECT_EQ(first->getId(), 0);  // not built yet

    // The base view manager shows nothing: the table stays built for a look.
    editor.host.beginMenu(nullptr, nullptr, 0);
    // The entries move to the view manager and are not deleted, which is why the action pointers
    // taken above can still be read.
    editor.host.addMenuModel(&menu, 0);
    EXPECT_EQ(menu.getNumItems(), 0);  // the view manager took the entries over
    EXPECT_EQ(first->getId(), id(0));
    EXPECT_EQ(second->getId(), 65573);
    EXPECT_EQ(inner->getId(), 131109);
    QV_MenuTable& table = editor.host.getMenuTable();
    ASSERT_EQ(table.getCount(), 5);
    // The four entries give five records, since the sub-menu's own entry follows its record. The
    // value of "More" is the sub-menu's number, not an action id, and the flags of "Inner" hold
    // that same 1 as the menu it belongs to.
    struct Row {
        const char* text;
        uint32_t flags;
        int32_t value;
    } rows[] = {{"First", 0, 37}, {"Second", 0, 65573}, {"-", 0x80000, 0}, {"More", 0x110000, 1}, {"Inner", 1, 131109}};
    for (int i = 0; i < 5; ++i) {
        // Entries start at record 1, because record 0 stands for the menu itself.
        const QV_MenuItemRecord* record = table.getRecord(i + 1);
        EXPECT_STREQ(record->text, rows[i].text) << i;
        EXPECT_EQ(record->flags, rows[i].flags) << i;
        EXPECT_EQ(record->id, rows[i].value) << i;
    }
    editor.host.endMenu();

    // Found and triggered the same way, straight on a model.
    QV_Menu::Menu again;
    QV_Menu::Action* a = again.addAction("a", [] {});
    QV_Menu::Action* b = again.addAction("b", [] {});
    QV_MenuTable own;
    buildInto(own, again);
    EXPECT_EQ(again.findItem(65573), b);
    EXPECT_EQ(again.findItem(37), a);
    // Two actions use up the numbers 0 and 1, so nothing answers to number 2.
    EXPECT_EQ(again.findItem(131109), nullptr);
    own.end();
}

TEST(MenuModel, AlternatesFollowTheirActionAndShowOnlyWithOption) {
    ChooserEditor editor;
    std::vector<std::string> ran;
    auto build = [&](QV_Menu::Menu& menu) {
        QV_Menu::Action* remove = menu.addAction("Remove", true, [&ran] { ran.push_back("Remove"); });
        menu.addAlternate(remove, std::string("Remove All"), [&ran] { ran.push_back("Remove All"); });
        menu.addAction("Keep", true, [&ran] { ran.push_back("Keep"); });
        return remove;
    };
    {
        QV_Menu::Menu menu(&editor.host);
        QV_Menu::Action* remove = build(menu);
        QV_Menu::Action* alternate = remove->getAlternate();
        ASSERT_NE(alternate, nullptr);
        EXPECT_EQ(remove->getFlags(), QV_Menu::kHasAlternateFlag);
        EXPECT_EQ(alternate->getFlags(), QV_Menu::kIsAlternateFlag);
        QV_MenuTable table;
        buildInto(table, menu);
        // The alternate takes the number after its action and pushes "Keep" to 2, yet it has no
        // place of its own in the item list, where "Keep" is still at index 1.
        EXPECT_EQ(alternate->getId(), id(1));
        EXPECT_EQ(menu.getItems()[1]->getName(), "Keep");
        // The list holds items of the base type; the cast is right only because this entry is
        // known to be an action.
        EXPECT_EQ(static_cast<QV_Menu::Action*>(menu.getItems()[1].get())->getId(), id(2));
        EXPECT_TRUE(menu.trigger(id(1)));
        EXPECT_EQ(ran, std::vector<std::string>{"Remove All"});
        table.end();
    }

    // Through the chooser: with Option held the alternate is offered and its action is not; without, the reverse.
    struct Case {
        int number;
        bool option;
        const char* runs;
    } cases[] = {{1, true, "Remove All"}, {0, true, nullptr}, {1, false, nullptr}, {0, false, "Remove"}};
    for (const Case& c : cases) {
        ran.clear();
        QV_Menu::Menu menu(&editor.host);
        build(menu);
        // The command names an entry by id even if it is not on offer. Number 1 without Option
        // asks for "Remove All" while only "Remove" is shown, so nothing runs.
        editor.chooser().queueCommand(id(c.number), c.option);
        editor.host.openMenu(nullptr, 0, &menu);
        EXPECT_EQ(ran, c.runs ? std::vector<std::string>{c.runs} : std::vector<std::string>{})
            << c.number << " option " << c.option;
    }

    // A second alternate replaces the first, which is deleted with its callback.
    QV_Menu::Menu menu;
    QV_Menu::Action* action = menu.addAction("Act", [] {});
    // The use count shows whether the callback is alive: the captured copy makes it 2, and it
    // falls to 1 once the first alternate is gone. A pointer to that alternate would dangle from
    // then on.
    auto holder = std::make_shared<int>(0);
    menu.addAlternate(action, "Alt 1", [holder] {});
    EXPECT_EQ(holder.use_count(), 2);
    QV_Menu::Action* second = menu.addAlternate(action, "Alt 2", [] {});
    EXPECT_EQ(holder.use_count(), 1);
    EXPECT_EQ(action->getAlternate(), second);
    EXPECT_EQ(second->getName(), "Alt 2");
    EXPECT_EQ(second->getAlternate(), nullptr);
}

TEST(MenuModel, CheckMarksToggleOnlyOnCheckableActions) {
    QV_Menu::Menu menu;
    int runs = 0;
    QV_Menu::Action* checkable = menu.addAction("Snap", [&runs] { ++runs; });
    checkable->setCheckable();
    QV_Menu::Action* plain = menu.addAction("Plain", [&runs] { ++runs; });
    QV_MenuTable table;
    buildInto(table, menu);
    // Triggering flips the check mark before or after running the callback, so two triggers bring
    // the action back to unchecked with two runs counted.
    EXPECT_TRUE(menu.trigger(checkable->getId()));
    EXPECT_TRUE(checkable->isChecked());
    EXPECT_TRUE(menu.trigger(checkable->getId()));
    EXPECT_FALSE(checkable->isChecked());
    EXPECT_EQ(checkable->getFlags(), QV_Menu::kCheckableFlag);
    // An action that was not made checkable runs as well but gains no flag; its run is the third.
    EXPECT_TRUE(menu.trigger(plain->getId()));
    EXPECT_EQ(plain->getFlags(), 0u);
    EXPECT_EQ(runs, 3);
    table.end();

    // Setting the mark, even to false, is enough to make an action checkable.
    plain->setChecked(false);
    EXPECT_EQ(plain->getFlags(), QV_Menu::kCheckableFlag);
    plain->setChecked(true);
    plain->setEnabled(false);
    EXPECT_EQ(plain->getFlags(), QV_Menu::kCheckableFlag | QV_Menu::kCheckedFlag | QV_Menu::kDisabledFlag);
    // Together these two calls remove both the check mark and the disabled flag, leaving the
    // action checkable.
    plain->setCheckable();
    plain->setEnabled(true);
    EXPECT_EQ(plain->getFlags(), QV_Menu::kCheckableFlag);
}

TEST(MenuModel, NothingChosenTellsEveryResultCallbackFalseAndForeignIdsReachTheOwner) {
    ChooserEditor editor;
    auto* owner = new MenuOwner(&editor.host, {0, 0, 40, 40});
    editor.root->addControl(owner, QV_ViewControl::kAllLayers, false);
    std::vector<std::string> heard;
    // Both menus get a result callback, so the list shows which menus were told and in which
    // order: the action first, then its own menu, then the root.
    auto fill = [&heard](QV_Menu::Menu& menu) {
        menu.addAction("Cut", true, [&heard] { heard.push_back("Cut"); });
        QV_Menu::Menu* more = menu.addSubMenu("More", true);
        more->addAction("Deep", true, [&heard] { heard.push_back("Deep"); });
        more->setResultCallback([&heard](bool result) { heard.push_back(result ? "more true" : "more false"); });
        menu.setResultCallback([&heard](bool result) { heard.push_back(result ? "root true" : "root false"); });
    };

    // Choosing "Cut" tells only the root, as "More" had no part in it. The model's own choices
    // leave the owner's list empty, while a dismissal gives it 0 and "Own" gives it 5.
    struct Case {
        const char* answer;
        std::vector<std::string> heard;
        std::vector<int32_t> commands;
    } cases[] = {
        {"-", {"more false", "root false"}, {0}},
        {"More/Deep", {"Deep", "more true", "root true"}, {}},
        {"Cut", {"Cut", "root true"}, {}},
        {"Own", {"more false", "root false"}, {5}},
    };
    for (const Case& c : cases) {
        heard.clear();
        owner->commands.clear();
        QV_Menu::Menu menu(&editor.host);
        fill(menu);
        editor.host.beginMenu(owner, nullptr, 0);
        // The id 5 equals neither 37 for "Cut" nor 65573 for "Deep", so the model does not claim
        // this entry and the choice passes to the owner.
        editor.host.addMenuItem(0, 5, "Own", nullptr, 0, 0);
        // Adding the model below is the step that shows the menu and acts on the answer, so both
        // the answer and the owner's own entry have to be in place by now.
        Platform::AppKit::queueMenuAnswer(c.answer);
        editor.host.addMenuModel(&menu, 0);
        EXPECT_EQ(heard, c.heard) << c.answer;
        EXPECT_EQ(owner->commands, c.commands) << c.answer;
    }

    // The owner refusing a chosen entry is reported.
    owner->answer = false;
    // This model stays empty, which leaves "Own" as the one entry to choose.
    QV_Menu::Menu menu(&editor.host);
    editor.host.beginMenu(owner, nullptr, 0);
    editor.host.addMenuItem(0, 5, "Own", nullptr, 0, 0);
    editor.chooser().queuePath("Own");
    testing::internal::CaptureStdout();
    editor.host.addMenuModel(&menu, 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Control doesn't want to handle Menu :-(\n");
}

TEST(MenuModel, AMenuOpenedFromACallbackLeavesTheRunningModelAlive) {
    ChooserEditor editor;
    std::vector<std::string> heard;
    QV_Menu::Menu outer(&editor.host);
    outer.addAction("Open", true, [&] {
        // A local menu is enough here, because its action and result callback have both run by the
        // time openMenu returns.
        QV_Menu::Menu nested(&editor.host);
        nested.addAction("Inner", true, [&heard] { heard.push_back("Inner"); });
        nested.setResultCallback([&heard](bool result) { heard.push_back(result ? "nested true" : "nested false"); });
        editor.host.openMenu(nullptr, 0, &nested);
        heard.push_back("Open");
    });
    outer.setResultCallback([&heard](bool result) { heard.push_back(result ? "outer true" : "outer false"); });
    // Answers are used in the order the menus open, so the outer one comes first.
    editor.chooser().queuePath("Open");
    editor.chooser().queuePath("Inner");
    editor.host.openMenu(nullptr, 0, &outer);
    // The nested menu finishes completely inside the outer action, and the outer result is still
    // delivered afterwards although the same view manager was used in between.
    EXPECT_EQ(heard, (std::vector<std::string>{"Inner", "nested true", "Open", "outer true"}));
    EXPECT_FALSE(editor.host.getMenuTable().isBuilding());
    EXPECT_EQ(editor.chooser().pendingAnswers(), 0u);
}

TEST(MenuModel, SortingAndTakingItems) {
    QV_Menu::Menu menu;
    for (const char* name : {"beta", "Alpha"}) menu.addAction(name, [] {});
    menu.addSeparator();
    menu.addAction("alpha", [] {});
    QV_Menu::Menu* sub = menu.addSubMenu("Zed", true);
    for (const char* name : {"y", "X"}) sub->addAction(name, [] {});
    // Letter case does not separate the names, and the two spellings of alpha stay in the order
    // they were added. The separator has an empty name and goes to the front. With false the
    // sub-menu keeps its order; true sorts it too.
    menu.sort(false);
    EXPECT_EQ(menuNames(menu), (std::vector<std::string>{"-", "Alpha", "alpha", "beta", "Zed"}));
    EXPECT_EQ(menuNames(*sub), (std::vector<std::string>{"y", "X"}));
    menu.sort(true);
    EXPECT_EQ(menuNames(*sub), (std::vector<std::string>{"X", "y"}));

    // The argument is not a position: 1 appends the taken items, while 0 and 7 both put them in
    // front.
    for (int where : {0, 1, 7}) {
        QV_Menu::Menu mine;
        QV_Menu::Menu other;
        for (const char* name : {"W", "X"}) mine.addAction(name, [] {});
        for (const char* name : {"Y", "Z"}) other.addAction(name, [] {});
        mine.takeItems(other, where);
        EXPECT_EQ(menuNames(mine), where == 1 ? (std::vector<std::string>{"W", "X", "Y", "Z"})
                                          : (std::vector<std::string>{"Y", "Z", "W", "X"}))
            << where;
        // The other menu is an empty menu again.
        EXPECT_EQ(other.getNumItems(), 0);
        other.addAction("again", [] {});
        EXPECT_EQ(menuNames(other), std::vector<std::string>{"again"});
    }

    // A submenu made by moving a menu takes its entries and result callback; the table drops leading and doubled
    // separators.
    QV_Menu::Menu separate(nullptr, "Group", true, nullptr, 0);
    separate.addSeparator();
    separate.addAction("One", [] {});
    separate.addSeparator();
    separate.addSeparator();
    separate.addAction("Two", [] {});
    bool told = false;
    separate.setResultCallback([&told](bool) { told = true; });
    QV_Menu::Menu top;
    QV_Menu::Menu* group = top.addSubMenu(std::move(separate));
    EXPECT_EQ(separate.getNumItems(), 0);
    EXPECT_EQ(group->getName(), "Group");
    // The model itself keeps all five entries; separators are dropped only on the way into the
    // table.
    EXPECT_EQ(group->getNumItems(), 5);
    QV_MenuTable table;
    buildInto(table, top);
    // The records are "Group", "One", one separator and "Two": the leading separator and the
    // second of the pair are left out.
    ASSERT_EQ(table.getCount(), 4);
    EXPECT_STREQ(table.getRecord(2)->text, "One");
    EXPECT_EQ(table.getRecord(3)->flags & QV_MenuTable::kSeparator, QV_MenuTable::kSeparator);
    EXPECT_STREQ(table.getRecord(4)->text, "Two");
    // No action has the id 0, so trigger returns false, and the callback that moved along with the
    // entries still hears of it.
    EXPECT_FALSE(top.trigger(0));
    EXPECT_TRUE(told);
    table.end();
}

}  // namespace MenuModelTests
