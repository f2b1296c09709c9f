/*
 * Keeps a client and its palette in step: destruction detaches, a refresh lays out before it
 * redraws, and adding an item drops and rebuilds the palette's pointers.
 */
#include "QV_View/Controls/Palette/QV_PaletteClient.h"

#include "QV_View/Controls/Palette/QV_View_Palette.h"

iPaletteClient::~iPaletteClient() {
    if (palette) palette->disconnectClient(this, false);
}

void iPaletteClient::refreshPalette() {
    if (!palette) return;
    palette->layoutItems();
    palette->redraw();
}

void iPaletteClient::addItem(const PaletteItem& item) {
    QV_View_Palette* attached = palette;
    if (attached) attached->forgetItems();
    items.push_back(item);
    if (attached) attached->layoutItems();
}
