#pragma once
// A counted folder whose presets the preset library selects by a query under the list's display root: every
// change the library or the list announces makes its count pending again. Main thread only.
#include <string>

#include "QV_Files/Folders/QV_PresetFolder.h"

class PresetLibraryCountedFolder : public PresetFolderWithCountInName {
public:
    using PresetFolderWithCountInName::PresetFolderWithCountInName;

    void updatePath() override;
    void handleDatabaseReady() override;
    void handlePresetTagChanged() override;
    void handleDisplayRootChanged() override;
    void handlePresetListChanged() override;
};

// The display root that restricts the library's queries: the list's, or the whole tree while none is chosen.
std::string queryRootOf(const ModulePresetList& list);
