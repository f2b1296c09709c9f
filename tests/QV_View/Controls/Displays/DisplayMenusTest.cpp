/*
 * Fills menu models from a display and checks their entries as texts, then performs chosen entries
 * and reads the result back from the engine. The value, context, target and edit menus each have
 * their tests, and none of them needs a menu on screen. Parameters and modules are added before
 * the editor is opened, and the display is bound last, because binding gives it its value names
 * and its named list. The target menu tests share one bench, whose constructor follows the same
 * order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QV_View/Controls/Knobs/QV_View_KnobInt.h"
#include "tests/QV_View/Controls/Displays/DisplayFixture.h"

namespace DisplayMenusTests {

using DisplayMenuTexts = std::vector<std::string>;

// Of the values 0 to 7, 2 is dropped for its name starting with "#" and 5 for its cleared mask
// bit. The other six are listed from 7 down, and the current value 7 carries the check.
TEST(DisplayValueMenu, UpsideDownWithoutHiddenAndMaskedValues) {
    DisplayFixture::Editor e;
    const int id = e.add("Step", 0, 0, 7);
    e.open();
    QV_ParameterInfo* p = e.parameter(id);
    p->hasAllowedValues = 1;
    // Bit n of the first word stands for value n, so 0xFF without bit 5 is 0xDF: 0 to 4, 6 and 7
    // stay allowed.
    p->allowedValues[0] = 0xFF & ~(1u << 5);  // 5 is masked
    QV_View_Display* d = e.display(id);
    // Binding has made one name per value. The loop below writes the indices 0 to 7, so a shorter
    // list must end the test here.
    ASSERT_EQ(d->valueNames.size(), 8u);
    for (size_t i = 0; i < 8; ++i) d->valueNames[i] = "v" + std::to_string(i);
    d->valueNames[2] = "#hidden";
    d->menuUpsideDown = true;
    e.engineValue(id, 7);
    QV_Menu::Menu menu;
    d->addValueMenu(&menu);
    EXPECT_EQ(DisplayFixture::texts(menu), (DisplayMenuTexts{"[x] v7", "v6", "v4", "v3", "v1", "v0"}));
    DisplayFixture::action(menu, "v3")->perform();
    EXPECT_EQ(e.value(id), 3.0f);
}

// With a range of 0 to 3, "Far" (9) is left out, while "default" stays although its number is 50:
// that entry stands for the parameter's default, 1. The value starts at 1 too, so "default" is the
// checked entry. The "-" becomes a separator and the "#" name is skipped.
TEST(DisplayValueMenu, NamedListGivesSeparatorsDefaultAndSkipsOutOfRange) {
    static QV_NamedEntryRegistry::Entry* list = QV_NamedEntryRegistry::add(
        "DispMenuList", {{0, "Saw"}, {-1, "-"}, {50, "default"}, {2, "Pulse"}, {9, "Far"}, {1, "#hidden"}});
    DisplayFixture::Editor e;
    const int id = e.add("Wave", 0, 0, 3, 1);
    // The flag and the list name are set before the display is bound, since it looks its list up
    // by that name when it is connected.
    e.parameter(id)->flags2 |= QV_ParamFlag2::k_hasMenuName;
    e.parameter(id)->setMenuName("DispMenuList");
    e.open();
    QV_View_Display* d = e.display(id);
    ASSERT_EQ(d->namedList, list);
    QV_Menu::Menu menu;
    d->addValueMenu(&menu);
    EXPECT_EQ(DisplayFixture::texts(menu), (DisplayMenuTexts{"Saw", "-", "[x] default", "Pulse"}));
    DisplayFixture::action(menu, "Pulse")->perform();
    EXPECT_EQ(e.value(id), 2.0f);
    // The flags1 bit 31 parameter never shows a check.
    e.parameter(id)->flags |= QV_ParamFlag::k_alwaysSend;
    // The value is 2 by now, so a check would have to stand at "Pulse".
    QV_Menu::Menu unchecked;
    d->addValueMenu(&unchecked);
    EXPECT_EQ(DisplayFixture::texts(unchecked), (DisplayMenuTexts{"Saw", "-", "default", "Pulse"}));
}

// The range 0 to 3 gives four value entries and then a separator at index 4. The range 0 to 60 has
// 61 values, so fewer than 61 entries show that they were left out; with `iterate` set, they
// return along with at least one more entry.
TEST(DisplayValueMenu, ContextMenuShowsValuesOnlyForShortRangesOrIterate) {
    DisplayFixture::Editor e;
    const int shortRange = e.add("A", 0, 0, 3);
    const int longRange = e.add("B", 0, 0, 60);
    e.open();
    QV_Menu::Menu small;
    e.display(shortRange)->buildContextValueMenu(&small);
    // The next line reads index 4, which needs five entries.
    ASSERT_GE(small.getNumItems(), 5);
    EXPECT_EQ(DisplayFixture::texts(small)[4], "-");
    QV_View_Display* wide = e.display(longRange);
    QV_Menu::Menu large;
    wide->buildContextValueMenu(&large);
    EXPECT_LT(large.getNumItems(), 61);
    wide->iterate = true;
    QV_Menu::Menu iterating;
    wide->buildContextValueMenu(&iterating);
    EXPECT_GE(iterating.getNumItems(), 62);
}

namespace {
// Sixteen single-target modules of group 0 ("Env 1".."Env 16"), a module of two targets, and one not marked for
// the menu; a matrix slot with two integer options.
struct TargetBench {
    // Modules and parameters come first and `open` last, because opening publishes the modules to
    // the editor.
    TargetBench() {
        matrix = e.engine.addModule({"MM1"}, "Matrix 1");
        for (int i = 1; i <= 16; ++i) {
            const std::string name = "Env " + std::to_string(i);
            const int m = e.engine.addModule({"E"}, name.c_str());
            // This bit of the group lets a module into the target menu. "Unmarked" has it cleared
            // below, although its parameter is assignable like the others.
            e.engine.modules[size_t(m)].moduleGroup |= 0x100;
            const int p = e.add("Amt", 1, 0, 1, 0, m, "Amount");
            e.parameter(p)->flags |= QV_ParamFlag::k_assignable;
            if (i == 1) firstTarget = p;
        }
        unmarked = e.engine.addModule({"U"}, "Unmarked");
        e.engine.modules[size_t(unmarked)].moduleGroup &= ~0x100;
        const int hidden = e.add("Lvl", 1, 0, 1, 0, unmarked, "Level");
        e.parameter(hidden)->flags |= QV_ParamFlag::k_assignable;
        // The value is the id of the target parameter, and -1, the default, means that nothing is
        // assigned.
        destination = e.add("Dest", 5, -1, 1000, -1, matrix, "Destination");
        e.parameter(destination)->flags |= 0x20000;
        // Both options are integer parameters that follow the destination in its module, which
        // makes them options of its slot in the menu.
        optionA = e.add("Pol", 0, 0, 1, 0, matrix, "Polarity");
        optionB = e.add("Crv", 0, 0, 2, 0, matrix, "Slot #2 Curve");
        e.open();
    }
    DisplayFixture::Editor e;
    int matrix = 0, unmarked = 0, firstTarget = 0, destination = 0, optionA = 0, optionB = 0;
};

// Counts the direct submenus; those nested deeper are not entered.
int countSubmenus(const QV_Menu::Menu& menu) {
    int n = 0;
    for (const auto& item : menu.getItems()) n += dynamic_cast<QV_Menu::Menu*>(item.get()) ? 1 : 0;
    return n;
}
}  // namespace

// Mode 0 gives each of the sixteen modules a submenu, mode 1 gathers them in one section, and mode
// 2 puts the targets straight into the main menu under module and parameter name.
TEST(DisplayTargetMenu, CompactModesShapeAGroupOfSingleTargetModules) {
    TargetBench t;
    QV_View_Display* d = t.e.display(t.destination);
    struct Case {
        int mode;
        int submenus;
        bool mainEntries;
    };
    for (Case c : {Case{0, 16, false}, Case{1, 1, false}, Case{2, 0, true}}) {
        SCOPED_TRACE(c.mode);
        d->menuCompactMode = c.mode;
        QV_Menu::Menu menu;
        d->buildTargetMenu(&menu);
        // The options of the slot come first: "Polarity" and "Curve" (after its "#2 " marker).
        ASSERT_NE(DisplayFixture::submenu(menu, "Polarity"), nullptr);
        ASSERT_NE(DisplayFixture::submenu(menu, "Curve"), nullptr);
        EXPECT_EQ(DisplayFixture::submenu(menu, "Assign Recent"), nullptr) << "nothing was touched";
        ASSERT_NE(DisplayFixture::action(menu, "not assigned"), nullptr);
        // The two option submenus are taken off first: mode 0 has 18 submenus in all, mode 1 has 3
        // and mode 2 has 2.
        EXPECT_EQ(countSubmenus(menu) - 2, c.submenus);
        EXPECT_EQ(DisplayFixture::action(menu, "Env 16 Amount") != nullptr, c.mainEntries);
        EXPECT_EQ(DisplayFixture::submenu(menu, "Unmarked"), nullptr);
        if (c.mode == 1) {
            QV_Menu::Menu* section = DisplayFixture::submenu(menu, "Env ");
            ASSERT_NE(section, nullptr) << "named by the common start of the module names";
            EXPECT_EQ(section->getNumItems(), 16);
        }
    }
}

// Follows one slot from unassigned through a chosen target to an id without a parameter. The menu
// is built anew after each change, and its unassign entry names the current target.
TEST(DisplayTargetMenu, ChoosingATargetAndUnassigning) {
    TargetBench t;
    QV_View_Display* d = t.e.display(t.destination);
    QV_Menu::Menu menu;
    d->buildTargetMenu(&menu);
    QV_Menu::Action* none = DisplayFixture::action(menu, "not assigned");
    ASSERT_NE(none, nullptr);
    EXPECT_TRUE(none->isChecked());
    auto* first = dynamic_cast<QV_Menu::Action*>(DisplayFixture::submenu(menu, "Env 1")->getItems().front().get());
    ASSERT_NE(first, nullptr);
    first->perform();
    // Choosing a target stores its parameter id as the value of the destination.
    EXPECT_EQ(t.e.value(t.destination), float(t.firstTarget));
    QV_Menu::Menu again;
    d->buildTargetMenu(&again);
    EXPECT_NE(DisplayFixture::action(again, "Unassign Env 1:Amount"), nullptr);
    // A stale index names no target.
    t.e.engineValue(t.destination, 5000);
    QV_Menu::Menu stale;
    d->buildTargetMenu(&stale);
    EXPECT_NE(DisplayFixture::action(stale, "Unassign ?:?"), nullptr);
}

// An option that already has a control in the editor is left out of the menu, while the unbound
// one stays. "Curve" runs from 0 to 2, so it has three entries and the last one sets 2.
TEST(DisplayTargetMenu, OptionBoundToAControlIsNotOffered) {
    TargetBench t;
    QV_View_Display* d = t.e.display(t.destination);
    auto* knob = static_cast<QV_ViewControl*>(QV_View_KnobInt::create(t.e.host.get(), {200, 100, 40, 40}));
    t.e.root->addControl(knob, QV_ViewControl::kAllLayers, false);
    knob->connectParameterPort(0, t.e.parameter(t.optionA));
    QV_Menu::Menu menu;
    d->buildTargetMenu(&menu);
    EXPECT_EQ(DisplayFixture::submenu(menu, "Polarity"), nullptr);
    QV_Menu::Menu* curve = DisplayFixture::submenu(menu, "Curve");
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(curve->getNumItems(), 3);
    dynamic_cast<QV_Menu::Action*>(curve->getItems().back().get())->perform();
    EXPECT_EQ(t.e.value(t.optionB), 2.0f);
}

// The upper 16 bits of a command carry its item: with 5 in the lower half, item 1 switches
// `iterate` and item 2 `invisibleDefault`. With 27 and kind 0 the upper half is the value to set,
// here 2. The attach command takes its pane from the record's pointer.
TEST(DisplayEditMenu, ItemCommandsToggleAndAttach) {
    DisplayFixture::Editor e;
    const int id = e.add("A", 0, 0, 3);
    e.open();
    QV_View_Display* d = e.display(id);
    QV_MenuItemRecord iterate{"iterate", 0, (1 << 16) | 5, nullptr};
    QV_MenuItemRecord invisible{"invisible Default", 0, (2 << 16) | 5, nullptr};
    QV_MenuItemRecord attach{"Pages", 0, 16, e.root};
    EXPECT_TRUE(d->performMenuCommand({0, 0}, QV_ViewControl::kEditMenuKind, true, &iterate));
    EXPECT_TRUE(d->performMenuCommand({0, 0}, QV_ViewControl::kEditMenuKind, true, &invisible));
    EXPECT_TRUE(d->performMenuCommand({0, 0}, QV_ViewControl::kEditMenuKind, true, &attach));
    EXPECT_TRUE(d->iterate);
    EXPECT_TRUE(d->invisibleDefault);
    EXPECT_EQ(d->clientPane, e.root);
    QV_MenuItemRecord set{"", 0, (2 << 16) | 27, nullptr};
    EXPECT_TRUE(d->performMenuCommand({0, 0}, 0, true, &set));
    EXPECT_EQ(e.value(id), 2.0f);
}

}  // namespace DisplayMenusTests
