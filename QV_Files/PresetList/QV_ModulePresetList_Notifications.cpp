// The list's reactions to its preset library's notifications, and favourite marks written through the library.
#include <boost/filesystem/operations.hpp>

#include <chrono>

#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "QV_Files/Folders/QV_PresetFileFolders.h"
#include "QV_Files/Database/QV_PresetListDatabase.h"
#include "QV_Files/Folders/QV_PresetListItem.h"
#include "QV_Files/Searches/QV_SearchList.h"
#include "QV_Files/EditorServices/QV_EditorServices.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "QV_Files/PresetList/QV_PresetFileOperations.h"

namespace fs = boost::filesystem;

namespace {
constexpr const char* kMarkingFailed = "Marking preset failed!";

// A null root is accepted, so notifications may arrive before there is a tree.
void tellEveryFolder(PresetFolder* root, const std::function<void(PresetFolder*)>& tell) {
    if (root) PresetFolder::forEachFolder(root, tell);
}

}  // namespace

// Runs a step that was put off until the library became readable, then turns the state into
// messages. States 2 to 5 mark a rebuild as pending, and state 6 carries it out through
// handleDatabaseReady.
void ModulePresetList::handleDatabaseStateChanged(QV_Presets::Database* db, int state, bool announce) {
    if (libraryReadableStep && QV_Presets::PresetListDatabase::isReadable(state)) {
        const std::function<void()> step = std::move(libraryReadableStep);
        // The member is emptied before the call, so the step runs once and may set a follow-up
        // step that is not wiped afterwards. A moved-from function is not guaranteed to be empty,
        // hence the explicit null.
        libraryReadableStep = nullptr;
        step();
    }
    switch (state) {
        case 2:
        case 3:
        case 4:
            rebuildPending = true;
            // The three scan states are sent as 0 to 2, so state 3 arrives as 1.
            sendMessage(QV_Message_DatabaseScanning, state - 2, &moduleName);
            break;
        case 5:
            rebuildPending = true;
            sendMessage(QV_Message_DatabaseRebuilding, 0, &moduleName);
            break;
        case 6: handleDatabaseReady(db, announce); break;
        default: break;
    }
}

// Without a pending rebuild this is at most a message. With one, the tree is rebuilt and then
// expansion, current preset and selection are restored in that order, before listeners are told.
// Both ways inform the host and ask for new counts.
void ModulePresetList::handleDatabaseReady(QV_Presets::Database*, bool announce) {
    if (!rebuildPending) {
        if (announce) sendMessage(QV_Message_DatabaseReady, 0, &moduleName);
    } else {
        const auto started = std::chrono::steady_clock::now();
        rebuildFolderTree();
        // A copy, because the steps below may change selectedFolderPath; the folder named here is
        // the one selected again at the end.
        const std::string keptSelection = selectedFolderPath;
        rebuildPending = false;
        applyFolderExpansionLevel();
        updateFromAudioMan();
        // A "host" preset is not looked up in the library. For others the id is found anew by
        // name, extension and selected folder; without a match it becomes 0 with
        // currentPresetIdKnown false.
        if (currentPresetExtension != "host" && database) {
            const auto id = database->findPresetID(currentPresetName, currentPresetExtension, selectedFolderPath);
            currentPresetIdKnown = id.has_value();
            currentPresetId = uint64_t(id.value_or(0));
            auto [item, index] = findCurrentPresetIndex();
            // An item that is already selected is left alone, so a selection of several presets
            // that includes it survives.
            if (item && !isSelected(item)) {
                clearSelection(0);
                addToSelection(item, 1);
            }
        }
        // Folders that rebuild themselves when the library is ready lose their expansion; keep it by path.
        std::vector<std::string> expanded;
        tellEveryFolder(rootFolder.get(), [&](PresetFolder* folder) {
            if (folder->isExpanded()) expanded.push_back(folder->getDBPath().string());
        });
        tellEveryFolder(rootFolder.get(), [](PresetFolder* folder) { folder->handleDatabaseReady(); });
        for (const auto& path : expanded) {
            // Looked up by path because the folder objects may be new ones; a path that no longer
            // exists is passed over.
            if (PresetFolder* folder = rootFolder ? rootFolder->findDBPathInPresets(path, false) : nullptr)
                folder->setExpanded(true);
        }
        if (!keptSelection.empty()) {
            // If the selected folder has gone, "Local" takes its place. With no selection before,
            // none is made.
            PresetFolder* folder = findFolderByDBPath(keptSelection);
            if (!folder && rootFolder) folder = rootFolder->find("Local", true);
            if (folder) setSelectedFolder(folder, true);
        }
        // Sent after the selection is back, so a receiver that reads the list finds its final
        // state.
        sendMessage(QV_Message_DatabaseReady, 0, &moduleName);
        if (isProfilingPresetScan()) {
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
            QV_STD::printMessage("database ready update in %.3f sec.\n", took.count());
        }
    }
    if (host) host->setPresetDatabaseReady();
    countUpdateState = 1;
}

