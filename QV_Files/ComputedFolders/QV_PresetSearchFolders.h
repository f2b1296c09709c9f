#pragma once
// The search history and the saved searches in the folder tree: one folder per list, one child per search that
// lists the search's hits. A history search is saved by its menu entry or by dropping it on "Saved Searches";
// saved searches can be renamed and deleted. Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "QV_Files/Folders/QV_PresetFolder.h"

namespace QV_Presets {
class SearchItem;
class SearchList;
}  // namespace QV_Presets

class PresetSearchFolder : public PresetFolder {
public:
    static constexpr int kSavedSearches = 0;
    static constexpr int kSearchHistory = 1;

    PresetSearchFolder(std::shared_ptr<QV_Presets::SearchList> searchList, int searchListKind);

    int getSearchListKind() const { return searchListKind; }
    const std::shared_ptr<QV_Presets::SearchList>& getSharedSearchList() const { return searchList; }
    QV_Presets::SearchList* getSearchList() const override { return searchList.get(); }
    // One child per search, in list order; the old children are deleted.
    void rebuildChildren();

    DropFeedback getDropOperation(QV_DragDrop::Session* session) override;
    std::vector<std::string> handleDrop(QV_DragDrop::Session* session) override;
    void setHidden(bool hidden) override;
    QV_Graphic* getIcon(QV_EditorServices* host, bool wanted) override;
    int countPresets() override;
    void handleDatabaseReady() override { rebuildChildren(); }
    void handleSearchListChanged() override { rebuildChildren(); }
    bool addFolderMenuItems(QV_Menu::Menu* menu, vecT<float>* position, unsigned flags) override;
    const std::vector<std::string>& getMenuCommands() override;
    void performMenuCommand(const std::string& command, const std::vector<std::string>& arguments) override;
    std::string getTypeName() const override { return "Search"; }
    bool isHidden() const override;

private:
    std::shared_ptr<QV_Presets::SearchList> searchList;
    int searchListKind;
};

class PresetSearchItemFolder : public PresetFolderWithCountInName {
public:
    // Named by the search's ID.
    explicit PresetSearchItemFolder(std::shared_ptr<QV_Presets::SearchItem> searchItem);

    const std::shared_ptr<QV_Presets::SearchItem>& getSharedSearchItem() const { return searchItem; }
    const QV_Presets::SearchItem* getSearchItem() const override { return searchItem.get(); }
    // Moves the search from the history into the saved searches under the smallest free ID and selects it there.
    // The search reaches the saved searches before it leaves the history, so a failed save loses nothing.
    void handleSaveSearch();
    void deleteSearch();

    QV_Graphic* getIcon(QV_EditorServices* host, bool wanted) override;
    bool canRename() const override;
    int countPresets() override;
    std::vector<PresetListItem> getPresetListItems() override;
    void updatePath() override;
    void handleDatabaseReady() override { refresh(); }
    void handlePresetTagChanged() override { refresh(); }
    void handlePresetMetaDataChanged(QV_PresetMetaDataType) override { refresh(); }
    void handleDisplayRootChanged() override { refresh(); }
    void handlePresetListChanged() override { refresh(); }
    void handleSearchItemChanged() override { refresh(); }
    void rename(QV_EditorServices* host, const std::string& newName) override;
    bool addFolderMenuItems(QV_Menu::Menu* menu, vecT<float>* position, unsigned flags) override;
    const std::vector<std::string>& getMenuCommands() override;
    void performMenuCommand(const std::string& command, const std::vector<std::string>& arguments) override;
    const std::string& getFileName() const override { return getCountBaseName(); }
    std::string getTypeName() const override { return "Search"; }
    // The search's name, else its text form, else "all presets".
    const std::string& getCountBaseName() const override;

private:
    // An unnamed search shows its text form again; the count is taken anew.
    void refresh();
    PresetSearchFolder* searchFolder() const;
    bool isInHistory() const;
    // The query of the search with the list's inputs: the display root's tag and path, and show-junk.
    template <typename Builder>
    std::string query(Builder builder, ModulePresetList& list);

    std::string searchText;
    std::shared_ptr<QV_Presets::SearchItem> searchItem;
};
