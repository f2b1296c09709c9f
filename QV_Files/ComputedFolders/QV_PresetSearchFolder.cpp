// The search lists as folders: rebuilding their children, counting and listing a search's hits, saving, renaming
// and deleting searches.
#include <stdexcept>

#include "QV_Files/Clipboard/QV_DroppedPresetPaths.h"
#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "QV_Files/Database/QV_PresetDatabase.h"
#include "QV_Files/Database/QV_PresetListDatabase.h"
#include "QV_Files/ComputedFolders/QV_PresetSearchFolders.h"
#include "QV_Files/Searches/QV_SearchList.h"
#include "QV_Files/Tags/QV_TagDescription.h"
#include "QV_Files/Clipboard/QV_Clipboard.h"
#include "QV_Files/EditorServices/QV_CompareNamesLocalized.h"
#include "QV_Files/EditorServices/QV_Menu.h"
#include "QV_Files/EditorServices/QV_EditorServices.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {

constexpr int kOfferSave = 16;

ModulePresetList* searchListOf(const PresetFolder* folder) {
    // The list is reached through the parents; asking changes nothing.
    return const_cast<PresetFolder*>(folder)->getModulePresetList();
}

}  // namespace

// The base class is constructed before the fields, so the title is read while searchList_ still
// holds the list; the move follows.
PresetSearchFolder::PresetSearchFolder(std::shared_ptr<QV_Presets::SearchList> searchList_, int searchListKind_)
    : PresetFolder(searchList_->getTitle()), searchList(std::move(searchList_)), searchListKind(searchListKind_) {
    draggable = false;
}

// Children are not reused, so a pointer to one of them is invalid after this call. Code that wants
// to go on with a search has to find its new folder, as handleSaveSearch does.
void PresetSearchFolder::rebuildChildren() {
    while (!children.empty()) children.pop_back();
    for (const auto& search : searchList->getItems()) {
        auto child = std::make_unique<PresetSearchItemFolder>(search);
        child->setParent(this);
        children.push_back(std::move(child));
    }
}

// Counts the searches in the list and not the presets they find: three saved searches give 3, even
// if none has a hit.
int PresetSearchFolder::countPresets() { return int(searchList->getItems().size()); }

// Offers to save when the one dragged item is a search whose parent is the history. The history
// itself makes no such offer, and everything else keeps the base class's answer.
DropFeedback PresetSearchFolder::getDropOperation(QV_DragDrop::Session* session) {
    DropFeedback feedback = PresetFolder::getDropOperation(session);
    ModulePresetList* list = getModulePresetList();
    if (list == nullptr || session == nullptr || searchListKind == kSearchHistory) return feedback;
    QV_Clipboard::Clipboard* clipboard = session->getClipboard();
    for (auto [item, entry] : clipboard->findEntries({QV_Clipboard::kEntryPath, {QV_Clipboard::kFolder}, true})) {
        auto* dragged = dynamic_cast<PresetSearchItemFolder*>(folderFromClipboardItem(*item, *list));
        const auto* from = dragged ? dynamic_cast<const PresetSearchFolder*>(dragged->getParent()) : nullptr;
        // With more than one item on the clipboard nothing is offered, which suits handleDrop, as
        // it takes the first entry only.
        if (from == nullptr || from->getSearchListKind() != kSearchHistory || clipboard->getItems().size() != 1)
            continue;
        feedback.count = 1;
        session->chooseOperation(feedback, kOfferSave, true);
        const std::string key = "Save Search '{searchType}'";
        feedback.text = list->editorServices() ? list->editorServices()->getLocaleString(key) : key;
        // The text keeps its placeholder; argumentName says which one it is and argumentValue
        // brings the search's name for it.
        feedback.argumentValue = dragged->getFileName();
        feedback.argumentName = "searchType";
    }
    return feedback;
}

// Returns no paths even after a successful save, because a search was dropped and no presets.
std::vector<std::string> PresetSearchFolder::handleDrop(QV_DragDrop::Session* session) {
    ModulePresetList* list = getModulePresetList();
    if (list == nullptr || session == nullptr) return {};
    auto entries =
        session->getClipboard()->findEntries({QV_Clipboard::kEntryPath, {QV_Clipboard::kFolder}, std::nullopt});
    if (entries.empty()) return {};
    // handleSaveSearch checks for itself that the search belongs to the history, so a dropped
    // saved search changes nothing. The call can delete the dragged folder, so the pointer must
    // not be used after it.
    if (auto* dragged = dynamic_cast<PresetSearchItemFolder*>(folderFromClipboardItem(*entries.front().first, *list)))
        dragged->handleSaveSearch();
    return {};
}

// The history has a flag of its own in the list; any other kind uses the one of the saved
// searches. isHidden makes the same distinction and has to stay in step.
void PresetSearchFolder::setHidden(bool hide) {
    ModulePresetList* list = getModulePresetList();
    if (list == nullptr) return;
    if (searchListKind == kSearchHistory) {
        list->setHideSearchHistoryFolder(hide);
    } else {
        list->setHideSavedSearchesFolder(hide);
    }
}

