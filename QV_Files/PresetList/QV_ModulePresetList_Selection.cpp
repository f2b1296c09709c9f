// Which folder a preset list shows, which folder its tree shows as root, both mirrored into the engine so that a
// restored host project reopens the browser where it was, and the selection inside the list.
#include <boost/filesystem/operations.hpp>

#include <algorithm>

#include "VoxarumFrame/Text/QV_FormattedLog.h"
#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "QV_Files/Folders/QV_PresetFileFolders.h"
#include "QV_Files/Database/QV_PresetListDatabase.h"
#include "QV_Files/EditorServices/QV_EditorServices.h"
#include "QV_Files/EditorServices/QV_PresetEngine.h"

namespace fs = boost::filesystem;

namespace {

// Keeps the browser's chosen folder and display root as database paths and looks the folder
// objects up in the root folder's tree when needed. Folder changes meet in setSelectedFolder,
// which refills the item list and then prunes or rebuilds the selection. setDisplayRootFolder
// writes its path to the engine, while updateFromAudioMan reads both engine parameters and applies
// them without writing back. The selection holds file paths instead of item pointers, so it
// outlives a refill, and findItemByPath turns a path back into an item.
const char* const kCoreModule = "PCore";
const char* const kSelectedFolderParameter = "PFold";
const char* const kDisplayRootParameter = "DFold";

// Compares path elements without touching the disk, so "a//b" equals "a/b".
bool samePath(const std::string& a, const std::string& b) { return fs::path(a) == fs::path(b); }

// The selection clears its flag however setSelectedFolder ends.
class ReentryGuard {
public:
    explicit ReentryGuard(bool& flag_) : flag(flag_) { flag = true; }
    // Sets false instead of restoring an earlier value, so the guard may only be built while the
    // flag is false, which setSelectedFolder checks first.
    ~ReentryGuard() { flag = false; }
    ReentryGuard(const ReentryGuard&) = delete;
    ReentryGuard& operator=(const ReentryGuard&) = delete;

private:
    bool& flag;
};

}  // namespace

// A missing host, engine or parameter gives the same empty string as a parameter holding no text;
// hasCoreParameter tells these apart.
std::string ModulePresetList::readCoreParameter(const char* name) const {
    QV_PresetEngine* view = host ? host->getPresetEngine() : nullptr;
    return view ? view->getStringParameter(kCoreModule, name).value_or(std::string()) : std::string();
}

bool ModulePresetList::hasCoreParameter(const char* name) const {
    QV_PresetEngine* view = host ? host->getPresetEngine() : nullptr;
    return view && view->getStringParameter(kCoreModule, name).has_value();
}

void ModulePresetList::writeCoreParameter(const char* name, const std::string& text) {
    if (QV_PresetEngine* view = host ? host->getPresetEngine() : nullptr)
        view->setStringParameterByName(kCoreModule, name, text);
}

// Returns null before the tree is built and for an empty path, so an unset selectedFolderPath can
// be passed in.
PresetFolder* ModulePresetList::findFolderByDBPath(const std::string& dbPath) const {
    if (!rootFolder || dbPath.empty()) return nullptr;
    return rootFolder->findDBPathInPresets(dbPath, false);
}

// False does not prove that the folder exists: null and folders of other kinds also give false.
bool ModulePresetList::isMissingFileFolder(PresetFolder* folder) {
    auto* fileFolder = dynamic_cast<PresetFileFolder*>(folder);
    return fileFolder != nullptr && !fileFolder->directoryExists();
}

// Follows links, so a link whose target is gone counts as missing. The error_code overloads report
// failures without throwing.
bool ModulePresetList::checkDirectoryExists(const fs::path& path) {
    boost::system::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (!error && status.type() != fs::file_not_found && status.type() != fs::status_error) return true;
    const fs::file_status linkStatus = fs::symlink_status(path, error);
    // The entry itself is gone, so the folder list is out of date. A link that is still there but
    // leads nowhere leaves the list as it is.
    if (error || linkStatus.type() != fs::symlink_file) folderListDirty = true;
    return false;
}

