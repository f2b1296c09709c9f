// The modulation table over a headless editor with source selectors in two modules: rows following the watched
// source, the assign menu, deletion and paging, depth drags with undo steps, chains and the script property.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "QV_View/Objects/QV_UndoObject.h"
#include "QV_View/Controls/Table/QV_View_ModulationTable.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "QV_View/Input/QV_KeyCodes.h"
#include "support/ControlGolden.h"
#include "support/LogCapture.h"
#include "tests/QV_View/Controls/Table/TableFixtures.h"
#include "tests/QV_View/Graphics/StackFixtures.h"
#include "tests/QV_View/Input/ControlFixtures.h"
#include "tests/QV_View/Input/PropertyLineFixtures.h"
#include "tests/QV_View/Linux/EngineEditorRig.h"

namespace ModulationTableTests {

namespace {

// Modules are active unless named in `inactive`.
class ModulationEngine : public ControlFixtures::FakeControlInterface {
public:
    // Looks a module up by short name and rewrites its group on each match, so a test can change
    // `inactive` at any time and the next lookup reports it. An unknown name gives null.
    QV_ModuleInfo* findModuleInfo(const char* name, size_t length) override {
        for (int32_t i = 0; i < getNumModules(); ++i) {
            QV_ModuleInfo* module = getModuleInfo(i);
            // Comparing the length first keeps a name from matching a longer one that merely
            // starts with it, and strncmp never reads past the given length.
            if (std::strlen(module->shortName) != length || std::strncmp(module->shortName, name, length) != 0) continue;
            module->moduleGroup = inactive == module->shortName ? 0 : int32_t(QV_View_Interface::kModuleActive);
            return module;
        }
        return nullptr;
    }
    // Values set by the editor take effect at once.
    void view_setParameter(int index, const void* value) override {
        FakeControlInterface::view_setParameter(index, value);
        // The value is read as a float, so callers must pass a pointer to one. Storing it lets
        // later reads see what an edit has just sent.
        values[index] = *static_cast<const float*>(value);
    }
    std::string inactive;
};

// Counts undo records and closed steps separately, so a test can tell one step holding one record
// from several steps.
class UndoCountingViewMan : public ControlFixtures::ControlViewMan {
public:
    using ControlViewMan::ControlViewMan;
    // The record is handed over with the call. It is counted and deleted here, so nothing can be
    // undone in these tests and no caller may touch the record afterwards.
    void addUndoObject(QV_UndoObject* record) override {
        ++records;
        delete record;
    }
    void closeUndoStep() override { ++closedSteps; }
    int records = 0;
    int closedSteps = 0;
};

// An editor with an empty 600 by 400 root control. Tests add the modules first and then a table.
struct ModulationEditor {
    ModulationEditor() {
        root = new ControlFixtures::TableControl(&host, {0, 0, 600, 400});
        root->setVisible(true, QV_ViewControl::kAllLayers, false);
        host.registerControl(root, nullptr);
        host.setRootControl(root);
    }
    // A selector (range 0..5, its depth named by its second short name) and its depth of -100..100 in each module.
    void addSlots(const std::string& module, int slots, bool withDepth = true) {
        // The module's id is its index in moduleNames, so it has to be taken before the name is
        // pushed.
        const int32_t moduleId = int32_t(engine.moduleNames.size());
        engine.moduleNames.push_back(module);
        // Each slot takes two ids in a row, the selector first and then its depth. In the first
        // module the selectors are therefore 0, 2, 4 and the depths 1, 3, 5; a later module
        // carries on from there. The tests rely on these numbers.
        for (int i = 0; i < slots; ++i) {
            const std::string name = "Mod" + std::to_string(i);
            QV_ParameterInfo selector = ControlFixtures::parameter(nextId++, "", (name + " Src").c_str(), 0, 0, 5);
            std::memset(selector.shortName, 0, sizeof selector.shortName);
            // Copies the name and the "S" but no terminator: for "Mod0S" that is 4 + 1 characters.
            // The memset before it supplies the closing zero.
            std::memcpy(selector.shortName, (name + "S").c_str(), name.size() + 1);
            // This replaces the whole record, so the flag and the module id are set after it.
            // Without a depth name the depth parameter is still added below, but no selector
            // refers to it.
            if (withDepth) selector = selector.withSecondShortName((name + "D").c_str());
            selector.flags |= QV_ParamFlag::k_modSource;
            selector.moduleID = moduleId;
            engine.add(module, selector);
            QV_ParameterInfo depth = ControlFixtures::parameter(nextId++, (name + "D").c_str(), "Depth", 1, -100, 100);
            depth.defaultValue = 0.0f;
            depth.moduleID = moduleId;
            engine.add(module, depth);
        }
    }
    // A table for pictures is not drawn here, so that the colours set afterwards are the ones its first drawing
    // takes.
    QV_View_ModulationTable* table(const char* name = "Routes", bool drawn = true) {
        auto* made = static_cast<QV_View_ModulationTable*>(QV_View_ModulationTable::create(&host, {0, 0, 430, 12}));
        made->setName(name);
        root->addControl(made, QV_ViewControl::kAllLayers, false);
        made->setEditMode(false);
        if (drawn) TableFixtures::drawOnce(*made);
        return made;
    }
    // Sets a selector's value as the engine would report it.
    void setSource(int32_t selector, float value) { engine.values[selector] = value; }
    // Calls the control's timer by hand, which makes the number of ticks exact and independent of
    // real time.
    void ticks(QV_ViewControl* control, int count) {
        for (int i = 0; i < count; ++i) control->timer();
    }

