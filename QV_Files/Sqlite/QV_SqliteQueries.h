#pragma once
// Statement helpers of the preset library: one-row integer query, text column, schema look-up and the PRAGMA
// settings of a connection.
#include <cstdint>
#include <string>
#include <string_view>

#include "QV_Files/Sqlite/QV_Sqlite.h"

namespace QV_Sqlite {

enum class JournalMode : int { None = 0, Off = 1, Delete = 2, Truncate = 3, Persist = 4, Memory = 5, Wal = 6 };

// The text with every single quote doubled, ready to stand between single quotes in a statement.
std::string doubledQuotes(std::string const& text);

// Runs the text with sqlite3_exec (every statement in it); a failure throws the exception of its result code.
void execute(Database& database, char const* sql);

// Column 0 of the first row; SQL NULL gives 0. A query without a row throws sqlite_exception ("no more rows
// available").
std::int64_t queryInteger(Database& database, std::string const& sql);

// The column's bytes exactly (embedded zero bytes included); SQL NULL gives "".
std::string columnText(sqlite3_stmt* statement, int column);

// Whether the schema table lists an entry of this type ("table", "index") and name. A name of two parts
// ("main.favDump", "tagsDB.tags") is looked up in that schema's table, any other in "sqlite_master", always by its
// last part. Both texts go into the statement as they are, so they must be fixed identifiers: anything but letters,
// digits, "_" and "." fails an assertion.
bool schemaEntryExists(Database& database, std::string const& name, std::string const& type);

void setForeignKeys(Database& database, bool on);
void setSynchronous(Database& database, int level);
// None runs nothing.
void setJournalMode(Database& database, JournalMode mode);
// None when the PRAGMA gives no row.
JournalMode getJournalMode(Database& database);
// The mode a PRAGMA journal_mode text names, compared without regard to case; an unknown text gives Off.
JournalMode journalModeFromName(std::string_view name);

}  // namespace QV_Sqlite
