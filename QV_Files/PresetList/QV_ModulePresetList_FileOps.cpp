// Deleting, duplicating and creating presets and folders.
#include <boost/filesystem/operations.hpp>

#include <algorithm>

#include "Platform/Darwin/FileCopy.h"
#include "QV_Files/PresetList/QV_BrowserPreferences.h"
#include "VoxarumFrame/Filesystem/QV_FilesystemSupport.h"
#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "QV_Files/PresetList/QV_PresetFileOperations.h"
#include "QV_Files/Database/QV_PresetListDatabase.h"
#include "QV_Files/Folders/QV_PresetListItem.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Base/QV_STD_FileName.h"
#include "VoxarumFrame/Base/QV_STD_Unicode.h"

namespace fs = boost::filesystem;
using namespace PresetFileOperations;

namespace {
// Deletes, duplicates and creates presets and folders while keeping the disk, the optional
// database, the folder tree and the selection in step. Deletions change the disk first and touch
// database rows and the tree only once the move to the trash has succeeded. Duplicates are copied
// one by one and then looked up in the freshly read folder, where the first is loaded and the
// others are selected. A new folder is selected after the tree has been rebuilt to contain it. The
// selected folder is remembered by its database path, not by pointer.
constexpr const char* kCreateFolderFailed = "Creating folder failed!";
constexpr const char* kDuplicateFailed = "Duplicating preset failed!";

// A path that is missing or cannot be read answers false instead of throwing.
bool isDirectory(const fs::path& path) {
    boost::system::error_code code;
    return fs::is_directory(fs::status(path, code));
}
}  // namespace

// Finds the folder to select when this one goes: the previous one if there is any, otherwise the
// next one outside its own subtree. Null means that nothing else is left to select.
PresetFolder* ModulePresetList::neighbourOfSelected(PresetFolder* folder) const {
    if (PresetFolder* previous = folder->getPrevious(false)) return previous;
    // The folder's own open children go with it.
    PresetFolder* next = folder->getNext(false);
    while (next && folder->contains(next)) next = next->getNext(false);
    return next;
}

bool ModulePresetList::alwaysSavesIntoUser() const {
    return (*browserPreferences)[BrowserPreferences::kAlwaysSaveIntoUserFolder].get();
}

PresetFolder* ModulePresetList::userFolder() const { return rootFolder ? rootFolder->find("User", true) : nullptr; }

bool ModulePresetList::deletePresets(const std::vector<PresetListItem*>& presets) {
    // The whole selection is checked before the first file moves, so a single missing file cancels
    // the deletion with nothing touched.
    for (PresetListItem* item : presets) {
        const fs::path path = item->getFilePath();
        if (!pathExists(path)) {
            if (isMissingForRescan(path)) folderListDirty = true;
            return false;
        }
    }
    // Only files that really went keep no row: a file left behind stays listed and is reported.
    std::string failed;
    bool libraryFailed = false;
    for (PresetListItem* item : presets) {
        // A failed move skips the database step for this item only; the remaining items are still
        // tried, and the failed names are gathered for one message.
        if (!QV_FilesystemSupport::moveToTrash(item->getFilePath(), false)) {
            failed += (failed.empty() ? "" : ", ") + item->getName();
            continue;
        }
        if (database) {
            // The current preset must stop being known by its id once its row is about to go, or
            // later comparisons would match a removed row.
            if (currentPresetIdKnown && currentPresetId == item->getPresetID()) currentPresetIdKnown = false;
            // The file is already in the trash here, so a failed row removal is only remembered
            // and the loop goes on.
            if (!database->removePreset(int64_t(item->getPresetID()), false)) libraryFailed = true;
        }
    }
    // At most one alert is shown: files that could not be moved take precedence over rows that
    // could not be removed.
    if (!failed.empty()) {
        QV_STD::printMessage("Error: could not move to the trash: %s\n", failed.c_str());
        showFailure(host, "Deleting preset failed!", kPermissionsText);
    } else if (libraryFailed) {
        showFailure(host, "Deleting preset failed!", kLibraryNotUpdatedText);
    }
    requestPresetListUpdate();
    requestFoldersChanged();
    // True means that the deletion was carried out, not that each file went; failures have been
    // shown to the user by now.
    return true;
}