bool PresetSearchFolder::isHidden() const {
    ModulePresetList* list = searchListOf(this);
    if (list == nullptr) return false;
    return searchListKind == kSearchHistory ? list->getHideSearchHistoryFolder() : list->getHideSavedSearchesFolder();
}

// Loaded once and then kept. The searches below ask their parent for the icon, so a whole list
// shares this one.
QV_Graphic* PresetSearchFolder::getIcon(QV_EditorServices* host, bool wanted) {
    if (!wanted) return nullptr;
    if (cachedIcon == nullptr && (searchListKind == kSearchHistory || searchListKind == kSavedSearches)) {
        cachedIcon = loadFolderIcon(
            host, true, searchListKind == kSearchHistory ? "BrowserIcon-SearchFolder" : "BrowserIcon-SavedSearch");
    }
    return cachedIcon;
}

bool PresetSearchFolder::addFolderMenuItems(QV_Menu::Menu* menu, vecT<float>* position, unsigned flags) {
    return searchList->addFolderMenuItems(menu, position, flags) != 0;
}

const std::vector<std::string>& PresetSearchFolder::getMenuCommands() { return searchList->getFolderCommands(); }

// The list carries out the command, and the children are rebuilt only when it returns true.
void PresetSearchFolder::performMenuCommand(const std::string& command, const std::vector<std::string>&) {
    if (searchList->performFolderCommand(command)) rebuildChildren();
}

// The ID and the name are read before searchItem_ is moved. This relies on searchText being
// declared before searchItem in the class, since fields are initialised in the order of their
// declaration.
PresetSearchItemFolder::PresetSearchItemFolder(std::shared_ptr<QV_Presets::SearchItem> searchItem_)
    : PresetFolderWithCountInName(std::to_string(searchItem_->ID)),
      searchText(searchItem_->name),
      searchItem(std::move(searchItem_)) {}

// Gives null when there is no parent or the parent is another kind of folder. isInHistory and
// canRename then answer false, and the changing methods return without doing anything.
PresetSearchFolder* PresetSearchItemFolder::searchFolder() const { return dynamic_cast<PresetSearchFolder*>(parent); }

bool PresetSearchItemFolder::isInHistory() const {
    const PresetSearchFolder* folder = searchFolder();
    return folder != nullptr && folder->getSearchListKind() == PresetSearchFolder::kSearchHistory;
}

// The fallback is a static because the method returns a reference, which has to outlive the call.
const std::string& PresetSearchItemFolder::getCountBaseName() const {
    static const std::string allPresets = "all presets";
    return searchText.empty() ? allPresets : searchText;
}

QV_Graphic* PresetSearchItemFolder::getIcon(QV_EditorServices* host, bool wanted) {
    return parent ? parent->getIcon(host, wanted) : nullptr;
}

bool PresetSearchItemFolder::canRename() const {
    const PresetSearchFolder* folder = searchFolder();
    return folder != nullptr && folder->getSearchListKind() == PresetSearchFolder::kSavedSearches;
}

// The text form is built from the tag descriptions and can change with them, so it is made anew
// for an unnamed search. A named search keeps the name read in the constructor, and without tag
// descriptions the old text stays.
void PresetSearchItemFolder::refresh() {
    ModulePresetList* list = getModulePresetList();
    QV_Tags::Description* tags = list ? list->getTagDescription() : nullptr;
    if (searchItem->name.empty() && tags != nullptr)
        searchText = QV_Presets::SearchItem::toSearchString(*searchItem, *tags, 1);
    invalidateCount();
}

void PresetSearchItemFolder::updatePath() {
    PresetFolder::updatePath();
    refresh();
}

// The builder is one of SearchItem's SQL functions. Counting and listing both come through here
// and so use the same root and junk setting, which keeps the number in line with the list. Without
// a tag description it throws, and countPresets turns that into 0.
template <typename Builder>
std::string PresetSearchItemFolder::query(Builder builder, ModulePresetList& list) {
    QV_Tags::Description* tags = list.getTagDescription();
    if (tags == nullptr) throw std::runtime_error("no tag vocabulary");
    PresetFolder* displayRoot = list.getDisplayRootFolder();
    // A root without a tag is passed as 0 together with false; the flag, not the 0, tells the
    // builder that there is no tag.
    const std::optional<int64_t> rootTag = displayRoot ? displayRoot->getTagId() : std::nullopt;
    return builder(*searchItem, *tags, rootTag.value_or(0), rootTag.has_value(),
                   std::optional<std::string>(list.getDisplayRootPath()), list.getShowJunk());
}

int PresetSearchItemFolder::countPresets() {
    ModulePresetList* list = getModulePresetList();
    QV_Presets::PresetListDatabase* db = list ? list->getDatabase(0) : nullptr;
    if (db == nullptr) return 0;
    // The query is built inside the try block as well, so a failure in building it also ends as a
    // printed message and a count of 0.
    try {
        return db->countPresetsInFolder(query(&QV_Presets::SearchItem::sqlCountPresets, *list));
    } catch (const std::exception& e) {
        QV_STD::printMessage("PresetSearch getPresetCount error:%s", e.what());
        return 0;
    }
}

