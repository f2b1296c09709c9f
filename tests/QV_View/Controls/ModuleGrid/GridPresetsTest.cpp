// The grid's module presets over real module preset lists: a module's settings copied from its cell and pasted
// into another module of its type, pasted into an empty cell by installing a parked module of that type, refused
// for a module of another type; and a module preset file dragged in from another program, dropped on a module's
// cell through the editor view's drag and drop, loads into that module.
#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <memory>
#include <string>
#include <vector>

#include "Platform/AppKit/InputEvent.h"
#include "QV_Files/Formats/QV_ModuleTypeNames.h"
#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "QV_View/Input/QV_KeyCodes.h"
#include "QV_View/Linux/QV_LinuxDragDrop.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "tests/QV_View/Controls/ModuleGrid/GridFixtures.h"
#include "tests/VoxarumFrame/Filesystem/FileFixtures.h"

namespace GridPresetsTests {

using namespace GridFixtures;
using Coord = GridStructure::ModuleCoord;
namespace fs = boost::filesystem;

namespace {

// The grid's engine with the modules' states: each module answers its state text, and a state handed to a module
// is kept. A module's second name names its preset list, as the product's modules do.
class PresetGridEngine : public GridEngine {
public:
    QV_ModuleInfo* getModuleInfo(int32_t index) override {
        QV_ModuleInfo* record = GridEngine::getModuleInfo(index);
        if (!record) return nullptr;
        const std::string name = moduleNames[size_t(index)];
        std::memset(record->shortName, 0, sizeof record->shortName);
        std::memcpy(record->shortName, name.data(), name.size());
        const std::string alias = listNameOf(name);
        std::memcpy(record->shortName + name.size() + 1, alias.data(), alias.size());
        record->hasAliases = 1;
        return record;
    }
    std::vector<uint8_t> getStateInfo(const char* module) override {
        const std::string text = stateOf(module ? module : "");
        return {text.begin(), text.end()};
    }
    void setStateInfo(const void* data, int length, const char* module, int) override {
        states.push_back({module ? module : "", std::string(static_cast<const char*>(data), size_t(length))});
    }
    void addPresetList(std::unique_ptr<ModulePresetList> list) { modulePresetLists_.push_back(std::move(list)); }

    static std::string listNameOf(const std::string& module) { return "P" + module; }
    // A module preset of the module's type holding one value.
    static std::string stateText(const std::string& module, const std::string& value) {
        return "#QV=Pindra3\n#cm=" + QV_moduleTypeFromName(module) + "\nTime=" + value + "\n";
    }
    std::string stateOf(const std::string& list) const {
        return stateText(list.substr(1), list == "PDLY1" ? "0.75" : "0.25");
    }
    std::vector<std::pair<std::string, std::string>> states;
};

using PresetGridEditor = TextControlFixtures::BasicTextEditor<PresetGridEngine, ContextViewMan>;

struct PresetGridScene {
    PresetGridEditor editor;
    QV_View_Grid* grid = nullptr;
    TempFolder tmp;

