#pragma once
// A patch list over real "Local" and "User" directories in a temporary folder, with the trash kept inside it, and
// the same over a real preset library of "Local".
#include <boost/filesystem.hpp>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "tests/VoxarumFrame/Filesystem/FileFixtures.h"
#include "tests/QV_Files/Database/PresetDatabaseSupport.h"
#include "tests/QV_Files/PresetList/PresetListFixtures.h"
#include "QV_Files/Database/QV_PresetListLibrary.h"
#include "QV_Files/PresetList/QV_BrowserPreferences.h"
#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "QV_Files/Folders/QV_PresetFileFolders.h"
#include "QV_Files/Folders/QV_PresetListItem.h"
#include "support/TempFolder.h"

namespace PresetFileOperationsFixture {

namespace fs = boost::filesystem;

class ScopedDataHome {
public:
    explicit ScopedDataHome(const std::string& path) {
        if (const char* old = std::getenv("XDG_DATA_HOME")) saved = old;
        setenv("XDG_DATA_HOME", path.c_str(), 1);
    }
    ~ScopedDataHome() {
        if (saved) setenv("XDG_DATA_HOME", saved->c_str(), 1);
        else unsetenv("XDG_DATA_HOME");
    }
    ScopedDataHome(const ScopedDataHome&) = delete;
    ScopedDataHome& operator=(const ScopedDataHome&) = delete;

private:
    std::optional<std::string> saved;
};

struct FileListFixture : ::testing::Test {
    TempFolder tmp;
    fs::path base = fs::path(tmp.path());
    fs::path localDir = base / "Local";
    fs::path userDir = base / "User";
    fs::path trashFiles = base / "data" / "Trash" / "files";
    ScopedDataHome dataHome{(base / "data").string()};
    PresetListFixtures::ListViewMan host;
    ModulePresetList list{&host, "Pindra3", "Presets", "main", 0};
    PresetFolder* root = list.createRootFolder();
    PresetFSFolder* local = nullptr;
    PresetFSFolder* user = nullptr;

    // Writes the files (paths below the temporary folder), then builds the two domain folders over them.
    void makeTree(std::initializer_list<const char*> files, std::initializer_list<const char*> dirs = {}) {
        fs::create_directories(localDir);
        fs::create_directories(userDir);
        for (const char* file : files) FileFixtures::writeFile(base / file, "x");
        for (const char* dir : dirs) fs::create_directories(base / dir);
        local = static_cast<PresetFSFolder*>(root->addChild(std::make_unique<PresetFSFolder>("Local", localDir.string())));
        user = static_cast<PresetFSFolder*>(root->addChild(std::make_unique<PresetFSFolder>("User", userDir.string())));
    }
    void alwaysSaveIntoUser(bool on) {
        list.getBrowserPreferences()[BrowserPreferences::kAlwaysSaveIntoUserFolder].set(on);
    }
    // The item of a file of the selected folder.
    PresetListItem* item(const fs::path& file) { return list.findItemByPath(file.string()); }
    std::vector<std::string> alertTexts() const {
        std::vector<std::string> texts;
        for (const auto& a : host.alerts) texts.push_back(a.title + " | " + a.text);
        return texts;
    }
};

// The names in a folder, sorted.
inline std::vector<std::string> namesInFolder(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The list over a real preset library whose root "/Local" is the "Local" directory, which announces every change
// to the list.
struct LibraryListFixture : FileListFixture {
    preset_database_test::PresetWorld world;
    std::shared_ptr<QV_Presets::Database> library;
    PresetDBFolder* libraryLocal = nullptr;

    // Scans what "Local" holds now and selects it.
    void openLibrary() {
        fs::create_directories(localDir);
        library = world.openReady();
        library->addRootFolder("/Local", localDir.string());
        ASSERT_TRUE(library->getImpl().scanAllPresets(2, false, false, 0));
        libraryLocal = static_cast<PresetDBFolder*>(
            root->addChild(std::make_unique<PresetDBFolder>("Local", localDir.string())));
        list.setDatabase(std::make_shared<QV_Presets::PresetListLibrary>(library));
        list.setSelectedFolder(libraryLocal, false);
    }
    void TearDown() override { list.setDatabase(nullptr); }
    preset_database_test::Rows rows() {
        return world.query("SELECT path || '/' || name FROM main.presets ORDER BY path, name;");
    }
    preset_database_test::Rows marks() {
        return world.query("SELECT p.name, m.tagID FROM main.tagMap m JOIN main.presets p USING(presetID) ORDER BY "
                           "p.name;");
    }
};

}  // namespace PresetFileOperationsFixture
