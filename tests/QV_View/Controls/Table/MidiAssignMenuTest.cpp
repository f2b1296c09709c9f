// The MIDI-assign table over a headless editor whose assignment map and file are real: rows, the add row, the
// messages sent to the preference store, drags, menus, refreshes, overlay suspension and the make-default action.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "QV_View/Controls/Table/MidiAssignMenuColumns.h"
#include "QV_View/Controls/Table/QV_View_MidiAssignMenu.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "VoxarumFrame/DSP/QV_SharedTables.h"
#include "support/ControlGolden.h"
#include "support/LogCapture.h"
#include "tests/QV_View/Controls/Table/TableFixtures.h"
#include "tests/QV_View/Input/ControlFixtures.h"
#include "tests/VoxarumFrame/Midi/PreferenceFixtures.h"

namespace MidiAssignMenuTests {

namespace {

// A headless editor with a small engine behind it. Parameter ids run on across the modules, three
// to each: Osc has Pitch 0, Level 1 and Meter 2, Filter has 3, 4 and 5. The records in the tests
// refer to these ids.
struct AssignEditor : ControlFixtures::Editor {
    explicit AssignEditor(const std::vector<std::string>& modules = {"Osc", "Filter"}, bool instrument = false) {
        // Set before the description goes to the host, because the product kind decides which
        // modes the table offers: an instrument also gets octaves and semitone.
        maker.description.isInstrument = instrument;
        host.setProcessDescription(&maker.description);
        // Two learnable parameters per module, and one that is not learnable (display only).
        int id = 0;
        for (size_t m = 0; m < modules.size(); ++m) {
            engine.moduleNames.push_back(modules[m]);
            for (const char* name : {"Pitch", "Level", "Meter"}) {
                QV_ParameterInfo info = ControlFixtures::parameter(id++, name, name, 1, 0, 1);
                info.moduleID = int32_t(m);
                if (std::string(name) == "Meter") info.flags |= QV_ParamFlag::k_displayOnly;
                engine.add(modules[m], info);
            }
        }
    }
    // The map the table itself displays, so a test can change records behind the table's back and
    // read what the table wrote. The pointer is dereferenced unchecked, so the preferences must
    // already have a map.
    MidiAssignMap& map() { return *root->controlHost().preferences().midiAssignMap(); }
    void addRecords(std::initializer_list<MidiAssignRecord> records) {
        // The Edit object spans the whole loop, so all records are added within one edit of the
        // map.
        MidiAssignMap::Edit edit(map());
        for (const MidiAssignRecord& record : records) map().addAssign(record);
    }
    // The table drawn once, as the editor would have before any test action; a table for pictures is not drawn,
    // so that the colours set afterwards are the ones its first drawing takes.
    QV_View_MidiAssignMenu* table(bool drawn = true) {
        auto* made = static_cast<QV_View_MidiAssignMenu*>(QV_View_MidiAssignMenu::create(&host, {0, 0, 430, 12}));
        made->setName("MidiAssignMenu");
        root->addControl(made, QV_ViewControl::kAllLayers, false);
        made->setEditMode(false);
        if (drawn) TableFixtures::drawOnce(*made);
        return made;
    }
    // The coms sent so far, and forgetting them.
    std::vector<std::string> takeComs() {
        // Swapping with an empty list leaves the engine's list empty, so the next call returns
        // only what was sent in between.
        std::vector<std::string> sent;
        sent.swap(engine.coms);
        return sent;
    }
    // The recorded menu item of that text; presses and performMenuCommand with it.
    QV_MenuItemRecord item(const std::string& text) {
        // The first entry with that text wins. With two modules "Level" exists twice, and the one
        // recorded first is returned, which matters for the parameter menus.
        for (const auto& recorded : host.menus.items)
            if (recorded.text == text)
                return QV_MenuItemRecord{nullptr, uint32_t(recorded.flags), recorded.value, recorded.data};
        // Marks the test as failed but does not stop it; the caller goes on with an empty record.
        ADD_FAILURE() << "no menu item " << text;
        return {};
    }
    void choose(QV_View_MidiAssignMenu* table, const std::string& text) {
        QV_MenuItemRecord chosen = item(text);
        // The table gets the choice by its value and data only, so it cannot depend on the text of
        // the entry.
        chosen.text = nullptr;
        table->performMenuCommand({}, 0, true, &chosen);
    }
    // Takes a visible slot, not a row: after scrolling, the row is slot plus getFirstRow(). The
    // recorded menus are cleared first, so item() finds only entries of the menu this press opens.
    void press(QV_View_MidiAssignMenu* table, int column, int slot) {
        host.menus.items.clear();
        host.menus.subMenus.clear();
        table->mouseDown(TableFixtures::cellPoint(*table, column, slot), 0);
    }
    void pressButton(QV_View_MidiAssignMenu* table, int index) {
        TableToolbarButton* button = table->getToolbarButtons()[size_t(index)];
        const QV_Rect& b = table->getBounds();
        // Button positions count from the header's offset inside the table, so both offsets are
        // added; the extra 2 points put the press just inside the button.
        table->mouseDown({b.x + button->getX() + 2, b.y + table->getHeaderOffsetY() + button->getY() + 2}, 0);
    }
    std::string cell(QV_View_MidiAssignMenu* table, int column, int row) {
        // The parameter column has its own text method. The other columns are cast without a
        // check, so this may only be called for those that really are enum columns.
        if (column == 0) return table->parameterText(row);
        return static_cast<MidiAssignMenuTableColumn_Enum*>(table->getColumns()[size_t(column)])->cellText(row);
    }