    PresetGridScene() {
        for (const char* name : {"OSC1", "DLY1", "DLY2", "DLY3"}) {
            editor.engine.addModule(name);
            editor.engine.addPresetList(std::make_unique<ModulePresetList>(
                &editor.host, "Pindra3", PresetGridEngine::listNameOf(name), name, 2));
        }
        grid = editor.make<QV_View_Grid>("Grid", {0, 0, 200, 400});
        useEditGeometry(*grid);
        GridStructure record = makeRecord(4, 4);
        putCell(record, 0, 0, "OSC1", QV_Grid_Active | QV_Grid_NoInput);
        putCell(record, 0, 1, "DLY1", QV_Grid_Active | 0x100);
        putCell(record, 1, 1, "DLY2", QV_Grid_Active | 0x200);
        putCell(record, 3, 3, "DLY3", QV_Grid_Hidden);
        grid->structure = record;
    }
    ~PresetGridScene() { editor.engine.releaseAttachments(); }
    static vecT<float> centre(Coord c) { return EditingScene::centreOf(c.row, c.column); }
    GridObject& cell(Coord c) { return grid->structure.cells[c.row][c.column]; }
    void slotMenu(Coord c, const std::string& entry) {
        editor.host.pick = entry;
        grid->mouseDown(centre(c), QV_Keys::kControl);
    }
    // The last state handed to the module's list, or empty.
    std::string lastStateOf(const std::string& module) const {
        for (auto it = editor.engine.states.rbegin(); it != editor.engine.states.rend(); ++it)
            if (it->first == PresetGridEngine::listNameOf(module)) return it->second;
        return {};
    }
};

}  // namespace

TEST(GridPresets, CopiedSettingsPasteIntoAModuleOfTheirTypeOrInstallAParkedOne) {
    LogCapture log;
    PresetGridScene scene;
    scene.slotMenu({0, 1}, "Copy");
    const std::string copied = PresetGridEngine::stateText("DLY1", "0.75");

    // Into another active delay: its settings become the copied ones, with an undo step.
    scene.slotMenu({1, 1}, "");
    ASSERT_NE(scene.editor.host.find("Paste"), nullptr);
    EXPECT_FALSE(scene.editor.host.find("Paste")->disabled());
    scene.slotMenu({1, 1}, "Paste");
    EXPECT_EQ(scene.lastStateOf("DLY2"), copied);

    // Not into the oscillator.
    scene.slotMenu({0, 0}, "");
    ASSERT_NE(scene.editor.host.find("Paste"), nullptr);
    EXPECT_TRUE(scene.editor.host.find("Paste")->disabled());
    scene.grid->_pasteModule({0, 0});
    EXPECT_EQ(scene.lastStateOf("OSC1"), "");
    EXPECT_TRUE(log.contains(
        "ERROR[QV_View_Grid::_pasteModule]: trying to install a module preset 'DLY' into a module 'OSC'."));

    // Into an empty cell: the parked delay is installed there and takes the settings.
    scene.slotMenu({2, 2}, "Add & Paste 'DLY'");
    EXPECT_TRUE(scene.cell({2, 2}).nameEquals("DLY3"));
    EXPECT_TRUE(scene.cell({2, 2}).isActive());
    EXPECT_EQ(scene.lastStateOf("DLY3"), copied);
    // With no delay left to install, the empty cell offers nothing to paste.
    scene.slotMenu({2, 0}, "");
    EXPECT_TRUE(scene.editor.host.find("Add & Paste 'DLY'")->disabled());
}

TEST(GridPresets, AModulePresetFileDroppedOnAModuleLoadsIntoIt) {
    PresetGridScene scene;
    const fs::path file = fs::path(scene.tmp.path()) / "Downloads" / "Long Echo.kfp";
    FileFixtures::writeFile(file, PresetGridEngine::stateText("DLY2", "0.5"));
    QV_DragDrop::SessionCore core;
    QV_LinuxDragDrop drag(core, &scene.editor.host);
    const auto drop = [&](Coord on) {
        Platform::AppKit::DropData data;
        data.files = {file.string()};
        const vecT<float> at = PresetGridScene::centre(on);
        drag.simulateDrop(data, at.x, at.y, 0);
    };
    drop({1, 1});
    EXPECT_EQ(scene.lastStateOf("DLY2"), PresetGridEngine::stateText("DLY2", "0.5"));
    EXPECT_TRUE(scene.cell({1, 1}).isActive());
    // A cell whose module is parked, and an empty one, load nothing.
    const size_t loads = scene.editor.engine.states.size();
    drop({3, 3});
    drop({2, 2});
    EXPECT_EQ(scene.editor.engine.states.size(), loads);
}

}  // namespace GridPresetsTests