void ModulePresetList::handleDatabaseChanged(QV_Presets::Database*) {
    sendMessage(QV_Message_PresetChanged, 0, &moduleName);
    countUpdateState = 1;
}

// The folders update themselves before the message goes out, so listeners do not read their old
// contents.
void ModulePresetList::handlePresetListChanged(QV_Presets::Database*) {
    getCurrentFolderState(false);
    tellEveryFolder(rootFolder.get(), [](PresetFolder* folder) { folder->handlePresetListChanged(); });
    sendMessage(QV_Message_PresetListChanged, 0, &moduleName);
    countUpdateState = 1;
}

// The rebuild comes first, so it is the new folders that get the notification. Without it the
// existing tree is kept and just refreshed.
void ModulePresetList::handlePresetFoldersChanged(QV_Presets::Database*, bool rebuild) {
    if (rebuild) rebuildFolderTree();
    getCurrentFolderState(false);
    tellEveryFolder(rootFolder.get(), [](PresetFolder* folder) { folder->handlePresetListChanged(); });
    sendMessage(QV_Message_FoldersChanged, 0, &moduleName);
    countUpdateState = 1;
}

void ModulePresetList::handlePresetTagChanged(QV_Presets::Database*) {
    tellEveryFolder(rootFolder.get(), [](PresetFolder* folder) { folder->handlePresetTagChanged(); });
    requestDatabaseChanged();
    getCurrentFolderState(true);
    countUpdateState = 1;
}

// Does more than a tag change: besides the database change it also asks for the folders and the
// preset list to be updated.
void ModulePresetList::handlePresetMetaDataChanged(QV_Presets::Database*, QV_PresetMetaDataType field) {
    tellEveryFolder(rootFolder.get(), [field](PresetFolder* folder) { folder->handlePresetMetaDataChanged(field); });
    requestFoldersChanged();
    requestPresetListUpdate();
    requestDatabaseChanged();
    getCurrentFolderState(true);
    countUpdateState = 1;
}

void ModulePresetList::handleSearchListChanged(QV_Presets::Database*) {
    // The search folders rebuild their children, so a selected search is found again by its item: the same id,
    // name and parent, else the newer equal search that replaced it in its list, else "Local". Items may be
    // replaced by the reload, so only ids are kept.
    struct KeptSearch {
        int64_t id;
        std::string name;
        // Compared by address and not dereferenced, so it may outlive the folder it points to.
        const PresetFolder* parent;
        std::optional<int64_t> equalID;
    };
    std::optional<KeptSearch> kept;
    if (PresetFolder* selected = getSelectedFolder()) {
        if (const QV_Presets::SearchItem* item = selected->getSearchItem()) {
            // Everything needed is copied before the folders hear of the change, since the item
            // and its list may be replaced by then.
            kept = KeptSearch{item->ID, selected->getName(), selected->getParent(), std::nullopt};
            const QV_Presets::SearchList* list = selected->getParent() ? selected->getParent()->getSearchList() : nullptr;
            if (const QV_Presets::SearchItem* equal = list ? list->findEqualSearch(*item) : nullptr)
                kept->equalID = equal->ID;
        }
    }
    countUpdateState = 1;
    tellEveryFolder(rootFolder.get(), [](PresetFolder* folder) { folder->handleSearchListChanged(); });
    sendMessage(QV_Message_SearchListsChanged, 0, &presetTypeName);
    // With search 12 selected, its folder is looked for first by id 12, name and parent. If that
    // has gone and search 15 was the equal one, 15 is taken under the same parent, whatever its
    // name. Failing both, "Local" is selected.
    if (kept && rootFolder) {
        auto showsItem = [&](int64_t id, bool sameName) {
            return rootFolder->findRecursive([&](const PresetFolder* folder) {
                const QV_Presets::SearchItem* item = folder->getSearchItem();
                // The parent is part of the match, because the same item id could turn up below
                // another search folder.
                return item && item->ID == id && folder->getParent() == kept->parent &&
                       (!sameName || folder->getName() == kept->name);
            });
        };
        PresetFolder* target = showsItem(kept->id, true);
        if (!target && kept->equalID) target = showsItem(*kept->equalID, false);
        if (!target) target = rootFolder->find("Local", true);
        if (target) setSelectedFolder(target, true);
    }
    countUpdateState = 1;
}

