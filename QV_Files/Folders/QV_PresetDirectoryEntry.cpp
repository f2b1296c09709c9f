/*
 * The result points into the caller's list, so it becomes invalid when that list is changed.
 */
#include "QV_Files/Folders/QV_PresetDirectoryEntry.h"

namespace QV_Presets {

const DirectoryEntry* findDirectoryEntry(const std::vector<DirectoryEntry>& list, const std::string& name) {
    for (const auto& entry : list) {
        if (entry.path.filename() == name) return &entry;
    }
    return nullptr;
}

}  // namespace QV_Presets
