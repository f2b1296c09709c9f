// How the preset database follows the file system: each event changes the rows at once while the library is
// ready; during any scan it is blocked and one full rescan follows once the library is ready again.
#include <boost/filesystem.hpp>

#include "QV_Files/Formats/QV_FileKind.h"
#include "VoxarumFrame/Text/QV_FormattedLog.h"
#include "QV_Files/Database/QV_PresetDatabaseImpl.h"
#include "QV_Files/Clipboard/QV_ClipboardTypes.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace QV_Presets {

namespace {

namespace bfs = boost::filesystem;

// Removes one slash at most: "Synths/Pads/" becomes "Synths/Pads", and "/" becomes an empty
// string, on which renameFolderPath and removeFolder return without touching a row.
std::string withoutTrailingSlash(std::string path) {
    if (!path.empty() && path.back() == '/') path.pop_back();
    return path;
}

// An out_of_range thrown while the type is looked up counts as "not a preset", so an odd file in a
// watched folder does not stop the event handling.
bool isPresetKind(const bfs::path& path) {
    try {
        return QV_Clipboard::isKindOf(QV_Clipboard::Type(determineTypeFromFile(path).kind), QV_Clipboard::kPreset);
    } catch (const std::out_of_range&) {
        return false;
    }
}

// Only the owner follows events. While the library is not ready an event may not change the rows: it is logged
// and asks for one full rescan.
bool followsEvent(Database::Impl& impl, const std::string& blockedLine) {
    if (!impl.holdsLock()) return false;
    if (impl.state == Database::Ready) return true;
    QV_STD::printMessage("%s", blockedLine.c_str());
    // The request outlives the batch: it stays set until endFileEvents finds the library ready and
    // starts the scan.
    impl.rescanPending = true;
    return false;
}

// A folder renamed or moved takes the rows of its presets along.
void followFolderMove(Database::Impl& impl, const bfs::path& from, const bfs::path& to) {
    // Inside an open batch the cache rebuild asked for here returns at once. The foldersChanged
    // flag makes endFileEvents do it once for the whole batch.
    impl.renameFolderPath(withoutTrailingSlash(impl.toDBPath(from.string())),
                          withoutTrailingSlash(impl.toDBPath(to.string())), true);
    impl.foldersChanged = true;
}

}  // namespace

void Database::Impl::fileCreated(const QV_FilesystemObserver::path& path, bool isDirectory) {
    if (!followsEvent(*this, fmt::format("-creation of '{}' blocked.", path.string()))) return;
    if (isDirectory) {
        // No row is written for a new folder. Both flags are left for endFileEvents, which
        // rebuilds the folder tree, tells the delegates and then starts a scan.
        foldersChanged = true;
        folderCreated = true;
        return;
    }
    // The lookup keeps a repeated creation event from adding a second row for the same file.
    if (!isPresetKind(path) || findPresetIDByPath(path.string()).second) return;
    // The path is handed over in three parts: "/Lib/Pad.fxp" gives "/Lib", "Pad" and ".fxp", the
    // extension with its dot.
    scanNewPresetFile(path.parent_path().string(), path.stem().string(), path.extension().string());
    presetsChanged = true;
    presetListChanged = true;
}

void Database::Impl::fileRemoved(const QV_FilesystemObserver::path& path, bool isDirectory) {
    if (!followsEvent(*this, fmt::format("-removal of '{}' blocked.", path.string()))) return;
    if (isDirectory) {
        removeFolder(withoutTrailingSlash(toDBPath(path.string())));
        presetListChanged = true;
        foldersChanged = true;
        return;
    }
    // The second member of the result tells whether a row was found; the id in the first counts
    // only then.
    const OptionalPresetID found = findPresetIDByPath(path.string());
    if (!found.second) return;
    removePreset(found.first, false);
    presetsChanged = true;
    presetListChanged = true;
}

void Database::Impl::fileModified(const QV_FilesystemObserver::path& path, bool isDirectory) {
    if (!followsEvent(*this, fmt::format("-modification of '{}' blocked.", path.string()))) return;
    if (isDirectory) return;
    const OptionalPresetID found = findPresetIDByPath(path.string());
    if (!found.second) return;
    // The marks stay with the id; only the tags of the file are read again.
    replacePreset(found.first, path.string(), true);
    // presetListChanged stays untouched here, so a batch of modifications alone leads to
    // handleDatabaseChanged but not to handlePresetListChanged.
    presetsChanged = true;
}

void Database::Impl::fileRenamed(const QV_FilesystemObserver::path& from, const QV_FilesystemObserver::path& to,
                                 bool isDirectory) {
    if (!followsEvent(*this, fmt::format("-renaming of '{}' to '{}' blocked.", from.string(), to.string()))) return;
    if (isDirectory) {
        followFolderMove(*this, from, to);
        return;
    }
    // The row still carries the old path at this point, so the lookup must use the old one, not
    // the new.
    const OptionalPresetID found = findPresetIDByPath(from.string());
    if (!found.second) return;
    renamePreset(found.first, to.stem().string());
    presetsChanged = true;
    presetListChanged = true;
}

void Database::Impl::fileMoved(const QV_FilesystemObserver::path& from, const QV_FilesystemObserver::path& to,
                               bool isDirectory) {
    if (!followsEvent(*this, fmt::format("-moving of '{}' to '{}' blocked.", from.string(), to.string()))) return;
    if (isDirectory) {
        followFolderMove(*this, from, to);
        return;
    }
    const OptionalPresetID found = findPresetIDByPath(from.string());
    if (!found.second) return;
    // Passes the new folder in its database form and without a trailing slash, not the full path
    // of the file.
    updatePresetPath(found.first, withoutTrailingSlash(toDBPath(to.parent_path().string())));
    presetsChanged = true;
    presetListChanged = true;
}

void Database::Impl::beginFileEvents() {
    // While a rescan is pending no batch is opened and the flags keep their values; endFileEvents
    // deals with the request first.
    if (!holdsLock() || rescanPending) return;
    presetsChanged = false;
    presetListChanged = false;
    foldersChanged = false;
    folderCreated = false;
    eventBatchOpen = true;
}

void Database::Impl::endFileEvents(bool inconclusive) {
    // Must be cleared before the calls below, because recreateFolderCache returns without doing
    // anything while a batch is open.
    eventBatchOpen = false;
    if (!holdsLock()) return;
    if (rescanPending) {
        if (state != Ready) {
            QV_STD::printMessage("NOTE: file system changes blocked by database scan.");
            return;
        }
        startScan(false, false, 0);
        // Cleared only after startScan has returned, so an exception from it leaves the request
        // standing for the next batch.
        rescanPending = false;
    }
    if (inconclusive) {
        QV_STD::printMessage("NOTE: Encountered inconclusive filesystem event, rescan is required.");
        recreateFolderCache();
        return;
    }
    if (foldersChanged) {
        // The tree is rebuilt before the delegates are told, so a handler that reads the folders
        // does not meet the tree from before the batch.
        recreateFolderCache();
        notifyAll(&DatabaseUpdatesDelegate::handlePresetFoldersChanged, true);
    }
    if (presetsChanged) notifyAll(&DatabaseUpdatesDelegate::handleDatabaseChanged);
    if (presetListChanged) notifyAll(&DatabaseUpdatesDelegate::handlePresetListChanged);
    if (folderCreated) startScan(false, false, 1);
}

}  // namespace QV_Presets
