// Predefined searches: the product's JSON list is copied into the tags database when that is built, and every
// preset database installs each of them once as a saved search, remembering the ids it installed so that a search
// the user deleted stays deleted. Also where the database object makes and reloads its two lists.
#include <boost/filesystem/operations.hpp>
#include <nlohmann/json.hpp>

#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>

#include "QV_Files/Database/QV_PresetDatabaseImpl.h"
#include "QV_Files/Searches/QV_SearchList.h"
#include "QV_Files/Sqlite/QV_SqliteQueries.h"
#include "QV_Files/Sqlite/QV_SqliteQuery.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Filesystem/QV_StartFile.h"

namespace QV_Presets {

namespace {

constexpr int32_t kHistoryLength = 10;

}  // namespace

// Returns true when there was at least one new search to install, even if adding it failed. A
// missing predefinedSearches table, an SQLite error while reading or nothing new gives false.
bool SavedSearches::installPredefinedSearches(QV_Sqlite::Database& connection) {
    // The rows are collected first, so that the SELECT is finished before the loop below writes to
    // installedSearches, a table it reads.
    std::vector<std::tuple<std::string, std::string, std::string>> searches;  // id, name, search
    try {
        if (!QV_Sqlite::schemaEntryExists(connection, "tagsDB.predefinedSearches", "table")) return false;
        // On the first run the table is created empty, so every predefined search counts as new.
        if (!QV_Sqlite::schemaEntryExists(connection, "main.installedSearches", "table"))
            QV_Sqlite::execute(connection, "CREATE TABLE main.installedSearches(id TEXT NOT NULL);");
        // With a, b and c predefined and a installed, this yields b and c. The id alone decides,
        // so a new name or text under an installed id is not picked up. NOT NULL on the id column
        // matters here: a single NULL in the list would make NOT IN match no row.
        QV_Sqlite::Query query(connection, "SELECT id, name, search FROM tagsDB.predefinedSearches WHERE id NOT IN "
                                           "(SELECT id FROM main.installedSearches);");
        while (query.step() == SQLITE_ROW)
            searches.emplace_back(QV_Sqlite::columnText(query.handle(), 0), QV_Sqlite::columnText(query.handle(), 1),
                                  QV_Sqlite::columnText(query.handle(), 2));
    } catch (const std::runtime_error& e) {
        QV_STD::printMessage("sqlite error:%s\n", e.what());
        return false;
    }
    if (searches.empty()) return false;
    // Stays null if the statement can't be prepared; the searches are then still added, but their
    // ids are not recorded.
    std::unique_ptr<QV_Sqlite::Query> installed;
    try {
        installed = std::make_unique<QV_Sqlite::Query>(connection, "INSERT INTO main.installedSearches(id) VALUES(?);");
    } catch (const std::runtime_error& e) {
        QV_STD::printMessage("sqlite error:%s\n", e.what());
    }
    for (const auto& [id, name, search] : searches) {
        QV_STD::printMessage("Creating Saved Search: '%s'-'%s'-'%s'", id.c_str(), name.c_str(), search.c_str());
        // Caught for each search by itself, so that one that fails does not keep the rest from
        // being added.
        try {
            addSearch(*this, search, {}, {}, name);
        } catch (const std::runtime_error& e) {
            QV_STD::printMessage("sqlite error:%s\n", e.what());
        }
        // Recorded whether or not the search could be added, so a failing one is not tried on every start.
        if (!installed) continue;
        try {
            installed->bind(id).step();
        } catch (const std::runtime_error& e) {
            QV_STD::printMessage("sqlite error:%s\n", e.what());
        }
        // Outside the try block so that it runs after a failed step too: SQLite needs a stepped
        // statement reset before it takes the next id.
        installed->rewind();
    }
    return true;
}

// Rebuilds the table from the file. A missing file is accepted, but one that exists and can't be
// read or parsed, or lacks a member, throws to the caller.
void createPredefinedSearches(QV_Sqlite::Database& tagsDatabase, const std::string& path) {
    // Dropped before the file is looked for, so without a file no table remains and
    // installPredefinedSearches stops at its first check.
    QV_Sqlite::execute(tagsDatabase, "DROP TABLE IF EXISTS predefinedSearches;");
    // With an error_code the existence check reports a failure there instead of throwing.
    boost::system::error_code error;
    if (!boost::filesystem::exists(path, error)) {
        QV_STD::printMessage("No file @ '%s' - Predefined Searches are not created.", path.c_str());
        return;
    }
    QV_STD::printMessage("Creating Predefined Searches from file '%s':", path.c_str());
    QV_Sqlite::execute(tagsDatabase,
                       "CREATE TABLE predefinedSearches(id TEXT NOT NULL, name TEXT NOT NULL, search TEXT NOT NULL);");
    const std::optional<std::string> text = QV_StartFile::read(path);
    if (!text) throw std::runtime_error("can't read '" + path + "'");
    const nlohmann::json root = nlohmann::json::parse(*text);
    QV_Sqlite::Query insert(tagsDatabase, "INSERT INTO predefinedSearches(id, name, search) VALUES(?,?,?);");
    int number = 1;
    for (const nlohmann::json& search : root.at("predefinedSearches")) {
        const std::string id = search.at("id").get<std::string>();
        const std::string name = search.at("name").get<std::string>();
        const std::string text = search.at("search").get<std::string>();
        QV_STD::printMessage("  %d-id:'%s' name:'%s' search:'%s'", number++, id.c_str(), name.c_str(), text.c_str());
        insert.bind(id).bind(name).bind(text);
        sqlite3_step(insert.handle());
        // Readies the one prepared statement for the next entry's values.
        insert.rewind();
    }
}

void Database::Impl::createSearchLists() {
    searchHistory = std::make_shared<SearchHistory>(owner, kHistoryLength);
    savedSearches = std::make_shared<SavedSearches>(owner);
}

// Does nothing for a list that createSearchLists has not made yet.
void Database::Impl::reloadSearchListTables() {
    if (searchHistory) searchHistory->load();
    if (savedSearches) savedSearches->load();
}

}  // namespace QV_Presets
