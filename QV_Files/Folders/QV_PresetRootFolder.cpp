/*
 * Sets up the root folder with "/" as name and database path.
 */
#include "QV_Files/Folders/QV_PresetRootFolder.h"

PresetRootFolder::PresetRootFolder(ModulePresetList* list_) : PresetFolder("/"), list(list_) {
    setDBPath("/");
    expanded = true;
}