void ModulePresetList::handleSearchItemChanged(QV_Presets::Database*) {
    tellEveryFolder(rootFolder.get(), [](PresetFolder* folder) { folder->handleSearchItemChanged(); });
    countUpdateState = 1;
}

// Moving the pointer out leaves the member null first, so code reached through removeDelegate
// already sees a list without a library, and a second call returns at once.
void ModulePresetList::handleDatabaseClosing(QV_Presets::Database*) {
    if (!database) return;
    // The library may be released by this reset; keep it alive until it has let go of this list.
    auto closing = std::move(database);
    closing->removeDelegate(this);
}

void ModulePresetList::handleInstallationFinished(QV_Presets::Database*) {
    sendMessage(QV_Message_SoundSetInstalled, 0, nullptr);
}

// An item shows the new mark only once the library has stored it. A failure does not stop the
// others; one alert at the end covers all of them. The notification goes out in either case.
void ModulePresetList::setFavouriteForItems(const std::vector<PresetListItem*>& marked, int favourite) {
    QV_Presets::PresetListDatabase* db = getDatabase(1);
    if (!db) return;
    bool failed = false;
    for (PresetListItem* item : marked) {
        if (!db->setFavourite(int64_t(item->getPresetID()), favourite)) {
            failed = true;
            continue;
        }
        item->setFavourite(favourite);
    }
    db->notifyPresetTagChanged();
    if (failed) PresetFileOperations::showFailure(host, kMarkingFailed, PresetFileOperations::kLibraryNotUpdatedText);
}

// Returns how many files were marked in the library. A file the library does not know is skipped
// and is not a failure: a folder of 5 files, 3 of them known, gives 3. A file reached through two
// of the paths counts twice.
unsigned ModulePresetList::setFavouriteForPaths(const std::vector<std::string>& paths, int favourite) {
    QV_Presets::PresetListDatabase* db = getDatabase(1);
    if (!db) return 0;
    std::vector<std::string> files;
    boost::system::error_code error;
    for (const auto& path : paths) {
        // The status is that of the entry itself, so a symbolic link is neither a file nor a
        // directory here and is not followed.
        const fs::file_status status = fs::symlink_status(path, error);
        if (fs::is_regular_file(status)) {
            files.push_back(path);
        } else if (fs::is_directory(status)) {
            // The error code keeps an unreadable directory from throwing; the walk of this path
            // ends and the files gathered so far are still marked.
            for (fs::recursive_directory_iterator it(path, error), end; !error && it != end; it.increment(error)) {
                if (fs::is_regular_file(it->symlink_status(error))) files.push_back(it->path().string());
            }
        }
    }
    unsigned count = 0;
    bool failed = false;
    for (const auto& file : files) {
        const auto id = db->findPresetIDByPath(file);
        if (!id) continue;
        if (!db->setFavourite(*id, favourite)) {
            failed = true;
            continue;
        }
        // The loop does not stop at the first match, so rows sharing the id are all brought into
        // line with the library.
        for (auto& item : items)
            if (int64_t(item.getPresetID()) == *id) item.setFavourite(favourite);
        ++count;
    }
    // One notification after the loop, instead of one per file, as each makes the folders update
    // themselves.
    if (count > 0) db->notifyPresetTagChanged();
    if (failed) PresetFileOperations::showFailure(host, kMarkingFailed, PresetFileOperations::kLibraryNotUpdatedText);
    return count;
}
