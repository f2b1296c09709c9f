#pragma once
// Reading the rows of a preset list statement. A folder's list may leave the presets' marks (junk and favourites)
// to its reader: the few marks are read once and joined here, which costs far less than SQLite probing the marks
// with every preset of a large folder.
#include <cstdint>
#include <functional>

#include "QV_Files/Sqlite/QV_SqliteQuery.h"

namespace QV_Presets {

// The name of a list statement's fifth column (NULL) when the statement leaves the marks to its reader, with junk
// kept or left out.
inline constexpr char kMarksToJoin[] = "marksToJoin";
inline constexpr char kMarksToJoinWithoutJunk[] = "marksToJoinWithoutJunk";

// Whether the prepared list statement leaves the marks to its reader.
bool leavesMarksToReader(sqlite3_stmt* statement);

// Steps the list statement to its end and calls row(statement, mark) for each row of the list, mark being the
// fifth column (-1 for NULL). A statement that leaves the marks to its reader gives, for each of its presets, a row
// for each mark in the order of their ids, or one row with -1 when it has none; left out are presets marked as junk
// when the statement says so: the rows, in their order, of the join the statement leaves out. The marks and the
// presets are read in one read transaction.
void readListRows(QV_Sqlite::Database& connection, QV_Sqlite::Query& statement,
                  const std::function<void(sqlite3_stmt* statement, std::int64_t mark)>& row);
// The same, with each row's preset id (its first column), which the marks are found by, handed to the reader too:
// a list of many presets then reads it once.
void readListRowsWithIDs(
    QV_Sqlite::Database& connection, QV_Sqlite::Query& statement,
    const std::function<void(sqlite3_stmt* statement, std::int64_t presetID, std::int64_t mark)>& row);

}  // namespace QV_Presets
