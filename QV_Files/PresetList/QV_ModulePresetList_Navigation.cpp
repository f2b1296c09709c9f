// Stepping through presets across folders, the rows of the folder tree, the time-sliced folder counts, and the
// upkeep that keeps the tree fresh from the preset library.
#include <chrono>
#include <mutex>

#include "QV_Files/PresetList/QV_BrowserPreferences.h"
#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "QV_Files/Folders/QV_PresetFileFolders.h"
#include "QV_Files/Database/QV_PresetListDatabase.h"
#include "QV_Files/Folders/QV_PresetListItem.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {

// The time is looked at after a recount, so one call of stepFolderCounts recounts at least one
// drawn folder and a single slow recount can run past these 10 ms.
constexpr std::chrono::milliseconds kCountSlice{10};

// The hide preferences follow one another in the browser preference keys.
BrowserPreferences::Key hideKey(int kind) {
    // Kind 0 gives kHideSearchHistoryFolder itself and kind 2 the key two places on, so reordering
    // either enumeration would make the hide preferences read and write another key.
    return BrowserPreferences::Key(int(BrowserPreferences::kHideSearchHistoryFolder) + kind);
}

// A null folder gives false, which findFirstPreset relies on to stop at the end of the tree.
bool isFileFolder(const PresetFolder* folder) { return dynamic_cast<const PresetFileFolder*>(folder) != nullptr; }

}  // namespace

// A list without a library counts as readable, so stepping also works when presets come straight
// from the folders.
bool ModulePresetList::isDatabaseReadable() const {
    return !database || QV_Presets::PresetListDatabase::isReadable(database->getState());
}

// The flag is tested first because an unknown id is stored as 0, which must not be looked up as if
// it were an id.
bool ModulePresetList::isCurrentPresetListed() const { return currentPresetIdKnown && listsPresetId(currentPresetId); }

PresetFolder* ModulePresetList::getCurrentPresetFolder() const { return findFolderByDBPath(currentPresetDBPath); }

// The items are looked at after the folder has been selected. The result points into items, so it
// has to be used before the list is filled again. An empty folder gives null but stays selected.
PresetListItem* ModulePresetList::selectFolderForStep(PresetFolder* folder, bool last) {
    setSelectedFolder(folder, true);
    if (items.empty()) return nullptr;
    return last ? &items.back() : &items.front();
}

// Starts at "Local", or at the current preset's folder if fromLocal is false and that folder is
// found. The starting folder is tried whatever its kind; after it, the first folder that is not a
// file folder ends the search. The selection moves along with the search, even when nothing is
// found.
PresetListItem* ModulePresetList::findFirstPreset(bool fromLocal) {
    PresetFolder* folder = fromLocal ? nullptr : getCurrentPresetFolder();
    if (!folder && rootFolder) folder = rootFolder->find("Local", true);
    while (folder) {
        if (PresetListItem* item = selectFolderForStep(folder, false)) return item;
        folder = folder->getNext(true);
        if (!isFileFolder(folder)) break;
    }
    return nullptr;
}

// Walks forward to the end of the run first, then back to the nearest folder with presets. With
// file folders A, B, C followed by a search folder S and a start at A, fileFoldersOnly ends the
// forward walk at C; if C is empty, B is tried. The walk back has no such limit and may pass the
// start.
PresetListItem* ModulePresetList::findLastPreset(bool fileFoldersOnly) {
    PresetFolder* folder = getCurrentPresetFolder();
    if (!folder && rootFolder) folder = rootFolder->find("Local", true);
    if (!folder) return nullptr;
    for (PresetFolder* next = folder->getNext(true); next && (!fileFoldersOnly || isFileFolder(next));
         next = next->getNext(true))
        folder = next;
    for (; folder; folder = folder->getPrevious(true)) {
        if (PresetListItem* item = selectFolderForStep(folder, true)) return item;
    }
    return nullptr;
}

