#include "QV_Files/Sqlite/QV_PresetListRows.h"

#include <algorithm>
#include <bitset>
#include <cstring>
#include <utility>
#include <vector>

#include "QV_Files/Sqlite/QV_SqliteQueries.h"

namespace QV_Presets {

namespace {

// Marks are the tag ids below this: junk (0) and the favourites; vocabulary tags start here.
constexpr std::int64_t marksEnd = 10000;

// Every junk and favourite mark of the library, by preset and then by mark, with a filter that tells at once for
// nearly every preset that it has none.
class ListMarks {
public:
    explicit ListMarks(QV_Sqlite::Database& connection) {
        QV_Sqlite::Query query(connection, "SELECT presetID, tagID FROM main.tagMap WHERE tagID < " +
                                               std::to_string(marksEnd) + " ORDER BY presetID, tagID;");
        while (query.step() == SQLITE_ROW) {
            const std::int64_t presetID = sqlite3_column_int64(query.handle(), 0);
            marks.emplace_back(presetID, sqlite3_column_int64(query.handle(), 1));
            mayHave.set(slot(presetID));
        }
    }

    // The preset's marks, in order of their ids.
    std::pair<const std::pair<std::int64_t, std::int64_t>*, const std::pair<std::int64_t, std::int64_t>*> of(
        std::int64_t presetID) const {
        if (!mayHave.test(slot(presetID))) return {nullptr, nullptr};
        const auto first = std::lower_bound(marks.begin(), marks.end(), presetID,
                                            [](const auto& mark, std::int64_t id) { return mark.first < id; });
        auto last = first;
        while (last != marks.end() && last->first == presetID) ++last;
        return {marks.data() + (first - marks.begin()), marks.data() + (last - marks.begin())};
    }

private:
    static size_t slot(std::int64_t presetID) { return size_t(std::uint64_t(presetID) % 65536); }

    std::vector<std::pair<std::int64_t, std::int64_t>> marks;
    std::bitset<65536> mayHave;
};

// Ends the read transaction the savepoint began (or only the savepoint, inside a transaction).
struct ReadTogether {
    explicit ReadTogether(QV_Sqlite::Database& connection) : connection(connection) {
        QV_Sqlite::execute(connection, "SAVEPOINT listRows;");
    }
    ~ReadTogether() { sqlite3_exec(connection.handle(), "RELEASE SAVEPOINT listRows;", nullptr, nullptr, nullptr); }
    QV_Sqlite::Database& connection;
};

const char* marksColumn(sqlite3_stmt* statement) {
    return sqlite3_column_count(statement) == 5 ? sqlite3_column_name(statement, 4) : nullptr;
}

}  // namespace

bool leavesMarksToReader(sqlite3_stmt* statement) {
    const char* const column = marksColumn(statement);
    return column && (std::strcmp(column, kMarksToJoin) == 0 || std::strcmp(column, kMarksToJoinWithoutJunk) == 0);
}

void readListRows(QV_Sqlite::Database& connection, QV_Sqlite::Query& statement,
                  const std::function<void(sqlite3_stmt* statement, std::int64_t mark)>& row) {
    readListRowsWithIDs(connection, statement,
                        [&](sqlite3_stmt* handle, std::int64_t, std::int64_t mark) { row(handle, mark); });
}

void readListRowsWithIDs(
    QV_Sqlite::Database& connection, QV_Sqlite::Query& statement,
    const std::function<void(sqlite3_stmt* statement, std::int64_t presetID, std::int64_t mark)>& row) {
    sqlite3_stmt* const handle = statement.handle();
    if (!leavesMarksToReader(handle)) {
        while (statement.step() == SQLITE_ROW)
            row(handle, sqlite3_column_int64(handle, 0), QV_Sqlite::columnInt64(handle, 4, -1));
        return;
    }
    const bool withoutJunk = std::strcmp(marksColumn(handle), kMarksToJoinWithoutJunk) == 0;
    ReadTogether together(connection);
    const ListMarks marks(connection);
    while (statement.step() == SQLITE_ROW) {
        const std::int64_t presetID = sqlite3_column_int64(handle, 0);
        const auto [first, last] = marks.of(presetID);
        if (first == last) {
            row(handle, presetID, -1);
            continue;
        }
        // Junk is mark 0, the first of a junk preset's marks.
        if (withoutJunk && first->second == 0) continue;
        for (auto mark = first; mark != last; ++mark) row(handle, presetID, mark->second);
    }
}

}  // namespace QV_Presets
