#pragma once
// What every owner of palette cells implements: the item records and group names it shows in a palette, and the
// answers to the palette's calls. The palette keeps pointers into `items`, so the list may only change in place
// while the client is attached; addItem takes care of that.
#include <string>
#include <vector>

#include "QV_View/Controls/Palette/QV_PaletteItem.h"

class QV_View_Palette;

class iPaletteClient {
public:
    iPaletteClient() = default;
    iPaletteClient(const iPaletteClient&) = delete;
    iPaletteClient& operator=(const iPaletteClient&) = delete;
    // Detaches from the palette first, so that it holds no pointer into the items any more.
    virtual ~iPaletteClient();

    // Whether the palette writes this client into the GUI script as its "client".
    virtual bool isPersistent() { return true; }
    // Writes the current states (visible, enabled, selected, value, range) into the items.
    virtual void updateItems() = 0;
    virtual std::vector<PaletteItem>& getItems() {
        updateItems();
        return items;
    }
    // A cell was clicked, picked or changed; the value depends on its kind.
    virtual void itemSelected(int id, int value) = 0;
    virtual bool acceptsItem(int id) {
        (void)id;
        return true;
    }
    virtual std::vector<std::string>& getGroupNames() { return groupNames; }
    virtual QV_View_Palette* getPalette() { return palette; }
    // Non-zero when the key was used.
    virtual int handleKeyEvent(unsigned charCode, unsigned modifiers) {
        (void)charCode;
        (void)modifiers;
        return 0;
    }

    // Lays the attached palette out again and redraws it.
    void refreshPalette();
    // Appends a copy (pointers copied as they are). An attached palette forgets its pointers into the list first
    // and builds them again, since the list may move.
    void addItem(const PaletteItem& item);

    // Set by the palette that holds the client (and cleared by it).
    QV_View_Palette* palette = nullptr;
    std::vector<PaletteItem> items;
    std::vector<std::string> groupNames;
};