// The top folder, which has no parent, and folders that are not file folders are refused. With
// alreadyRemoved the directory is taken as gone from disk: the existence check and the move to the
// trash are skipped, and only the database, selection and tree are cleaned up.
bool ModulePresetList::deleteFolder(PresetFolder* folder, bool alreadyRemoved) {
    auto* fileFolder = dynamic_cast<PresetFileFolder*>(folder);
    if (fileFolder == nullptr || fileFolder->getParent() == nullptr) return false;
    if (!alreadyRemoved && !pathExists(fileFolder->getFSPath())) {
        if (isMissingForRescan(fileFolder->getFSPath())) folderListDirty = true;
        return false;
    }
    PresetFolder* pick = nullptr;
    // The replacement is chosen before anything moves, because it is found from the folder's place
    // in the tree. If there is no other folder to select, the deletion is refused while the disk
    // is still unchanged.
    if (folder->getDBPath().string() == selectedFolderPath) {
        pick = neighbourOfSelected(folder);
        if (pick == nullptr) return false;
    }
    if (!alreadyRemoved && !QV_FilesystemSupport::moveToTrash(fileFolder->getFSPath(), true)) {
        showFailure(host, "Deleting folder failed!", kPermissionsText);
        return false;
    }
    if (database) database->removeFolder(folder->getDBPath().string());
    if (pick) setSelectedFolder(pick, true);
    // Detaching comes last: the steps before it still read the folder's path and move the
    // selection away from it. The pointer should not be used after this.
    folder->getParent()->removeChild(folder);
    requestPresetListUpdate();
    requestFoldersChanged();
    return true;
}

bool ModulePresetList::removePresetOrFolder(const std::string& path) {
    // With a database present, removal is accepted only in state 6; without one it goes ahead.
    if (database && database->getState() != 6) return false;
    // A path that is already gone counts as removed.
    if (!pathExists(path)) return true;
    // The path comes from a clipboard operation: never trash anything outside the preset tree.
    if (!isPathInPresetTree(path, [](const std::string&) { return true; })) {
        QV_STD::printMessage("Error: not removing '%s': outside the preset folders\n", path.c_str());
        return false;
    }
    if (isDirectory(path)) {
        PresetFolder* folder = rootFolder ? rootFolder->findFSPathInPresets(path) : nullptr;
        PresetFolder* pick = nullptr;
        // Two cases need a new selection. If the directory is the selected folder, its neighbour
        // takes over, and having none refuses the removal. If the remembered selection no longer
        // resolves to a folder in the tree, "Local" is used instead.
        if (folder && folder->getDBPath().string() == selectedFolderPath) {
            pick = neighbourOfSelected(folder);
            if (pick == nullptr) return false;
        } else if (database && !selectedFolderPath.empty() && !findFolderByDBPath(selectedFolderPath)) {
            pick = rootFolder ? rootFolder->find("Local", true) : nullptr;
        }
        if (!QV_FilesystemSupport::moveToTrash(path, true)) return false;
        if (folder) {
            if (database) database->removeFolder(folder->getDBPath().string());
            if (pick) setSelectedFolder(pick, true);
            if (folder->getParent()) folder->getParent()->removeChild(folder);
        } else if (pick) {
            // A directory the tree never showed: the next refresh of the folder cache drops its rows.
            setSelectedFolder(pick, true);
        }
        requestPresetListUpdate();
    } else {
        if (!QV_FilesystemSupport::moveToTrash(path, false)) {
            showFailure(host, "Deleting preset failed!", kPermissionsText);
            return false;
        }
        if (database) {
            // A file without a row in the database has only been trashed; there is nothing more to
            // clean up.
            if (auto presetID = database->findPresetIDByPath(path)) {
                if (currentPresetIdKnown && uint64_t(*presetID) == currentPresetId) currentPresetIdKnown = false;
                database->removePreset(*presetID, false);
            }
        }
        requestPresetListUpdate();
    }
    requestFoldersChanged();
    return true;
}