// Calls that arrive while one is running are dropped, as are null folders. A disk folder whose
// directory is gone leaves items, path and selection untouched.
void ModulePresetList::setSelectedFolder(PresetFolder* folder, bool notify) {
    if (inSetSelectedFolder || folder == nullptr) return;
    ReentryGuard guard(inSetSelectedFolder);

    if (auto* fsFolder = dynamic_cast<PresetFSFolder*>(folder); fsFolder && !fsFolder->directoryExists()) {
        checkDirectoryExists(fsFolder->getFSPath());
        return;
    }
    const std::string newPath = folder->getDBPath().string();
    // Must be worked out before selectedFolderPath is overwritten below, or a change of folder
    // would go unseen.
    const bool changed = !samePath(newPath, selectedFolderPath);

    // Item pointers handed out earlier by the find methods are invalid from here on.
    items.clear();
    selectedFolderPath = newPath;
    folder->expandAncestors();
    items = folder->getPresetListItems();

    auto listed = [&](const std::string& path) {
        return std::any_of(items.begin(), items.end(),
                           [&](const PresetListItem& item) { return samePath(item.getFilePath(), path); });
    };
    // Same folder refreshed: only paths still listed stay selected. With A and B selected and B
    // deleted since, A remains.
    if (!changed) {
        selection.erase(std::remove_if(selection.begin(), selection.end(),
                                       [&](const std::string& path) { return !listed(path); }),
                        selection.end());
    } else {
        selection.clear();
        if (currentPresetIdKnown) {
            // In a disk folder the loaded preset must come from this very folder and match by
            // name; other folders match by preset ID alone. The first match becomes the whole
            // selection.
            const bool fromDisk = dynamic_cast<PresetFSFolder*>(folder) != nullptr;
            for (const auto& item : items) {
                const bool loaded = fromDisk ? (currentPresetDBPath == newPath && item.getName() == currentPresetName)
                                             : item.getPresetID() == currentPresetId;
                if (loaded) {
                    selection.push_back(item.getFilePath());
                    break;
                }
            }
        }
        // Sent on a change of folder even when notify is false.
        sendMessage(QV_Message_SearchFolderSelected, 0, &shortModuleName);
    }
    if (notify) {
        requestPresetListUpdate();
        requestDatabaseChanged();
        sendMessage(QV_Message_ItemsChanged, 0, this);
    }
}

// Gives null while a file folder's directory is missing but keeps the stored path, so the folder
// counts as selected again once the directory is back.
PresetFolder* ModulePresetList::getSelectedFolder() const {
    PresetFolder* folder = findFolderByDBPath(selectedFolderPath);
    auto* fileFolder = dynamic_cast<PresetFileFolder*>(folder);
    return fileFolder && !fileFolder->directoryExists() ? nullptr : folder;
}

void ModulePresetList::getCurrentFolderState(bool notify) {
    // The list and the known preset ID go, but selectedFolderPath stays, so a later call with a
    // readable database can reopen the same folder.
    if (database && !QV_Presets::PresetListDatabase::isReadable(database->getState())) {
        items.clear();
        currentPresetIdKnown = false;
        return;
    }
    if (PresetFolder* selected = getSelectedFolder()) {
        setSelectedFolder(selected, notify);
        return;
    }
    if (!rootFolder) return;
    const auto& children = rootFolder->getChildren();
    // Nothing usable is selected, so the first child of the root opens, or the root itself if it
    // has no children.
    setSelectedFolder(children.empty() ? rootFolder.get() : children.front().get(), notify);
}

PresetFolder* ModulePresetList::getDisplayRootFolder() const {
    if (displayRootPath.empty() || !rootFolder) return nullptr;
    if (samePath(displayRootPath, rootFolder->getDBPath().string())) return rootFolder.get();
    return findFolderByDBPath(displayRootPath);
}

