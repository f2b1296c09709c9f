/*
 * The search covers only the given list, in its order, and the list keeps ownership of the result.
 */
#include "QV_Files/Folders/QV_FactoryFolder.h"

#include "QV_Files/Folders/QV_PresetFolder.h"

PresetFolder* findFactoryFolder(const std::vector<std::unique_ptr<PresetFolder>>& children) {
    for (const auto& child : children) {
        if (child->getName().rfind("Factory", 0) == 0 && child->hasPresets()) return child.get();
    }
    return nullptr;
}
