#pragma once
// An editor over the patch list "Presets" of a real preset library whose "Local" folder holds a few presets, with
// a vocabulary grown for the browser's views: a paired "Features" group, two flat groups of 23 and 20 tags, and a
// second child group "Lead" of "Categories" beside "Bass".
#include <memory>
#include <string>
#include <vector>

#include "QV_Files/Database/QV_PresetListDatabase.h"
#include "QV_Files/Sqlite/QV_SqliteQueries.h"
#include "tests/QV_View/PresetBrowser/Lists/PresetSelectorFixture.h"

namespace PresetBrowserRig {

namespace fs = boost::filesystem;

inline void growVocabulary(const std::string& tagsDatabasePath) {
    QV_Sqlite::Database tags(tagsDatabasePath.c_str());
    std::string sql =
        "INSERT INTO tagGroups VALUES(9,'Features',1,NULL,NULL),(6,'Flat23',0,NULL,NULL),(7,'Flat20',0,NULL,NULL),"
        "(8,'Lead',0,4,NULL);"
        "INSERT INTO tags VALUES(40000,'Mono',9,NULL),(40001,'Poly',9,NULL),(40002,'Dry',9,NULL),(40003,'Wet',9,NULL),"
        "(21000,'Lead',8,NULL),(21001,'Saw',8,NULL),(21002,'Square',8,NULL);";
    for (int tag = 0; tag < 23; ++tag)
        sql += "INSERT INTO tags VALUES(" + std::to_string(50000 + tag) + ",'F" + std::to_string(tag) + "',6,NULL);";
    for (int tag = 0; tag < 20; ++tag)
        sql += "INSERT INTO tags VALUES(" + std::to_string(60000 + tag) + ",'G" + std::to_string(tag) + "',7,NULL);";
    QV_Sqlite::execute(tags, sql.c_str());
}

struct Rig : PresetSelectorFixture::PatchListWorld {
    explicit Rig(const std::vector<std::string>& names = {"P00", "P01", "P02"})
        : PatchListWorld(names, {}, [](preset_database_test::PresetWorld& world) {
              growVocabulary(world.tagsDefinitionPath + "db");
          }) {}

    // Makes the listed preset of that index the current one; answers its library id.
    int64_t loadPreset(int index) {
        list->loadPreset(list->getItem(index));
        return int64_t(list->getCurrentPresetId().value_or(0));
    }
    bool presetHasTag(int64_t presetID, int64_t tagID) { return list->getDatabase(1)->hasTag(presetID, tagID); }
};

}  // namespace PresetBrowserRig
