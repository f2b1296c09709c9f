#pragma once
// A panel of small cells that belongs to another control, its client: the client's items grouped under
// headings, each group packed into a grid of fixed-size cells, the groups flowed across the panel, cells animated
// into place and faded in and out. Clicks, drags, wheel steps and keys go back to the client. Up to eight
// clients may be attached; only the first is shown. A group can be shown in a second, empty palette through a
// satellite that this palette owns.
//
// QV_View_Palette.cpp: record, clients, item list, layout and animation; QV_View_Palette_Input.cpp: hit test,
// mouse, wheel, hover, drag and pop-ups; QV_View_Palette_Drawing.cpp: drawing; QV_View_Palette_Script.cpp: GUI
// script lines, satellites and the edit-mode menu.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "QV_View/Controls/Palette/QV_PaletteClient.h"

class PaletteSatellite;

class QV_View_Palette : public QV_ViewControl {
public:
    static constexpr int kClientSlots = 8;
    static constexpr int kZLayer = 101;

    QV_View_Palette(QV_ControlHost* host, const QV_Rect& bounds);
    ~QV_View_Palette() override;
    static QV_ViewControl* create(QV_ControlHost* host, const QV_Rect& bounds);

    const char* getTypeName() const override { return "Palette"; }
    int getAttributeNames(QV_View_Property* out) override;
    int getProperties(QV_View_Property* out) override { return getAttributeNames(out); }
    void timer() override;
    void draw(QV_Context* context) override;
    void drawAsOverlay(QV_Context* context) override;
    bool mouseDown(vecT<float> point, uint32_t modifiers) override;
    bool mouseDrag(vecT<float> point, uint32_t modifiers) override;
    void mouseUp(vecT<float> point, uint32_t modifiers) override;
    bool mouseWheel(vecT<float> point, float dx, float dy, uint32_t modifiers, int32_t phase) override;
    bool mouseEnter(vecT<float> point, uint32_t modifiers) override;
    void mouseHover(vecT<float> point, uint32_t modifiers) override;
    void mouseMoved(vecT<float> point, uint32_t modifiers) override { mouseHover(point, modifiers); }
    void mouseLeave() override { hovered_ = nullptr; }
    bool wantsDoubleClick(vecT<float>, uint32_t) override { return false; }
    bool handleKeyEvent(int character, uint32_t modifiers) override;
    bool performEditMenu(vecT<float> point, bool open) override;
    bool performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) override;
    void outputProperties(FILE* file) override;
    void setProperty(const char* name, int32_t id, const char* value) override;
    // The overlay pass draws the palette above the other overlays while an item is dragged (the base's layer,
    // set at construction).
    int getZLayer() const { return getDrawLayer(); }
    QV_Rect getPaintBounds() const { return dragFeedback_; }

    // Removes the client from every slot; with attach it then takes the first free slot (a ninth is dropped).
    void disconnectClient(iPaletteClient* client, bool attach);
    // Takes the client from the palette it was attached to before and points it at `to`.
    void releaseFromPreviousPalette(iPaletteClient* client, QV_View_Palette* to);
    void setupItems();
    void layoutItems();
    // The client's items changed their states outside this palette's layout (a satellite asked the client): the
    // ticks look at them again.
    void itemStatesChanged() { unsettle(); }
    // Indices of the visible members of the stack around the entry.
    std::vector<int> getStackMembers(int index) const;
    void selectItem(PaletteItem* item, bool wasActive);
    int32_t openStackPopUp(int index, vecT<float>* point, unsigned modifiers, bool wasActive);
    int32_t openItemMenu(int index, vecT<float>* point, unsigned modifiers);
    void createSatellite(int group, QV_View_Palette* target);
    // Forgets the item and heading lists (they point into the first client's records); the next layout builds
    // them again.
    void forgetItems();

    // The entry under the point; -1 when none.
    int itemAt(vecT<float> point) const;
    iPaletteClient* firstClient() const { return clients_[0]; }
    iPaletteClient* client(int slot) const { return clients_[size_t(slot)]; }
    const std::vector<PaletteItem*>& entries() const { return items_; }
    const std::vector<PaletteItem>& headings() const { return groups_; }
    const std::vector<std::unique_ptr<PaletteSatellite>>& satellites() const { return satellites_; }
    uint32_t shownGroups = 0xFFFFFFFFu;

    // Attributes.
    bool vertical = true;
    bool showHeadings = true;
    float headingHeight = 20.0f;
    float headingFontSize = 12.0f;
    float menuFontSize = 10.0f;
    float labelFontSize = 8.0f;
    float labelInsetX = 4.0f;
    float labelInsetY = 4.0f;
    float integerFontSize = 12.0f;
    float integerLabelOffset = 10.0f;
    int32_t defaultSpanX = 1;
    int32_t defaultSpanY = 1;
    float cellWidth = 20.0f;
    float cellHeight = 20.0f;
    float arrowSize = 10.0f;
    float marginX = 2.0f;
    float marginY = 1.0f;
    float unselectedIconAlpha = 50.0f;
    char graphicsPrefix[33] = "Palette_";

private:
    struct StoredLayout {
        int32_t columnSpan = 0;
        int32_t rowSpan = 0;
        int32_t showLabel = 0;
        int32_t valueAlign = 0;
    };
    void removeFromSlots(iPaletteClient* client);
    void applyStoredLayout(PaletteItem& item) const;
    std::vector<int> countGroupItems() const;
    bool groupInRange(const PaletteItem& item) const;
    float animationSpeed() const;
    // The value moved by `steps`, clamped (the minimum wins), stored and reported.
    void stepValue(PaletteItem& item, int steps);
    iInternalPaletteDrag* dropTargetAt(vecT<float> point) const;
    void updateDragFeedback(vecT<float> point);
    void hideDragOverlay();
    void drawEntry(QV_Context* context, PaletteItem& item);
    void drawStackArrow(QV_Context* context, const PaletteItem& item);
    QV_Graphic* iconOf(PaletteItem& item);
    void addEditMenuEntries(vecT<float> point);

    std::array<iPaletteClient*, kClientSlots> clients_{};
    std::vector<PaletteItem*> items_;
    std::vector<PaletteItem> groups_;
    std::map<uint32_t, StoredLayout> storedLayout_;
    bool storedLayoutDirty_ = false;
    std::vector<std::unique_ptr<PaletteSatellite>> satellites_;
    PaletteItem* hovered_ = nullptr;
    int dragItem_ = -1;
    vecT<float> pressPoint_{};
    bool handlerTracking_ = false;
    bool itemDragging_ = false;
    bool overlayShown_ = false;
    int64_t pressedMomentaryId_ = -1;
    QV_Rect dragFeedback_{};
    int moveGroupIndex_ = -1;
    bool laidOut_ = false;
    // The last tick moved, faded and flashed nothing: ticks do nothing until something wakes the palette.
    bool settled_ = false;
    // The items may move or fade again: the ticks look at them from the next one on.
    void unsettle() {
        settled_ = false;
        wakeTimer();
    }
    QV_Rect lastLayoutBounds_{};
};
