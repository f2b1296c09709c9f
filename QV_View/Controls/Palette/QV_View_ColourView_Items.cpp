// The colour view's palette items: eight filter toggles and 256 colour cells drawn by swatches, what a choice
// does, and the cell menu of a secondary click.
#include <cstdio>
#include <string>

#include "QV_View/Controls/Palette/QV_View_ColourView.h"
#include "QV_View/Controls/Shapes/QV_RoundRect.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "QV_Files/EditorServices/QV_Menu.h"
#include "VoxarumFrame/Base/QV_ModifierBits.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {

// The position is the item id: the filters array in updatePaletteItems and the switch in
// paletteItemSelected use the same order, so all three must change together.
const char* const kColourFilterNames[QV_View_ColourView::kFilterItems] = {"Editable", "Default", "Full",  "Alpha",
                                                                    "Single",   "Gradient", "Mini", "Labels"};
constexpr float kColourSwatchRadius = 2.0f;

// Tests the same prefixes as colourViewDefaultName; if they differ, the Default submenu and the
// Default filter sort colours differently.
bool colourCellDefaultName(const char* name) {
    return std::string_view(name).starts_with("default") || std::string_view(name).starts_with("WireC");
}

// Colour 0 is the fill and colour 1 the frame. The swatch announces each change to the views
// itself.
void setColourSwatchLook(QV_ColourSwatch& swatch, QV_Colour* fill, QV_Colour* frame, float borderPixels) {
    swatch.setColour(0, fill);
    swatch.sendToRegistry(QV_ControlMessage::kViewsMask, QV_ControlMessage::kGraphicChanged, 0, &swatch);
    swatch.setColour(1, frame);
    swatch.sendToRegistry(QV_ControlMessage::kViewsMask, QV_ControlMessage::kGraphicChanged, 0, &swatch);
    swatch.setSizesInPixels(borderPixels, kColourSwatchRadius);
}

// Turning one filter of a pair on turns its partner off; turning it off leaves the partner as it is.
void setPairedFilter(bool& filter, bool& partner, bool on) {
    filter = on;
    if (on) partner = false;
}

}  // namespace

void QV_View_ColourView::fillPaletteItems() {
    // An item's group number is the index into this list: filters are in 0, colour cells in 1.
    groupNames = {"Filter", "Pick", "Edit"};
    PaletteItem item;
    item.kind = PaletteKind::kSelectable;
    for (uint32_t id = 0; id < uint32_t(kFilterItems); ++id) {
        item.id = id;
        item.group = 0;
        std::snprintf(item.name, sizeof item.name, "%s", kColourFilterNames[id]);
        addItem(item);
    }
    // All cells are made once with placeholder names; updatePaletteItems later gives them colours,
    // so the number of items stays fixed.
    for (int cell = 0; cell < kColourCells; ++cell) {
        item.id = kFirstColourCell + uint32_t(cell);
        item.group = 1;
        std::snprintf(item.name, sizeof item.name, "Colour %u", item.id);
        addItem(item);
    }
    // Swatches are matched to items by index, so the resize comes after the last addItem. The
    // slots start empty.
    swatches_.resize(items.size());
}

