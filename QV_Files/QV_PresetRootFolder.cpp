/*
 * Makes a list's root folder, with database path "/" and already expanded.
 */
#include "QV_Files/QV_PresetRootFolder.h"

PresetRootFolder::PresetRootFolder(ModulePresetList* list_) : PresetFolder("/"), list(list_) {
    setDBPath("/");
    expanded = true;
}
