#pragma once
// A preset list control in an editor that keeps its menus and dialogs, over the patch list of a real preset
// library whose "Local" folder holds the presets given (patch files that load into the engine).
#include <boost/filesystem.hpp>

#include <functional>
#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "QV_Files/Database/QV_PresetListLibrary.h"
#include "QV_Files/Folders/QV_PresetFileFolders.h"
#include "QV_Files/Folders/QV_PresetListItem.h"
#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "QV_View/PresetBrowser/Lists/QV_View_PresetSelector.h"
#include "QV_View/Input/QV_DragStarter.h"
#include "support/TempFolder.h"
#include "tests/QV_Files/Database/PresetDatabaseSupport.h"
#include "tests/QV_View/Controls/Text/MenuPickingEditor.h"
#include "tests/VoxarumFrame/Filesystem/FileFixtures.h"

namespace PresetSelectorFixture {

namespace fs = boost::filesystem;

class PresetListEngine : public MenuPicking::StateEngine {
public:
    void addPresetList(std::unique_ptr<ModulePresetList> list) { modulePresetLists_.push_back(std::move(list)); }
    // Every value of a parameter reads as this text (the save format's name, for the conversion entry).
    QV_ValueString valueToString(QV_View_Interface*, int32_t, QV_ValueVariant, int) override {
        return QV_ValueString(valueText, "", "{value}");
    }
    std::string valueText;
};

// Keeps the names of the undo steps the preset list records before a load, and the drags controls arm.
class SelectorViewMan : public MenuPicking::PickingViewMan, public QV_DragStarter {
public:
    using PickingViewMan::PickingViewMan;
    void addStateUndo(const char* name, QV_Object*) override { undoSteps.emplace_back(name ? name : ""); }
    QV_DragDrop::Session* startDragFromControl(QV_ViewControl* initiator, vecT<float>) override {
        armedBy.push_back(initiator);
        return nullptr;
    }
    // Runs while a menu is shown, before an entry is picked (what the control draws under an open menu).
    int32_t showMenu(int32_t initial) override {
        if (whileMenuShown) whileMenuShown();
        return PickingViewMan::showMenu(initial);
    }
    // None unless a test hands one over (views that build their content wait for it).
    QV_Context* getDrawContext() override { return drawContext; }
    std::vector<std::string> undoSteps;
    std::vector<QV_ViewControl*> armedBy;
    std::function<void()> whileMenuShown;
    QV_Context* drawContext = nullptr;
};

// Keeps the framework messages that reach it through the editor's tree.
class MessageSpy : public QV_ViewControl {
public:
    using QV_ViewControl::QV_ViewControl;
    void receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) override {
        messages.push_back({type, argument});
        QV_ViewControl::receiveMessage(sender, type, argument, data);
    }
    int count(uint32_t type, int32_t argument) const {
        int n = 0;
        for (const auto& m : messages) n += m.first == type && m.second == argument;
        return n;
    }
    std::vector<std::pair<uint32_t, int32_t>> messages;
};

inline std::string presetPatchText(const std::string& name) { return "#QV=Pindra3\n#cm=main\nCcOp=" + name + "\n"; }

// "P00", "P01", ... in the order the list shows them.
inline std::vector<std::string> numberedNames(int count) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) names.push_back((i < 10 ? "P0" : "P") + std::to_string(i));
    return names;
}

// The patch list "Presets" of the engine over a new ready library that has scanned "Local", with that folder
// selected.
inline ModulePresetList* addPatchList(PresetListEngine& engine, QV_EditorServices& host,
                                      preset_database_test::PresetWorld& world, const fs::path& local,
                                      std::shared_ptr<QV_Presets::Database>& library) {
    auto owned = std::make_unique<ModulePresetList>(&host, "Pindra3", "Presets", "main", 0);
    ModulePresetList* list = owned.get();
    engine.addPresetList(std::move(owned));
    library = world.openReady();
    library->addRootFolder("/Local", local.string());
    library->getImpl().scanAllPresets(2, false, false, 0);
    PresetFolder* root = list->createRootFolder();
    PresetFolder* folder = root->addChild(std::make_unique<PresetDBFolder>("Local", local.string()));
    list->setDatabase(std::make_shared<QV_Presets::PresetListLibrary>(library));
    list->setSelectedFolder(folder, false);
    return list;
}

// A real library over "Local" with the presets and folders given (folders are paths below "Local"), as the
// editor's patch list "Presets" with "Local" selected. `beforeOpen` may change the world (grow its vocabulary)
// before the library opens.
struct PatchListWorld {
    TempFolder tmp;
    TempFolder runtime;
    fs::path local = fs::path(tmp.path()) / "Local";
    preset_database_test::PresetWorld world;
    TextControlFixtures::BasicTextEditor<PresetListEngine, SelectorViewMan> editor{{0, 0, 800, 600}};
    std::shared_ptr<QV_Presets::Database> library;
    ModulePresetList* list = nullptr;

    PatchListWorld(const std::vector<std::string>& names, const std::vector<std::string>& folders,
                   const std::function<void(preset_database_test::PresetWorld&)>& beforeOpen = {}) {
        setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
        if (beforeOpen) beforeOpen(world);
        fs::create_directories(local);
        for (const std::string& folder : folders) fs::create_directories(local / folder);
        for (const std::string& name : names) FileFixtures::writeFile(local / (name + ".kfp"), presetPatchText(name));
        list = addPatchList(editor.engine, editor.host, world, local, library);
    }
    ~PatchListWorld() {
        list->setDatabase(nullptr);
        editor.engine.releaseAttachments();
    }
    PatchListWorld(const PatchListWorld&) = delete;
    PatchListWorld& operator=(const PatchListWorld&) = delete;
};

struct Rig : PatchListWorld {
    QV_View_PresetSelector* selector = nullptr;

    // The folders are paths below "Local".
    Rig(const std::vector<std::string>& names, const QV_Rect& bounds, const std::vector<std::string>& folders = {})
        : PatchListWorld(names, folders) {
        selector = editor.make<QV_View_PresetSelector>("PresetSelector", bounds);
        selector->receiveMessage(nullptr, QV_ControlMessage::kViewInitialized, 0, nullptr);
    }

    PresetListItem* item(int index) { return list->getItem(index); }
    std::string path(int index) { return list->getItem(index)->getFilePath(); }
    // The names of the selection, in the order of selecting.
    std::vector<std::string> selectedNames() {
        std::vector<std::string> names;
        for (const std::string& p : list->getSelectedPaths()) names.push_back(fs::path(p).stem().string());
        return names;
    }
    void draw() {
        RecordingContext context;
        selector->draw(&context);
    }
    // Draws and keeps the texts drawn.
    std::vector<std::string> drawnTexts() {
        RecordingContext context;
        selector->draw(&context);
        std::vector<std::string> texts;
        for (const auto& drawn : context.drawn) texts.push_back(drawn.text);
        // A text wider than the list is drawn as a block.
        for (const auto& block : context.blocks) texts.push_back(block.text);
        return texts;
    }
    // The middle of the row of that index in a one-column vertical list.
    vecT<float> rowPoint(int visibleRow) const {
        const QV_Rect& b = selector->getBounds();
        return {b.x + 20.0f, b.y + 16.0f * float(visibleRow) + 8.0f};
    }
    using RecordingContext = TextControlFixtures::RecordingTextContext;
};

}  // namespace PresetSelectorFixture
