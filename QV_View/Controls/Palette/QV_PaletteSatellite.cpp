/*
 * Mirrors one group of a source palette as a client of another palette. attach copies the group's
 * items, updateItems refreshes their states by id from the source's entries, and itemSelected
 * hands a choice to the source's first client before laying its own palette out again, so that new
 * states show.
 */
#include "QV_View/Controls/Palette/QV_PaletteSatellite.h"

#include "QV_View/Controls/Palette/QV_View_Palette.h"
#include "VoxarumFrame/Base/QV_STD_Text.h"

void PaletteSatellite::attach(QV_View_Palette* sourcePalette, int groupIndex, const std::string& name,
                              QV_View_Palette* target) {
    source = sourcePalette;
    group = groupIndex;
    QV_STD::strcpy32(groupName, name.c_str());
    for (const PaletteItem* entry : source->entries()) {
        if (entry->group != groupIndex || entry->kind == PaletteKind::kHeading) continue;
        PaletteItem copy = *entry;
        // The copies form the satellite's only group, whose name is at index 0.
        copy.group = 0;
        copy.icon = nullptr;
        addItem(copy);
    }
    groupNames.emplace_back(groupName);
    if (target) target->disconnectClient(this, true);
}

void PaletteSatellite::updateItems() {
    if (!source) return;
    // The source's client goes first, since its items hold the states copied below.
    if (iPaletteClient* client = source->firstClient()) {
        client->updateItems();
        source->itemStatesChanged();
    }
    for (PaletteItem& own : items)
        for (const PaletteItem* entry : source->entries())
            if (entry->id == own.id) {
                own.visible = entry->visible;
                own.enabled = entry->enabled;
                own.selected = entry->selected;
                break;
            }
}

void PaletteSatellite::itemSelected(int id, int value) {
    if (source)
        if (iPaletteClient* client = source->firstClient()) client->itemSelected(id, value);
    if (palette) {
        palette->layoutItems();
        palette->redraw();
    }
}
