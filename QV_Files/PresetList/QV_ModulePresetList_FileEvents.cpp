// File-system events, consolidation of meta blocks and whether paths belong to the preset tree.
#include <boost/filesystem/operations.hpp>

#include <chrono>
#include <stdexcept>
#include <unordered_set>

#include "VoxarumFrame/Text/QV_FormattedLog.h"
#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "QV_Files/Database/QV_PresetListDatabase.h"
#include "QV_Files/Folders/QV_PresetListItem.h"

namespace fs = boost::filesystem;

// Collects file-system notifications into flags, so that a batch of events ends in at most one
// folder rebuild, one list update and one database update. A batch must start with
// beginFileEvents, which clears the three flags; the event callbacks only raise them, and
// endFileEvents acts on them. Consolidation and the path queries do not use the flags: they walk
// the folders they are given or look paths up under rootFolder.
void ModulePresetList::beginFileEvents() {
    filesChanged = false;
    filesModified = false;
    foldersChanged = false;
}

namespace {
// Creating, removing, renaming and moving a file count as a change both to the set of files and to
// their contents. Flags are only raised here, so the order of events within a batch makes no
// difference.
void markFileEvent(bool isDirectory, bool& foldersChanged, bool& filesChanged, bool& filesModified) {
    if (isDirectory) {
        foldersChanged = true;
    } else {
        filesChanged = true;
        filesModified = true;
    }
}
}  // namespace

void ModulePresetList::fileCreated(const fs::path&, bool isDirectory) {
    markFileEvent(isDirectory, foldersChanged, filesChanged, filesModified);
}
void ModulePresetList::fileRemoved(const fs::path&, bool isDirectory) {
    markFileEvent(isDirectory, foldersChanged, filesChanged, filesModified);
}
void ModulePresetList::fileRenamed(const fs::path&, const fs::path&, bool isDirectory) {
    markFileEvent(isDirectory, foldersChanged, filesChanged, filesModified);
}
void ModulePresetList::fileMoved(const fs::path&, const fs::path&, bool isDirectory) {
    markFileEvent(isDirectory, foldersChanged, filesChanged, filesModified);
}
// An edit in place leaves filesChanged alone: a batch of nothing but such edits asks for a
// database update, not for a new preset list.
void ModulePresetList::fileModified(const fs::path&, bool isDirectory) {
    if (isDirectory) {
        foldersChanged = true;
    } else {
        filesModified = true;
    }
}

// However many events the batch held, the tree is rebuilt at most once, here.
void ModulePresetList::endFileEvents(bool inconclusive) {
    // An inconclusive batch is handled as if everything had changed, whatever the single events
    // reported.
    if (inconclusive) filesChanged = filesModified = foldersChanged = true;
    if (foldersChanged) {
        const int state = database ? database->getState() : 0;
        if (database && (state == 6 || state == 3 || state == 2)) {
            database->refreshFolderCache();
        } else if (fsObserver) {
            fsObserver->refresh();
        }
        rebuildFolderTree();
        // With a database the change is announced through it; without one this list has to call
        // its own handler.
        if (database) {
            database->notifyPresetFoldersChanged(true);
        } else {
            handlePresetFoldersChanged(nullptr, true);
        }
    }
    if (filesChanged) requestPresetListUpdate();
    if (filesModified) requestDatabaseChanged();
}

void ModulePresetList::consolidatePresets(const std::vector<PresetFolder*>& folders) {
    if (folders.empty() || !isPatchList() || getDatabase(1) == nullptr) return;
    const auto start = std::chrono::steady_clock::now();
    auto seconds = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    QV_FormattedLog::print("Starting to consolidate presets...");
    // The set rejects repeated ids while the vector keeps the order of discovery. Given a folder A
    // and its child B, B is popped first and its ids are stored; A then pushes B again, and the
    // second visit adds nothing.
    std::unordered_set<uint64_t> ids;
    std::vector<uint64_t> ordered;
    std::vector<PresetFolder*> pending(folders.begin(), folders.end());
    while (!pending.empty()) {
        PresetFolder* folder = pending.back();
        pending.pop_back();
        if (folder == nullptr) continue;
        for (const PresetListItem& item : folder->getPresetListItems())
            if (item.getExtension() == ".kfp" && ids.insert(item.getPresetID()).second)
                ordered.push_back(item.getPresetID());
        for (const auto& child : folder->getChildren()) pending.push_back(child.get());
    }
    QV_FormattedLog::print("Found {} presets to consolidate in {:.6f} seconds.", ordered.size(), seconds());
    writeMetaDataToFilesOfPresets(ordered);
    // The clock still runs from the start of the search, so this figure includes the time printed
    // before.
    QV_FormattedLog::print("Finished consolidating in {:.6f} seconds.", seconds());
}

int ModulePresetList::countPathsInPresetTree(const std::vector<std::string>& paths,
                                             const std::function<bool(const std::string&)>& fileFilter) {
    // A missing filter throws even when there is no tree or no path to count.
    if (!fileFilter) throw std::invalid_argument("countPathsInPresetTree: no file filter");
    if (!rootFolder) return 0;
    int count = 0;
    for (const std::string& path : paths) {
        boost::system::error_code code;
        // With an error code, a path that no longer exists does not throw but goes on to the
        // filter as a file. A deleted "/P/Bass/a.kfp" that passes the filter still counts if
        // "/P/Bass" is in the tree. Directories are looked up directly, without the filter.
        if (fs::is_directory(fs::status(path, code))) {
            count += rootFolder->findFSPathInPresets(path) != nullptr;
        } else if (fileFilter(path)) {
            count += rootFolder->findFSPathInPresets(fs::path(path).parent_path()) != nullptr;
        }
    }
    return count;
}

bool ModulePresetList::isPathInPresetTree(const std::optional<std::string>& path,
                                          const std::function<bool(const std::string&)>& fileFilter) {
    return path && countPathsInPresetTree({*path}, fileFilter) > 0;
}

bool ModulePresetList::directoryHasPresets(const std::string& directory,
                                           const std::function<bool(const std::string&)>& fileFilter) {
    boost::system::error_code code;
    fs::recursive_directory_iterator it(directory, fs::directory_options::skip_permission_denied, code), end;
    // A failure to open or advance ends the search with false; a match found before it has already
    // returned true.
    for (; !code && it != end; it.increment(code))
        if (fileFilter(it->path().string())) return true;
    return false;
}

void ModulePresetList::selectUserSubfolder(const std::string& name) {
    if (name.empty() || !rootFolder) return;
    PresetFolder* user = rootFolder->find("User", true);
    if (user == nullptr) return;
    // Only direct children of "User" that are file folders qualify; without a match the selection
    // stays as it is.
    for (const auto& child : user->getChildren()) {
        if (child->getName() == name && dynamic_cast<PresetFileFolder*>(child.get())) {
            setSelectedFolder(child.get(), true);
            return;
        }
    }
}