    PreferenceFixtures::MakersFolder maker;
    LogCapture log;
};

// By default a record has mode 1, normal, and type 2, which shows a single controller number.
// Channel and controller are narrowed to a byte, so values above 255 would wrap.
MidiAssignRecord assignRecord(int channel, int controller, int parameter, int mode = 1, int type = 2) {
    return MidiAssignRecord{uint8_t(channel), uint8_t(controller), parameter, uint8_t(mode), 0, uint8_t(type), 0, 0};
}

}  // namespace

TEST(MidiAssignMenu, TheAddRowIsEditedFreelyAndSentOnceItsParameterIsChosen) {
    AssignEditor editor;
    for (int i = 0; i < 16; ++i) editor.addRecords({assignRecord(1 + i % 16, 10 + i, 0)});
    QV_View_MidiAssignMenu* table = editor.table();
    EXPECT_EQ(table->getNumRows(), 16);
    editor.pressButton(table, 0);
    ASSERT_TRUE(table->isAddRowShown());
    // The 16 data rows are 0 to 15 and the add row is row 16. With row 2 at the top it sits in
    // slot 16 - 2 = 14, the slot used by the presses below.
    EXPECT_EQ(table->getFirstRow(), 2) << "scrolled to the add row";
    for (const auto& [column, text] : std::vector<std::pair<int, std::string>>{
             {0, " -not assigned- "}, {1, "1"}, {2, "1"}, {3, "normal"}, {4, "Continuous7bit"}})
        EXPECT_EQ(editor.cell(table, column, 16), text) << column;

    // A channel drag and a mode choice on the add row change the new record only.
    editor.press(table, 1, 14);
    const vecT<float> at = TableFixtures::cellPoint(*table, 1, 14);
    // Ten points upwards are one step, so the channel goes from 1 to 2.
    table->mouseDrag({at.x, at.y - 10}, 0);
    table->mouseUp({at.x, at.y - 10}, 0);
    editor.press(table, 3, 14);
    editor.choose(table, "fine");
    EXPECT_EQ(table->newAssign.channel, 2);
    EXPECT_EQ(table->newAssign.mode, 3);
    EXPECT_TRUE(editor.takeComs().empty());

    editor.press(table, 0, 14);
    // Both modules offer a "Level", and Filter's is recorded first because the submenus are
    // ordered by name. The message below therefore names Filter:Level, together with the channel
    // and mode set earlier.
    editor.choose(table, "Level");
    const std::vector<std::string> coms = editor.takeComs();
    ASSERT_EQ(coms.size(), 1u);
    // A search that may only match at position 0 is a prefix test, so whatever follows this part
    // of the message is left open.
    EXPECT_EQ(coms[0].rfind("Preferences|ADD_MIDI_ASSIGN|2:1=Filter:Level, fine, 0, Continuous7bit, No", 0), 0u)
        << coms[0];
    EXPECT_FALSE(table->isAddRowShown());
}

TEST(MidiAssignMenu, DataRowEditsSendTheirRowOnceAndDragsStayInRange) {
    AssignEditor editor;
    editor.addRecords({assignRecord(3, 7, 0), assignRecord(1, 8, 1), assignRecord(1, 9, 3)});
    QV_View_MidiAssignMenu* table = editor.table();
    EXPECT_EQ(table->getNumRows(), 3);

    // Nothing is scrolled here, so slot and row are the same, and the number before "->" in the
    // message is that row. A menu choice sends at once, unlike the drag below.
    editor.press(table, 3, 2);
    editor.choose(table, "fine");
    std::vector<std::string> coms = editor.takeComs();
    ASSERT_EQ(coms.size(), 1u);
    EXPECT_EQ(coms[0].rfind("Preferences|SINGLE_MIDI_ASSIGN_CHANGED|2->", 0), 0u) << coms[0];

    // Upwards by 20 points: two steps, sent at mouse-up only.
    editor.press(table, 1, 0);
    const vecT<float> at = TableFixtures::cellPoint(*table, 1, 0);
    for (float dy : {-5.0f, -20.0f}) table->mouseDrag({at.x, at.y + dy}, 0);
    // The map already holds the new channel, 3 + 2 = 5, while the drag is still going on; only the
    // message waits for the mouse-up.
    EXPECT_EQ(editor.map().getAssigns()[0].channel, 5);
    EXPECT_TRUE(editor.takeComs().empty());
    table->mouseUp({at.x, at.y - 20}, 0);
    coms = editor.takeComs();
    ASSERT_EQ(coms.size(), 1u);
    EXPECT_EQ(coms[0].rfind("Preferences|SINGLE_MIDI_ASSIGN_CHANGED|0->5:7=", 0), 0u) << coms[0];

    editor.press(table, 1, 0);
    // Downwards by 200 points would be twenty steps from channel 5, far below the range, so the
    // value has to stop at 1.
    table->mouseDrag({at.x, at.y + 200}, 0);
    table->mouseUp({at.x, at.y + 200}, 0);
    EXPECT_EQ(editor.map().getAssigns()[0].channel, 1);
}

TEST(MidiAssignMenu, CellTextsAndTheirNameTablesNeverReadOutside) {
    AssignEditor editor;
    editor.addRecords({assignRecord(1, 7, 0, 1, 3), assignRecord(1, 7, 0, 1, 2), assignRecord(1, 5, 0, 6), assignRecord(0, 0, 99, 14, 2),
                       assignRecord(17, 0, -1, 15, 4)});
    QV_View_MidiAssignMenu* table = editor.table();
    // Type 3 shows a pair of controllers 32 apart, hence 7 as 07+39. Parameter 99 does not exist
    // in this engine and reads "none". Mode 14 still has a name, while mode 15 and type 4 have
    // none and appear as plain numbers instead of being looked up past the end of a table.
    const struct {
        int row, column;
        const char* text;
    } cases[] = {{0, 2, "07+39"},   {1, 2, "7"},    {0, 0, "Osc:Pitch"}, {2, 0, "Last Clicked Control"},
                 {3, 0, "none"},    {3, 1, "0"},    {3, 2, "0"},         {3, 3, "pageDown"},
                 {4, 1, "17"},      {4, 3, "15"},   {4, 4, "4"}};
    for (const auto& c : cases) EXPECT_EQ(editor.cell(table, c.column, c.row), c.text) << c.row << "/" << c.column;

    // A "selected" row offers its one mode, checked; choosing it changes nothing.
    editor.press(table, 3, 2);
    ASSERT_EQ(editor.host.menus.items.size(), 1u);
    EXPECT_EQ(editor.host.menus.items[0].text, "selected");
    EXPECT_NE(editor.host.menus.items[0].flags & QV_IMenuBuilder::kChecked, 0);
    editor.choose(table, "selected");
    EXPECT_EQ(editor.map().getAssigns()[2].mode, 6);

    // "Last Clicked Control Fine" on a data row, then a parameter: the mode goes back to normal.
    editor.press(table, 0, 1);
    // The entry writes mode 7 into the record instead of naming a parameter. Choosing a real
    // parameter afterwards has to undo that, or the row would go on following the last clicked
    // control.
    editor.choose(table, "Last Clicked Control Fine");
    EXPECT_EQ(editor.map().getAssigns()[1].mode, 7);
    editor.press(table, 0, 1);
    editor.choose(table, "Pitch");
    EXPECT_EQ(editor.map().getAssigns()[1].mode, 1);
}

TEST(MidiAssignMenu, ParameterAndModeMenusFollowModulesAndProduct) {
    // With one module the parameters stand directly in the menu and the cell shows the bare name.
    // With two, each module has a submenu and the cell text starts with the module.
    const struct {
        std::vector<std::string> modules;
        bool instrument;
        std::vector<std::string> subMenus;
        std::string firstItem;
        std::vector<std::string> modes;
    } cases[] = {
        {{"Osc"}, false, {}, "Level", {"normal", "integer", "fine"}},
        {{"Osc", "Filter"}, true, {"Filter", "Osc"}, "Level", {"normal", "integer", "fine", "octaves", "semitone"}},
    };
    for (const auto& c : cases) {
        AssignEditor editor(c.modules, c.instrument);
        // Parameter 1 is Osc's Level, so the one checked entry must be the one that carries id 1
        // in the high half of its value.
        editor.addRecords({assignRecord(1, 1, 1)});
        QV_View_MidiAssignMenu* table = editor.table();
        editor.press(table, 0, 0);
        EXPECT_EQ(editor.host.menus.subMenus, c.subMenus);
        ASSERT_FALSE(editor.host.menus.items.empty());
        // Pitch was added before Level, and Osc before Filter, yet Level and Filter come first:
        // the menu is ordered by name and not by id.
        EXPECT_EQ(editor.host.menus.items[0].text, c.firstItem);
        EXPECT_EQ(editor.cell(table, 0, 0), c.modules.size() == 1 ? "Level" : "Osc:Level");
        // The checked parameter, and the two "Last Clicked Control" entries after the parameters.
        for (const auto& recorded : editor.host.menus.items)
            EXPECT_EQ((recorded.flags & QV_IMenuBuilder::kChecked) != 0, recorded.value == ((1 << 16) | 6))
                << recorded.text;
        EXPECT_EQ(editor.host.menus.items.back().value, QV_View_MidiAssignMenu::kLastClickedFineItem);

        editor.press(table, 3, 0);
        std::vector<std::string> modes;
        for (const auto& recorded : editor.host.menus.items) modes.push_back(recorded.text);
        EXPECT_EQ(modes, c.modes);
    }
}

TEST(MidiAssignMenu, RefreshesFollowTheWriteCountAndDeletesDropARowAtOnce) {
    AssignEditor editor;
    editor.addRecords({assignRecord(1, 1, 0), assignRecord(2, 2, 0), assignRecord(3, 3, 0)});
    QV_View_MidiAssignMenu* table = editor.table();

    // A count seen already reloads nothing (the map keeps what the editor changed in place).
    table->receiveCom("MIDI_ASSIGN_MAP_CHANGED", "12");
    EXPECT_EQ(table->lastWriteCount, 12);
    // A marker that exists only in memory. Loading the file again would replace the records, so a
    // 9 that survives the repeated count shows that no reload took place.
    editor.map().getAssigns()[0].channel = 9;
    table->receiveCom("MIDI_ASSIGN_MAP_CHANGED", "12");
    EXPECT_EQ(editor.map().getAssigns()[0].channel, 9);
    editor.log.clear();
    // Text that is not a number must not be taken for a new count; it is logged and leaves the
    // table alone.
    table->receiveCom("MIDI_ASSIGN_MAP_CHANGED", "abc");
    EXPECT_TRUE(editor.log.contains("format error.. will not do anything"));

    // A press in column 5 deletes the row. The table drops it without waiting for the store, and
    // the message names the row by its index before the deletion.
    editor.press(table, 5, 0);
    EXPECT_EQ(table->getNumRows(), 2);
    EXPECT_EQ(editor.takeComs(), (std::vector<std::string>{"Preferences|SINGLE_MIDI_ASSIGN_DELETED|0"}));

    // The store's answer: the file holds the two that are left.
    const auto path = getMidiAssignPath("Maker", "Main", "Sub");
    ASSERT_TRUE(path);
    // The second line says integer, while the record in memory is normal. That makes it visible
    // further down that the rows came from the file and not from the map's earlier state.
    PreferenceFixtures::writeFile(*path, "2:2=none, normal, 0, Continuous7bit, No\n"
                                         "3:3=none, integer, 0, Continuous7bit, No\n");
    // 13 differs from the last count seen, so this time the file is read.
    table->receiveCom("MIDI_ASSIGN_MAP_CHANGED", "13");
    ASSERT_EQ(table->getNumRows(), 2);
    EXPECT_EQ(editor.map().getAssigns()[0].channel, 2);
    EXPECT_EQ(editor.cell(table, 3, 1), "integer");

    // "Delete All" without a pane only logs.
    editor.log.clear();
    editor.pressButton(table, 1);
    EXPECT_TRUE(editor.log.contains("QV_View_MidiAssignMenu::deleteAllMidiAssigns -> no pane attached!"));
}

TEST(MidiAssignMenu, ShowingTheTableSuspendsTheVisibleOverlayPanesOnly) {
    AssignEditor editor;
    QV_ViewControl* browser = editor.add({0, 0, 10, 10});
    browser->setName("PresetBrowserOVL");
    QV_ViewControl* tags = editor.add({0, 0, 10, 10});
    tags->setName("TagPane");
    // Hidden before the table appears. Hiding the table again may bring back only the panes it
    // suspended itself, so this one must stay hidden to the end.
    tags->setVisible(false, QV_ViewControl::kAllLayers, false);
    QV_View_MidiAssignMenu* table = editor.table();
    table->setVisible(true, QV_ViewControl::kAllLayers, false);
    EXPECT_FALSE(browser->isVisible());
    EXPECT_FALSE(tags->isVisible());
    table->setVisible(false, QV_ViewControl::kAllLayers, false);
    EXPECT_TRUE(browser->isVisible());
    EXPECT_FALSE(tags->isVisible());
}

TEST(MidiAssignMenu, MakeDefaultStoresTheControllerChoicesOfThePerformanceControls) {
    AssignEditor editor;
    for (int i = 0; i < 2; ++i) {
        // Ids 50 and 51 stay clear of the ids 0 to 5 the modules already use.
        QV_ParameterInfo info = ControlFixtures::parameter(50 + i, i == 0 ? "CtrlA" : "CtrlB", "Ctrl", 0, 0, 119);
        editor.engine.add("PCore", info);
    }
    // The parameter values are positions in the list of controller options. What gets stored is
    // the option's text, so 3 and 1 are compared with entries 3 and 1 of that list.
    editor.engine.values[50] = 3.0f;
    editor.engine.values[51] = 1.0f;
    QV_View_MidiAssignMenu* table = editor.table();
    std::vector<View_ButtonAction*> actions;
    table->getButtonActions(actions);
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0]->getFullName(), "MidiAssignMenu:Control A/B make default");
    actions[0]->perform();
    EXPECT_STREQ(editor.host.getPreferenceValue("AudioPrefs", "Control A Default", 0),
                 kQV_MidiControllerOptions()[3].data());
    EXPECT_STREQ(editor.host.getPreferenceValue("AudioPrefs", "Control B Default", 0),
                 kQV_MidiControllerOptions()[1].data());

    // Without CtrlB nothing is stored.
    AssignEditor lone;
    // Only the first of the two controls exists. Its value 5 differs from the 3 used above, so a
    // half-finished store would show as entry 5.
    lone.engine.add("PCore", ControlFixtures::parameter(50, "CtrlA", "Ctrl", 0, 0, 119));
    lone.engine.values[50] = 5.0f;
    QV_View_MidiAssignMenu* other = lone.table();
    lone.log.clear();
    other->saveCurrentControlAB_asDefault();
    EXPECT_TRUE(lone.log.contains("QV_View_MidiAssignMenu_Control_AB_MakeDefaultAction::executeAction, !controlB"));
    const char* stored = lone.host.getPreferenceValue("AudioPrefs", "Control A Default", 0);
    // The preference may have no value at all, so the null test has to come before the string is
    // built from it.
    EXPECT_TRUE(!stored || std::string(stored) != kQV_MidiControllerOptions()[5].data());
}