// Answers false when saving always goes into "User" and at least one item lies in a folder outside
// it, since its copy would be redirected there. Items whose folder is not in the tree do not count
// against it. If there is no "User" folder, one item with a known folder is enough for false.
bool ModulePresetList::canDuplicateInPlace(const std::vector<PresetListItem*>& presets) {
    if (!isPatchList() || !alwaysSavesIntoUser() || presets.empty()) return true;
    PresetFolder* user = userFolder();
    for (PresetListItem* item : presets) {
        PresetFolder* folder = rootFolder->findDBPathInPresets(item->getDBPath(), true);
        if (folder && folder != user && !(user && user->contains(folder))) return false;
    }
    return true;
}

bool ModulePresetList::duplicatePresets(const std::vector<PresetListItem*>& presets) {
    PresetFolder* firstTarget = nullptr;
    bool sameTarget = true;
    std::vector<std::string> copies;
    PresetFolder* user = userFolder();
    // Every row the library adds is announced to all lists at once, and this list then makes its items anew: what
    // is needed of the given items is taken before the first copy.
    struct Source {
        uint64_t presetID;
        std::string name;
        std::string extension;
        std::string dbPath;
        fs::path folderPath;
    };
    std::vector<Source> sources;
    sources.reserve(presets.size());
    for (PresetListItem* item : presets)
        sources.push_back({item->getPresetID(), item->getName(), item->getExtension(), item->getDBPath(),
                           item->getFolderPath()});
    for (size_t n = 0; n < sources.size(); ++n) {
        const Source& item = sources[n];
        fs::path folderPath = item.folderPath;
        PresetFolder* target = rootFolder ? rootFolder->findDBPathInPresets(item.dbPath, true) : nullptr;
        const fs::path source = QV_STD::makeFilePath(folderPath, item.name, item.extension);
        fs::path copy;
        try {
            copy = QV_STD::splitCountSuffix(folderPath, item.name, size_t(nameCapacity), item.extension, ' ', 2);
            auto* userFiles = dynamic_cast<PresetFileFolder*>(user);
            // A source outside "User" is redirected to the top of that folder. The name has to be
            // worked out again there, since one that is free beside the source may be taken in
            // "User". folderPath changes as well because the database row below is made from it.
            if (isPatchList() && alwaysSavesIntoUser() && userFiles && target != user &&
                !(target && user->contains(target))) {
                target = user;
                folderPath = userFiles->getFSPath();
                copy = QV_STD::splitCountSuffix(folderPath, copy.stem().string(), size_t(nameCapacity),
                                                item.extension, ' ', 2);
            }
        } catch (const fs::filesystem_error& error) {
            // Failing to find a name skips this item only; the others are still copied.
            QV_STD::printMessage("Error: no name for a copy of %s: %s\n", source.string().c_str(), error.what());
            continue;
        }
        // sameTarget survives only while later items share the first one's folder. With the
        // targets User, User, Bass it turns false at the third, and the selection then stays where
        // it is at the end.
        if (n == 0) {
            firstTarget = target;
        } else if (target != firstTarget) {
            sameTarget = false;
        }
        if (copy.empty()) continue;
        if (!pathExists(source)) {
            if (isMissingForRescan(source)) folderListDirty = true;
            continue;
        }
        std::string failure;
        // MustBeFree demands an unused destination, so a file that took the name after it was
        // chosen is not to be overwritten. A non-zero result is a system error number and is shown
        // as such.
        if (const int error = Platform::Darwin::copyFile(source.string(), copy.string(),
                                                         Platform::Darwin::CopyTarget::MustBeFree, &failure)) {
            QV_STD::printMessage("Error: could not copy %s to %s: %s\n", source.string().c_str(), copy.string().c_str(),
                                 failure.c_str());
            showOSFailure(host, kDuplicateFailed, boost::system::error_code(error, boost::system::system_category()));
            continue;
        }
        if (database) {
            // The favourite mark can be carried over only when the database returned an id for the
            // new row. The copy is listed below either way, because the file exists.
            if (auto newID = database->duplicatePreset(folderPath.string(), copy.stem().string(),
                                                       copy.extension().string()))
                database->copyFavourite(int64_t(item.presetID), *newID);
        }
        copies.push_back(copy.string());
    }
    requestPresetListUpdate();
    // The copies are looked up among the selected folder's items, read anew.
    getCurrentFolderState(false);
    clearSelection(1);
    bool first = true;
    // Copies that the current folder does not show, such as redirected ones, are skipped. The
    // first one found is loaded, and the others only join the selection.
    for (const std::string& path : copies) {
        PresetListItem* copyItem = findItemByPath(path);
        if (copyItem == nullptr) continue;
        if (first) {
            loadPreset(copyItem);
            first = false;
        } else {
            addToSelection(copyItem, 1);
        }
    }
    // The selection follows the copies only if they share one known target and the selected folder
    // is a file folder that still exists on disk. Otherwise just the current folder's state is
    // read again.
    if (sameTarget && !selectedFolderPath.empty()) {
        auto* selected = dynamic_cast<PresetFileFolder*>(findFolderByDBPath(selectedFolderPath));
        if (selected && selected->directoryExists() && firstTarget) {
            setSelectedFolder(firstTarget, true);
        } else {
            getCurrentFolderState(true);
        }
    } else {
        getCurrentFolderState(true);
    }
    // True says that there was something to duplicate, even if each copy failed.
    return !presets.empty();
}

