#pragma once
// A patch list over real "Local" and "User" directories in a temporary folder, with the trash kept inside it.
#include <boost/filesystem.hpp>

#include <cstdlib>
#include <optional>
#include <string>

#include "tests/VoxarumFrame/Filesystem/FileFixtures.h"
#include "tests/QV_Files/PresetList/PresetListFixtures.h"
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

}  // namespace PresetFileOperationsFixture
