/*
 * Checks how the grid takes in records and selections and what it passes on to the engine and its
 * client racks. Records and orders enter through parameter ports, while properties, preferences
 * and messages set up clients and modes. Results are read from the grid's fields, the bytes kept
 * by the fake engine, the item names of the racks and the messages a recorder hears. A record
 * takes effect on a timer tick, and a client has to exist under its name before setProperty asks
 * for it.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "QV_View/Controls/Containers/QV_View_StackedRack.h"
#include "tests/QV_View/Controls/Containers/ContainerFixtures.h"
#include "tests/QV_View/Controls/ModuleGrid/GridFixtures.h"
#include "tests/support/LogCapture.h"

namespace GridModelTests {

using namespace GridFixtures;
using ContainerFixtures::MessageRecorder;

namespace {

// A grid scene with modules OSC1..OSC4 (lane 0/1), FLT1, a recording rack and a stacked rack as clients.
struct ClientScene : GridScene {
    RecordingRack* rack = nullptr;
    QV_View_StackedRack* stacked = nullptr;
    QV_View_StackedRack* modRack = nullptr;
    MessageRecorder* recorder = nullptr;

    // The engine indices follow the order of the names, OSC1 being 0 and ENV1 being 7. The racks
    // are only created and named here; each test decides which of them become clients, so the grid
    // starts without any.
    ClientScene() {
        for (const char* name : {"OSC1", "OSC2", "OSC3", "OSC4", "FLT1", "LFO1", "LFO2", "ENV1"}) editor.engine.addModule(name);
        rack = new RecordingRack(&editor.host, {0, 0, 10, 10});
        rack->setName("Panels");
        editor.root->addControl(rack, QV_ViewControl::kAllLayers, false);
        stacked = editor.make<QV_View_StackedRack>("StackedRack", {300, 0, 50, 50});
        stacked->setName("Stack");
        modRack = editor.make<QV_View_StackedRack>("StackedRack", {300, 100, 50, 50});
        modRack->setName("Mods");
        // The modulator rack needs real members, because the grid's modulator list is built from
        // them and its indices count them: LFO1 is 0, LFO2 is 1 and ENV1 is 2.
        for (const char* name : {"LFO1", "LFO2", "ENV1"}) {
            auto* member = new TableControl(&editor.host, {0, 0, 10, 10});
            member->setName(name);
            modRack->addControl(member, QV_ViewControl::kAllLayers, false);
        }
        recorder = new MessageRecorder(&editor.host, 79);
        editor.root->addControl(recorder, QV_ViewControl::kAllLayers, false);
    }
    // Turns each message into "name/argument", so that selecting OSC1 reads "OSC1/1" and releasing
    // it "OSC1/0".
    std::vector<std::string> heard() const {
        std::vector<std::string> out;
        for (const auto& m : recorder->heard) out.push_back(m.text + "/" + std::to_string(m.argument));
        return out;
    }
};

// Columns are lanes. Lane 0 holds two active modules, lanes 1 and 3 one each, and lane 2 only the
// inactive OSC3, which lets tests see that inactive modules and lanes without active ones are left
// out.
GridStructure fourLanes() {
    GridStructure record = makeRecord(4, 4);
    putCell(record, 0, 0, "OSC1", QV_Grid_Active);
    putCell(record, 1, 0, "FLT1", QV_Grid_Active);
    putCell(record, 0, 1, "OSC2", QV_Grid_Active);
    putCell(record, 0, 3, "OSC4", QV_Grid_Active);
    putCell(record, 2, 2, "OSC3", 0);
    return record;
}

}  // namespace

TEST(GridModel, StructurePortRefusesForeignRecordsAndAppliesTheLatestOncePerTick) {
    ClientScene scene;
    scene.grid->setProperty("clientRack", 1, "Panels");
    GridStructure first = fourLanes();
    scene.apply(first);

    LogCapture log;
    GridStructure foreign = fourLanes();
    // Only the magic number makes the record foreign. The changed first cell would reveal any part
    // of it that got through.
    foreign.magic = 0x12345678;
    putCell(foreign, 0, 0, "XXX", QV_Grid_Active);
    scene.grid->setParameterValue(0, &foreign);
    EXPECT_TRUE(log.contains("ERROR: QV_View_Grid::setParameterValue encountered non-Grid parameter structure!"));
    EXPECT_EQ(scene.grid->structure.cells[0][0].shortName(), "OSC1");

    // Drops what the first apply told the rack, so the counts below cover the next two records
    // only.
    scene.rack->told.clear();
    GridStructure a = fourLanes();
    GridStructure b = fourLanes();
    putCell(b, 0, 0, "OSC1", 0);
    scene.grid->setParameterValue(0, &a);
    scene.grid->setParameterValue(0, &b);
    // The first tick applies the pending record and the second must find nothing left to do.
    scene.grid->timer();
    scene.grid->timer();
    // One apply, with the later content: OSC1 is told off exactly once.
    EXPECT_EQ(std::count(scene.rack->told.begin(), scene.rack->told.end(), "OSC1:0"), 1);
    EXPECT_EQ(std::count(scene.rack->told.begin(), scene.rack->told.end(), "OSC1:1"), 0);

    // A selected module that the engine parks is deselected after the apply.
    scene.grid->selectModule({1, 0}, "FLT1", false, false);
    GridStructure parked = fourLanes();
    putCell(parked, 1, 0, "FLT1", QV_Grid_Hidden);
    scene.apply(parked);
    EXPECT_TRUE(scene.grid->selection.empty());
    // Losing the selection through a record is announced to listeners like any other release.
    EXPECT_EQ(scene.heard().back(), "FLT1/0");
}

TEST(GridModel, SelectionSendsFocusAndTheCustomOrder) {
    ClientScene scene;
    scene.apply(fourLanes());
    scene.grid->selectModule({0, 0}, "OSC1", false, false);
    scene.grid->selectModule({0, 1}, "OSC2", false, false);
    // Without multiple selection, a new choice releases the old module before it announces the new
    // one.
    EXPECT_EQ(scene.heard(), (std::vector<std::string>{"OSC1/1", "OSC1/0", "OSC2/1"}));
    scene.grid->multiSelection = true;
    // The third argument extends the selection instead of replacing it. The order of picking is
    // kept, so OSC2 stays ahead of OSC1.
    scene.grid->selectModule({0, 0}, "OSC1", true, false);
    EXPECT_EQ(scene.grid->selection, (std::vector<std::string>{"OSC2", "OSC1"}));
    ASSERT_EQ(scene.grid->selectionOrder.size(), 2u);
    EXPECT_EQ(scene.grid->selectionOrder.back(), (GridStructure::ModuleCoord{0, 0}));

    const auto& sent = scene.editor.engine.sentBytes[kOrderId];
    ASSERT_FALSE(sent.empty());
    const std::vector<uint8_t>& last = sent.back();
    ASSERT_EQ(last.size(), 512u);
    // An entry is a pair of 32-bit numbers, row then column, so two selected modules fill 16 of
    // the 512 bytes and the rest stays 0xFF.
    int32_t entries[4];
    std::memcpy(entries, last.data(), sizeof entries);
    EXPECT_EQ(entries[0], 0);  // (0, 1) row
    EXPECT_EQ(entries[1], 1);
    EXPECT_EQ(entries[2], 0);  // (0, 0)
    EXPECT_EQ(entries[3], 0);
    EXPECT_TRUE(std::all_of(last.begin() + 16, last.end(), [](uint8_t b) { return b == 0xFF; }));

    // The same order back leaves the selection; another clears it.
    std::vector<uint8_t> same = last;
    scene.grid->setParameterValue(1, same.data());
    EXPECT_EQ(scene.grid->selection.size(), 2u);
    std::vector<uint8_t> other(512, 0xFF);
    // Eight zero bytes make a single entry for (0, 0), which differs from the two entries the grid
    // sent.
    std::memset(other.data(), 0, 8);
    scene.grid->setParameterValue(1, other.data());
    EXPECT_TRUE(scene.grid->selection.empty());
}

TEST(GridModel, ClientsFollowTheGridMode) {
    ClientScene scene;
    scene.grid->setProperty("clientRack", 1, "Stack");
    scene.apply(fourLanes());
    scene.grid->gridSortOrder = QV_View_Grid::kRowThenColumn;
    scene.grid->multiSelection = true;

    scene.grid->selectModule({0, 1}, "OSC2", false, false);
    // With one module selected the rack lists all active modules, sorted by row and then column,
    // so FLT1 in row 1 comes last and the inactive OSC3 is missing.
    EXPECT_EQ(scene.stacked->itemNames, (std::vector<std::string>{"OSC1", "OSC2", "OSC4", "FLT1"}));
    scene.grid->selectModule({0, 0}, "OSC1", true, false);
    // With two selected the rack narrows to them, in grid order and not in the order of picking.
    EXPECT_EQ(scene.stacked->itemNames, (std::vector<std::string>{"OSC1", "OSC2"}));

    scene.grid->gridMode = QV_View_Grid::kAllLaneSorted;
    scene.grid->updateClients(-1);
    // Both modules are still selected, yet this mode lists all active ones. Each lane starts with
    // a separator carrying its number; lane 2 has no active module and gets none.
    EXPECT_EQ(scene.stacked->itemNames,
              (std::vector<std::string>{"Separator0", "OSC1", "FLT1", "Separator1", "OSC2", "Separator3", "OSC4"}));

    scene.grid->gridMode = QV_View_Grid::kLane;
    scene.grid->updateClients(0);
    EXPECT_EQ(scene.stacked->itemNames, (std::vector<std::string>{"OSC1", "FLT1"}));
    const struct {
        int lane, previous, hint;
    } hints[] = {{2, 1, 2}, {1, 2, 1}, {1, 1, 0}, {-1, 2, 0}, {3, -1, 0}};
    // The hint gives the direction of a lane change: 2 towards a higher lane, 1 towards a lower
    // one, and 0 when the lane is unchanged or either value is -1.
    for (const auto& h : hints) EXPECT_EQ(QV_View_Grid::laneHint(h.lane, h.previous), h.hint) << h.lane << h.previous;
}

TEST(GridModel, ReferenceWalkFollowsNamedModulesAndEndsOnACycle) {
    ClientScene scene;
    scene.editor.engine.addReference(10, "OSC1", "LFO1");
    scene.editor.engine.addReference(11, "LFO1", "LFO2");
    // Closes a cycle: LFO1 names LFO2, which names LFO1 again. The walk from OSC1, module 0, has
    // to list each name once and stop.
    scene.editor.engine.addReference(12, "LFO2", "LFO1");
    std::vector<std::string> names;
    scene.grid->collectModuleReferences(0, names);
    EXPECT_EQ(names, (std::vector<std::string>{"LFO1", "LFO2"}));

    // In mode All the modulator rack shows the referenced modulators only.
    scene.grid->setProperty("clientRack", 1, "Stack");
    scene.grid->setProperty("clientModRack", 1, "Mods");
    scene.grid->gridMode = QV_View_Grid::kAll;
    scene.grid->receiveMessage(nullptr, QV_ControlMessage::kViewInitialized, 0, nullptr);
    scene.apply(fourLanes());
    // ENV1 is a member of the rack too, but no parameter refers to it.
    EXPECT_EQ(scene.modRack->itemNames, (std::vector<std::string>{"LFO1", "LFO2"}));
}

TEST(GridModel, SortPreferencesNeedAModulatorRack) {
    ClientScene scene;
    // No modulator rack is connected yet, so the preference must not change the sort order.
    scene.grid->notifyPreferenceChanged("Grid Sort Order", "Selection on Top");
    EXPECT_EQ(scene.grid->gridSortOrder, QV_View_Grid::kColumnThenRow);

    scene.grid->setProperty("clientModRack", 1, "Mods");
    scene.grid->rebuildModulatorList();
    const struct {
        const char* text;
        int32_t order;
        int32_t mode;
    } cases[] = {{"Selection on Top", 2, 1}, {"foo", 1, 0}, {"Row then Column", 0, 0}};
    // One text feeds both preferences. An unknown one such as "foo" falls back to order 1 and mode
    // 0.
    for (const auto& c : cases) {
        scene.grid->notifyPreferenceChanged("Grid Sort Order", c.text);
        scene.grid->notifyPreferenceChanged("Modulator Sort Order", c.text);
        EXPECT_EQ(scene.grid->gridSortOrder, c.order) << c.text;
        EXPECT_EQ(scene.grid->modulatorSortMode, c.mode) << c.text;
    }

    // The last case left the modulator mode at 0, so selection on top has to be switched on again
    // before a name is selected.
    scene.grid->notifyPreferenceChanged("Modulator Sort Order", "Selection on Top");
    EXPECT_TRUE(scene.modRack->scrollToStart);
    scene.editor.engine.sentBytes.clear();
    char name[] = "ENV1";
    scene.grid->receiveMessage(nullptr, QV_ControlMessage::kNameSelected, 1, name);
    // ENV1 is modulator 2 and moves to the front, while the others keep their relative order. The
    // new order is sent to the engine once, starting with that index.
    EXPECT_EQ(scene.grid->modulatorOrder, (std::vector<int32_t>{2, 0, 1}));
    ASSERT_EQ(scene.editor.engine.sentBytes[kModOrderId].size(), 1u);
    int32_t first = -1;
    std::memcpy(&first, scene.editor.engine.sentBytes[kModOrderId][0].data(), 4);
    EXPECT_EQ(first, 2);
}

TEST(GridModel, StartComputesTheModuleSizeAndSkipsMissingFixedModules) {
    ClientScene scene;
    scene.editor.engine.addModule("MM2");
    scene.editor.engine.addModule("VCA1");
    scene.grid->marginH = 10;
    scene.grid->marginV = 5;
    scene.apply(fourLanes());
    scene.grid->receiveMessage(nullptr, QV_ControlMessage::kViewInitialized, 0, nullptr);
    // (200 - 2 * 10 - 8 * 4) / 4 and (400 - 2 * 5 - 6 * 4) / 4.
    EXPECT_FLOAT_EQ(scene.grid->moduleWidth, 37.0f);
    EXPECT_FLOAT_EQ(scene.grid->moduleHeight, 91.5f);
    EXPECT_FLOAT_EQ(scene.grid->pinDistance, 37.0f * 0.25f);
    // The sizes above were computed from margins of 10 and 5, and only afterwards do the margins
    // become 4. Taking the new margins first would give a width of (200 - 8 - 32) / 4 = 40 instead
    // of 37.
    EXPECT_FLOAT_EQ(scene.grid->marginH, 4.0f);
    EXPECT_FLOAT_EQ(scene.grid->marginV, 4.0f);
    // These are engine indices: VCA1 is 9 and MM2 is 8, so the list does not follow the engine's
    // order.
    EXPECT_EQ(scene.grid->fixedModules, (std::vector<int32_t>{9, 8}));
}

TEST(GridModel, MissingClientsArePrintedAndBadModSourcesAreIgnored) {
    ClientScene scene;
    // Text still buffered for stdout goes out first and cannot end up in the capture.
    std::fflush(stdout);
    testing::internal::CaptureStdout();
    scene.grid->setProperty("clientRack", 1, "Nowhere");
    // "Panels" exists but is not a stacked rack, so it is turned down as a modulator rack and the
    // pointer stays null.
    scene.grid->setProperty("clientModRack", 1, "Panels");
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("WOOOPS... Grid"), std::string::npos);
    EXPECT_NE(printed.find("wants clientrack Nowhere, but it doesn't exist...\n"), std::string::npos);
    EXPECT_NE(printed.find("wants client modulation rack Panels"), std::string::npos);
    EXPECT_EQ(scene.grid->clientModRack, nullptr);

    scene.grid->setProperty("clientModRack", 1, "Mods");
    LogCapture log;
    scene.grid->receiveMessage(nullptr, QV_ControlMessage::kModulatorsChanged, 5000, nullptr);
    EXPECT_TRUE(log.contains("bad ParamID"));

    // A client deleted by edit mode is dropped, not used.
    scene.grid->setProperty("clientRack", 1, "Stack");
    // From here on scene.stacked dangles, and only the grid's own pointer may be checked.
    delete scene.stacked;
    scene.grid->updateClients(-1);
    EXPECT_EQ(scene.grid->clientStackedRack, nullptr);
}

TEST(GridModel, RecordsWithCountsBeyondTheLayoutAreClampedAndLogged) {
    ClientScene scene;
    LogCapture log;
    GridStructure wide = fourLanes();
    wide.columns = 0;
    wide.rows = 40;
    scene.apply(wide);
    EXPECT_EQ(log.count("QV_View_Grid: record of 0 columns and 40 rows"), 1u);
    // The counts used for layout are held to at least 1 column and at most 16 rows, while the
    // stored record keeps its raw values.
    EXPECT_EQ(scene.grid->usedColumns(), 1);
    EXPECT_EQ(scene.grid->usedRows(), 16);
    EXPECT_EQ(scene.grid->structure.columns, 0);
    scene.grid->moduleWidth = -1;
    // The module width is divided by the number of columns; using the clamped 1 instead of the raw
    // 0 keeps the result finite.
    scene.grid->receiveMessage(nullptr, QV_ControlMessage::kViewInitialized, 0, nullptr);
    EXPECT_TRUE(std::isfinite(scene.grid->moduleWidth));
}

}  // namespace GridModelTests