// The notify argument governs only the FoldersChanged message; the list refresh through
// getCurrentFolderState notifies regardless. Setting the same root again does nothing.
void ModulePresetList::setDisplayRootFolder(PresetFolder* folder, bool notify) {
    if (folder == nullptr || !folder->canBeDisplayRoot() || folder->getDBPath().string() == displayRootPath) return;
    displayRootPath = folder->getDBPath().string();
    // Reads displayRootPath, so the member has to be set first.
    sendDisplayRootToAudioMan();
    if (!folder->isExpanded()) folder->setExpanded(true);
    QV_FormattedLog::print("setDisplayRootFolder('{}')", displayRootPath);
    if (rootFolder) PresetFolder::forEachFolder(rootFolder.get(), [](PresetFolder* f) { f->handleDisplayRootChanged(); });
    getCurrentFolderState(true);
    if (notify) sendMessage(QV_Message_FoldersChanged, 0, &moduleName);
    countUpdateState = 1;
}

// An unknown path leaves the present display root in place.
void ModulePresetList::setDisplayRootFolderByPath(const std::string& dbPath, bool notify) {
    if (!rootFolder) return;
    PresetFolder* folder = dbPath == "/" ? rootFolder.get() : findFolderByDBPath(dbPath);
    if (folder) setDisplayRootFolder(folder, notify);
}

// Counterpart of setDisplayRootFolder for values that came from the engine: it does not write the
// parameter back, refresh the list or send FoldersChanged.
void ModulePresetList::setDisplayRootFolderFromAudioMan(PresetFolder* folder) {
    if (applyingPresetName || folder == nullptr || !folder->canBeDisplayRoot() ||
        folder->getDBPath().string() == displayRootPath)
        return;
    displayRootPath = folder->getDBPath().string();
    if (!folder->isExpanded()) folder->setExpanded(true);
    QV_FormattedLog::print("setDisplayRootFolderFromAudioMan('{}')", displayRootPath);
    if (rootFolder) PresetFolder::forEachFolder(rootFolder.get(), [](PresetFolder* f) { f->handleDisplayRootChanged(); });
    countUpdateState = 1;
}

void ModulePresetList::updateFromAudioMan() {
    if (sendingPresetName > 0 || !rootFolder) return;
    const std::string folderText = readCoreParameter(kSelectedFolderParameter);

    PresetFolder* candidate = nullptr;
    // While a preset name is being applied, the root parameter is not read and the current display
    // root serves as the limit. Otherwise an empty or unknown root text falls back to the whole
    // tree.
    if (applyingPresetName) {
        candidate = getDisplayRootFolder();
    } else {
        const std::string rootText = readCoreParameter(kDisplayRootParameter);
        candidate = rootText.empty() ? nullptr : findFolderByDBPath(rootText);
        if (candidate == nullptr) candidate = rootFolder.get();
    }

    if (!folderText.empty()) {
        // Three tries: "Factory/Bass" is looked up as it stands, then as "/Factory/Bass", and at
        // last only "Bass" is handed to find.
        PresetFolder* wanted = findFolderByDBPath(folderText);
        if (!wanted && folderText.front() != '/') wanted = findFolderByDBPath("/" + folderText);
        if (!wanted) wanted = rootFolder->find(fs::path(folderText).filename().string().c_str(), true);
        if (wanted) {
            const bool inside = candidate && candidate->contains(wanted);
            auto* selectedFileFolder = dynamic_cast<PresetFileFolder*>(findFolderByDBPath(selectedFolderPath));
            // The selection moves only if the wanted folder is a different one, lies inside the
            // candidate root, and the present selection is a file folder that still exists. If
            // only the inside test holds, just the root is applied.
            if (wanted != getSelectedFolder() && selectedFileFolder && selectedFileFolder->directoryExists() &&
                inside) {
                setSelectedFolder(wanted, true);
                setDisplayRootFolderFromAudioMan(candidate);
            } else if (inside) {
                setDisplayRootFolderFromAudioMan(candidate);
            }
        }
    }
    // Runs even when no folder changed, and also drops the loaded preset that setSelectedFolder
    // may just have selected.
    selection.clear();
    sendMessage(QV_Message_ItemsChanged, 0, this);
}

// Null stands for the current selection. If that is unknown or its directory is missing, nothing
// is written and the engine keeps its earlier path.
void ModulePresetList::sendSelectedFolderToAudioMan(PresetFolder* folder) {
    if (folder == nullptr) {
        folder = findFolderByDBPath(selectedFolderPath);
        if (folder == nullptr || isMissingFileFolder(folder)) return;
    }
    writeCoreParameter(kSelectedFolderParameter, folder->getDBPath().string());
}

