/*
 * Makes the cached preset count pending again after path, database, tag, display root or list
 * changes, and supplies the root path that library queries are limited to.
 */
#include "QV_Files/ComputedFolders/QV_PresetLibraryCountedFolder.h"

#include "QV_Files/PresetList/QV_ModulePresetList.h"

void PresetLibraryCountedFolder::updatePath() {
    PresetFolderWithCountInName::updatePath();
    invalidateCount();
}

void PresetLibraryCountedFolder::handleDatabaseReady() { invalidateCount(); }
void PresetLibraryCountedFolder::handlePresetTagChanged() { invalidateCount(); }
void PresetLibraryCountedFolder::handleDisplayRootChanged() { invalidateCount(); }
void PresetLibraryCountedFolder::handlePresetListChanged() { invalidateCount(); }

std::string queryRootOf(const ModulePresetList& list) {
    const std::string& root = list.getDisplayRootPath();
    // The literal makes the conditional yield a new string, so the result is independent of the
    // list.
    return root.empty() ? "/" : root;
}
