#pragma once
// A patch list over a preset library in SQLite, with "Local" as its file folder in a temporary folder.
#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <memory>

#include "tests/QV_Files/PresetList/PresetListFixtures.h"
#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "tests/QV_Files/ComputedFolders/SqlPresetLibrary.h"
#include "support/TempFolder.h"

namespace sql_preset_library {

struct SqlPresetListFixture : ::testing::Test {
    TempFolder tmp;
    boost::filesystem::path local = boost::filesystem::path(tmp.path()) / "Local";
    PresetListFixtures::ListViewMan host;
    ModulePresetList list{&host, "Pindra3", "Presets", "main", 0};
    PresetFolder* root = list.createRootFolder();
    std::shared_ptr<SqlPresetLibrary> db = std::make_shared<SqlPresetLibrary>();
    PresetFolder* localFolder = PresetFolderFixtures::add<PresetFolderFixtures::DirFolder>(root, "Local", local.string());
    QV_DragDrop::Session session;

    SqlPresetListFixture() {
        list.setDatabase(db);
        boost::filesystem::create_directories(local);
        session.getClipboard()->setAllowedOperations(0xFF);
    }
    // A new drag with every operation allowed.
    void newDrag() {
        session = QV_DragDrop::Session();
        session.getClipboard()->setAllowedOperations(0xFF);
    }
};

}  // namespace sql_preset_library
