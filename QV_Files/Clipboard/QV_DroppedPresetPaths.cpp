/*
 * Turns the clipboard of a drag into a flat list of preset paths. The accepted kinds select the
 * entries, and each entry then takes one of three routes: a promised folder is looked up in the
 * list's tree by its database path, a folder on disk is walked, and a single file is tested by
 * itself. The tree limits all three, so content from outside it adds nothing. Paths are appended
 * without removing duplicates, so a folder dragged together with a file inside it can list that
 * file twice.
 */
#include "QV_Files/Clipboard/QV_DroppedPresetPaths.h"

#include <boost/filesystem/operations.hpp>

#include <algorithm>
#include <variant>

#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "QV_Files/Formats/QV_ModuleTypeNames.h"
#include "QV_Files/Folders/QV_PresetFolder.h"
#include "VoxarumFrame/PresetFiles/QV_PresetFormatTable.h"
#include "QV_Files/Clipboard/QV_Clipboard.h"

namespace fs = boost::filesystem;

bool hasExtension(const fs::path& path, const std::string& ext) { return path.extension().string() == ext; }

bool isPresetFile(const fs::path& path) {
    return QV_PresetFormatTable::formatOfExtension(path.extension().string()).has_value();
}

bool isNativePresetFile(const fs::path& path) {
    return hasExtension(path, QV_PresetFormatTable::extensionOf(QV_PresetFormatTable::Format::Native));
}

bool isTuningFile(const fs::path& path) { return hasExtension(path, ".tun"); }

std::vector<std::string> listFilesRecursively(const fs::path& dir, const std::function<bool(const fs::path&)>& filter) {
    std::vector<std::string> files;
    // This form of the iterator throws a filesystem_error when the directory is missing or cannot
    // be read, and callers here do not catch it.
    for (fs::recursive_directory_iterator it(dir), end; it != end; ++it) {
        // status() follows links, so a link to a directory is not taken for a file; the walk does
        // not enter it either.
        if (!fs::is_directory(it->status()) && filter(it->path())) files.push_back(it->path().string());
    }
    return files;
}

std::vector<int> acceptedClipboardKinds(const ModulePresetList& list, bool anyFormat) {
    std::vector<int> kinds;
    if (anyFormat) {
        kinds = list.getFileExtensions();
    } else {
        int own = list.getPresetFileType();
        // kPatch is an abstract kind without a file extension in the type table; kKFPPreset is the
        // patch kind that stands for native files.
        kinds.push_back(own == QV_Clipboard::kPatch ? int(QV_Clipboard::kKFPPreset) : own);
    }
    kinds.push_back(QV_Clipboard::kFolder);
    return kinds;
}

PresetFolder* folderFromClipboardItem(const QV_Clipboard::Item& item, const ModulePresetList& list) {
    // The fit is checked before the database path is used, so a path from another product is not
    // looked up in this tree.
    if (item.checkCompatibility(list) != 0 || list.getRootFolder() == nullptr) return nullptr;
    auto dbPath = item.findString(QV_Clipboard::kFolderDBPath);
    return dbPath ? list.getRootFolder()->findDBPathInPresets(*dbPath, false) : nullptr;
}

std::vector<std::string> presetPathsOfFolderItem(const QV_Clipboard::Item& item, const ModulePresetList& list) {
    PresetFolder* folder = folderFromClipboardItem(item, list);
    if (folder == nullptr) return {};
    std::vector<std::string> paths = folder->getPresetFilePaths();
    for (const auto& child : folder->getChildren()) {
        auto childPaths = child->getPresetFilePaths();
        paths.insert(paths.end(), childPaths.begin(), childPaths.end());
    }
    return paths;
}

std::vector<std::string> collectDroppedPresetPaths(QV_DragDrop::Session* session, const ModulePresetList& list,
                                                   bool anyFormat) {
    std::vector<std::string> paths;
    PresetFolder* root = list.getRootFolder();
    if (session == nullptr || root == nullptr) return paths;
    // With anyFormat unset, the same native-only test applies to walked files and to single ones.
    auto filter = anyFormat ? isNotAppleDoubleFile : isNativePresetPath;
    auto isFileFolderOfTree = [&](const fs::path& dir) { return root->findFSPathInPresets(dir) != nullptr; };

    QV_Clipboard::Filter wanted{QV_Clipboard::kEntryPath, {}, std::nullopt};
    for (int kind : acceptedClipboardKinds(list, anyFormat)) wanted.types.push_back(QV_Clipboard::Type(kind));
    for (auto [item, entry] : session->getClipboard()->findEntries(wanted)) {
        // A promised folder is resolved through its item's tag, not its payload, so it has to be
        // handled before the path is taken from the payload.
        if (entry->type == QV_Clipboard::kFolder && entry->promised) {
            auto folderPaths = presetPathsOfFolderItem(*item, list);
            paths.insert(paths.end(), folderPaths.begin(), folderPaths.end());
            continue;
        }
        // Only a path on disk can contribute; any other payload is no path.
        const auto* path = std::get_if<fs::path>(&entry->payload);
        if (path == nullptr) continue;
        if (entry->type == QV_Clipboard::kFolder) {
            // Being part of the tree is enough for a folder on disk; the item's compatibility is
            // not asked, and only the filter decides about the files inside.
            if (isFileFolderOfTree(*path)) {
                auto files = listFilesRecursively(*path, filter);
                paths.insert(paths.end(), files.begin(), files.end());
            }
            continue;
        }
        if (entry->promised || item->checkCompatibility(list) != 0) continue;
        // Only the file's immediate directory is looked up. A file in a subdirectory the tree does
        // not know is dropped here, although walking a known folder above it would find it.
        if (filter(*path) && isFileFolderOfTree(path->parent_path())) paths.push_back(path->string());
    }
    return paths;
}