// Returns the index of the loaded preset in items. The wrap to "Local" returns -1 even when it has
// loaded a preset, so -1 does not mean that nothing happened.
int ModulePresetList::selectNextPreset() {
    if (!isDatabaseReadable()) return -1;
    std::lock_guard<std::recursive_mutex> lock(mutex);
    auto wrapToLocal = [this] {
        if (PresetListItem* item = findFirstPreset(true)) loadPreset(item);
        return -1;
    };
    if (!getCurrentPresetFolder()) return wrapToLocal();
    // The selection moves to the preset's own folder only if the present list lacks the preset, so
    // stepping stays inside a search folder that also shows it.
    if (!isCurrentPresetListed()) setSelectedFolder(getCurrentPresetFolder(), true);
    auto [item, index] = findCurrentPresetIndex();
    if (!item) return wrapToLocal();
    PresetFolder* selected = getSelectedFolder();
    // The selected folder is not the item's own, so it is selected again and the preset looked up
    // anew: the item and index found before belong to the earlier contents of items.
    if (selected && selected != item->getFolder()) {
        setSelectedFolder(selected, true);
        std::tie(item, index) = findCurrentPresetIndex();
        if (!item) return wrapToLocal();
    }
    // Adding to the index, instead of taking 1 from the size, keeps an empty list from wrapping
    // around. With 5 items, index 3 loads item 4, while index 4 gives 5 < 5 and goes on to the
    // next folder.
    if (size_t(index) + 1 < items.size()) {
        loadPreset(&items[index + 1]);
        return int(index + 1);
    }
    if (selected && selected->getTypeName() == "SearchItem") {
        sendMessage(QV_Message_SearchEnd, 0, &shortModuleName);
        sendMessage(QV_Message_SearchFolderSelected, 0, &shortModuleName);
    }
    // Here folders of other kinds count too, unlike in findFirstPreset; empty ones are passed
    // over.
    for (PresetFolder* folder = selected ? selected->getNext(true) : nullptr; folder; folder = folder->getNext(true)) {
        if (PresetListItem* first = selectFolderForStep(folder, false)) {
            loadPreset(first);
            return 0;
        }
    }
    if (PresetFolder* local = rootFolder ? rootFolder->find("Local", true) : nullptr) setSelectedFolder(local, true);
    return wrapToLocal();
}

// The mirror of selectNextPreset: index 0 leads to the last preset of an earlier folder. The wrap
// again returns -1 whether or not it loads something.
int ModulePresetList::selectPreviousPreset() {
    if (!isDatabaseReadable()) return -1;
    std::lock_guard<std::recursive_mutex> lock(mutex);
    // The file-folder limit is used when the current preset cannot be placed; when the walk has
    // reached the front of the tree, the search covers folders of all kinds.
    auto lastOfRun = [this](bool fileFoldersOnly) {
        if (PresetListItem* item = findLastPreset(fileFoldersOnly)) loadPreset(item);
        return -1;
    };
    if (!getCurrentPresetFolder()) return lastOfRun(true);
    if (!isCurrentPresetListed()) setSelectedFolder(getCurrentPresetFolder(), true);
    auto [item, index] = findCurrentPresetIndex();
    if (!item) return lastOfRun(true);
    PresetFolder* selected = getSelectedFolder();
    if (selected && selected != item->getFolder()) {
        setSelectedFolder(selected, true);
        std::tie(item, index) = findCurrentPresetIndex();
        if (!item) return lastOfRun(true);
    }
    if (index >= 1) {
        loadPreset(&items[index - 1]);
        return int(index - 1);
    }
    for (PresetFolder* folder = selected ? selected->getPrevious(true) : nullptr; folder;
         folder = folder->getPrevious(true)) {
        if (PresetListItem* last = selectFolderForStep(folder, true)) {
            // Taken before the load, so the result does not depend on what loading does to items.
            const int lastIndex = int(items.size() - 1);
            loadPreset(last);
            return lastIndex;
        }
    }
    return lastOfRun(false);
}

