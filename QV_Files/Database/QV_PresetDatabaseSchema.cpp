// The schema of the preset database: the globals row with the schema version, the preset and tag-map tables with
// their indexes, the attached tags database and the stored scan state.
#include <ctime>

#include "VoxarumFrame/Text/QV_FormattedLog.h"
#include "QV_Files/Database/QV_PresetDatabaseImpl.h"
#include "Platform/FSEvents/FileChangeWatch.h"
#include "QV_Files/Database/QV_PresetTiming.h"
#include "QV_Files/Sqlite/QV_SqliteExceptions.h"
#include "QV_Files/Sqlite/QV_SqliteQueries.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace QV_Presets {

namespace {

// Versions up to this one are rebuilt from the files.
constexpr int64_t kLastOutdatedVersion = 8;

const char* const kCreateGlobals =
    "CREATE TABLE main.globals(version INT NOT NULL,product TEXT NOT NULL,creation INT NOT NULL,lastUp INT,count "
    "INT,dbcc INT NOT NULL,scan INT NOT NULL,tagCreate INT NO NULL);INSERT INTO main.globals(version, product, "
    "creation, lastUp, count, dbcc, scan, tagCreate) VALUES(";

const char* const kCreatePresetTables =
    "CREATE TABLE main.presets(presetID INTEGER PRIMARY KEY NOT NULL,name TEXT NOT NULL,format INT NOT NULL,path "
    "TEXT NOT NULL,last INT NOT NULL,author TEXT,desc TEXT,use TEXT,bank TEXT);CREATE TABLE main.tagMap(presetID "
    "INTEGER NOT NULL,tagID INTEGER NOT NULL);CREATE UNIQUE INDEX idi ON presets(presetID);CREATE INDEX idb ON "
    "presets(bank);CREATE INDEX idx ON presets(name, format, path);CREATE INDEX idp ON tagMap(presetID);CREATE "
    "INDEX idt ON tagMap(tagID);";

// The preset list joins each preset's marks (junk, favourites: the tag ids below the vocabulary's). Few presets
// carry one, so a partial index over just those rows serves the join without reading the tag map's own pages.
const char* const kCreateListMarksIndex =
    "CREATE INDEX IF NOT EXISTS idm ON tagMap(presetID, tagID) WHERE tagID < 10000;";
static_assert(kFirstVocabularyTagID == 10000, "the marks index covers the tag ids below the vocabulary's");

struct RepairableIndex {
    const char* name;
    const char* create;
};
// idb is made with the tables only.
const RepairableIndex kRepairableIndexes[] = {
    {"idi", "CREATE UNIQUE INDEX idi ON presets(presetID);"},
    {"idx", "CREATE INDEX idx ON presets(name, format, path);"},
    {"idp", "CREATE INDEX idp ON tagMap(presetID);"},
    {"idt", "CREATE INDEX idt ON tagMap(tagID);"},
};

std::string secondsSinceEpochText() { return std::to_string(int64_t(std::time(nullptr))); }

}  // namespace

int Database::Impl::checkGlobals() {
    int result = 0;
    if (QV_Sqlite::schemaEntryExists(connection, "main.globals", "table")) {
        const int64_t version = QV_Sqlite::queryInteger(connection, "SELECT version FROM main.globals;");
        if (version > kLastOutdatedVersion) {
            try {
                const int64_t count = QV_Sqlite::queryInteger(connection, "SELECT count FROM main.globals;");
                const std::string update = "UPDATE main.globals SET lastUp=" + secondsSinceEpochText() +
                                           ", count=" + std::to_string(count + 1) + ";";
                QV_Sqlite::execute(connection, update.c_str());
            } catch (const std::runtime_error& e) {
                QV_STD::printMessage("could not create tables, error: %s\n", e.what());
            }
            try {
                databaseVersion = QV_Sqlite::queryInteger(connection, "SELECT version FROM main.globals;");
            } catch (const std::runtime_error& e) {
                QV_STD::printMessage("could not find version, error: %s\n", e.what());
            }
            return 2;
        }
        QV_Sqlite::execute(connection, "DROP TABLE IF EXISTS main.globals;");
        result = 1;
        if (version <= 2)
            QV_Sqlite::execute(connection, "DROP TABLE IF EXISTS main.tags; DROP TABLE IF EXISTS main.tagGroups;");
    }
    const std::string time = secondsSinceEpochText();
    const std::string create = std::string(kCreateGlobals) + "9" + ", '" +
                               QV_Sqlite::doubledQuotes(getDatabaseFilePath()) + "', " + time + "," + time + "," +
                               " 1, 0, 1, 0);";
    try {
        QV_Sqlite::execute(connection, create.c_str());
    } catch (const std::runtime_error& e) {
        QV_STD::printMessage("could not create tables, error: %s\n", e.what());
    }
    return result;
}

