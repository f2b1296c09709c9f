#pragma once
// The top node of a preset list's folder tree: named and pathed "/", always expanded, and the way every folder
// below finds its list.
#include "QV_Files/Folders/QV_PresetFolder.h"

class PresetRootFolder : public PresetFolder {
public:
    explicit PresetRootFolder(ModulePresetList* list);

    bool isRoot() const override { return true; }
    void updatePath() override {}
    ModulePresetList* getModulePresetList() override { return list; }
    bool canBeDisplayRoot() const override { return true; }
    std::string getTypeName() const override { return {}; }

private:
    ModulePresetList* list;
};
