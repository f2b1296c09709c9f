/*
 * Wraps small SQLite jobs: settings go through execute, while look-ups prepare a Statement, step
 * it once and leave finalising to its destructor. Schema names and types are pasted into the SQL,
 * so schemaEntryExists first asserts that they are plain identifiers. JournalMode values and
 * SQLite's names for them convert both ways through one table.
 */
#include "QV_Files/Sqlite/QV_SqliteQueries.h"

#include <algorithm>
#include <array>
#include <regex>

#include "QV_Files/Sqlite/QV_TextSplitting.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace QV_Sqlite {

namespace {

// Must keep the order of JournalMode, whose values are one higher than the index here because None
// has no name.
constexpr std::array<std::string_view, 6> journalModeNames = {"OFF", "DELETE", "TRUNCATE", "PERSIST", "MEMORY", "WAL"};

// Names pasted into a statement: letters, digits, "_" and "." only, so that no text can leave its quotes.
bool isPlainIdentifier(std::string const& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.';
    });
}

// Folds ASCII letters only, independent of the locale: 'w' (119) becomes 'W' (87).
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return (x >= 'a' && x <= 'z' ? x - 32 : x) == (y >= 'a' && y <= 'z' ? y - 32 : y);
           });
}

}  // namespace

std::string doubledQuotes(std::string const& text) {
    std::string quoted;
    quoted.reserve(text.size());
    for (char c : text) {
        quoted += c;
        if (c == '\'') quoted += '\'';
    }
    return quoted;
}

void execute(Database& database, char const* sql) {
    int result = sqlite3_exec(database.handle(), sql, nullptr, nullptr, nullptr);
    if (result != SQLITE_OK) throwError(result);
}

std::int64_t queryInteger(Database& database, std::string const& sql) {
    Statement statement(database, sql);
    int result = sqlite3_step(statement.handle());
    if (result != SQLITE_ROW) throwError(result);
    if (sqlite3_column_type(statement.handle(), 0) == SQLITE_NULL) return 0;
    return sqlite3_column_int64(statement.handle(), 0);
}

std::string columnText(sqlite3_stmt* statement, int column) {
    if (sqlite3_column_type(statement, column) == SQLITE_NULL) return {};
    // The text is fetched before its size because fetching may convert the value to UTF-8, and the
    // size must be that of the converted bytes.
    auto text = reinterpret_cast<char const*>(sqlite3_column_text(statement, column));
    int bytes = sqlite3_column_bytes(statement, column);
    return text ? std::string(text, size_t(bytes)) : std::string();
}

bool schemaEntryExists(Database& database, std::string const& name, std::string const& type) {
    QV_ASSERT(isPlainIdentifier(name) && isPlainIdentifier(type), "schema entry name and type are plain identifiers");
    // The class makes the point literal, since a bare "." would match any character.
    static const std::regex point("[.]");
    std::vector<std::string> parts = QV_splitRegex(name, point);
    std::string table = parts.size() == 2 ? parts[0] + ".sqlite_master" : "sqlite_master";
    std::string sql = "SELECT count(*) FROM " + table + " WHERE type='" + type + "' AND name='" + parts.back() + "';";
    Statement statement(database, sql);
    // A step that ends in an error also answers false; only a failed prepare throws.
    if (sqlite3_step(statement.handle()) != SQLITE_ROW) return false;
    if (sqlite3_column_type(statement.handle(), 0) == SQLITE_NULL) return false;
    return sqlite3_column_int(statement.handle(), 0) != 0;
}

void setForeignKeys(Database& database, bool on) {
    execute(database, on ? "PRAGMA foreign_keys=ON" : "PRAGMA foreign_keys=OFF");
}

void setSynchronous(Database& database, int level) {
    execute(database, ("PRAGMA synchronous=" + std::to_string(level)).c_str());
}

void setJournalMode(Database& database, JournalMode mode) {
    int index = int(mode);
    QV_ASSERT(index >= 0 && index <= int(journalModeNames.size()), "journal mode is one of None to Wal");
    // None must leave before the subtraction below, which would give index -1; Wal (6) reads index
    // 5, "WAL".
    if (mode == JournalMode::None) return;
    // SQLite answers with the mode now in force, which execute discards: a change it declines need
    // not throw, and getJournalMode tells the outcome.
    execute(database, ("PRAGMA journal_mode = " + std::string(journalModeNames[size_t(index - 1)])).c_str());
}

JournalMode getJournalMode(Database& database) {
    Statement statement(database, "PRAGMA journal_mode;");
    if (sqlite3_step(statement.handle()) != SQLITE_ROW) return JournalMode::None;
    return journalModeFromName(columnText(statement.handle(), 0));
}

JournalMode journalModeFromName(std::string_view name) {
    for (size_t i = 0; i < journalModeNames.size(); ++i) {
        // SQLite reports the mode in lower case: "wal" matches index 5 and gives 6, Wal.
        if (equalsIgnoringCase(name, journalModeNames[i])) return JournalMode(int(i) + 1);
    }
    return JournalMode::Off;
}

}  // namespace QV_Sqlite
