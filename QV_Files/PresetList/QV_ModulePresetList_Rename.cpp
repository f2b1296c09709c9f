// Renaming presets and file folders in place.
#include <boost/filesystem/operations.hpp>

#include <algorithm>
#include <chrono>

#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "QV_Files/PresetList/QV_PresetFileOperations.h"
#include "QV_Files/Database/QV_PresetListDatabase.h"
#include "QV_Files/Folders/QV_PresetListItem.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Base/QV_STD_FileName.h"
#include "VoxarumFrame/Filesystem/QV_ReplacingFile.h"

namespace fs = boost::filesystem;
using namespace PresetFileOperations;

namespace {
constexpr const char* kRenamePresetFailed = "Renaming preset failed!";
constexpr const char* kRenameFolderFailed = "Renaming folder failed!";

// The new name was free a moment ago, unless it names the entry itself (a change of case on a volume that ignores
// case); an entry another instance gives it meanwhile is never overwritten.
bool renameEntry(const fs::path& from, const fs::path& to, bool toIsFrom, boost::system::error_code& code) {
    if (!toIsFrom) return QV_ReplacingFile::renameToFreeName(from, to, code);
    // On a volume that ignores case, renaming "pad" to "Pad" finds the new name taken by the entry
    // itself, so a rename that insists on a free name would fail here.
    fs::rename(from, to, code);
    return !code;
}
}  // namespace

// Checks the name, moves the file together with its library row, then updates the current preset,
// the list and the selection in that order. Returns false if nothing was renamed, including when
// the new name equals the old one.
bool ModulePresetList::renamePreset(PresetListItem* item, std::string newName) {
    if (item == nullptr) return false;
    if (!acceptsPresetName(host, kRenamePresetFailed, newName, nameCapacity)) return false;
    const std::string cleaned = cleanName(newName);
    // The name is tested again after cleaning, since a name that passed the first check can still
    // have nothing left.
    if (cleaned.empty()) return false;
    const fs::path newPath = QV_STD::makeFilePath(item->getFolderPath(), cleaned, item->getExtension());
    const fs::path oldPath = item->getFilePath();
    if (!pathExists(oldPath)) {
        // The tree is just marked for a later rebuild; the rename itself ends here.
        if (isMissingForRescan(oldPath)) folderListDirty = true;
        return false;
    }
    if (newPath == oldPath) return false;
    // Read before the refusal below: once past it, a new path that exists is taken to be the old
    // entry under another spelling, and renameEntry has to know that.
    const bool sameEntry = pathExists(newPath);
    if (refusedAsExisting(oldPath, newPath)) {
        showFailure(host, kRenamePresetFailed,
                    "Can not rename preset from '{oldFilename}' to '{newFilename}'. Preset already exists.",
                    {{"oldFilename", item->getName()}, {"newFilename", cleaned}});
        return false;
    }
    // The selection holds paths, so the old one has to go before the file moves. It is put back if
    // the rename fails; otherwise the new path is selected at the end.
    const auto selected = std::find(selection.begin(), selection.end(), oldPath.string());
    const bool wasSelected = selected != selection.end();
    if (wasSelected) selection.erase(selected);

    // The item is re-read below; keep what is needed of it.
    const std::string oldName = item->getName();
    const std::string extension = item->getExtension();
    const std::string folderDBPath = item->getDBPath();
    const uint64_t presetID = item->getPresetID();
    // Handed to the library so that the file and its row change in one operation; without a
    // library the same function is called directly. The reason it fills in ends up in the alert.
    const QV_Presets::MovePresetFile move = [&](std::string& reason) {
        boost::system::error_code error;
        if (renameEntry(oldPath, newPath, sameEntry, error)) return true;
        reason = error.message();
        return false;
    };
    std::string reason;
    // Without a library the outcome is either Renamed or FileNotMoved; LibraryNotUpdated can come
    // only from renamePresetFile.
    const QV_Presets::PresetFileRename renamed =
        database ? database->renamePresetFile(int64_t(presetID), oldPath.string(), newPath.string(), move, reason)
                 : (move(reason) ? QV_Presets::PresetFileRename::Renamed : QV_Presets::PresetFileRename::FileNotMoved);
    if (renamed != QV_Presets::PresetFileRename::Renamed) {
        if (wasSelected) selection.push_back(oldPath.string());
        if (renamed == QV_Presets::PresetFileRename::LibraryNotUpdated) {
            // The file is back under its name: a row naming a file that is gone is worse.
            showFailure(host, kRenamePresetFailed, kLibraryNotUpdatedText);
            return false;
        }
        QV_STD::printMessage("Rename preset from '%s' to '%s' error: %s", item->getFolderPath().c_str(),
                             cleaned.c_str(), reason.c_str());
        showFailure(host, kRenamePresetFailed,
                    "Can not rename preset from '{oldFilename}' to '{newFilename}'. OS Error: '{osErrorMessage}'.",
                    {{"oldFilename", oldName}, {"newFilename", cleaned}, {"osErrorMessage", reason}});
        return false;
    }

    // The current preset is recognised by its id or, failing that, by its old name, extension and
    // folder. That is why these were copied before the rename.
    if (database && currentPresetIdKnown && currentPresetId == presetID) {
        currentPresetName = cleaned;
        if (isPatchList()) sendPresetNameToAudioMan(nullptr, nullptr);
    } else if (oldName == currentPresetName && extension == currentPresetExtension &&
               folderDBPath == currentPresetDBPath) {
        currentPresetName = cleaned;
    }
    // The list is read again here, so the item passed in must not be used from this point on.
    getCurrentFolderState(true);
    if (database) {
        database->notifyPresetMetaDataChanged(QV_PresetMetaDataType(4));
        database->notifyDatabaseChanged(this);
    } else {
        // Without a library nobody sends the notification, so the list calls its own handler.
        handleDatabaseChanged(nullptr);
    }
    announcePresetName(true);
    if (wasSelected) {
        // Found by its new path, which works only after the list has been read again. A preset
        // that the list does not show stays unselected.
        if (PresetListItem* renamed = findItemByPath(newPath.string())) addToSelection(renamed, 1);
    }
    return true;
}

