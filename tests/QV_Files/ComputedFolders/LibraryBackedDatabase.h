#pragma once
// A preset-list library whose preset queries run on a real preset database, so that the statements the folders
// build meet SQLite; everything else is the recording fake's.
#include "tests/QV_Files/Database/PresetDatabaseSupport.h"
#include "tests/QV_Files/PresetList/PresetListFixtures.h"
#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "QV_Files/Database/QV_PresetDatabase.h"

namespace PresetListFixtures {

class LibraryBackedDatabase : public FakeDatabase {
public:
    explicit LibraryBackedDatabase(QV_Presets::Database& library) : library(library) {
        vocabulary = &library.getTagDescription();
    }
    int32_t countPresetsInFolder(const std::string& sql) override {
        queries.push_back(sql);
        return library.countPresetsInFolder(sql);
    }
    Records getPresetsInFolder(const std::string& sql, const RecordOrder& order) override {
        queries.push_back(sql);
        return library.getPresetsInFolder(sql, order);
    }
    std::unique_ptr<QV_Presets::PresetRecord> getPresetRecord(int64_t presetID) override {
        return library.getPresetRecord(presetID);
    }

    QV_Presets::Database& library;
};

// A patch list on a ready preset database in a temporary folder.
struct LibraryList {
    preset_database_test::PresetWorld world;
    std::unique_ptr<QV_Presets::Database> library = world.openReady();
    ListViewMan host;
    ModulePresetList list{&host, "Pindra3", "Presets", "main", 0};
    PresetFolder* root = list.createRootFolder();
    std::shared_ptr<LibraryBackedDatabase> db = std::make_shared<LibraryBackedDatabase>(*library);
};

}  // namespace PresetListFixtures