std::vector<PresetListItem> PresetSearchItemFolder::getPresetListItems() {
    ModulePresetList* list = getModulePresetList();
    QV_Presets::PresetListDatabase* db = list ? list->getDatabase(0) : nullptr;
    if (db == nullptr) return {};
    auto records = db->getPresetsInFolder(
        query(&QV_Presets::SearchItem::sqlSelectPresets, *list),
        [](const std::unique_ptr<QV_Presets::PresetRecord>& a, const std::unique_ptr<QV_Presets::PresetRecord>& b) {
            // The test for less than 0 gives a strict order: two equal names compare false both
            // ways, as sorting requires.
            return compareNamesLocalized(a->name, b->name) < 0;
        });
    return PresetListItem::makeItems(records, this);
}

void PresetSearchItemFolder::rename(QV_EditorServices* host, const std::string& newName) {
    ModulePresetList* list = getModulePresetList();
    PresetSearchFolder* folder = searchFolder();
    if (list == nullptr || list->getDatabase(1) == nullptr || folder == nullptr) return;
    folder->getSharedSearchList()->renameItem(host, searchItem.get(), newName);
    // The notification makes the parent rebuild its children, which deletes this folder. It has to
    // stay the last step, with no use of a member after it.
    if (QV_Presets::Database* database = folder->getSharedSearchList()->getDatabase())
        database->notifySearchListChanged();
}

void PresetSearchItemFolder::handleSaveSearch() {
    ModulePresetList* list = getModulePresetList();
    PresetSearchFolder* history = searchFolder();
    if (list == nullptr || list->getDatabase(1) == nullptr || !isInHistory()) return;
    // The notifications below rebuild this folder's siblings and delete this folder: keep what is needed.
    const std::shared_ptr<QV_Presets::SearchList> historyList = history->getSharedSearchList();
    QV_Presets::Database* database = historyList->getDatabase();
    if (database == nullptr || !database->getSavedSearches()) return;
    const std::shared_ptr<QV_Presets::SavedSearches> saved = database->getSavedSearches();
    // The ID and the root are fetched while this folder still exists; after the notification
    // neither could be asked for.
    const int64_t historyID = searchItem->ID;
    PresetFolder* root = getAncestorAtLevel(0);

    // A separate copy, so the new ID does not touch the search in the history, which is still
    // removed by its old ID.
    auto savedSearch = std::make_shared<QV_Presets::SearchItem>(*searchItem);
    savedSearch->ID = saved->nextFreeID();
    // An exception counts like a refused insert: in both cases the method ends before the history
    // is changed.
    bool inserted = false;
    try {
        inserted = saved->insertItem(savedSearch);
    } catch (const std::exception& e) {
        QV_STD::printMessage("ERROR: Can't save search: %s", e.what());
    }
    if (!inserted) return;  // the search stays in the history
    historyList->removeItem(historyID);
    database->notifySearchListChanged();

    // Compares the shared pointers, so the folder found is the one built around this very copy,
    // whatever IDs or names other searches have.
    PresetFolder* found = root->findRecursive([&](const PresetFolder* folder) {
        const auto* item = dynamic_cast<const PresetSearchItemFolder*>(folder);
        return item != nullptr && item->getSharedSearchItem() == savedSearch;
    });
    if (found != nullptr) list->setSelectedFolder(found, true);
}

void PresetSearchItemFolder::deleteSearch() {
    ModulePresetList* list = getModulePresetList();
    PresetSearchFolder* folder = searchFolder();
    if (list == nullptr || list->getDatabase(1) == nullptr || folder == nullptr) return;
    // Held in a local, like list and folder, because the members are gone once the notification
    // has rebuilt the parent.
    const std::shared_ptr<QV_Presets::SearchList> searches = folder->getSharedSearchList();
    searches->removeItem(searchItem->ID);
    // This folder is deleted when its parent rebuilds in the notification.
    if (QV_Presets::Database* database = searches->getDatabase()) database->notifySearchListChanged();
    // The parent survives the rebuild and can still be used here, unlike this object. If the last
    // search was deleted, the parent is not selected.
    if (!folder->getChildren().empty()) list->setSelectedFolder(folder, true);
}

// Answers true even without a menu, since a search has an entry in either list: saving in the
// history, deleting elsewhere.
bool PresetSearchItemFolder::addFolderMenuItems(QV_Menu::Menu* menu, vecT<float>*, unsigned) {
    if (menu == nullptr) return true;
    if (isInHistory()) {
        menu->addAction("Save Search", [this] { handleSaveSearch(); });
    } else {
        menu->addAction("Delete", [this] { deleteSearch(); });
    }
    return true;
}

// The texts must match those that performMenuCommand compares with.
const std::vector<std::string>& PresetSearchItemFolder::getMenuCommands() {
    static const std::vector<std::string> save{"Save Search"};
    static const std::vector<std::string> remove{"Delete"};
    return isInHistory() ? save : remove;
}

void PresetSearchItemFolder::performMenuCommand(const std::string& command, const std::vector<std::string>&) {
    if (command == "Save Search") {
        handleSaveSearch();
    } else if (command == "Delete") {
        deleteSearch();
    }
}
