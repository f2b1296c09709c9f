#pragma once
// "Discover": a random selection of at most 50 presets of the library, kept until the user asks for a new one
// ("Rebuild"). Presets deleted since the draw drop out of it. Main thread only.
#include <cstdint>
#include <vector>

#include "QV_Files/Folders/QV_PresetFolder.h"

class DiscoverFolder : public PresetFolderWithCountInName {
public:
    DiscoverFolder();

    // Draws a new selection: every preset of the library once, in random order, cut to the selection size.
    void rebuild();
    const std::vector<int64_t>& getDrawnPresetIDs() const { return drawnPresetIDs; }

    void setHidden(bool hidden) override;
    QV_Graphic* getIcon(QV_EditorServices* host, bool wanted) override;
    int countPresets() override { return foundCount; }
    std::vector<PresetListItem> getPresetListItems() override;
    void updatePath() override;
    void handleDatabaseReady() override;
    bool addFolderMenuItems(QV_Menu::Menu* menu, vecT<float>* position, unsigned flags) override;
    std::string getTypeName() const override { return "Discover"; }
    bool isHidden() const override;

private:
    int32_t selectionSize = 50;
    int32_t foundCount = 0;
    std::vector<int64_t> drawnPresetIDs;
};
