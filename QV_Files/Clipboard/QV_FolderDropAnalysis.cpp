/*
 * Sorts the items of a drag into counts in one pass over the clipboard, then derives the operation
 * bits from them. An archive, a promised item, the folder itself and a preset already in place
 * each rule out moving for the whole drag, since one flag covers all items. The disk is only
 * queried, and the early returns leave every count at zero.
 */
#include "QV_Files/Clipboard/QV_FolderDropAnalysis.h"

#include <boost/filesystem/operations.hpp>

#include <variant>

#include "VoxarumFrame/Filesystem/QV_FilesystemSupport.h"
#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "QV_Files/Folders/QV_PresetFolder.h"
#include "QV_Files/Clipboard/QV_Clipboard.h"

namespace fs = boost::filesystem;

FolderDropAnalysis analyseFolderDrop(ModulePresetList& list, PresetFileFolder* target,
                                     QV_Clipboard::Clipboard* clipboard) {
    FolderDropAnalysis analysis;
    if (target == nullptr || clipboard == nullptr) return analysis;
    if (list.hasDatabase() && list.getDatabase(1) == nullptr) return analysis;

    QV_Clipboard::Filter filter{QV_Clipboard::kEntryPath, {}, std::nullopt};
    try {
        // A list kind without known formats throws here; the catch turns that into an empty
        // analysis, so nothing is offered.
        for (int kind : list.getFileExtensions()) filter.types.push_back(QV_Clipboard::Type(kind));
    } catch (const std::exception&) {
        return analysis;
    }
    filter.types.push_back(QV_Clipboard::kFolder);
    filter.types.push_back(QV_Clipboard::kFolderPacked);

    // Both sides are normalised as text, so "/a/b/../c" equals "/a/c". Links are not resolved.
    const fs::path here = target->getFSPath().lexically_normal();
    bool allMovable = true;
    bool anyOther = false;
    for (const auto& item : clipboard->getItems()) {
        const QV_Clipboard::Entry* entry = item.findEntry(filter);
        if (entry == nullptr) continue;
        const int fit = item.checkCompatibility(list);
        // Code 3 still counts; 1 and 2 end the loop but keep what was counted. Two fitting files,
        // a foreign item and another file give a total of 2.
        if (fit != 0 && fit != 3) break;
        ++analysis.total;
        if (entry->type == QV_Clipboard::kFolderPacked) {
            ++analysis.archives;
            allMovable = false;
            continue;
        }
        anyOther = true;
        const auto* path = std::get_if<fs::path>(&entry->payload);
        // There is no path on disk to move, but the item has already set anyOther and so still
        // allows a copy.
        if (entry->promised || path == nullptr) {
            allMovable = false;
            continue;
        }
        const fs::path normal = path->lexically_normal();
        boost::system::error_code error;
        // The error_code form does not throw; a path that cannot be examined counts as absent.
        const bool onDisk = fs::exists(normal, error);
        if (entry->type == QV_Clipboard::kFolder && normal == here) {
            ++analysis.selfFolders;
            allMovable = false;
        } else if (entry->type != QV_Clipboard::kFolder && normal.parent_path() == here) {
            ++analysis.alreadyHere;
            allMovable = false;
        } else {
            if (onDisk && QV_FilesystemSupport::pathsOnSameVolume(normal, here)) ++analysis.sameVolume;
            if (!onDisk) allMovable = false;
        }
    }
    if (analysis.archives > 0) analysis.kinds |= 1;
    if (anyOther) analysis.kinds |= 4;
    // allMovable starts out true, so the total has to be checked or an empty drag would offer a
    // move. Two files from elsewhere give 4 + 2 = 6; an archive and a file give 1 + 4 = 5.
    if (analysis.total > 0 && allMovable) analysis.kinds |= 2;
    return analysis;
}