    // The host is built with the engine's address, so the engine has to be declared before it; it
    // is then also destroyed after it.
    ModulationEngine engine;
    UndoCountingViewMan host{&engine};
    QV_ViewControl* root = nullptr;
    int nextId = 0;
    LogCapture log;
};

}  // namespace

TEST(ModulationTable, RowsFollowTheWatchedSourceWithinSixteenVisibleTicks) {
    ModulationEditor editor;
    editor.addSlots("Osc", 2);
    QV_View_ModulationTable* table = editor.table();
    // There is one name for each selector value from 0 to 5, so an index into sourceNames is also
    // the value a selector holds for that source.
    ASSERT_EQ(table->sourceNames.size(), 6u);
    table->setProperty("watchedModSource", 1, table->sourceNames[3].c_str());
    EXPECT_EQ(table->watchedModSource, 3);

    // Selector 0 now holds 3, the index of the watched source. Fifteen ticks must leave the list
    // alone and the sixteenth must add the row.
    editor.setSource(0, 3.0f);
    editor.ticks(table, 15);
    EXPECT_EQ(table->getNumRows(), 0);
    editor.ticks(table, 1);
    ASSERT_EQ(table->getNumRows(), 1);
    EXPECT_EQ(table->parameterText(0), "Osc:Mod0 Src");
    EXPECT_TRUE(editor.log.contains("updating / adding Osc Mod0 Src"));

    // Source 2 is not the watched one, so the next round of sixteen ticks has to drop the row
    // again.
    editor.setSource(0, 2.0f);
    editor.ticks(table, 16);
    EXPECT_EQ(table->getNumRows(), 0);
    EXPECT_TRUE(editor.log.contains("removing Osc Mod0 Src"));

    // An unknown name keeps the source; source 0 writes no line.
    table->setProperty("watchedModSource", 1, "nothing like it");
    EXPECT_TRUE(editor.log.contains("ERROR: mod source 'nothing like it' not found.. that's suboptimal.."));
    EXPECT_EQ(table->watchedModSource, 3);
    table->setProperty("watchedModSource", 1, table->sourceNames[0].c_str());
    EXPECT_EQ(writtenScriptText([table](FILE* file) { table->outputProperties(file); }).find("watchedModSource"),
              std::string::npos);
}

TEST(ModulationTable, TheAssignMenuOffersFreeSlotsAndAssignsInOneUndoStep) {
    ModulationEditor editor;
    editor.addSlots("Osc", 2);
    editor.addSlots("Lfo", 1);
    editor.engine.inactive = "Lfo";
    QV_View_ModulationTable* table = editor.table();
    table->setProperty("watchedModSource", 1, table->sourceNames[3].c_str());
    editor.setSource(2, 2.0f);  // Osc's second slot is in use by source 2
    table->flowRows(true);
    TableFixtures::drawOnce(*table);
    // Forgets earlier menu items, so that the indices below count only those of the menu this
    // press opens.
    editor.host.menus.items.clear();
    table->mouseDown(TableFixtures::cellPoint(*table, 0, 0), 0);
    EXPECT_EQ(editor.host.menus.subMenus, (std::vector<std::string>{"Osc"})) << "the inactive module is left out";
    ASSERT_EQ(editor.host.menus.items.size(), 2u);
    const auto& free = editor.host.menus.items[0];
    const auto& used = editor.host.menus.items[1];
    EXPECT_EQ(free.text, "Mod0 Src");
    // A slot taken by another source stays listed with that source's name behind it, but is
    // disabled and carries no data that a command could act on.
    EXPECT_EQ(used.text, "Mod1 Src (" + table->sourceNames[2] + ")");
    EXPECT_NE(used.flags & QV_IMenuBuilder::kDisabled, 0);
    EXPECT_EQ(used.data, nullptr);

    const int recordsBefore = editor.host.records;
    const int stepsBefore = editor.host.closedSteps;
    editor.engine.sent.clear();
    // Rebuilds the chosen entry from the recorded one, as the host would hand it back when the
    // user picks it.
    QV_MenuItemRecord chosen{nullptr, uint32_t(free.flags), free.value, free.data};
    table->performMenuCommand({}, 0, true, &chosen);
    // One parameter is sent: selector 0 receives 3, the index of the watched source. The depth is
    // left as it was.
    EXPECT_EQ(editor.engine.sent, (std::vector<std::pair<int32_t, float>>{{0, 3.0f}}));
    EXPECT_EQ(editor.host.records - recordsBefore, 1);
    EXPECT_EQ(editor.host.closedSteps - stepsBefore, 1);
    EXPECT_FALSE(table->isAddRowShown());
}

TEST(ModulationTable, DepthDragsMoveAQuarterPercentOfTheRangePerPoint) {
    ModulationEditor editor;
    editor.addSlots("Osc", 1);
    // The second module's selector names no depth. Its ids are 2 for the selector and 3 for the
    // parameter it does not refer to.
    editor.addSlots("Env", 1, false);
    QV_View_ModulationTable* table = editor.table();
    table->setProperty("watchedModSource", 1, table->sourceNames[3].c_str());
    editor.setSource(0, 3.0f);
    editor.setSource(2, 3.0f);
    table->updateRows();
    ASSERT_EQ(table->getNumRows(), 2);
    TableFixtures::drawOnce(*table);

    // The range is 200 wide, so a point is worth 0.25 % of it, or 0.5, and ten points move the
    // depth by 5. With modifier 1 the step is a hundredth of that, 0.05 for the same drag.
    const struct {
        uint32_t modifiers;
        float change;
    } cases[] = {{0, 5.0f}, {1, 0.05f}};
    for (const auto& c : cases) {
        // The previous case's drag has changed the stored depth, so each case starts again from
        // 10.
        editor.engine.values[1] = 10.0f;
        editor.engine.sent.clear();
        const vecT<float> at = TableFixtures::cellPoint(*table, 1, 0);
        table->mouseDown(at, c.modifiers);
        // The drag itself carries no modifiers, so the fine step must have been chosen when the
        // button went down.
        table->mouseDrag({at.x + 10, at.y}, 0);
        table->mouseUp({at.x + 10, at.y}, 0);
        // One drag event sends one value; neither the press nor the release may add another.
        ASSERT_EQ(editor.engine.sent.size(), 1u) << c.modifiers;
        EXPECT_EQ(editor.engine.sent[0].first, 1);
        EXPECT_NEAR(editor.engine.sent[0].second, 10.0f + c.change, 1e-4f);
    }

    // The row without depth shows "-" and takes no drag.
    auto* depthText = static_cast<GenericTableColumn_FloatValueDisplay*>(table->getColumns()[2]);
    EXPECT_STREQ(depthText->getCellText(1), "-");
    // The last case above left its value in the list, which would make the check for emptiness
    // fail.
    editor.engine.sent.clear();
    const vecT<float> at = TableFixtures::cellPoint(*table, 1, 1);
    table->mouseDown(at, 0);
    table->mouseDrag({at.x + 10, at.y}, 0);
    table->mouseUp({at.x + 10, at.y}, 0);
    EXPECT_TRUE(editor.engine.sent.empty());
}

// The engine's own records in the Linux editor: the depth is the parameter the selector's second short name names,
// and dragging it moves the engine's value.
TEST(ModulationTable, RowsFindTheDepthTheEnginesSelectorNames) {
    using EngineEditorRig::record;
    EngineEditorRig::Rig rig({{"Osc: Oscillator",
                               -1,
                               {record("Mod0S", QV_ParamStyle::k_integer, 0, 5, QV_ParamFlag::k_modSource, "Mod0D"),
                                record("Mod0D", QV_ParamStyle::k_float, -100, 100)}}});
    // Both records are looked up again by short name, because the ids are the rig's and the test
    // must not assume them.
    QV_ParameterInfo* selector = rig.parameter("Osc", "Mod0S");
    QV_ParameterInfo* depth = rig.parameter("Osc", "Mod0D");
    ASSERT_TRUE(selector && depth);
    auto* table =
        static_cast<QV_View_ModulationTable*>(QV_View_ModulationTable::create(rig.host, {0, 0, 430, 12}));
    rig.root->addControl(table, QV_ViewControl::kAllLayers, false);
    table->setEditMode(false);
    TableFixtures::drawOnce(*table);
    // Sets the field itself instead of the property, then has the parameters parsed again before
    // updateRows searches them for selectors holding 3.
    table->watchedModSource = 3;
    table->parseParameterList(nullptr);
    rig.engine->setParameterValue(selector->ParamID, false, 3.0f);
    table->updateRows();
    ASSERT_EQ(table->getNumRows(), 1);
    // Has to stop the test here, since the next line reads through the pointer.
    ASSERT_NE(table->rows[0].depth, nullptr) << "the row found no depth";
    EXPECT_EQ(table->rows[0].depth->ParamID, depth->ParamID);

    TableFixtures::drawOnce(*table);
    const struct {
        uint32_t modifiers;
        float change;
    } cases[] = {{0, 5.0f}, {QV_Keys::kShift, 0.05f}};
    // The same sums as with the fake engine: ten points of a range of 200 give 5, or 0.05 with
    // Shift held at the press.
    for (const auto& c : cases) {
        rig.engine->setParameterValue(depth->ParamID, false, 10.0f);
        const vecT<float> at = TableFixtures::cellPoint(*table, 1, 0);
        table->mouseDown(at, c.modifiers);
        table->mouseDrag({at.x + 10, at.y}, 0);
        table->mouseUp({at.x + 10, at.y}, 0);
        EXPECT_NEAR(rig.engine->getParameterValue(depth->ParamID, false), 10.0f + c.change, 1e-4f) << c.modifiers;
    }
}

TEST(ModulationTable, DeletingTheLastPagesOnlyRowTurnsThePageAndFollowOnsShowTheOverflow) {
    ModulationEditor editor;
    editor.addSlots("Osc", 3);
    QV_View_ModulationTable* table = editor.table();
    // With two rows per page, three assigned slots fill page 0 and leave one row for page 1.
    table->setProperty("maxDisplayedRows", 0, "2");
    table->setProperty("watchedModSource", 1, table->sourceNames[3].c_str());
    for (int32_t selector : {0, 2, 4}) editor.setSource(selector, 3.0f);
    table->updateRows();
    ASSERT_EQ(table->getNumRows(), 3);
    table->setPage(1);
    ASSERT_EQ(table->getPage(), 1);
    TableFixtures::drawOnce(*table);
    editor.engine.sent.clear();
    // The last page shows the list's last two rows: row 2, the only one of that page, is in slot 1.
    table->mouseDown(TableFixtures::cellPoint(*table, 3, 1), 0);
    // Deleting a row sends 0 to its selector, here parameter 4 of the third slot. The two rows
    // left fit on one page, so the table must turn back to page 0.
    EXPECT_EQ(editor.engine.sent, (std::vector<std::pair<int32_t, float>>{{4, 0.0f}}));
    EXPECT_EQ(table->getNumRows(), 2);
    EXPECT_EQ(table->getPage(), 0);
    table->deleteRow(5);  // no such row: nothing
    EXPECT_EQ(table->getNumRows(), 2);

    // A follow-on table with a source of its own continues the master's list.
    QV_View_ModulationTable* follower = editor.table("Routes2");
    follower->setProperty("watchedModSource", 1, follower->sourceNames[1].c_str());
    ASSERT_TRUE(follower->setMasterTable(table));
    // Set again after linking, to show that a follower's own source no longer counts: it must
    // report the master's 3 and not 1.
    follower->setProperty("watchedModSource", 1, follower->sourceNames[1].c_str());
    // The deletion above cleared this selector. Assigning it again gives the list a third row, one
    // more than the master can show.
    editor.setSource(4, 3.0f);
    follower->updateRows();
    EXPECT_EQ(follower->watchedModSource, 3);
    // The master shows rows 0 and 1, so the follower's first line is absolute row 2, the slot
    // "Mod2".
    EXPECT_EQ(follower->getAbsoluteRow(0), 2);
    EXPECT_EQ(follower->parameterText(follower->getAbsoluteRow(0)), "Osc:Mod2 Src");
}

TEST(ModulationTableGolden, BipolarAndUnipolarDepthSliders) {
    ModulationEditor editor;
    editor.addSlots("Osc", 2);
    editor.addSlots("Env", 1);
    // The envelope's depth (parameter 5) runs 0..100: its slider is unipolar.
    editor.engine.getParameterInfo(5, false)->minValue = 0.0f;
    // Parameters 1 and 3 are the bipolar depths, one on each side of zero, and 5 is the unipolar
    // one, so the picture holds a bar of each kind.
    editor.engine.values[1] = 50.0f;
    editor.engine.values[3] = -30.0f;
    editor.engine.values[5] = 70.0f;
    QV_View_ModulationTable* table = editor.table("Routes", false);
    // The table resolves its colours at its first drawing, so they are set before it.
    std::vector<std::unique_ptr<QV_Colour>> colours;
    for (const auto& [slot, rgba] : std::vector<std::pair<const char*, uint32_t>>{
             {"Background", 0x303438FFu}, {"Border", 0x80868CFFu}, {"Text", 0xF0F0F0FFu},
             {"BackgroundInactive", 0x202224FFu}, {"TextInactive", 0x9098A0FFu}, {"HeaderTextColour", 0xF0C040FFu},
             {"ValueMeter", 0xE08030FFu}, {"SliderHandle", 0xFFFFFFFFu}, {"SliderHandleNeutral", 0x40D040FFu}}) {
        colours.push_back(std::make_unique<QV_Colour>(&editor.host, slot, rgba));
        table->setColourByName(colours.back().get(), slot);
    }
    SolidGraphic bipolar(&editor.host, "bipolar", 0x203050FFu), unipolar(&editor.host, "unipolar", 0x204030FFu);
    table->setGraphicByName(&bipolar, "backGroundImageBi");
    table->setGraphicByName(&unipolar, "backGroundImageUni");
    table->setProperty("watchedModSource", 1, table->sourceNames[3].c_str());
    for (int32_t selector : {0, 2, 4}) editor.setSource(selector, 3.0f);
    table->updateRows();
    ASSERT_EQ(table->getNumRows(), 3);
    expectControlGolden("table", "modulation-depths", *table);
    // The graphics are locals and are destroyed before the editor that holds the table, so the
    // table must let go of them first.
    table->setGraphicByName(nullptr, "backGroundImageBi");
    table->setGraphicByName(nullptr, "backGroundImageUni");
}

}  // namespace ModulationTableTests
