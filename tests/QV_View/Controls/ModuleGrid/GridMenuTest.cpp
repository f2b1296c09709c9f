/*
 * Drives the grid's slot and install menus, the module selector, drag and drop and the numeric
 * menu commands, and checks the cells they leave behind. A test applies a record through the
 * fixture, clicks a cell with Control held while the fake host chooses an entry by its text, and
 * then reads the grid's structure and selection. Later steps often start from the cells an earlier
 * step left, so the order inside a test matters. Expected values are masked flag words in which a
 * lane is one bit of a field.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "QV_Files/Clipboard/QV_Clipboard.h"
#include "QV_View/Input/QV_KeyCodes.h"
#include "tests/QV_View/Controls/ModuleGrid/GridFixtures.h"
#include "tests/support/LogCapture.h"

namespace GridMenuTests {

using namespace GridFixtures;
using Coord = GridStructure::ModuleCoord;

namespace {

struct MenuScene : EditingScene {
    MenuScene() : EditingScene({"OSC1", "OSC2", "FLT1", "FLT2", "AMP1", "DLY1", "DLY2"}) {}
    static vecT<float> centre(Coord c) { return centreOf(c.row, c.column); }
    // Opens the slot menu of the cell and chooses the entry (none: only look).
    void slotMenu(Coord c, const std::string& entry = "") {
        // The text is set before the click because the menu is answered during mouseDown. With an
        // empty text nothing is chosen, but the host still keeps the entries for shown() and
        // texts().
        editor.host.pick = entry;
        grid->mouseDown(centre(c), QV_Keys::kControl);
    }
    // A reference into the live structure: tests can rewrite flags without sending a record, and a
    // held reference names the place, not the module in it.
    GridObject& cell(Coord c) { return grid->structure.cells[c.row][c.column]; }
    // Null when the last menu had no entry of that text.
    const MenuPicking::ShownEntry* shown(const std::string& text) { return editor.host.find(text); }
};

// Four active modules, AMP1 installed but inactive, and two parked modules. The first input's lane
// bits start at 0x100 for lane 1, so AMP1 with 0x200 is fed from lane 2, and FLT1 carries lane 1
// together with the Same mark.
GridStructure laneRecord() {
    GridStructure record = makeRecord(4, 4);
    putCell(record, 0, 0, "OSC1", QV_Grid_Active | QV_Grid_NoInput);
    putCell(record, 0, 1, "OSC2", QV_Grid_Active | QV_Grid_NoInput);
    putCell(record, 1, 0, "FLT1", QV_Grid_Active | QV_Grid_InputASame | 0x100);
    putCell(record, 1, 2, "FLT2", QV_Grid_Active | 0x100);
    putCell(record, 2, 1, "AMP1", 0x200);
    putCell(record, 3, 3, "DLY2", QV_Grid_Hidden);
    putCell(record, 2, 3, "DLY1", QV_Grid_Hidden);
    return record;
}

}  // namespace

TEST(GridMenus, LaneItemsSetTheLaneBitsAndCheckTheCurrentSource) {
    MenuScene scene;
    scene.apply(laneRecord());
    scene.slotMenu({1, 0});
    EXPECT_EQ(scene.editor.host.texts(),
              (std::vector<std::string>{"Copy", "Paste", "In: Lane 1", "In: Lane 2", "In: Lane 3", "In: Lane 4",
                                        "In: Same", "Deactivate", "Solo", "Activate All", "Remove"}));
    EXPECT_TRUE(scene.shown("In: Same")->checked());
    EXPECT_FALSE(scene.shown("In: Lane 1")->checked()) << "Same takes the check mark";

    scene.slotMenu({1, 0}, "In: Lane 2");
    // The mask 0x1F00 spans the four lane bits 0x100 to 0x800 and the Same mark 0x1000. Choosing
    // lane 2 must leave 0x200 alone, with the old 0x100 and the Same mark both cleared.
    EXPECT_EQ(scene.cell({1, 0}).flags & 0x1F00u, 0x200u);
    scene.slotMenu({1, 0});
    EXPECT_TRUE(scene.shown("In: Lane 2")->checked());
    EXPECT_FALSE(scene.shown("In: Same")->checked());

    scene.slotMenu({1, 2}, "In: Same");
    // Same stores the cell's own column as the lane: column 2 gives 0x400, and the mark adds
    // 0x1000.
    EXPECT_EQ(scene.cell({1, 2}).flags & 0x1F00u, 0x1400u);

    // Two inputs with fixed lanes: no routing menus; side chains get a second list.
    scene.cell({1, 2}).flags = QV_Grid_Active | QV_Grid_FourInputs;
    scene.slotMenu({1, 2});
    EXPECT_EQ(scene.shown("In: Lane 1"), nullptr);
    scene.cell({1, 2}).flags = QV_Grid_Active | QV_Grid_SideChain | 0x100 | 0x8000;
    scene.slotMenu({1, 2}, "Side: Lane 4");
    // The side chain has its own field, 0x4000 to 0x20000 for the lanes and 0x40000 for Same. Lane
    // 4 replaces the earlier lane 2 bit 0x8000.
    EXPECT_EQ(scene.cell({1, 2}).flags & 0x7C000u, 0x20000u);
}

TEST(GridMenus, TheDiagnosticDescriptionFollowsItsFormat) {
    GridObject cell{};
    std::strcpy(cell.name, "DLY1");
    cell.flags = QV_Grid_Active | QV_Grid_TwoInputs | QV_Grid_SideChain | QV_Grid_InputBSame | 0x200 | 0x8000 |
                 0x400000 | (1u << QV_Grid_NumOutputsBit);
    // Lanes print from zero: 0x200 is one bit above the first lane bit 0x100, and 0x8000 one above
    // 0x4000, so both read 1. Input B and the side chain share one field and therefore show the
    // same lane and mark. A 1 at QV_Grid_NumOutputsBit prints as two outputs. The total includes
    // 0x400000, or 4194304, which gets no entry in the list of bits.
    EXPECT_EQ(QV_View_Grid::dumpGridObject(cell, {1, 2}),
              "'DLY1' (1, 2): Inputs: 2 Outputs: 2 Sidechain: true\n"
              "input #0 -> 1\n"
              "input #1 -> 1 (Same)\n"
              "side chain -> 1 (Same)\n"
              "Flags[23372289]: 1:QV_Grid_Active 512: 8192: 32768: 262144: 2097152: 16777216: ");

    MenuScene scene;
    GridStructure record = laneRecord();
    record.cells[1][2].flags = QV_Grid_Active | QV_Grid_TwoInputs | 0x100 | 0x4000;
    scene.apply(record);
    testing::internal::CaptureStderr();
    scene.slotMenu({1, 2}, "In B: Lane 3");
    const std::string written = testing::internal::GetCapturedStderr();
    const GridObject after = scene.cell({1, 2});
    // The routing command prints the cell before and after the change. Only the flags differ, so
    // the earlier state is rebuilt from the later cell. Comparing the whole text also fails if
    // anything else reaches stderr.
    GridObject before = after;
    before.flags = QV_Grid_Active | QV_Grid_TwoInputs | 0x100 | 0x4000;
    EXPECT_EQ(written, QV_View_Grid::dumpGridObject(before, {1, 2}) + QV_View_Grid::dumpGridObject(after, {1, 2}));
    EXPECT_EQ(after.flags & 0x7C000u, 0x10000u);
}

TEST(GridMenus, ActivationAndSoloEntriesFollowTheCounts) {
    MenuScene scene;
    scene.grid->multiSelection = true;
    GridStructure record = laneRecord();
    scene.apply(record);

    struct Case {
        const char* what;
        std::vector<std::string> selection;
        Coord cell;
        const char* entry;
        bool enabled;
    };
    // Four installed modules are active (OSC1, OSC2, FLT1, FLT2), AMP1 is not; DLY1 and DLY2 are parked.
    const Case cases[] = {
        {"solo of an active module", {"OSC1"}, {0, 0}, "Solo", true},
        {"selection of all active modules", {"OSC1", "OSC2", "FLT1", "FLT2"}, {0, 0}, "Solo Selected", false},
        {"part of the active modules", {"OSC1", "OSC2"}, {0, 0}, "Solo Selected", true},
        {"inactive module", {}, {2, 1}, "Activate & Solo", true},
        {"activate all with an inactive module", {}, {0, 0}, "Activate All", true},
    };
    // Each case replaces the selection and opens the menu without choosing, so the cells stay the
    // same for the next case.
    for (const Case& c : cases) {
        scene.grid->selectModules(c.selection);
        scene.slotMenu(c.cell);
        const MenuPicking::ShownEntry* entry = scene.shown(c.entry);
        ASSERT_NE(entry, nullptr) << c.what;
        EXPECT_EQ(!entry->disabled(), c.enabled) << c.what;
    }

    // One active module left: its "Solo" is offered disabled.
    GridStructure single = makeRecord(4, 4);
    putCell(single, 0, 0, "OSC1", QV_Grid_Active);
    putCell(single, 0, 1, "OSC2", 0);
    scene.apply(single);
    // Soloing the only active module would switch nothing off.
    scene.slotMenu({0, 0});
    EXPECT_TRUE(scene.shown("Solo")->disabled());
}

TEST(GridMenus, ActivationSoloAndActivateAllActions) {
    MenuScene scene;
    scene.grid->multiSelection = true;
    scene.apply(laneRecord());

    // The selection holds an inactive module: each selected module is toggled.
    scene.grid->selectModules({"OSC1", "AMP1"});
    scene.slotMenu({0, 0}, "Deactivate Selected");
    EXPECT_FALSE(scene.cell({0, 0}).isActive());
    EXPECT_TRUE(scene.cell({2, 1}).isActive());

    // With nothing selected, solo acts on the clicked cell alone and then selects its module.
    scene.grid->selectModules({});
    scene.slotMenu({1, 2}, "Solo");
    EXPECT_TRUE(scene.cell({1, 2}).isActive());
    // OSC1 at (0, 0) is left out because the first step already switched it off.
    for (Coord other : {Coord{0, 1}, Coord{1, 0}, Coord{2, 1}}) EXPECT_FALSE(scene.cell(other).isActive());
    EXPECT_EQ(scene.grid->selection, (std::vector<std::string>{"FLT2"}));

    scene.slotMenu({1, 2}, "Activate All");
    for (Coord installed : {Coord{0, 0}, Coord{0, 1}, Coord{1, 0}, Coord{2, 1}}) EXPECT_TRUE(scene.cell(installed).isActive());
    EXPECT_EQ(scene.cell({2, 3}).flags, uint32_t(QV_Grid_Hidden)) << "parked modules stay parked";

    // "Activate & Solo" switches the clicked module on and every other one off.
    scene.cell({2, 1}).flags = 0x200;
    scene.slotMenu({2, 1}, "Activate & Solo");
    EXPECT_TRUE(scene.cell({2, 1}).isActive());
    EXPECT_FALSE(scene.cell({1, 2}).isActive());
    EXPECT_EQ(scene.grid->selection, (std::vector<std::string>{"AMP1"}));
}

TEST(GridMenus, TheInstallMenuListsParkedModulesInEngineOrderAndClampsTheTarget) {
    MenuScene scene;
    GridStructure record = laneRecord();
    // Three rows put row 3, where DLY2 is parked, outside the rows in use; the menu must still
    // list it.
    record.rows = 3;
    scene.apply(record);
    scene.editor.host.pick = "";
    scene.grid->mouseDown(MenuScene::centre({0, 3}), QV_Keys::kControl);
    EXPECT_EQ(scene.editor.host.texts(), (std::vector<std::string>{"Add & Paste", "DLY1", "DLY2"}));
    EXPECT_TRUE(scene.shown("Add & Paste")->disabled()) << "nothing on the clipboard";

    // Row 9 and column 7 are clamped to the last cell in use, (2, 3) with 3 rows and 4 columns.
    // The parked DLY1 lies there, so the two modules change places and DLY2 gets 0x800, the lane
    // of column 3.
    scene.grid->installParked(scene.cell({3, 3}), {9, 7});
    const GridObject& installed = scene.cell({2, 3});
    EXPECT_TRUE(installed.nameEquals("DLY2"));
    EXPECT_EQ(installed.flags, uint32_t(QV_Grid_Active | 0x800));
    EXPECT_TRUE(scene.cell({3, 3}).nameEquals("DLY1")) << "the clicked cell's contents go to the parked place";
    EXPECT_EQ(scene.grid->selection, (std::vector<std::string>{"DLY2"}));
}

TEST(GridMenus, TheSelectorAndDraggedModulesInstallAtTheTarget) {
    MenuScene scene;
    scene.apply(laneRecord());
    scene.grid->installTarget = {0, 1};
    scene.grid->moduleChosen(5);  // DLY1, parked at (2, 3)
    EXPECT_TRUE(scene.cell({0, 1}).nameEquals("DLY1"));
    // The mask 0xF03 keeps the lane bits and the two lowest state bits. 0x201 means active, not
    // hidden, and lane 2 taken from column 1.
    EXPECT_EQ(scene.cell({0, 1}).flags & 0xF03u, 0x201u);
    EXPECT_TRUE(scene.cell({2, 3}).nameEquals("OSC2"));
    EXPECT_TRUE(scene.cell({2, 3}).flags & QV_Grid_Hidden) << "the old occupant is parked";
    EXPECT_EQ(scene.grid->installTarget, (Coord{-1, -1}));

    QV_DragDrop::Session session;
    QV_Clipboard::Item item;
    item.addString("DLY2", QV_Clipboard::kShortModuleName);
    session.getClipboard()->addItem(std::move(item));
    const struct {
        Coord over;
        const char* message;
        const char* argument;
    } cases[] = {{{2, 3}, "Install Module {module}", "DLY2"}, {{1, 0}, "Replace Module FLT1 with DLY2", ""}};
    // OSC2 was parked at (2, 3) by the step above, so a drop there is a plain install, while FLT1
    // at (1, 0) is in use and would be replaced. The case for (1, 0) has to come last, since the
    // drop below lands where the session last stood.
    for (const auto& c : cases) {
        session.setPosition(MenuScene::centre(c.over));
        const QV_DragDrop::Info info = scene.grid->dragUpdated(&session);
        EXPECT_EQ(info.mMessage, c.message);
        EXPECT_EQ(info.mMessageArg, c.argument);
        EXPECT_EQ(scene.grid->installTarget, c.over);
    }
    EXPECT_TRUE(scene.grid->performDrop(&session));
    EXPECT_TRUE(scene.cell({1, 0}).nameEquals("DLY2"));
    EXPECT_TRUE(scene.cell({1, 0}).isActive());
    // The replaced module takes over the place where DLY2 was parked.
    EXPECT_TRUE(scene.cell({3, 3}).nameEquals("FLT1"));
    scene.grid->dragExited(&session);
    EXPECT_EQ(scene.grid->installTarget, (Coord{-1, -1}));
}

TEST(GridMenus, NumericCommandsStayInsideTheirFields) {
    LogCapture log;
    MenuScene scene;
    scene.apply(laneRecord());
    GridObject& flt = scene.cell({1, 2});
    // The command number travels in the upper 16 bits of the item's value and the cell in its
    // pointer, so FLT2 changes although the coordinates passed are (0, 0).
    const auto command = [&](int v) {
        QV_MenuItemRecord item{"", 0, (v << 16) | 5, &flt};
        scene.grid->performMenuCommand({0, 0}, 0, true, &item);
    };
    // Small numbers are lanes of the first input, counted from zero: 1 sets bit 8 + 1, or 0x200.
    command(1);
    EXPECT_EQ(flt.flags & 0x1F00u, 0x200u);
    // The second field counts from 50: 51 sets bit 14 + 1, or 0x8000.
    command(51);
    EXPECT_EQ(flt.flags & 0x3C000u, 0x8000u);
    const uint32_t before = flt.flags;
    // 57 would mean lane index 7, bit 21, which lies outside the field and would alter another
    // flag. It has to be logged and leave the word untouched.
    command(57);
    EXPECT_EQ(flt.flags, before) << "lane B has four lanes";
    EXPECT_TRUE(log.contains("57"));
    command(10);
    EXPECT_EQ(flt.flags & 3u, uint32_t(QV_Grid_Hidden));
    // From 100 on the number is a target place, row * 4 + column: 113 leaves 13, which is row 3
    // and column 1. The parked module becomes active there with the lane of column 1, while flt
    // still refers to the cell it left.
    command(100 + 4 * 3 + 1);
    EXPECT_TRUE(scene.cell({3, 1}).nameEquals("FLT2"));
    EXPECT_EQ(scene.cell({3, 1}).flags & 0xF03u, 0x201u);
}

}  // namespace GridMenuTests