// Returns true once the directory has its new name, even if updating the library or the tree
// throws afterwards; that is just logged. Before that point a false result means that nothing was
// changed.
bool ModulePresetList::renameFolder(PresetFileFolder* folder, std::string newName) {
    if (folder == nullptr) return false;
    // Folder names are checked for their characters but not against nameCapacity, unlike preset
    // names.
    if (!acceptsCharacters(host, kRenameFolderFailed, newName)) return false;
    const std::string cleaned = cleanName(newName);
    const std::string oldDBPath = folder->getDBPath().string();
    const fs::path oldPath = folder->getFSPath();
    if (!pathExists(oldPath)) {
        if (isMissingForRescan(oldPath)) folderListDirty = true;
        return false;
    }
    // An empty name leaves the parent itself, which exists: refused below like any taken name.
    const fs::path newPath = cleaned.empty() ? oldPath.parent_path() : oldPath.parent_path() / cleaned;
    // Built the same way as the file path, so both change in the same element: renaming "Pad" to
    // "Keys" turns "/User/Pad" into "/User/Keys".
    const std::string newDBPath =
        (cleaned.empty() ? folder->getDBPath().parent_path() : folder->getDBPath().parent_path() / cleaned).string();
    if (newPath == oldPath) return false;
    const bool sameEntry = pathExists(newPath);
    if (refusedAsExisting(oldPath, newPath)) {
        showFailure(host, kRenameFolderFailed,
                    "Can not rename folder from '{oldFolderName}' to '{newFolderName}'. Folder already exists.",
                    {{"oldFolderName", oldPath.filename().string()}, {"newFolderName", newName}});
        return false;
    }
    // The directory is moved before the library is told, so a failed move leaves the stored paths
    // as they are.
    if (boost::system::error_code code; !renameEntry(oldPath, newPath, sameEntry, code)) {
        showOSFailure(host, kRenameFolderFailed, code);
        return false;
    }
    try {
        if (database) database->renameFolderPath(oldDBPath, newDBPath, true);
        // Element by element, so renaming "Pad" leaves "Pads" alone.
        if (isAtOrBelow(selectedFolderPath, oldDBPath))
            selectedFolderPath = newDBPath + selectedFolderPath.substr(std::min(oldDBPath.size(), selectedFolderPath.size()));
        // The selected path has been adapted before the tree is rebuilt, so it names a folder of
        // the new tree. With "/User/Pad" renamed to "/User/Keys", "/User/Pad/Warm" loses its first
        // 9 characters and becomes "/User/Keys/Warm". The folder passed in may be gone after the
        // rebuild.
        folderListDirty = false;
        const auto start = std::chrono::steady_clock::now();
        rebuildFolderTree();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        QV_STD::printMessage("update folder list in %.3f sec.\n", took.count());
        if (database) {
            database->notifyPresetFoldersChanged(true);
        } else {
            handlePresetFoldersChanged(nullptr, true);
        }
    } catch (const std::exception& error) {
        QV_STD::printMessage("Rename preset folder from '%s' to '%s' error: %s", oldPath.string().c_str(),
                             newPath.string().c_str(), error.what());
    }
    return true;
}