void ModulePresetList::sendDisplayRootToAudioMan() {
    if (!displayRootPath.empty()) writeCoreParameter(kDisplayRootParameter, displayRootPath);
}

// Name and extension must match, and the ID too when it is known. The pointer is valid only until
// items is refilled.
std::pair<PresetListItem*, unsigned> ModulePresetList::findCurrentPresetIndex() {
    for (size_t index = 0; index < items.size(); ++index) {
        PresetListItem& item = items[index];
        if (item.getName() == currentPresetName && item.getExtension() == currentPresetExtension &&
            (!currentPresetIdKnown || item.getPresetID() == currentPresetId))
            return {&item, unsigned(index)};
    }
    return {nullptr, kNoIndex};
}

// With reload, items is read anew from the selected folder, which invalidates earlier item
// pointers. If that folder is missing, the old items are searched.
PresetListItem* ModulePresetList::findItemByPresetId(uint64_t presetID, bool reload) {
    if (reload) {
        PresetFolder* folder = findFolderByDBPath(selectedFolderPath);
        if (folder && !isMissingFileFolder(folder)) items = folder->getPresetListItems();
    }
    for (auto& item : items) {
        if (item.getPresetID() == presetID) return &item;
    }
    return nullptr;
}

// Compares the path in three parts: "/Presets/Pad.v2.kfp" becomes parent "/Presets", stem "Pad.v2"
// and extension ".kfp".
PresetListItem* ModulePresetList::findItemByPath(const std::string& filePath) {
    const fs::path path(filePath);
    const fs::path stem = path.stem(), extension = path.extension(), parent = path.parent_path();
    for (auto& item : items) {
        if (fs::path(item.getName()) == stem && fs::path(item.getExtension()) == extension &&
            fs::path(item.getFolderPath()) == parent)
            return &item;
    }
    return nullptr;
}

void ModulePresetList::broadcastIfAsked(int notify) {
    if (notify == 1) sendMessage(QV_Message_ItemsChanged, 0, this);
}

// Adding a selected item again neither duplicates it nor moves it to the end, but the broadcast
// still goes out if asked for.
void ModulePresetList::addToSelection(const PresetListItem* item, int notify) {
    if (item == nullptr) return;
    if (!isSelected(item)) selection.push_back(item->getFilePath());
    broadcastIfAsked(notify);
}

void ModulePresetList::removeFromSelection(const PresetListItem* item, int notify) {
    if (item == nullptr) return;
    const std::string path = item->getFilePath();
    auto found = std::find_if(selection.begin(), selection.end(), [&](const auto& p) { return samePath(p, path); });
    if (found != selection.end()) selection.erase(found);
    broadcastIfAsked(notify);
}

bool ModulePresetList::isSelected(const PresetListItem* item) const {
    if (item == nullptr) return false;
    const std::string path = item->getFilePath();
    return std::any_of(selection.begin(), selection.end(), [&](const auto& p) { return samePath(p, path); });
}

void ModulePresetList::selectAll(int notify) {
    selection.clear();
    for (const auto& item : items) selection.push_back(item.getFilePath());
    broadcastIfAsked(notify);
}

void ModulePresetList::clearSelection(int notify) {
    selection.clear();
    broadcastIfAsked(notify);
}

// Keeps the order of selection and skips paths that are not in the list, so the result can be
// shorter than the selection.
std::vector<PresetListItem*> ModulePresetList::getSelectedItems() {
    std::vector<PresetListItem*> found;
    for (const auto& path : selection) {
        if (PresetListItem* item = findItemByPath(path)) found.push_back(item);
    }
    return found;
}

// Null if the newest path is no longer listed; it does not step back to an older one.
PresetListItem* ModulePresetList::getLastSelectedItem() {
    return selection.empty() ? nullptr : findItemByPath(selection.back());
}

// Takes the paths unchecked. Unlisted ones stay until setSelectedFolder prunes or clears them.
void ModulePresetList::setSelectedPaths(std::vector<std::string> paths, int notify) {
    selection = std::move(paths);
    broadcastIfAsked(notify);
}