TEST(MidiAssignMenuGolden, ThreeRowsAndTheAddRow) {
    AssignEditor editor;
    // Parameter 4 is Filter's Level. The third record also has type 3 and channel 16, so the
    // picture includes a controller pair and a two-digit channel.
    editor.addRecords({assignRecord(3, 7, 0), assignRecord(1, 8, 1, 3), assignRecord(16, 7, 4, 1, 3)});
    QV_View_MidiAssignMenu* table = editor.table(false);
    // The table resolves its colours at its first drawing, so they are set before it.
    std::vector<std::unique_ptr<QV_Colour>> colours;
    for (const auto& [slot, rgba] : std::vector<std::pair<const char*, uint32_t>>{
             {"Background", 0x303438FFu}, {"Border", 0x80868CFFu}, {"Text", 0xF0F0F0FFu},
             {"BackgroundInactive", 0x202224FFu}, {"BorderInactive", 0x505458FFu}, {"TextInactive", 0x9098A0FFu},
             {"HeaderTextColour", 0xF0C040FFu}, {"ScrollbarBG", 0x404448FFu}, {"ScrollbarHandle", 0xB0B4B8FFu}}) {
        // The table is given plain pointers, so the vector has to keep the colours alive until the
        // picture has been drawn.
        colours.push_back(std::make_unique<QV_Colour>(&editor.host, slot, rgba));
        table->setColourByName(colours.back().get(), slot);
    }
    editor.pressButton(table, 0);
    ASSERT_TRUE(table->isAddRowShown());
    // The open add row is not counted among the rows.
    ASSERT_EQ(table->getNumRows(), 3);
    expectControlGolden("table", "midi-assign-add-row", *table);
}

}  // namespace MidiAssignMenuTests
