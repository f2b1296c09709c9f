#pragma once
// The stored searches of a preset database: the search history (recent searches, newest first, at most a few) and
// the saved searches (named, ordered by name, some installed from the product's predefined searches). Each list
// mirrors a table of the database file: a change is written to the table first and then applied in memory. Main
// thread only; SQLite failures of the lists go to the standard error stream.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "QV_Files/Searches/QV_SearchItem.h"
#include "VoxarumFrame/Geometry/vecT.h"

class QV_EditorServices;
namespace QV_Menu {
class Menu;
}
namespace QV_Sqlite {
class Database;
}

namespace QV_Presets {

class Database;

class SearchList {
public:
    explicit SearchList(Database* database) : database(database) {}
    virtual ~SearchList() = default;
    SearchList(const SearchList&) = delete;
    SearchList& operator=(const SearchList&) = delete;

    virtual const std::string& getTitle() const = 0;
    // The number of entries added to the folder's context menu.
    virtual int addFolderMenuItems(QV_Menu::Menu* menu, vecT<float>* position, unsigned flags) = 0;
    virtual const std::vector<std::string>& getFolderCommands() const = 0;
    // Whether other items with the same search as the item of this ID were removed.
    virtual bool removeDuplicatesOf(int64_t ID) = 0;
    virtual void sortItems() = 0;
    virtual const std::string& getTableName() const = 0;
    virtual const std::string& getOrderClause() const = 0;
    virtual void enforceLimit() = 0;
    virtual void removeEmptySearchesExcept(int64_t ID) = 0;

    void load();
    void createTable();
    // Failures to prepare or bind reach the caller; a step that doesn't complete gives false.
    bool insertItem(const std::shared_ptr<SearchItem>& item);
    bool updateItem(SearchItem& item);
    // The item keeps its search path.
    bool updateSearch(SearchItem& item, const std::string& userInput, const std::vector<int64_t>& includedIDs,
                      const std::vector<int64_t>& groupIDs);
    // Drops the other items equal to that one and the empty searches, and makes it the newest, so that it stands
    // once at the front of a list ordered by time. Nothing happens for an ID the list doesn't hold.
    void promoteItem(int64_t ID);
    void removeItem(int64_t ID);
    // A name that can't be a file name is refused with an alert.
    void renameItem(QV_EditorServices* host, SearchItem* item, const std::string& name);
    void clear();
    bool performFolderCommand(const std::string& name);
    // The smallest non-negative ID no item has.
    int64_t nextFreeID() const;
    SearchItem* findItem(int64_t ID) const;
    // The first other, non-empty item with an equal search.
    SearchItem* findEqualSearch(const SearchItem& item) const;

    const std::vector<std::shared_ptr<SearchItem>>& getItems() const { return items; }
    Database* getDatabase() const { return database; }

protected:
    std::vector<std::shared_ptr<SearchItem>> items;
    Database* database;
};

class SearchHistory : public SearchList {
public:
    SearchHistory(Database* database, int32_t maxCount);

    const std::string& getTitle() const override;
    int addFolderMenuItems(QV_Menu::Menu* menu, vecT<float>* position, unsigned flags) override;
    const std::vector<std::string>& getFolderCommands() const override;
    bool removeDuplicatesOf(int64_t ID) override;
    void sortItems() override;
    const std::string& getTableName() const override;
    const std::string& getOrderClause() const override;
    void enforceLimit() override;
    void removeEmptySearchesExcept(int64_t ID) override;

private:
    int32_t maxCount;
};

class SavedSearches : public SearchList {
public:
    explicit SavedSearches(Database* database);

    const std::string& getTitle() const override;
    int addFolderMenuItems(QV_Menu::Menu* menu, vecT<float>* position, unsigned flags) override;
    const std::vector<std::string>& getFolderCommands() const override;
    bool removeDuplicatesOf(int64_t ID) override;
    void sortItems() override;
    const std::string& getTableName() const override;
    const std::string& getOrderClause() const override;
    void enforceLimit() override;
    void removeEmptySearchesExcept(int64_t ID) override;

    // Makes a new item for any list (the history too) and inserts it; null when the insert did not complete.
    // A search path restricts the search to the presets below that library path ("/Bank*").
    static std::shared_ptr<SearchItem> addSearch(SearchList& list, const std::string& userInput,
                                                 const std::vector<int64_t>& includedIDs,
                                                 const std::vector<int64_t>& groupIDs,
                                                 const std::optional<std::string>& name,
                                                 const std::optional<std::string>& searchPath = std::nullopt);
    // Adds the predefined searches of the attached tags database that this database has not installed before.
    bool installPredefinedSearches(QV_Sqlite::Database& connection);
};

// Fills the table predefinedSearches of a freshly built tags database from the JSON file; without the file there
// is no table. Malformed JSON and SQLite failures reach the caller.
void createPredefinedSearches(QV_Sqlite::Database& tagsDatabase, const std::string& path);

}  // namespace QV_Presets