// Gathers the colours that pass the name filters, then walks the items in order and hands one
// colour to each cell. Colours beyond the number of cells are not shown.
void QV_View_ColourView::updatePaletteItems() {
    QV_STD::printMessage("BOOLS: %d %d %d %d", showOpaque, showTransparent, showSingle, showGradients);
    // With both filters of a pair off, the pair hides nothing.
    const bool opacityFilter = showOpaque || showTransparent;
    const bool kindFilter = showSingle || showGradients;
    std::vector<QV_Colour*> colours;
    for (QV_Colour* colour : listedColours(false)) {
        // With both off, colours that are not alive are listed too. With Default alone on,
        // "WireC1" gets a cell and "Red" does not.
        if (showEditable || showDefault) {
            if (!colour->isAlive()) continue;
            if (!(colourCellDefaultName(colour->getName()) ? showDefault : showEditable)) continue;
        }
        colours.push_back(colour);
    }
    QV_Colour* white = controlHost().drawingResources().findColour("white");
    QV_Colour* black = controlHost().drawingResources().findColour("black");
    auto applySize = [this](PaletteItem& item, QV_ColourSwatch& swatch) {
        if (showLabels) {
            item.showLabel = 3;
            swatch.sizePercent = largeCells ? 70.0f : 60.0f;
            item.columnSpan = largeCells ? 4 : 3;
            item.rowSpan = largeCells ? 4 : 2;
        } else {
            item.showLabel = 0;
            if (largeCells) swatch.sizePercent = 95.0f;
            item.columnSpan = largeCells ? 3 : 2;
            item.rowSpan = largeCells ? 3 : 2;
        }
    };
    // Makes a swatch the first time an item needs one. swatches_ owns it and the item holds a bare
    // pointer, so a swatch must outlive its use as an icon.
    auto swatchOf = [this](size_t index, PaletteItem& item) -> QV_ColourSwatch& {
        std::unique_ptr<QV_ColourSwatch>& swatch = swatches_[index];
        if (!swatch) {
            swatch = std::make_unique<QV_ColourSwatch>(nullptr);
            swatch->sizePercent = 70.0f;
            swatch->offsetPercent = 5.0f;
            swatch->setSizesInPixels(1.0f, kColourSwatchRadius);
        }
        item.icon = swatch.get();
        return *swatch;
    };
    // Advances only when a cell takes a colour, so cells fill from the first without gaps.
    size_t filled = 0;
    for (size_t index = 0; index < items.size(); ++index) {
        PaletteItem& item = items[index];
        if (item.id == kNewColourItem) {
            QV_ColourSwatch& swatch = swatchOf(index, item);
            setColourSwatchLook(swatch, black, white, 1.0f);
            applySize(item, swatch);
            // Set after applySize, which would otherwise turn the label on together with the
            // others.
            item.showLabel = 0;
        } else if (item.id >= kFirstColourCell && item.id < kFirstColourCell + uint32_t(kColourCells) &&
                   filled < colours.size()) {
            // The colour takes its cell before the kind and opacity filters are tested, so a
            // colour they hide still uses up one cell.
            QV_Colour* colour = colours[filled++];
            item.enabled = true;
            // This pointer is how paletteItemSelected and the cell menu get from an item back to
            // its colour.
            item.dragPayload = colour;
            item.dragKind = "Colour";
            item.draggable = 1;
            item.mouseHandler = paletteMouseHandler.get();
            item.selected = colour == editedColour;
            std::snprintf(item.name, sizeof item.name, "%s", colour->getName());
            QV_ColourSwatch& swatch = swatchOf(index, item);
            // The edited colour stands out by a white frame of 2 pixels; the others have a black
            // one of 1.
            setColourSwatchLook(swatch, colour, item.selected ? white : black, item.selected ? 2.0f : 1.0f);
            applySize(item, swatch);
            item.visible = !kindFilter || (colour->isGradient() ? showGradients : showSingle);
            // Can only hide further, never bring back what the kind filter hid. With Alpha alone
            // on, an opaque colour finds showOpaque false and is hidden.
            if (opacityFilter) {
                const bool transparent = colour->isTranslucent(false);
                if (transparent ? !showTransparent : !showOpaque) item.visible = false;
            }
        } else if (item.id >= kFirstColourCell) {
            // Cells left over once the colours have run out.
            item.visible = item.enabled = item.selected = false;
            item.showLabel = 0;
        }
        if (item.id <= kNewColourItem) {
            item.visible = item.enabled = true;
            // Listed by item id. Mini is the inverse of largeCells, so it shows as selected while
            // cells are small.
            const bool filters[kFilterItems] = {showEditable, showDefault, showOpaque,  showTransparent,
                                                showSingle,   showGradients, !largeCells, showLabels};
            if (item.id < uint32_t(kFilterItems)) item.selected = filters[item.id];
        }
    }
}

