#pragma once
// A preset library the test makes for the product editor's patch list "Presets": a real library (SQLite) over a
// "Local" folder of patch files, ready and scanned, with "Local" selected. It replaces whatever library the editor
// found at start-up, so the browser shows the same presets on every run.
#include <boost/filesystem.hpp>

#include <memory>
#include <string>
#include <vector>

#include "EditorHarness/Harness.h"
#include "QV_Files/Database/QV_PresetListLibrary.h"
#include "QV_Files/Folders/QV_PresetFileFolders.h"
#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "QV_View/Controls/Base/QV_GuiObject.h"
#include "QV_View/Controls/Base/QV_ParameterPort.h"
#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "QV_View/Linux/QV_Linux_ViewMan.h"
#include "support/TempFolder.h"
#include "tests/QV_Files/Database/PresetDatabaseSupport.h"
#include "tests/VoxarumFrame/Filesystem/FileFixtures.h"

namespace ProductEditor {

struct TestPresetLibrary {
    TempFolder tmp;
    boost::filesystem::path local = boost::filesystem::path(tmp.path()) / "Local";
    preset_database_test::PresetWorld world;
    std::shared_ptr<QV_Presets::Database> library;
    ModulePresetList* list = nullptr;

    // A patch that names itself in the engine's main section, as the product writes one.
    static std::string patchText(const std::string& name) { return "#QV=Pindra3\n#cm=main\nCcOp=" + name + "\n"; }

    explicit TestPresetLibrary(const std::vector<std::string>& names) {
        boost::filesystem::create_directories(local);
        for (const std::string& name : names) FileFixtures::writeFile(local / (name + ".kfp"), patchText(name));
    }
    TestPresetLibrary(const TestPresetLibrary&) = delete;
    TestPresetLibrary& operator=(const TestPresetLibrary&) = delete;
    ~TestPresetLibrary() { detach(); }

    // Makes this library the one of the editor's patch list; false when the editor has no such list.
    bool attach(EditorHarness::Harness& harness) {
        list = harness.viewMan() ? harness.viewMan()->interfacePresetList("Presets") : nullptr;
        if (!list) return false;
        library = world.openReady();
        library->addRootFolder("/Local", local.string());
        library->getImpl().scanAllPresets(2, false, false, 0);
        PresetFolder* root = list->createRootFolder();
        PresetFolder* folder = root->addChild(std::make_unique<PresetDBFolder>("Local", local.string()));
        list->setDatabase(std::make_shared<QV_Presets::PresetListLibrary>(library));
        list->setSelectedFolder(folder, false);
        list->refreshDatabaseState();
        // The taggers found their groups in the vocabulary of the library the editor opened with: they bind
        // again, as a reopened editor would, to find them in this one.
        if (auto* root = harness.viewMan()->getRootViewControl())
            for (const char* name : {"TagCategories", "TagFeatures", "TagCharacter"})
                if (auto* tagger = dynamic_cast<QV_ViewControl*>(QV_GuiObject::findObjectByName(root, name)))
                    if (const QV_ParameterPort* port = tagger->getPort(0); port && port->parameter)
                        tagger->connectParameterPort(0, port->parameter);
        harness.tick(2);
        return true;
    }
    // The editor's list lets go of the library before the library's files go.
    void detach() {
        if (list) list->setDatabase(nullptr);
        list = nullptr;
    }
    boost::filesystem::path file(const std::string& name) const { return local / (name + ".kfp"); }
};

}  // namespace ProductEditor
