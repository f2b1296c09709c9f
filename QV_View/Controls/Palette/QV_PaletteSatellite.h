#pragma once
// One group of a palette shown in a second palette: the satellite holds copies of the group's items, takes their
// states from the source palette and passes choices on to the source palette's client. The source palette owns
// it; the target palette holds it in a client slot.
#include <string>

#include "QV_View/Controls/Palette/QV_PaletteClient.h"

class PaletteSatellite : public iPaletteClient {
public:
    bool isPersistent() override { return false; }
    void updateItems() override;
    void itemSelected(int id, int value) override;
    void attach(QV_View_Palette* sourcePalette, int groupIndex, const std::string& name, QV_View_Palette* target);

    QV_View_Palette* source = nullptr;
    int32_t group = 0;
    char groupName[32] = {};
};