// Makes a directory below parent and selects it, or returns null. A strict call refuses unsuitable
// characters with a message, while a lenient one cleans the name silently. With makeUnique a taken
// name gets a count; without it the clash is reported.
PresetFileFolder* ModulePresetList::createFolder(PresetFolder* parent, std::string name, bool makeUnique,
                                                 bool lenient) {
    auto* parentFolder = dynamic_cast<PresetFileFolder*>(parent);
    if (parentFolder == nullptr) return nullptr;
    const fs::path base = parentFolder->getFSPath();
    if (!lenient && !acceptsCharacters(host, kCreateFolderFailed, name)) return nullptr;
    std::string cleaned = lenient ? cleanName(name) : QV_STD::makeValidFileName(name);
    if (cleaned.empty()) return nullptr;
    try {
        // SIZE_MAX lifts the length limit, and the empty extension suits a directory. If the
        // search for a free name throws, the name stays as it was and the check further down
        // reports the clash.
        if (makeUnique && pathExists(base / cleaned))
            cleaned = QV_STD::splitCountSuffix(base, cleaned, SIZE_MAX, "", ' ', 2).filename().string();
    } catch (const fs::filesystem_error&) {
    }
    // The directory is created under the decomposed spelling: a single "é" becomes "e" followed by
    // a combining accent. An empty result keeps the name unchanged.
    const std::string decomposed = QV_STD::decomposeUTF8(cleaned.c_str());
    if (!decomposed.empty()) cleaned = decomposed;
    // Linux keeps names as bytes: a precomposed spelling of an existing decomposed name counts as taken too.
    const std::string composed = QV_STD::composeUTF8(cleaned.c_str());
    if (pathExists(base / cleaned) || (!composed.empty() && pathExists(base / composed))) {
        showFailure(host, kCreateFolderFailed, "Folder '{filename}' already exists.", {{"filename", name}});
        return nullptr;
    }
    boost::system::error_code code;
    // Only the last level is created, so a parent that has vanished from disk ends in the error
    // below.
    fs::create_directory(base / cleaned, code);
    if (code) {
        QV_STD::printMessage("Error: Could not create folder: %s", code.message().c_str());
        showFailure(host, kCreateFolderFailed, "Could not access directory '{filename}'.",
                    {{"filename", base.filename().string()}});
        return nullptr;
    }
    // This must come before the lookup below, which can find the new folder only in a tree that
    // already holds it.
    if (database) database->recreateFolderCache();
    countUpdateState = 1;
    requestFoldersChanged();
    // Without a library nothing rebuilt the tree yet.
    if (!database) rebuildFolderTree();
    // Null is possible here although the directory was made: the tree may not contain it, and the
    // selection then stays unchanged.
    auto* created = dynamic_cast<PresetFileFolder*>(rootFolder ? rootFolder->findFSPathInPresets(base / cleaned)
                                                               : nullptr);
    if (created) setSelectedFolder(created, true);
    return created;
}
