/*
 * Builds small editors whose controls have engine parameters bound to their ports, asks a control
 * for its context menu entries, and checks the names, ticks and ids and what choosing an entry
 * changes. The entries come in two forms. Calls that take a QV_Menu::Menu fill it with Action
 * objects whose perform() acts directly, while the numbered form lands in editor.host.tree and a
 * choice goes back to the control by its id. Several tests run both forms on one control, so the
 * second sees the state the first left in the engine or the preferences.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/QV_View/Controls/Base/MenuTreeRecorder.h"
#include "QV_Files/EditorServices/QV_Menu.h"
#include "support/LogCapture.h"

namespace ParameterContextMenuTests {

using namespace ControlFixtures;
using namespace MenuTree;

namespace {

using ContextTexts = std::vector<std::string>;

// contextMenuPorts passes the length 4 beside this array, so the two have to change together.
const int32_t kContextMenuAnyStyle[] = {0, 1, 2, 3};

// Port p is named "p" plus its number, so a count of 3 gives p0, p1 and p2, each accepting the
// same four styles.
ControlTables contextMenuPorts(int count) {
    ControlTables tables;
    for (int p = 0; p < count; ++p) tables.ports.push_back(port(p, ("p" + std::to_string(p)).c_str(), kContextMenuAnyStyle, 4));
    return tables;
}

// A control with one bound float parameter per name (ids from 1), on ports 0 upwards, in an engine that has the
// MIDI-learn command parameter.
TableControl* contextMenuControl(MenuEditor& editor, const std::vector<std::string>& names, int ports = 0) {
    editor.engine.moduleNames = {"PCore", "OSC1"};
    editor.engine.add("PCore", parameter(900, "MidiC", "MidiC", 0));
    // A larger ports value leaves the surplus ports unbound: one name with ports = 3 binds port 0
    // only, and ports 1 and 2 stay empty for a test to use.
    auto* control = editor.add({0, 0, 40, 40}, contextMenuPorts(std::max(ports, int(names.size()))));
    for (size_t i = 0; i < names.size(); ++i) {
        // Ids run one ahead of ports: the first name sits on port 0 with id 1. Menus show the long
        // name, so "Vol" appears as "Long Vol".
        QV_ParameterInfo* info = editor.engine.add("OSC1", parameter(int32_t(i + 1), names[i].c_str(), ("Long " + names[i]).c_str(), 1));
        EXPECT_TRUE(control->connectParameterPort(int(i), info));
    }
    return control;
}

// Flattens one menu level into text: an action gives its name, a submenu its name plus "/", and
// anything else "-". Submenus are not descended into, so their content needs a call of its own.
ContextTexts contextMenuNames(const QV_Menu::Menu& menu) {
    ContextTexts out;
    for (const auto& item : menu.getItems()) {
        if (auto* action = dynamic_cast<const QV_Menu::Action*>(item.get())) out.push_back(action->getName());
        else if (auto* sub = dynamic_cast<const QV_Menu::Menu*>(item.get())) out.push_back(sub->getName() + "/");
        else out.push_back("-");
    }
    return out;
}

// The index counts separators too, so in "Lock", "-", "MidiLearn" the learn action is 2. A missing
// index or an entry of another kind throws, which fails the test instead of reading a wrong
// object.
QV_Menu::Action& contextMenuAction(const QV_Menu::Menu& menu, size_t index) {
    return dynamic_cast<QV_Menu::Action&>(*menu.getItems().at(index));
}

// Same lookup for a nested menu. The reference points into the parent menu's items, so the parent
// has to stay alive while it is used.
const QV_Menu::Menu& contextSubMenu(const QV_Menu::Menu& menu, size_t index) {
    return dynamic_cast<QV_Menu::Menu&>(*menu.getItems().at(index));
}

}  // namespace

TEST(ParameterContextMenu, LockToggleFollowsTheLockedFlag) {
    MenuEditor editor;
    TableControl* control = contextMenuControl(editor, {"Vol"});
    // Bit 0x800 is set before the menu is built, because the name "Locked" and the tick are taken
    // from the flag at that time.
    editor.engine.getParameterInfo(1, false)->flags |= 0x800u;
    QV_Menu::Menu menu;
    control->addMIDIandLockItems(&menu);
    EXPECT_EQ(contextMenuNames(menu), (ContextTexts{"Locked", "-", "MidiLearn", "MidiUnLearn", "-", "MouseWheel is rastered"}));
    EXPECT_TRUE(contextMenuAction(menu, 0).isChecked());
    contextMenuAction(menu, 0).perform();
    EXPECT_EQ(editor.engine.getParameterInfo(1, false)->flags & 0x800u, 0u);
    EXPECT_EQ(editor.engine.coms, (std::vector<std::string>{"PCore,GC1|unlock Parameter|1"}));

    // A second menu is needed: the entries of the first were made while the parameter was locked,
    // and adding to it would only append after them.
    QV_Menu::Menu next;
    control->addMIDIandLockItems(&next);
    EXPECT_EQ(contextMenuAction(next, 0).getName(), "Lock");
    EXPECT_FALSE(contextMenuAction(next, 0).isChecked());
    contextMenuAction(next, 2).perform();  // MidiLearn
    EXPECT_TRUE(editor.host.isMidiLearnTarget(1));
}

TEST(ParameterContextMenu, TheMidiLearnPaneLeavesOnlyTheLockEntry) {
    MenuEditor editor;
    TableControl* control = contextMenuControl(editor, {"Vol"});
    // The pane is a separate control of the same editor, not a parent of the one asked. Its name
    // alone removes the learn, unlearn and wheel entries together with their separators.
    editor.add({0, 0, 10, 10})->setName("MidiLearnPane");
    QV_Menu::Menu menu;
    control->addMIDIandLockItems(&menu);
    EXPECT_EQ(contextMenuNames(menu), (ContextTexts{"Lock"}));
}

TEST(ParameterContextMenu, SeveralLearnableParametersGetSubmenus) {
    MenuEditor editor;
    // With one learnable parameter MidiLearn is a plain action; with three it becomes a submenu
    // with one entry per parameter, in port order. Entry 1 is therefore "Long B", whose parameter
    // id is 2.
    TableControl* control = contextMenuControl(editor, {"A", "B", "C"});
    QV_Menu::Menu menu;
    control->addMIDIandLockItems(&menu);
    EXPECT_EQ(contextMenuNames(menu), (ContextTexts{"Lock", "-", "MidiLearn/", "MidiUnLearn/", "-", "MouseWheel is rastered"}));
    EXPECT_EQ(contextMenuNames(contextSubMenu(menu, 2)), (ContextTexts{"Long A", "Long B", "Long C"}));
    EXPECT_EQ(contextMenuNames(contextSubMenu(menu, 3)), (ContextTexts{"Long A", "Long B", "Long C"}));
    contextMenuAction(contextSubMenu(menu, 2), 1).perform();
    EXPECT_TRUE(editor.host.isMidiLearnTarget(2));

    // The numbered form carries the list position in the item ids.
    control->addLockAndLearnItems(0);
    const Recorder& tree = editor.host.tree;
    EXPECT_EQ(tree.texts(0), (ContextTexts{"Lock", "-", "MidiLearn", "MidiUnLearn", "-", "MouseWheel is rastered"}));
    // The list position sits above bit 16 and the command below it: "Long C" is position 2, so its
    // id is 131072 + 32 = 131104.
    EXPECT_EQ(tree.item("MidiUnLearn", "Long C")->id, (2 << 16) | 32);
    // An unticked entry has 0x20000 here, while ticked entries in the other tests have 0x60000, so
    // bit 0x40000 carries the tick.
    EXPECT_EQ(tree.find(0, "Lock")->flags, 0x20000);
    EXPECT_EQ(tree.find(0, "MouseWheel is rastered")->id, (1 << 16) | 34);
}

TEST(ParameterContextMenu, OnlyTheFirstTwentyPortsCount) {
    MenuEditor editor;
    editor.engine.moduleNames = {"OSC1"};
    auto* control = editor.add({0, 0, 40, 40}, contextMenuPorts(24));
    // Ports 0 to 19 stay empty and only 20 to 23 are bound. None of these four is taken into the
    // menu, so not even the lock or wheel entry appears.
    for (int p = 20; p < 24; ++p)
        ASSERT_TRUE(control->connectParameterPort(p, editor.engine.add("OSC1", parameter(p, "X", "X", 1))));
    QV_Menu::Menu menu;
    control->addMIDIandLockItems(&menu);
    EXPECT_TRUE(menu.getItems().empty());
    for (int i = 0; i < QV_ViewControl::kMenuParameters; ++i) EXPECT_EQ(control->getMenuParameters()[i], nullptr);
}

TEST(ParameterContextMenu, TheWheelRasterIsOnOnlyForAnUpperCaseYes) {
    MenuEditor editor;
    TableControl* control = contextMenuControl(editor, {"Vol"});
    // The preference is compared with case: "yes" leaves the entry unticked, and performing it
    // then switches the raster on by storing "YES".
    editor.host.setPreferenceValue("All", "MouseWheel Raster", "yes", 0, 1, false);
    QV_Menu::Menu menu;
    control->addMIDIandLockItems(&menu);
    // The wheel entry is the last one, after the lock and learn groups.
    QV_Menu::Action& raster = contextMenuAction(menu, menu.getItems().size() - 1);
    EXPECT_FALSE(raster.isChecked());
    raster.perform();
    EXPECT_STREQ(editor.host.getPreferenceValue("All", "MouseWheel Raster", 0), "YES");

    // Built after the perform above, so this form finds "YES" and ticks the entry; choosing it
    // switches back to "NO".
    control->addLockAndLearnItems(0);
    const Recorder& tree = editor.host.tree;
    const Entry* item = tree.find(0, "MouseWheel is rastered");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->flags, 0x60000);
    // False does not mean that the choice failed, since the preference has changed on the next
    // line. The lock and meta choices return true instead.
    EXPECT_FALSE(tree.choose(control, *item, 0));
    EXPECT_STREQ(editor.host.getPreferenceValue("All", "MouseWheel Raster", 0), "NO");
}

TEST(ParameterContextMenu, LockingLogsWhatCannotBeLocked) {
    MenuEditor editor;
    TableControl* control = contextMenuControl(editor, {"Vol"}, 3);
    // Port 0 holds "Vol", port 1 stays empty and port 2 gets a parameter with 3 as its last
    // argument, which the lock command refuses. One choice thus meets all three outcomes.
    QV_ParameterInfo* meter = editor.engine.add("OSC1", parameter(7, "Meter", "Level meter", 3));
    ASSERT_TRUE(control->connectParameterPort(2, meter));
    control->addLockAndLearnItems(0);
    const Recorder& tree = editor.host.tree;
    // Capturing starts after the menu is built, so the messages found come from the choice itself.
    LogCapture log;
    EXPECT_TRUE(tree.choose(control, *tree.find(0, "Lock"), 0));
    EXPECT_TRUE(log.contains("LOCKING Long Vol"));
    EXPECT_TRUE(log.contains("Port 1 empty"));
    EXPECT_TRUE(log.contains("CAN NOT LOCK Level meter"));
    // One command for three ports: the empty port and the refused meter are logged and passed over
    // without stopping the walk.
    EXPECT_EQ(editor.engine.coms, (std::vector<std::string>{"PCore,GC1|lock Parameter|1"}));
}

TEST(ParameterContextMenu, MetaAssignmentOffersEveryMetaParameterPerAssignablePort) {
    MenuEditor editor;
    TableControl* control = contextMenuControl(editor, {"Cut", "Res"}, 3);
    // Bit 0x8 makes only "Cut" assignable. "Res" is bound but lacks the bit, so the submenu lists
    // the two metas once and not twice.
    editor.engine.getParameterInfo(1, false)->flags |= 0x8u;
    // Two meta parameters of two slots each; the second slot of "Meta B" holds parameter 1.
    editor.engine.add("PCore", parameter(50, "MetaA", "Meta A", 2));
    editor.engine.add("PCore", parameter(51, "MetaB", "Meta B", 2));
    for (int meta = 1; meta <= 2; ++meta)
        for (int slot = 1; slot <= 2; ++slot) {
            // Names and ids count up together: MT11 is 63, MT12 is 64, MT21 is 65 and MT22 is 66.
            // Only MT22 gets the value 1, the id of "Cut"; the other slots hold -1.
            const std::string name = "MT" + std::to_string(meta) + std::to_string(slot);
            const int32_t id = 60 + meta * 2 + slot;
            editor.engine.add("PCore", parameter(id, name.c_str(), name.c_str(), 1));
            editor.engine.values[id] = meta == 2 && slot == 2 ? 1.0f : -1.0f;
        }
    editor.engine.initialize(&editor.host);
    control->addAssignToMenu(0);
    const Recorder& tree = editor.host.tree;
    EXPECT_EQ(tree.texts("assign to"), (ContextTexts{"Meta A", "Meta B"}));
    const Entry* metaB = tree.item("assign to", "Meta B");
    // The port sits above bit 24, the zero-based meta index above bit 16 and the command 29 below:
    // port 0 with meta 1 gives 65565. The tick comes from the slot that already holds parameter 1.
    EXPECT_EQ(metaB->id, (0 << 24) | (1 << 16) | 29);
    EXPECT_EQ(metaB->flags & 0x60000, 0x60000);
    EXPECT_TRUE(tree.choose(control, *metaB, 0));
    ASSERT_EQ(editor.engine.metaAssigned.size(), 1u);
    EXPECT_EQ(editor.engine.metaAssigned[0], (std::array<int, 3>{1, 1, -1}));

    LogCapture log;
    // Handmade ids reach ports the menu would not offer: 5 lies beyond the three ports, and 2
    // exists but has nothing bound. Both are refused with a log message and no assignment.
    for (int port : {5, 2}) {
        QV_MenuItemRecord record{"", 0, (port << 24) | 29, nullptr};
        EXPECT_FALSE(control->performMenuCommand({0, 0}, 0, true, &record));
    }
    EXPECT_TRUE(log.contains("AssignMeta Parameter Port exceeded"));
    EXPECT_TRUE(log.contains("AssignMeta Parameter Port empty"));

    QV_Menu::Menu menu;
    control->addMetaAssignMenu(&menu);
    ASSERT_EQ(contextMenuNames(menu), (ContextTexts{"assign to/"}));
    contextMenuAction(contextSubMenu(menu, 0), 0).perform();
    // The action form leads to the same engine call with meta index 0. The last element is -1 here
    // as well, although "Meta A" was not ticked and "Meta B" was.
    EXPECT_EQ(editor.engine.metaAssigned.back(), (std::array<int, 3>{0, 1, -1}));
}

TEST(ParameterContextMenu, TheGraphicsChooserListsActiveGraphicsByFolderSorted) {
    MenuEditor editor;
    auto* control = editor.add({0, 0, 40, 40});
    struct Placed {
        const char* name;
        int folder;
        bool active;
    };
    std::vector<CountingGraphic*> graphics;
    // Folders 0 and 10 lie outside the nine submenus, so "root" and "beyond" get no entry at the
    // top level. "third" and "off" share folder 3 and differ only in being active.
    for (const Placed& placed : {Placed{"zebra", 1, true}, Placed{"apple", 1, true}, Placed{"root", 0, true},
                                 Placed{"beyond", 10, true}, Placed{"third", 3, true}, Placed{"off", 3, false}}) {
        auto* graphic = new CountingGraphic(placed.name);
        graphic->setPathIndex(placed.folder);
        editor.host.addGraphic(graphic);
        if (!placed.active) graphic->setStatusFlags(false, false, false);
        graphics.push_back(graphic);
    }
    // Starts at a real graphic so that the null delivered by "none" can be told from a callback
    // that never ran.
    QV_Graphic* chosen = graphics[0];
    QV_Menu::Menu menu;
    control->addGraphicsMenu(&menu, [&](QV_Graphic* graphic) { chosen = graphic; }, graphics[1], true);
    // "none" takes index 0, so folder n is found at index n. All nine folders are listed, even
    // those without a graphic.
    const ContextTexts names = contextMenuNames(menu);
    ASSERT_EQ(names.size(), 10u);
    EXPECT_EQ(names[0], "none");
    EXPECT_EQ(names[1], "Folder 1/");
    EXPECT_EQ(names[9], "Folder 9/");
    EXPECT_EQ(contextMenuNames(contextSubMenu(menu, 1)), (ContextTexts{"apple", "zebra"}));
    EXPECT_EQ(contextMenuNames(contextSubMenu(menu, 3)), (ContextTexts{"third"}));
    EXPECT_TRUE(contextMenuAction(contextSubMenu(menu, 1), 0).isChecked());
    contextMenuAction(menu, 0).perform();
    EXPECT_EQ(chosen, nullptr);
    contextMenuAction(contextSubMenu(menu, 3), 0).perform();
    EXPECT_EQ(chosen, graphics[4]);
}

TEST(ParameterContextMenu, ConverterChoicesMarkThePortsConverter) {
    MenuEditor editor;
    auto generic = std::make_unique<QV_ValueToString::Converter>();
    auto percent = std::make_unique<QV_ValueToString::PercentConverter>();
    // The names are copied first, because the moves below leave both pointers null.
    const std::string genericName = generic->getName();
    const std::string percentName = percent->getName();
    editor.host.registerValueToString(std::move(generic));
    editor.host.registerValueToString(std::move(percent));
    TableControl* control = contextMenuControl(editor, {"Vol"});

    control->addValueToStringChoices(0, "Units", 5);
    const Recorder& tree = editor.host.tree;
    EXPECT_EQ(tree.texts("Units"), (ContextTexts{"None", genericName, percentName}));
    EXPECT_EQ(tree.item("Units", "None")->flags & 0x60000, 0x60000);
    // "None" carries the id passed in, 5. The converters use command 16 with their list position
    // above bit 16, so the second one has 65536 + 16 = 65552.
    EXPECT_EQ(tree.item("Units", "None")->id, 5);
    EXPECT_EQ(tree.item("Units", percentName)->id, (1 << 16) | 16);

    QV_Menu::Menu menu;
    // This form has no "None" entry, so converter n is at index n.
    control->addValueToStringEditMenu(&menu);
    const QV_Menu::Menu& choices = contextSubMenu(menu, 0);
    EXPECT_EQ(contextMenuNames(choices), (ContextTexts{genericName, percentName}));
    EXPECT_TRUE(contextMenuAction(choices, 0).isChecked());  // a port without converter takes "generic"
    contextMenuAction(choices, 1).perform();
    EXPECT_EQ(control->getPort(0)->converter->getName(), percentName);
}

TEST(ParameterContextMenu, AttachPaneListsContainersOfSeveralLayers) {
    MenuEditor editor;
    auto* control = editor.add({0, 0, 40, 40});
    ControlTables paneTables;
    paneTables.container = true;
    paneTables.layers = 2;
    auto* pane = editor.add({0, 0, 100, 100}, paneTables);
    pane->setName("Layered");
    // Only the layer count differs between the two panes, which shows that being a container is
    // not enough to be listed.
    paneTables.layers = 1;
    editor.add({0, 0, 100, 100}, paneTables)->setName("Single");
    QV_ViewControl* target = nullptr;
    QV_Menu::Menu menu;
    // The action keeps the address of target and writes to it when performed, so the variable has
    // to outlive the menu.
    control->addAttachPaneMenu(&menu, &target);
    const QV_Menu::Menu& panes = contextSubMenu(menu, 0);
    EXPECT_EQ(contextMenuNames(panes), (ContextTexts{"Layered"}));
    contextMenuAction(panes, 0).perform();
    EXPECT_EQ(target, pane);
}

}  // namespace ParameterContextMenuTests
