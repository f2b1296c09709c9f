#pragma once
// A preset library the test makes for the product editor's patch list "Presets": a real library (SQLite) over a
// "Local" folder of patch files, ready and scanned, with "Local" selected. It replaces whatever library the editor
// found at start-up, so the browser shows the same presets on every run.
#include <boost/filesystem.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "EditorHarness/Harness.h"
#include "QV_Files/ComputedFolders/QV_PresetSearchFolders.h"
#include "QV_Files/Database/QV_PresetListLibrary.h"
#include "QV_Files/Searches/QV_SearchList.h"
#include "QV_Files/Folders/QV_PresetFileFolders.h"
#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "QV_View/PresetBrowser/Lists/QV_View_PresetSelector.h"
#include "QV_View/Objects/QV_GuiObject.h"
#include "QV_View/Interface/QV_ParameterPort.h"
#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "QV_View/Linux/QV_Linux_ViewMan.h"
#include "support/TempFolder.h"
#include "tests/QV_Files/Database/PresetDatabaseSupport.h"
#include "tests/VoxarumFrame/Filesystem/FileFixtures.h"

namespace ProductEditor {

// Where in the preset list the preset of that name is drawn.
inline std::optional<vecT<float>> pointOfPreset(QV_View_PresetSelector& selector, const std::string& name) {
    const QV_Rect& b = selector.getBounds();
    for (float y = b.y + 4; y < b.y + b.h; y += 8)
        for (float x = b.x + 10; x < b.x + b.w; x += 20) {
            const vecT<float> point{x, y};
            if (PresetListItem* item = selector.itemAtPoint(&point); item && item->getName() == name) return point;
        }
    return std::nullopt;
}

struct TestPresetLibrary {
    TempFolder tmp;
    boost::filesystem::path local = boost::filesystem::path(tmp.path()) / "Local";
    preset_database_test::PresetWorld world;
    std::shared_ptr<QV_Presets::Database> library;
    ModulePresetList* list = nullptr;

    // A patch that names itself in the engine's main section, as the product writes one.
    static std::string patchText(const std::string& name) { return "#QV=Pindra3\n#cm=main\nCcOp=" + name + "\n"; }
    // The same patch with a meta block before it, as a saved patch carries its author and description.
    static std::string patchText(const std::string& name, const std::string& author, const std::string& description) {
        return "/*@Meta\nAuthor:\n'" + author + "'\nDescription:\n'" + description + "'\n*/\n" + patchText(name);
    }

    explicit TestPresetLibrary(const std::vector<std::string>& names) {
        boost::filesystem::create_directories(local);
        for (const std::string& name : names) FileFixtures::writeFile(local / (name + ".kfp"), patchText(name));
    }
    TestPresetLibrary(const TestPresetLibrary&) = delete;
    TestPresetLibrary& operator=(const TestPresetLibrary&) = delete;
    ~TestPresetLibrary() { detach(); }

    // Makes this library the one of the editor's patch list; false when the editor has no such list.
    bool attach(EditorHarness::Harness& harness) {
        QV_Linux_ViewMan* host = harness.host();
        if (!attach(host ? host->interfacePresetList("Presets") : nullptr,
                    host ? host->getRootViewControl() : nullptr))
            return false;
        harness.tick(2);
        return true;
    }
    // The same for the patch list of an editor that a plug-in opened, with the root of its controls.
    bool attach(ModulePresetList* patches, QV_ViewControl* controls) {
        list = patches;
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
        if (QV_ViewControl* root = controls)
            for (const char* name : {"TagCategories", "TagFeatures", "TagCharacter"})
                if (auto* tagger = dynamic_cast<QV_ViewControl*>(QV_GuiObject::findObjectByName(root, name)))
                    if (const QV_ParameterPort* port = tagger->getPort(0); port && port->parameter)
                        tagger->connectParameterPort(0, port->parameter);
        // The browser's tag filter and preset inspector build their rows from the vocabulary when the editor
        // opens: they build them again, as a reopened editor would.
        if (QV_ViewControl* root = controls)
            for (const char* name : {"_TagFilterView", "PresetInspector"})
                if (auto* view = dynamic_cast<QV_ViewControl*>(QV_GuiObject::findObjectByName(root, name)))
                    view->receiveMessage(nullptr, QV_ControlMessage::kViewInitialized, 0, nullptr);
        return true;
    }
    // The editor's list lets go of the library before the library's files go.
    void detach() {
        if (list) list->setDatabase(nullptr);
        list = nullptr;
    }
    boost::filesystem::path file(const std::string& name) const { return local / (name + ".kfp"); }

    // Before attach: the vocabulary of a product's library, named tags in "Categories" (the sub-groups "Bass",
    // "Pad" and "Lead"), "Features" (pairs) and "Character".
    void nameVocabulary() {
        QV_Sqlite::Database tags((world.tagsDefinitionPath + "db").c_str());
        std::string sql =
            "INSERT INTO tagGroups VALUES(5,'Pad',0,4,NULL),(6,'Lead',0,4,NULL),(9,'Features',1,NULL,NULL);"
            "DELETE FROM tags WHERE tagID BETWEEN 20003 AND 20011;"
            "UPDATE tags SET name='Sub' WHERE tagID=20000;UPDATE tags SET name='Reese' WHERE tagID=20001;"
            "UPDATE tags SET name='Pluck' WHERE tagID=20002;"
            "INSERT INTO tags VALUES(21000,'Glass',5,NULL),(21001,'Strings',5,NULL),(22000,'Mono Lead',6,NULL),"
            "(40000,'Mono',9,NULL),(40001,'Poly',9,NULL),(40002,'Dry',9,NULL),(40003,'Wet',9,NULL);";
        const char* const character[] = {"Bright", "Dark", "Warm", "Cold", "Soft", "Hard"};
        for (int tag = 0; tag < 6; ++tag)
            sql += "UPDATE tags SET name='" + std::string(character[tag]) + "' WHERE tagID=" +
                   std::to_string(10000 + tag) + ";";
        QV_Sqlite::execute(tags, sql.c_str());
    }
    // After attach: the folder of the search history, which the product's list holds and where the browser's
    // searches (typed or from the tag filter) show their presets. It stays collapsed and "Local" stays selected.
    void addSearchHistoryFolder() {
        if (!list || !list->getRootFolder() || !library) return;
        const std::shared_ptr<QV_Presets::SearchList> searches = library->getSearchHistory();
        auto folder = std::make_unique<PresetSearchFolder>(searches, PresetSearchFolder::kSearchHistory);
        folder->setExpanded(false);
        list->getRootFolder()->addChild(std::move(folder));
        list->handleSearchListChanged(library.get());
    }
    // After attach: the preset's tags, author and bank in the library.
    bool describe(const std::string& name, const std::vector<int64_t>& tagIDs, const std::string& author,
                  const std::string& bank) {
        if (!library) return false;
        const auto [id, found] = library->findPresetIDByPath(file(name).string());
        if (!found) return false;
        for (int64_t tag : tagIDs)
            if (!library->addTag(id, tag)) return false;
        world.run("UPDATE main.presets SET author='" + author + "', bank='" + bank +
                  "' WHERE presetID=" + std::to_string(id) + ";");
        return true;
    }
};

}  // namespace ProductEditor