// Depths below the display root are relative to it: with the root at level 1, a folder at level 3
// gets depth 2. An unknown or empty display root gives no rows.
std::vector<ModulePresetList::FolderRow> ModulePresetList::getFolderRows(bool all) {
    std::vector<FolderRow> rows;
    if (displayRootPath.empty() || !rootFolder) return rows;
    PresetFolder* displayRoot =
        displayRootPath == rootFolder->getDBPath().string() ? rootFolder.get() : findFolderByDBPath(displayRootPath);
    if (!displayRoot) return rows;
    if (!displayRoot->isExpanded()) displayRoot->setExpanded(true);
    const int base = displayRoot->getLevel();
    // A folder at or above the root's own level is the first one outside its subtree, so the walk
    // ends there.
    for (PresetFolder* folder = displayRoot->getNext(all); folder && folder->getLevel() > base;
         folder = folder->getNext(all)) {
        if (!folder->isHiddenOrUnderHidden()) rows.push_back({folder->getLevel() - base, folder});
    }
    // At level 0 the walk above has covered the tree. For a deeper display root, the top folders
    // that are not file folders are added below it, with their own levels.
    if (base == 0) return rows;
    for (const auto& child : rootFolder->getChildren()) {
        PresetFolder* top = child.get();
        if (top == displayRoot || top->isHidden() || isFileFolder(top)) continue;
        bool ancestor = false;
        // A top folder above the display root is left out, since its subtree would list the
        // display root's rows again.
        for (PresetFolder* up = displayRoot->getParent(); up; up = up->getParent()) ancestor |= up == top;
        if (ancestor) continue;
        rows.push_back({top->getLevel(), top});
        for (PresetFolder* folder = top->getNext(false); folder && folder->getLevel() > top->getLevel();
             folder = folder->getNext(false))
            rows.push_back({folder->getLevel(), folder});
    }
    return rows;
}

// State 0 means nothing to count, 1 that a new count was asked for and 2 that the queue is filled.
// Counting waits for library state 6. The result tells whether a count was updated.
bool ModulePresetList::stepFolderCounts(bool enabled) {
    if (!enabled || countUpdateState == 0 || !database || database->getState() != 6) return false;
    if (countUpdateState == 1) {
        // The queue refers to folders of the present tree, so it has to be refilled after a
        // rebuild; setting the state to 1 asks for that.
        countQueue = getFolderRows(true);
        countUpdateState = 2;
    }
    const auto started = countClock();
    bool recounted = false;
    bool waiting = false;
    for (const FolderRow& row : countQueue) {
        if (!row.folder->isCountPending()) continue;
        // A folder without a drawn row costs no time now; waiting keeps the state at 2, so a later
        // call comes back to it.
        if (!row.folder->isRowDrawn()) {
            waiting = true;
            continue;
        }
        row.folder->updateCount();
        recounted = true;
        if (countClock() - started > kCountSlice) break;
    }
    if (countQueue.empty() || !waiting) countUpdateState = 0;
    return recounted;
}

void ModulePresetList::rebuildFolderListTimed() {
    // Cleared before the rebuild, so a mark set while the rebuild runs is kept.
    folderListDirty = false;
    const auto started = std::chrono::steady_clock::now();
    rebuildFolderTree();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
    QV_STD::printMessage("update folder list in %.3f sec.\n", took.count());
}

void ModulePresetList::updateFolderList() {
    rebuildFolderListTimed();
    if (database) {
        database->startScan(isProfilingPresetScan(), isSlowPresetScan(), 0);
    } else if (PresetFolder* local = rootFolder ? rootFolder->find("Local", true) : nullptr) {
        setSelectedFolder(local, true);
    }
    countUpdateState = 1;
}

void ModulePresetList::refreshFromDatabase() {
    if (!database) return;
    // Only the owner of the library scans; another instance's scan is followed through the change counter.
    if (database->acquireLock()) {
        const bool started = database->startScanIfDone(isProfilingPresetScan(), isSlowPresetScan());
        // With a scan started or still running there is nothing final to show yet, so the tree is
        // left alone. An idle scan falls through to the change counter.
        if (started || !database->isScanIdle()) return;
    }
    if (!database->getChangeCounter()) return;
    rebuildFolderListTimed();
    // The notifications may make a list drop the library; keep it until they are through.
    const auto library = database;
    library->notifyPresetFoldersChanged(true);
    library->notifyPresetListChanged(this);
    library->notifyDatabaseChanged(this);
    library->reloadSearchLists();
}

bool ModulePresetList::isDatabaseIdle() const {
    if (!database) return true;
    return database->getState() == 6 && database->isScanIdle();
}

void ModulePresetList::setHidePreference(HideKind kind, bool hide) {
    (*browserPreferences)[hideKey(kind)].set(hide);
}

bool ModulePresetList::getHidePreference(HideKind kind) const {
    return (*browserPreferences)[hideKey(kind)].get();
}
