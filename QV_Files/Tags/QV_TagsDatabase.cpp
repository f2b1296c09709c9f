/*
 * Creates the tags database file out of a definition text and an NKS mapping, or keeps the one
 * that is there. createTagsDatabase examines the file, takes a build lock, examines it again, and
 * then has a new file built beside it, checked and renamed into place. Filling it means making the
 * tables, parsing the definition through a delegate, reading the mapping and calling a registered
 * builder for the predefined searches. The remaining functions insert and find single rows on an
 * open connection.
 */
#include "QV_Files/Tags/QV_TagsDatabase.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <optional>
#include <stdexcept>

#include "QV_Files/Searches/QV_FavouriteNames.h"
#include "VoxarumFrame/Filesystem/QV_WaitingFileLock.h"
#include "VoxarumFrame/Text/QV_FormattedLog.h"
#include "QV_Files/Tags/QV_SmallTextFile.h"
#include "QV_Files/Sqlite/QV_SqliteQueries.h"
#include "QV_Files/Tags/QV_TagDescription.h"
#include "QV_Files/Tags/QV_TagsDatabaseFile.h"

namespace QV_Tags {

namespace fs = std::filesystem;

namespace {

// Atomic, so that one thread may register a builder while another builds. Null means that a build
// leaves the predefined searches out.
std::atomic<PredefinedSearchesBuilder> predefinedSearchesBuilder{nullptr};

// Whole seconds of the file clock, whose epoch need not be that of time_t: good for comparing two
// files, not for a date. Throws when the path does not exist, so callers test for that first.
int64_t lastWriteSeconds(const std::string& path) {
    return std::chrono::duration_cast<std::chrono::seconds>(fs::last_write_time(path).time_since_epoch()).count();
}

void bindText(sqlite3_stmt* statement, int index, std::string_view text) {
    // A null pointer would bind NULL, which the NOT NULL columns refuse, so an empty view without
    // data is bound as "". SQLITE_TRANSIENT makes SQLite copy the text, so the view need not
    // outlive the call.
    int result = sqlite3_bind_text64(statement, index, text.data() ? text.data() : "", text.size(), SQLITE_TRANSIENT,
                                     SQLITE_UTF8);
    if (result != SQLITE_OK) QV_Sqlite::throwError(result);
}

void bindOptionalText(sqlite3_stmt* statement, int index, std::optional<std::string_view> text) {
    if (text) return bindText(statement, index, *text);
    int result = sqlite3_bind_null(statement, index);
    if (result != SQLITE_OK) QV_Sqlite::throwError(result);
}

void bindInteger(sqlite3_stmt* statement, int index, int64_t value) {
    int result = sqlite3_bind_int64(statement, index, value);
    if (result != SQLITE_OK) QV_Sqlite::throwError(result);
}

// A duplicate id in the definition text loses its row; say so, so that a broken text is visible.
void reportDroppedInsert(QV_Sqlite::Database& database, int result, const char* what, int64_t id,
                         std::string_view name) {
    if (result == SQLITE_DONE) return;
    QV_FormattedLog::print("WARNING: {} {} '{}' not stored: {}", what, id, name, sqlite3_errmsg(database.handle()));
}

// Every table is dropped and made afresh: the file is rebuilt, never updated.
constexpr const char* kTableStatements =
    "DROP TABLE IF EXISTS tagGlobals;"
    "DROP TABLE IF EXISTS tags;"
    "DROP TABLE IF EXISTS tagGroups;"
    "DROP TABLE IF EXISTS NKSTypes;"
    "DROP TABLE IF EXISTS NKSFeatureApplicationModes;"
    "DROP TABLE IF EXISTS NKSCharacterModes;"
    "DROP TABLE IF EXISTS NKSCategoryModes;"
    "DROP TABLE IF EXISTS NKSPreDefinedModes;"
    "DROP TABLE IF EXISTS NKSPreDefinedTypes;"
    "CREATE TABLE NKSPreDefinedModes(mode TEXT NOT NULL);"
    "CREATE TABLE NKSPreDefinedTypes(type TEXT NOT NULL,subtype TEXT NOT NULL);"
    "CREATE TABLE NKSFeatureApplicationModes(feature TEXT NOT NULL,mode TEXT NOT NULL);"
    "CREATE TABLE NKSCharacterModes(character TEXT NOT NULL,mode TEXT NOT NULL);"
    "CREATE TABLE NKSCategoryModes(category TEXT NOT NULL,subcategory TEXT NOT NULL,mode TEXT NOT NULL);"
    "CREATE TABLE NKSTypes(maptype INTEGER NOT NULL,category TEXT NOT NULL,subcategory TEXT NOT NULL,type TEXT "
    "NOT NULL,subtype TEXT NOT NULL);"
    "CREATE TABLE tagGroups(tagGroupID INTEGER PRIMARY KEY NOT NULL,name TEXT NOT NULL,mode INTEGER NOT "
    "NULL,parentID INTEGER,alt TEXT);"
    "CREATE TABLE tags(tagID INTEGER PRIMARY KEY NOT NULL,name TEXT NOT NULL,tagGroupID INTEGER NOT NULL,alt "
    "TEXT);"
    "CREATE TABLE tagGlobals(version INT NOT NULL,product TEXT NOT NULL,creation INT NOT NULL,displaysGroups INT "
    "NOT NULL,NKSKind INT NOT NULL,NKSVersion INT NOT NULL);";

}  // namespace

// Drops the last eight characters of the file name without its extension: "ABCDE12345678.txt"
// gives "ABCDE". A stem of exactly eight characters gives an empty product, and a shorter one is
// returned whole.
std::string productFromDefinitionPath(const std::string& definitionPath) {
    std::string stem = fs::path(definitionPath).stem().string();
    return stem.size() < 8 ? stem : stem.substr(0, stem.size() - 8);
}

void setPredefinedSearchesBuilder(PredefinedSearchesBuilder builder) { predefinedSearchesBuilder.store(builder); }

namespace {

// What a start finds at tagsDatabasePath: whether the file is to be kept (whole, and not older than the definition
// text it was built from), and what a look at it found when it is there.
struct Finding {
    bool present = false;
    bool keep = false;
    TagsFileLook look;
};

Finding examine(const std::string& tagsDatabasePath, const std::string& definitionPath,
                const std::string& nksMappingPath, std::chrono::milliseconds bound) {
    Finding finding;
    if (!fs::exists(tagsDatabasePath)) return finding;
    finding.present = true;
    finding.look = lookAtTagsDatabase(tagsDatabasePath, bound);
    if (finding.look.verdict == TagsFileLook::InUse)
        throw QV_LockBusy("the tags database " + tagsDatabasePath + " is held by another process (" +
                          finding.look.reason + ")");
    if (finding.look.verdict == TagsFileLook::NotWhole) return finding;
    // Without a mapping or a definition text a build would yield the favourites alone, so the
    // whole file there is kept. Otherwise equal times keep it: 100 against 100 stays, 100 against
    // a definition of 101 does not. The mapping's own time plays no part. The exists tests also
    // shield lastWriteSeconds, which throws for a missing file.
    finding.keep = !fs::exists(nksMappingPath) || !fs::exists(definitionPath) ||
                   lastWriteSeconds(tagsDatabasePath) >= lastWriteSeconds(definitionPath);
    return finding;
}

// The rows of a fresh file: the favourites only without a mapping or a definition text, else the definition
// text's groups and tags, the NKS mapping and the predefined searches.
int fill(QV_Sqlite::Database& database, const std::string& definitionPath, const std::string& nksMappingPath) {
    createTagTables(database, productFromDefinitionPath(definitionPath));
    if (!fs::exists(nksMappingPath) || definitionPath.empty() || !fs::is_regular_file(definitionPath)) {
        addFavouriteTags(database, 2);
        return 0;
    }
    // The text passed to the parser is a view into this buffer, which must live until parsing
    // ends.
    QV_FileView::Buffered definition = QV_FileView::readSmallFile(definitionPath);
    DatabaseCreationDelegate delegate(&database);
    QV_Parser::parse(QV_FileView::textOf(definition), &delegate);
    readNKSMapping(nksMappingPath, database);
    fs::path mapping(nksMappingPath);
    // Lies beside the mapping and is named after it: "/a/Map.json" gives
    // "/a/Map_PredefinedSearches.json".
    std::string searchesPath = (mapping.parent_path() / (mapping.stem().string() + "_PredefinedSearches.json")).string();
    // Loaded once, so the pointer tested is the pointer called, even if another builder is
    // registered meanwhile.
    if (PredefinedSearchesBuilder builder = predefinedSearchesBuilder.load()) builder(database, searchesPath);
    return 1;
}

// Builds the file beside its place and renames it there once it is whole; a build that fails leaves the place as
// it was and throws.
int buildWhole(const std::string& tagsDatabasePath, const std::string& definitionPath,
               const std::string& nksMappingPath) {
    const std::string building = tagsBuildPath(tagsDatabasePath);
    // What a build killed before this one left there is started afresh.
    removeDatabaseFiles(building);
    try {
        // Outlives the inner block, whose end destroys the database object before the file is
        // looked at and renamed.
        int result = 0;
        {
            QV_Sqlite::Database database(building.c_str());
            // Nobody reads this file before it is whole and a failed build is thrown away, so the journal only has
            // to take back a failed statement, in memory; the whole build is one transaction with one sync.
            QV_Sqlite::execute(database, "PRAGMA journal_mode=MEMORY;PRAGMA synchronous=FULL;BEGIN;");
            result = fill(database, definitionPath, nksMappingPath);
            QV_Sqlite::execute(database, "COMMIT;");
        }
        // Nobody else has the file just built open: there is no lock to wait for.
        if (const TagsFileLook look = lookAtTagsDatabase(building, std::chrono::milliseconds(0));
            look.verdict != TagsFileLook::Whole)
            throw std::runtime_error("the tags database built for " + tagsDatabasePath +
                                     " is not whole: " + look.reason);
        // The rename comes after the check, so a new file that is not whole does not take the old
        // one's place.
        putInPlace(building, tagsDatabasePath);
        return result;
    } catch (...) {
        removeDatabaseFiles(building);
        throw;
    }
}

}  // namespace

// Returns 2 when the file there is kept, 1 after a build from the definitions and 0 after a build
// with the favourites alone; a failed build throws. The first look is made without the build lock,
// so a start that finds a good file does not queue behind a builder. The bound is handed afresh to
// each look and to the lock, so the waits can add up to more than it.
int createTagsDatabase(const std::string& tagsDatabasePath, const std::string& definitionPath,
                       const std::string& nksMappingPath, std::chrono::milliseconds bound) {
    // Builds never write where readers look: a file there is whole, or was damaged from outside.
    if (examine(tagsDatabasePath, definitionPath, nksMappingPath, bound).keep) return 2;
    // Lets one builder in at a time: they share one build path, so two at once would delete and
    // overwrite each other's file.
    QV_WaitingFileLock building(tagsDatabasePath + ".lock", bound);
    // Another start may have built it while this one waited.
    const Finding found = examine(tagsDatabasePath, definitionPath, nksMappingPath, bound);
    if (found.keep) return 2;
    // Held until the new file is in place: no instance attaches the old one meanwhile.
    std::optional<QV_WaitingFileLock> unused;
    if (found.present) {
        try {
            // A zero wait turns the lock into a question: does another instance have the file open
            // right now?
            unused.emplace(tagsInUsePath(tagsDatabasePath), std::chrono::milliseconds(0));
        } catch (const QV_LockBusy&) {
            // An outdated but whole file still serves, so the start goes on with it. A damaged one
            // can neither be used nor be replaced while another instance has it open, so that case
            // throws.
            if (found.look.verdict == TagsFileLook::Whole) {
                QV_FormattedLog::print(
                    "NOTE: the tags database {} is older than its definitions, but another instance has it open; it "
                    "is kept, and built again at a start that finds it unused.",
                    tagsDatabasePath);
                return 2;
            }
            throw QV_LockBusy("the tags database " + tagsDatabasePath + " is not whole (" + found.look.reason +
                              "), and another instance has it open");
        }
    }
    if (found.look.verdict == TagsFileLook::NotWhole)
        QV_FormattedLog::print("WARNING: the tags database {} is damaged ({}); building it again.", tagsDatabasePath,
                               found.look.reason);
    // Both locks are locals and are released after this call, when the new file is in place or the
    // build has thrown.
    return buildWhole(tagsDatabasePath, definitionPath, nksMappingPath);
}

// Drops the tables that are there, so calling it on a filled database empties it. The globals
// start with version 1, displaysGroups 1, NKSKind 1 and NKSVersion 0.
void createTagTables(QV_Sqlite::Database& database, const std::string& product) {
    const std::time_t creation = std::time(nullptr);
    // The product goes into the SQL text itself and not through a bound parameter, so its quotes
    // are doubled: Rock'n becomes Rock''n.
    const std::string schema =
        std::string(kTableStatements) + "INSERT INTO tagGlobals(version, product, creation, displaysGroups, NKSKind, NKSVersion) VALUES(1, '" +
        QV_Sqlite::doubledQuotes(product) + "', " + std::to_string(int64_t(creation)) + ",1,1,0);";
    try {
        int result = sqlite3_exec(database.handle(), schema.c_str(), nullptr, nullptr, nullptr);
        if (result != SQLITE_OK) QV_Sqlite::throwError(result);
    } catch (const std::runtime_error& e) {
        std::fprintf(stderr, "sqlite error createing tag database:%s\n", e.what());
    }
}

void addFavouriteTags(QV_Sqlite::Database& database, int count) {
    auto [groupID, found] = findTagGroupID(database, nullptr, "Favourites", 0, false);
    if (!found) {
        groupID = 0;
        insertTagGroup(database, 0, "Favourites", 2, std::nullopt, std::nullopt);
    } else if (groupID != 0) {
        // The marks always take the ids 0 to n - 1, which then lie in the block of group 0's tags.
        QV_FormattedLog::print(
            "WARNING: the tag group 'Favourites' has the id {}, not 0: its tags share their ids with the first "
            "group. Name 'Favourites' first in the tag list.",
            groupID);
    }
    // A count of 0 gives 2 marks, and 120 gives 98.
    const int marks = std::clamp(count, 2, 98);
    for (int mark = 0; mark < marks; ++mark) {
        const std::string name = QV_Presets::getFavouriteName(mark);
        // A mark whose name is in the group already is skipped, so a second call adds what is
        // lacking without repeats.
        if (findTagID(database, name, groupID).second) continue;
        const std::string number = QV_Presets::getFavouriteNumberText(mark);
        insertTag(database, mark, name, groupID,
                  number.empty() ? std::nullopt : std::optional<std::string_view>(number));
    }
}

void insertTagGroup(QV_Sqlite::Database& database, int64_t groupID, std::string_view name, int mode,
                    std::optional<int64_t> parentID, std::optional<std::string_view> alternativeName) {
    static const std::string sql = "INSERT INTO tagGroups(tagGroupID, name, mode, parentID, alt) VALUES(?,?,?,?,?);";
    QV_Sqlite::Statement statement(database, sql);
    sqlite3_stmt* handle = statement.handle();
    bindInteger(handle, 1, groupID);
    bindText(handle, 2, name);
    bindInteger(handle, 3, mode);
    // NULL and not 0 marks a top-level group: 0 is a valid group id, and findTagGroupID asks for
    // IS NULL.
    if (parentID) {
        bindInteger(handle, 4, *parentID);
    } else if (int result = sqlite3_bind_null(handle, 4); result != SQLITE_OK) {
        QV_Sqlite::throwError(result);
    }
    bindOptionalText(handle, 5, alternativeName);
    // A refused row is logged and the caller goes on, whereas a failing bind throws.
    reportDroppedInsert(database, sqlite3_step(handle), "tag group", groupID, name);
}

// Milder than insertTagGroup: a runtime_error from preparing or binding is printed here too, so
// one bad tag does not stop the caller.
void insertTag(QV_Sqlite::Database& database, int64_t tagID, std::string_view name, int64_t groupID,
               std::optional<std::string_view> alternativeName) {
    static const std::string sql = "INSERT INTO tags(tagID, name, tagGroupID, alt) VALUES(?,?,?,?);";
    try {
        QV_Sqlite::Statement statement(database, sql);
        sqlite3_stmt* handle = statement.handle();
        bindInteger(handle, 1, tagID);
        bindText(handle, 2, name);
        bindInteger(handle, 3, groupID);
        bindOptionalText(handle, 4, alternativeName);
        reportDroppedInsert(database, sqlite3_step(handle), "tag", tagID, name);
    } catch (const std::runtime_error& e) {
        QV_STD::printMessage("sqlite error:%s\n", e.what());
    }
}

// The flag tells whether a group was found; the id alone does not, since 0 is both a valid id and
// the value for a miss. The database is asked for the exact name first. After a miss there, a
// vocabulary, if given, is searched by alternative name without regard to the parent. A
// runtime_error is printed and counts as a miss.
std::pair<int64_t, bool> findTagGroupID(QV_Sqlite::Database& database, const Description* vocabulary,
                                        std::string_view name, int64_t parentID, bool hasParent) {
    try {
        // In SQL a comparison with = does not match NULL, so top-level groups need a statement of
        // their own.
        QV_Sqlite::Statement statement(database, hasParent
                                                     ? "SELECT tagGroupID FROM tagGroups WHERE name=? AND parentID=?;"
                                                     : "SELECT tagGroupID FROM tagGroups WHERE name=? AND parentID IS NULL;");
        bindText(statement.handle(), 1, name);
        if (hasParent) bindInteger(statement.handle(), 2, parentID);
        int result = sqlite3_step(statement.handle());
        if (result == SQLITE_ROW) {
            bool null = sqlite3_column_type(statement.handle(), 0) == SQLITE_NULL;
            return {null ? 0 : sqlite3_column_int64(statement.handle(), 0), true};
        }
        if (result != SQLITE_DONE) QV_Sqlite::throwError(result);
        if (vocabulary)
            if (const Group* group = vocabulary->findGroupByAlternativeName(std::string(name))) return {group->id, true};
    } catch (const std::runtime_error& e) {
        QV_STD::printMessage("sqlite error:%s\n", e.what());
    }
    return {0, false};
}

// A miss gives -1 and false. Unlike in findTagGroupID, a failing step reaches the caller as an
// exception and is not taken for a miss.
std::pair<int64_t, bool> findTagID(QV_Sqlite::Database& database, std::string_view name, int64_t groupID) {
    QV_Sqlite::Statement statement(database, "SELECT tagID FROM tags WHERE name=? AND tagGroupID=?;");
    bindText(statement.handle(), 1, name);
    bindInteger(statement.handle(), 2, groupID);
    int result = sqlite3_step(statement.handle());
    if (result == SQLITE_ROW) {
        bool null = sqlite3_column_type(statement.handle(), 0) == SQLITE_NULL;
        return {null ? -1 : sqlite3_column_int64(statement.handle(), 0), true};
    }
    if (result != SQLITE_DONE) QV_Sqlite::throwError(result);
    return {-1, false};
}

}  // namespace QV_Tags