void QV_View_ColourView::paletteItemSelected(int id, int value, unsigned flags) {
    (void)flags;
    if (id >= int(kFirstColourCell) && value > 0) {
        // Looks the item up by id, since the id is not its index in items. A cell without a colour
        // changes nothing.
        for (PaletteItem& item : items) {
            if (int(item.id) != id) continue;
            if (auto* colour = static_cast<QV_Colour*>(item.dragPayload)) {
                QV_STD::printMessage("CLICKED inId %d Item %d Colour %s", id, int(item.id), colour->getName());
                setEditedColour(colour);
            }
            break;
        }
    }
    // Ids from 90 up stop here unless they lie between 91 and kNewColourItem, and of those only
    // kNewColourItem itself goes on below.
    if (id >= 90 && !(id >= 91 && id <= int(kNewColourItem))) return;
    QV_STD::printMessage("inIdentifier %d inValue %d", id, value);
    if (id >= 91) {
        if (id != int(kNewColourItem)) return;
        QV_STD::printMessage("F.has_value()");
        newColour();
        // The new colour gets its cell only when the items are filled again.
        refreshPalette();
        return;
    }
    if (id > 7 || id < 0) return;
    QV_STD::printMessage("F.has_value()");
    const bool on = value > 0;
    switch (id) {
        case 0: showEditable = on; break;
        case 1: showDefault = on; break;
        case 2: setPairedFilter(showOpaque, showTransparent, on); break;
        case 3: setPairedFilter(showTransparent, showOpaque, on); break;
        case 4: setPairedFilter(showSingle, showGradients, on); break;
        case 5: setPairedFilter(showGradients, showSingle, on); break;
        // Reversed: switching Mini on, value 1, makes largeCells false.
        case 6: largeCells = value == 0; break;
        default: showLabels = on; break;
    }
    // The flags only take effect through this refresh, which also shows a partner filter that was
    // just turned off.
    refreshPalette();
}

// --- The cell menu.

bool QV_View_ColourView::ColourPaletteMousing::wantsMouseDown(vecT<float> point, unsigned modifiers, PaletteItem* item) {
    (void)point;
    // Claims just the Control click on a colour cell; other clicks are left to the palette's own
    // handling.
    return item && item->id >= kFirstColourCell && (modifiers & QV_Keys::kControl) != 0;
}

bool QV_View_ColourView::ColourPaletteMousing::handleMouseDown(vecT<float> point, unsigned modifiers, PaletteItem* item) {
    // Repeats the test of wantsMouseDown, so the method also holds when called without it.
    if (!item || item->id < kFirstColourCell || (modifiers & QV_Keys::kControl) == 0) return false;
    auto* colour = static_cast<QV_Colour*>(item->dragPayload);
    if (!colour) {
        QV_STD::printMessage("ugh, colour object not defined");
        return false;
    }
    // The actions capture copies of this pointer and of the colour, not the handler or the item.
    QV_View_ColourView* view = view_;
    QV_Menu::Menu menu(view->getHost());
    menu.addAction(std::string("Copy Hex"), true, [view, colour] { view->copyHexColour(colour); });
    if (colour->isGradient()) {
        // Offers one paste for each element, so no handle needs to be selected first. The element
        // is looked up when the action runs, and pasteHexColour ignores a null one.
        for (int i = 0; i < colour->getNumElements(); ++i)
            menu.addAction("Paste Element " + std::to_string(i), true,
                           [view, colour, i] { view->pasteHexColour(colour->getElement(i)); });
    } else {
        menu.addAction(std::string("Paste Hex"), true, [view, colour] { view->pasteHexColour(colour); });
    }
    // Left out for colours that are not alive, on which deleteColour would do no more than redraw.
    if (colour->isAlive()) {
        menu.addSeparator();
        menu.addAction(std::string("Delete"), true, [view, colour] { view->deleteColour(colour); });
    }
    view->controlHost().openMenu(&point, 0, &menu);
    // False is returned after the menu has been shown too, so the result does not tell whether it
    // opened.
    return false;
}
