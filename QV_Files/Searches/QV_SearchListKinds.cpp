// The two search lists: the history keeps the newest few searches without repeats or stale empty ones; the saved
// searches keep named searches by name and nothing else.
#include <algorithm>
#include <ctime>

#include "QV_Files/Database/QV_PresetDatabase.h"
#include "QV_Files/Searches/QV_SearchList.h"
#include "QV_Files/Sqlite/QV_SqliteQueries.h"
#include "QV_Files/EditorServices/QV_Menu.h"

namespace QV_Presets {

namespace {

// Removes the items of these IDs, the last found first.
void removeAll(SearchList& list, const std::vector<int64_t>& IDs) {
    // Each ID is looked up afresh by removeItem, so earlier erasures can't invalidate anything
    // here. For IDs collected in list order, going backwards also moves fewer items.
    for (auto ID = IDs.rbegin(); ID != IDs.rend(); ++ID) list.removeItem(*ID);
}

}  // namespace

// The choice between loading and creating stands here and not in the SearchList constructor
// because both need getTableName, which is pure virtual there.
SearchHistory::SearchHistory(Database* database, int32_t maxCount) : SearchList(database), maxCount(maxCount) {
    if (QV_Sqlite::schemaEntryExists(database->getSqliteDatabase(), "main.searchHistory", "table"))
        load();
    else
        createTable();
}

const std::string& SearchHistory::getTitle() const {
    static const std::string title = "Search History";
    return title;
}

int SearchHistory::addFolderMenuItems(QV_Menu::Menu* menu, vecT<float>*, unsigned) {
    // The action holds a plain pointer to this list, so the list must outlive any use of the menu
    // entry.
    if (menu) menu->addAction("Clear", [this] { clear(); });
    // The count is the same without a menu, so a caller can ask for it alone.
    return 1;
}

const std::vector<std::string>& SearchHistory::getFolderCommands() const {
    static const std::vector<std::string> commands = {"Clear"};
    return commands;
}

// Finds the item with this ID, then drops the other non-empty items whose search equals it. load
// passes the ID with the latest stamp, so the older repeats go. An unknown ID or no repeats gives
// false, without a notification.
bool SearchHistory::removeDuplicatesOf(int64_t ID) {
    const auto newest = std::find_if(items.rbegin(), items.rend(), [ID](const auto& item) { return item->ID == ID; });
    if (newest == items.rend()) return false;
    std::vector<int64_t> duplicates;
    for (const auto& item : items)
        if (item->ID != ID && !item->isEmptySearch() && item->equalSearch(**newest)) duplicates.push_back(item->ID);
    if (duplicates.empty()) return false;
    removeAll(*this, duplicates);
    database->incrementChangeCounter();
    database->notifySearchListChanged();
    return true;
}

// Items with equal stamps keep their relative order.
void SearchHistory::sortItems() {
    std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a->created > b->created; });
}

const std::string& SearchHistory::getTableName() const {
    static const std::string table = "main.searchHistory";
    return table;
}

// Has to match sortItems, since load takes the order of the rows as it comes.
const std::string& SearchHistory::getOrderClause() const {
    static const std::string order = "created DESC";
    return order;
}

// Removes at most one item, which is enough after a single insertion: with a limit of 10, the
// eleventh item pushes out the one with the lowest stamp.
void SearchHistory::enforceLimit() {
    // A negative limit counts as zero; cast directly to size_t it would become a huge number and
    // never be reached. Past this line the list can't be empty, so the minimum below exists.
    if (items.size() <= size_t(std::max(maxCount, 0))) return;
    // Among equal stamps the first in the list is taken, so an item just appended survives a tie
    // with an older entry.
    const auto oldest = std::min_element(items.begin(), items.end(),
                                         [](const auto& a, const auto& b) { return a->created < b->created; });
    removeItem((*oldest)->ID);
}

// The excepted ID lets an empty search that was just inserted stay while the earlier ones go.
void SearchHistory::removeEmptySearchesExcept(int64_t ID) {
    std::vector<int64_t> empty;
    for (const auto& item : items)
        if (item->ID != ID && item->isEmptySearch()) empty.push_back(item->ID);
    removeAll(*this, empty);
}

SavedSearches::SavedSearches(Database* database) : SearchList(database) {
    // Loading first keeps the IDs given to newly installed searches free in the table.
    if (QV_Sqlite::schemaEntryExists(database->getSqliteDatabase(), "main.savedSearches", "table"))
        load();
    else
        createTable();
    // Runs for a loaded table as well as for a new one.
    installPredefinedSearches(database->getSqliteDatabase());
}

const std::string& SavedSearches::getTitle() const {
    static const std::string title = "Saved Searches";
    return title;
}

int SavedSearches::addFolderMenuItems(QV_Menu::Menu*, vecT<float>*, unsigned) { return 0; }

const std::vector<std::string>& SavedSearches::getFolderCommands() const {
    static const std::vector<std::string> none;
    return none;
}

// Repeats are allowed among saved searches. Returning false also makes load send its own
// notification.
bool SavedSearches::removeDuplicatesOf(int64_t) { return false; }

void SavedSearches::sortItems() {
    std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a->name < b->name; });
}

const std::string& SavedSearches::getTableName() const {
    static const std::string table = "main.savedSearches";
    return table;
}

const std::string& SavedSearches::getOrderClause() const {
    static const std::string order = "name COLLATE NOCASE";
    return order;
}

// Saved searches have no maximum number; insertItem still makes the call for both kinds of list.
void SavedSearches::enforceLimit() {}

void SavedSearches::removeEmptySearchesExcept(int64_t) {}

// Works on whichever list is passed in, not on a SavedSearches object. Exceptions from preparing
// or binding the insert pass through to the caller; only an incomplete step gives null.
std::shared_ptr<SearchItem> SavedSearches::addSearch(SearchList& list, const std::string& userInput,
                                                     const std::vector<int64_t>& includedIDs,
                                                     const std::vector<int64_t>& groupIDs,
                                                     const std::optional<std::string>& name,
                                                     const std::optional<std::string>& searchPath) {
    auto item = std::make_shared<SearchItem>();
    // The ID is free only until the next insertion, so it is taken right before the item is built
    // and inserted.
    item->ID = list.nextFreeID();
    item->created = int64_t(std::time(nullptr));
    item->setFromUserInput(userInput, includedIDs, groupIDs, list.getDatabase()->getTagDescription());
    // Name and path are set after setFromUserInput so that the given values have the last word.
    if (name) item->name = *name;
    if (searchPath) item->searchPath = *searchPath;
    if (!list.insertItem(item)) return nullptr;
    return item;
}

}  // namespace QV_Presets