bool Database::Impl::createPresetTables() {
    bool dropped = false;
    try {
        if (QV_Sqlite::schemaEntryExists(connection, "main.presets", "table")) {
            const TimingClock::time_point start = TimingClock::now();
            QV_Sqlite::execute(connection,
                               "DROP TABLE IF EXISTS main.tagMap; DROP TABLE IF EXISTS main.search; DROP TABLE IF "
                               "EXISTS main.presets;");
            logTiming("clean old scan tables", start);
            dropped = true;
        }
        const TimingClock::time_point start = TimingClock::now();
        QV_Sqlite::execute(connection, kCreatePresetTables);
        QV_Sqlite::execute(connection, kCreateListMarksIndex);
        logTiming("database setup", start);
    } catch (const std::runtime_error& e) {
        QV_STD::printMessage("could not create tables, error: %s\n", e.what());
        throw;
    }
    return dropped;
}

void Database::Impl::repairIndexes() {
    // Libraries written before the marks index existed get it without a warning: its absence is not damage.
    try {
        QV_Sqlite::execute(connection, kCreateListMarksIndex);
    } catch (const std::runtime_error& e) {
        QV_FormattedLog::print("ERROR: could not create index idm. {}", e.what());
    }
    for (const RepairableIndex& index : kRepairableIndexes) {
        try {
            if (QV_Sqlite::schemaEntryExists(connection, index.name, "index")) continue;
            QV_FormattedLog::print("WARNING: index {} didn't exist. Trying to create.", index.name);
            QV_Sqlite::execute(connection, index.create);
        } catch (const std::runtime_error& e) {
            QV_FormattedLog::print("ERROR: could not create index {}. {}", index.name, e.what());
        }
    }
}

void Database::Impl::attachDatabase(QV_Sqlite::Database& connection, const std::string& path,
                                    const std::string& alias) {
    const std::string attach = "ATTACH DATABASE '" + QV_Sqlite::doubledQuotes(path) + "' AS " + alias + ";";
    QV_Sqlite::execute(connection, attach.c_str());
}

int Database::Impl::readScanValue() {
    try {
        const int64_t scan = QV_Sqlite::queryInteger(connection, "SELECT scan FROM main.globals;");
        return (scan >= 1 && scan <= 3) ? int(scan) : 0;
    } catch (const std::exception& e) {
        // Unreadable counts as an interrupted first build.
        QV_STD::printMessage("sqlite exception: %s", e.what());
        return 1;
    }
}

int Database::Impl::readScanValueOnTick() {
    try {
        scanValueStatement.prepare();
        sqlite3_stmt* statement = scanValueStatement.handle();
        const int result = sqlite3_step(statement);
        const int64_t scan = result == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : 0;
        // Reset at once: a statement left stepped would hold a read transaction open between ticks.
        sqlite3_reset(statement);
        if (result != SQLITE_ROW) QV_Sqlite::throwError(result);
        return (scan >= 1 && scan <= 3) ? int(scan) : 0;
    } catch (const std::exception& e) {
        QV_STD::printMessage("sqlite exception: %s", e.what());
        return 1;
    }
}

bool Database::Impl::scanValueMayHaveChanged() {
    // A commit's first write is seen at once, but what it stores becomes readable only at its end: the ticks read
    // on for a while after every write. A writer the watch cannot see (on another machine, over a shared folder)
    // is caught by the periodic check.
    constexpr int kReadAfterWriteTicks = 30;
    constexpr int kCheckTicks = 60;
    if (!libraryWrites || libraryWrites->changed()) {
        ticksSinceLibraryWrite = 0;
        return true;
    }
    if (++ticksSinceLibraryWrite == kReadAfterWriteTicks + kCheckTicks) ticksSinceLibraryWrite = kReadAfterWriteTicks;
    return ticksSinceLibraryWrite <= kReadAfterWriteTicks;
}

bool Database::Impl::tagsInSync() {
    return QV_Sqlite::queryInteger(connection, "SELECT creation FROM tagsDB.tagGlobals;") ==
           QV_Sqlite::queryInteger(connection, "SELECT tagCreate FROM main.globals;");
}

}  // namespace QV_Presets
