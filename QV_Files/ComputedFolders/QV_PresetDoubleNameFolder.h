#pragma once
// "Duplicate Names": the presets whose name occurs more than once, so that the user can tidy them up. Names are
// compared exactly as stored. Main thread only.
#include <vector>

#include "QV_Files/Folders/QV_PresetFolder.h"

class PresetDoubleNameFolder : public PresetFolderWithCountInName {
public:
    PresetDoubleNameFolder();

    void setHidden(bool hidden) override;
    QV_Graphic* getIcon(QV_EditorServices* host, bool wanted) override;
    // Presets anywhere whose name occurs twice below the display root.
    int countPresets() override;
    // Presets below the display root whose name occurs twice anywhere.
    std::vector<PresetListItem> getPresetListItems() override;
    void updatePath() override;
    void handleDatabaseReady() override { invalidateCount(); }
    // Only a rename changes which names are doubled.
    void handlePresetMetaDataChanged(QV_PresetMetaDataType kind) override;
    void handleDisplayRootChanged() override { invalidateCount(); }
    void handlePresetListChanged() override { invalidateCount(); }
    std::string getTypeName() const override { return "Double Names"; }
    bool isHidden() const override;
};
