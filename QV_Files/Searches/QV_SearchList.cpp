// What both search lists share: reading and writing their table, and the changes made through the browser.
#include "QV_Files/Searches/QV_SearchList.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <regex>
#include <set>

#include "QV_Files/Database/QV_PresetDatabase.h"
#include "QV_Files/Sqlite/QV_SqliteQueries.h"
#include "QV_Files/Sqlite/QV_SqliteQuery.h"
#include "QV_Files/Sqlite/QV_TextSplitting.h"
#include "QV_Files/EditorServices/QV_Alerts.h"
#include "QV_Files/EditorServices/QV_EditorServices.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Base/QV_STD_FileName.h"

namespace QV_Presets {

namespace {

using QV_Sqlite::Query;

// The column order is shared: bindItem binds its nine values in this order, updateItem numbers its
// placeholders ?1 to ?9 after it, and readItem reads the columns by index 0 to 8. Adding or moving
// a column means changing all three, the insert's placeholders and createTable.
const char* const kColumns = "ID, created, name, searchString, searchPath, tagsIncluded, tagsExcluded, allInGroup, userInput";

void reportToStderr(const char* format, const std::exception& e) { std::fprintf(stderr, format, e.what()); }

// A piece that doesn't start with a number makes std::stoll throw. The exception passes through
// readItem into load, which then stops reading and keeps the rows before that one.
std::vector<int64_t> idsFromText(const std::string& text) {
    static const std::regex comma("[,]");
    std::vector<int64_t> ids;
    for (const std::string& piece : QV_splitRegex(text, comma)) ids.push_back(std::stoll(piece, nullptr, 10));
    return ids;
}

// An empty text must still use up its placeholder: skipping it would shift the values bound after
// it by one column.
void bindTextOrNull(Query& query, const std::string& text) {
    if (text.empty())
        query.bindNull();
    else
        query.bind(text);
}

// ID, created, then the texts and lists; an empty one is NULL, except userInput, which is always a text.
void bindItem(Query& query, const SearchItem& item) {
    // The ID goes first because updateItem's WHERE clause expects it as ?1.
    query.bind(item.ID).bind(item.created);
    bindTextOrNull(query, item.name);
    bindTextOrNull(query, item.searchString);
    bindTextOrNull(query, item.searchPath);
    bindTextOrNull(query, SearchItem::joinIDs(item.tagsIncluded));
    bindTextOrNull(query, SearchItem::joinIDs(item.tagsExcluded));
    bindTextOrNull(query, SearchItem::joinIDs(item.allInGroup));
    query.bind(item.userInput);
}

std::shared_ptr<SearchItem> readItem(sqlite3_stmt* row) {
    auto item = std::make_shared<SearchItem>();
    item->ID = QV_Sqlite::columnInt64(row, 0);
    item->created = QV_Sqlite::columnInt64(row, 1);
    item->name = QV_Sqlite::columnText(row, 2);
    item->searchString = QV_Sqlite::columnText(row, 3);
    item->searchPath = QV_Sqlite::columnText(row, 4);
    item->tagsIncluded = idsFromText(QV_Sqlite::columnText(row, 5));
    item->tagsExcluded = idsFromText(QV_Sqlite::columnText(row, 6));
    item->allInGroup = idsFromText(QV_Sqlite::columnText(row, 7));
    item->userInput = QV_Sqlite::columnText(row, 8);
    return item;
}

// The locale text is a format of its own: a translation with a stray brace must not take the alert down.
std::string renameRefusal(QV_EditorServices* host, const std::string& name) {
    static const std::string key = "The name '{searchName}' can't be used.";
    // Without a host the key serves as the text, so the refusal can still be worded.
    const std::string& text = host ? host->getLocaleString(key) : key;
    try {
        return fmt::format(fmt::runtime(text), fmt::arg("searchName", name));
    } catch (const fmt::format_error&) {
        return fmt::format(fmt::runtime(key), fmt::arg("searchName", name));
    }
}

}  // namespace

// Replaces the items with the table's rows in the order SQLite returns them; there is no sort in
// memory here. The subclass constructors call this in their own bodies, where the virtual table
// name and order clause already resolve to the subclass.
void SearchList::load() {
    std::unique_ptr<Query> query;
    try {
        // The query is prepared before the items are cleared, so a failure here leaves the list in
        // memory as it was.
        query = std::make_unique<Query>(database->getSqliteDatabase(), std::string("SELECT ") + kColumns + " FROM " +
                                                                           getTableName() + " ORDER BY " +
                                                                           getOrderClause() + ";");
    } catch (const std::exception& e) {
        reportToStderr("sqlite error:%s\n", e);
        return;
    }
    items.clear();
    // Points at the item itself, not into the vector, so it stays valid when push_back
    // reallocates.
    const SearchItem* newest = nullptr;
    try {
        while (query->step() == SQLITE_ROW) {
            items.push_back(readItem(query->handle()));
            if (!newest || items.back()->created > newest->created) newest = items.back().get();
        }
    } catch (const std::exception& e) {
        // The rows read so far stay.
        reportToStderr("sqlite error:%s\n", e);
    }
    // removeDuplicatesOf sends the notification itself when it removes something. Notifying only
    // in the other cases, an empty table included, avoids a second one.
    if (!newest || !removeDuplicatesOf(newest->ID)) database->notifySearchListChanged();
}

// The statement has no IF NOT EXISTS, so the constructors look the table up first and call this
// only when it is absent.
void SearchList::createTable() {
    try {
        QV_Sqlite::execute(database->getSqliteDatabase(),
                           ("CREATE TABLE " + getTableName() +
                            "(ID INTEGER PRIMARY KEY NOT NULL,created INT NOT NULL,name TEXT,searchString TEXT,"
                            "searchPath TEXT,tagsIncluded TEXT,tagsExcluded TEXT,allInGroup TEXT,userInput TEXT);")
                               .c_str());
    } catch (const std::exception& e) {
        reportToStderr("sqlite error:%s\n", e);
    }
}

bool SearchList::insertItem(const std::shared_ptr<SearchItem>& item) {
    Query query(database->getSqliteDatabase(), "INSERT INTO " + getTableName() + "(" + kColumns +
                                                   ") VALUES(?,?,?,?,?,?,?,?,?);");
    bindItem(query, *item);
    // A step that fails, for instance because the ID is already in the table, ends here before the
    // item enters the list, so table and memory still agree.
    if (sqlite3_step(query.handle()) != SQLITE_DONE) {
        QV_STD::printMessage("Failed to add search item with ID:%d", int(item->ID));
        return false;
    }
    items.push_back(item);
    // With a limit of zero this removes the very item just added. The caller's shared pointer
    // keeps it alive for the lines below.
    enforceLimit();
    removeEmptySearchesExcept(item->ID);
    sortItems();
    database->notifySearchListChanged();
    database->incrementChangeCounter();
    return true;
}

// The caller changes the item in memory first; this writes all its columns to the row with its ID.
// The result is true when the statement ran to its end, even if no row had that ID.
bool SearchList::updateItem(SearchItem& item) {
    // The placeholders are numbered because the ID is bound first but stands last in the
    // statement; that lets bindItem serve both the insert and the update.
    Query query(database->getSqliteDatabase(),
                "UPDATE " + getTableName() +
                    " SET  created = ?2, name = ?3, searchString = ?4, searchPath = ?5, tagsIncluded = ?6, "
                    "tagsExcluded = ?7, allInGroup = ?8, userInput = ?9 WHERE ID = ?1;");
    bindItem(query, item);
    const bool done = sqlite3_step(query.handle()) == SQLITE_DONE;
    sortItems();
    database->incrementChangeCounter();
    database->notifySearchItemChanged();
    return done;
}

bool SearchList::updateSearch(SearchItem& item, const std::string& userInput, const std::vector<int64_t>& includedIDs,
                              const std::vector<int64_t>& groupIDs) {
    // The path is set aside and put back, so whatever setFromUserInput does to that field has no
    // effect.
    std::string searchPath = std::move(item.searchPath);
    item.setFromUserInput(userInput, includedIDs, groupIDs, database->getTagDescription());
    item.searchPath = std::move(searchPath);
    return updateItem(item);
}

void SearchList::promoteItem(int64_t ID) {
    SearchItem* item = findItem(ID);
    if (!item) return;
    // The IDs are collected first because removeItem erases from the vector this loop walks.
    std::vector<int64_t> dropped;
    // INT64_MIN stands for "no other item remains" and keeps the addition below from being made in
    // that case.
    int64_t newestOther = INT64_MIN;
    for (const auto& other : items) {
        if (other->ID == ID) continue;
        if (other->isEmptySearch() || (other->equalSearch(*item) && !item->isEmptySearch()))
            dropped.push_back(other->ID);
        else
            newestOther = std::max(newestOther, other->created);
    }
    for (int64_t other : dropped) removeItem(other);
    // Stamps of the same second would leave the order to chance; the item must come first.
    int64_t stamp = int64_t(std::time(nullptr));
    // If the clock says 1000 and the newest other item has 1000, the stamp becomes 1001; if that
    // item has 1500 because the clock was set back, it becomes 1501.
    if (newestOther != INT64_MIN) stamp = std::max(stamp, newestOther + 1);
    if (stamp != item->created) {
        item->created = stamp;
        // Caught here so that the sort and the notifications below still happen when the update
        // can't be prepared or bound.
        try {
            updateItem(*item);
        } catch (const std::exception& e) {
            reportToStderr("sqlite error:%s\n", e);
        }
    }
    sortItems();
    database->incrementChangeCounter();
    database->notifySearchListChanged();
}

// The row goes first; if that throws, the item stays in memory too. Nothing is notified or counted
// here: the methods that remove items in bulk do that once, after the last removal.
void SearchList::removeItem(int64_t ID) {
    const auto found = std::find_if(items.begin(), items.end(), [ID](const auto& item) { return item->ID == ID; });
    if (found == items.end()) return;
    try {
        QV_Sqlite::execute(database->getSqliteDatabase(),
                           ("DELETE FROM " + getTableName() + " WHERE ID=" + std::to_string(ID) + ";").c_str());
    } catch (const std::exception& e) {
        reportToStderr("error:%s\n", e);
        return;
    }
    items.erase(found);
}

// The name is checked before the item, so a bad name raises the alert even when the item is null.
// Only the name column is written, and the creation time stays.
void SearchList::renameItem(QV_EditorServices* host, SearchItem* item, const std::string& name) {
    if (!QV_STD::isValidFileName(name)) {
        showAlert(host, {"Renaming folder failed!", true}, {renameRefusal(host, name), false}, 4, 1);
        return;
    }
    const std::string validName = QV_STD::makeValidFileName(name);
    if (!item) return;
    try {
        Query query(database->getSqliteDatabase(), "UPDATE " + getTableName() + " SET name = ? WHERE ID = ?;");
        query.bind(validName).bind(item->ID);
        // The item takes the new name only once the table has it.
        if (!query.done()) return;
        item->name = validName;
        sortItems();
    } catch (const std::exception& e) {
        reportToStderr("error:%s\n", e);
    }
}

// Frees each item that nobody else shares, so plain pointers from findItem or findEqualSearch must
// not be kept across this call.
void SearchList::clear() {
    try {
        QV_Sqlite::execute(database->getSqliteDatabase(), ("DELETE FROM " + getTableName() + ";").c_str());
    } catch (const std::exception& e) {
        reportToStderr("sqlite error:%s\n", e);
        return;
    }
    items.clear();
    database->notifySearchListChanged();
}

// The text must stay identical to the command SearchHistory lists in getFolderCommands; other
// names give false and change nothing.
bool SearchList::performFolderCommand(const std::string& name) {
    if (name != "Clear") return false;
    clear();
    return true;
}

// With the IDs 0, 1 and 3 taken the result is 2, so IDs of removed items are used again. Only
// items in memory count, which is why a stored table has to be loaded before new items are made.
int64_t SearchList::nextFreeID() const {
    std::set<int64_t> taken;
    for (const auto& item : items) taken.insert(item->ID);
    int64_t free = 0;
    while (taken.count(free)) ++free;
    return free;
}

// The list keeps ownership; the plain pointer is good only while the item exists.
SearchItem* SearchList::findItem(int64_t ID) const {
    for (const auto& item : items)
        if (item->ID == ID) return item.get();
    return nullptr;
}

// Skipping the wanted ID lets a caller pass an item that is itself in the list.
SearchItem* SearchList::findEqualSearch(const SearchItem& wanted) const {
    for (const auto& item : items)
        if (item->ID != wanted.ID && !item->isEmptySearch() && item->equalSearch(wanted)) return item.get();
    return nullptr;
}

}  // namespace QV_Presets
