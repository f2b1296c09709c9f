#pragma once
// A preset world in a temporary folder: the database file, a tags database with a small vocabulary, a listener
// that records what it hears, and a view manager whose timer the test ticks.
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "QV_Files/Database/QV_PresetDatabase.h"
#include "QV_Files/Database/QV_PresetDatabaseImpl.h"
#include "QV_Files/Sqlite/QV_SqliteQueries.h"
#include "QV_Files/Tags/QV_TagsDatabase.h"
#include "tests/QV_View/Drawing/HeadlessViewMan.h"
#include "tests/QV_Files/Formats/TagsTestSupport.h"
#include "support/TempFolder.h"

namespace preset_database_test {

using Rows = std::vector<std::string>;
using QV_Presets::Database;

// Favourites (0: junk and three marks), Character (1, top level, 10000-10005), Bass (2, below Categories,
// 20000-20011), Styles (3, below Character, 30000-30001), Categories (4, no tags of its own).
inline void writeVocabulary(const std::string& tagsDatabasePath) {
    QV_Sqlite::Database tags(tagsDatabasePath.c_str());
    QV_Tags::createTagTables(tags, "Test");
    std::string sql =
        "INSERT INTO tagGroups VALUES(0,'Favourites',2,NULL,NULL),(1,'Character',0,NULL,NULL),(2,'Bass',0,4,NULL),"
        "(3,'Styles',0,1,NULL),(4,'Categories',0,NULL,NULL);"
        "INSERT INTO tags VALUES(0,'Junk',0,NULL),(1,'Favourite 1',0,NULL),(2,'Favourite 2',0,NULL),"
        "(3,'Favourite 3',0,NULL),(30000,'Styles',3,NULL),(30001,'Retro',3,NULL);";
    for (int tag = 0; tag <= 5; ++tag) sql += "INSERT INTO tags VALUES(1000" + std::to_string(tag) + ",'C',1,NULL);";
    for (int tag = 0; tag <= 11; ++tag)
        sql += "INSERT INTO tags VALUES(" + std::to_string(20000 + tag) + ",'B" + std::to_string(tag) + "',2,NULL);";
    QV_Sqlite::execute(tags, sql.c_str());
}

// A tags definition of two groups.
inline const char* const kLibraryDefinition =
    "Favourites: 3\nCategories:\n'Bass:Sub, Deep'\nCharacter:\n'Warm, Cold'\n";

// A library's own files in a fresh folder, as its first start finds them: an empty presets folder, the definition
// above and an empty mapping; the names the databases take, not made yet.
struct LibraryFiles {
    LibraryFiles() {
        std::filesystem::create_directories(presets);
        std::ofstream(definition) << kLibraryDefinition;
        std::ofstream(mapping) << "";
    }

    TempFolder folder;
    std::string presets = folder.file("Presets");
    std::string definition = folder.file("Test_Presets.tags");
    std::string mapping = folder.file("Test.nksmap");
    std::string databasePath = folder.file("Test_Presets.presetsdb");
    std::string tagsPath = folder.file("Test_Presets.tagsdb");
};

// Only the timer list is used here.
class TimerOnlyViewMan : public HeadlessViewMan {
public:
    QV_Graphic* findGraphic(const char*) override { return nullptr; }
    const std::string& getLocaleString(const std::string& key) override { return key; }
};

class RecordingDelegate : public QV_Presets::DatabaseUpdatesDelegate {
public:
    explicit RecordingDelegate(QV_ViewMan* host = nullptr) : host(host) {}

    void handleDatabaseStateChanged(Database*, int state, bool) override {
        heard.push_back("state " + std::to_string(state));
        if (onStateChanged) onStateChanged();
    }
    void handleDatabaseChanged(Database*) override { heard.push_back("changed"); }
    void handlePresetListChanged(Database*) override { heard.push_back("list"); }
    void handlePresetFoldersChanged(Database*, bool) override { heard.push_back("folders"); }
    void handlePresetTagChanged(Database*) override { heard.push_back("tag"); }
    void handlePresetMetaDataChanged(Database*, QV_PresetMetaDataType) override { heard.push_back("meta"); }
    void handleSearchListChanged(Database*) override { heard.push_back("searches"); }
    void handleSearchItemChanged(Database*) override { heard.push_back("search item"); }
    void handleDatabaseClosing(Database* database) override {
        heard.push_back("closing");
        database->removeDelegate(this);
    }
    void handleInstallationFinished(Database*) override { heard.push_back("installed"); }
    QV_ViewMan* editorServices() const override { return host; }

    QV_ViewMan* host;
    std::function<void()> onStateChanged;
    Rows heard;
};

class PresetWorld {
public:
    PresetWorld() : PresetWorld("World") {}
    explicit PresetWorld(const std::string& folderName) : base(folder.file(folderName)) {
        std::filesystem::create_directories(base);
        writeVocabulary(tagsDefinitionPath + "db");
    }

    std::unique_ptr<Database> open() { return std::make_unique<Database>(databasePath); }
    bool initialize(Database& database, bool scanOnStartup = false) {
        return database.initialize(tagsDefinitionPath, base + "/none.nksmap", false, scanOnStartup, false);
    }
    // A current database of an earlier session, in sync with the tags database and with no scan pending.
    std::unique_ptr<Database> openReady() {
        initialize(*open());
        run("UPDATE main.globals SET scan=0, tagCreate=(SELECT creation FROM tagsDB.tagGlobals);");
        auto database = open();
        initialize(*database);
        return database;
    }

    // Statements on a connection of its own that sees the tags database too.
    void run(const std::string& sql) { QV_Sqlite::execute(*connection(), sql.c_str()); }
    Rows query(const std::string& sql) { return tags_test_support::rows(*connection(), sql); }

    TempFolder folder;
    std::string base;
    std::string databasePath = base + "/Test_Presets.presetsdb";
    std::string tagsDefinitionPath = base + "/Test_Presets.tags";

private:
    std::unique_ptr<QV_Sqlite::Database> connection() {
        auto connection = std::make_unique<QV_Sqlite::Database>(databasePath.c_str());
        // Like another instance, it waits while the library's own scan writes.
        sqlite3_busy_timeout(connection->handle(), 10000);
        QV_Sqlite::execute(*connection, ("ATTACH '" + QV_Sqlite::doubledQuotes(tagsDefinitionPath + "db") +
                                         "' AS tagsDB;")
                                            .c_str());
        return connection;
    }
};

}  // namespace preset_database_test
