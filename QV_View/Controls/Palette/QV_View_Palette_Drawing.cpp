/*
 * Paints the palette from the state that layout and ticks leave in the entries: position, size,
 * alpha and flash. draw() first runs the layout if something it depends on may have changed, then
 * paints background, border and the entries that lie wholly inside; drawEntry() treats headings
 * apart from cells and ends with the stack arrow. drawAsOverlay() separately paints the image of
 * the item being dragged, at the rectangle kept in dragFeedback_.
 */
#include <cstdio>
#include <cstring>
#include <string>

#include "QV_View/Controls/Palette/QV_View_Palette.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {

// Indices into kPaletteColours, in the same order as the names there.
enum PaletteColourSlot {
    kPalBackground = 0,
    kPalBorder,
    kPalHeaderBack,
    kPalCellBack,
    kPalCellBackSelect,
    kPalHeaderText,
    kPalCellText,
    kPalCellTextSelect
};
// Positions of PaletteBackground and ArrowDown in kPaletteGraphics.
constexpr int kPalBackgroundGraphic = 0;
constexpr int kPalArrowGraphic = 10;
// Names and value texts are drawn with at most this many characters.
constexpr size_t kPalDrawnCharacters = 30;

// The colour with its alpha scaled; opaque colours are set as they are.
void setPaletteColourFaded(QV_Context* context, QV_Colour* colour, float alpha) {
    if (alpha >= 1.0f) {
        context->setColour(colour);
        return;
    }
    const auto rgba = colour->getRGBA();
    context->setColour(rgba[0], rgba[1], rgba[2], rgba[3] * alpha);
}

// Maps 1 to 0, 3 to 2 and anything else, including an unset 0, to 1. Headings use their own
// mapping, in which an unset value gives 0.
int paletteAlign(int32_t valueAlign) { return valueAlign == 1 ? 0 : valueAlign == 3 ? 2 : 1; }

std::string paletteText(const char* text) { return std::string(text).substr(0, kPalDrawnCharacters); }

// Exact comparison is enough, as the remembered rectangle is a plain copy of the bounds.
bool samePaletteRect(const QV_Rect& a, const QV_Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

// An entry that sticks out on any side is left out whole, not clipped; touching the edge still
// counts as inside.
bool insidePalette(const PaletteItem& item, const QV_Rect& b) {
    return item.x >= b.x && item.y >= b.y && item.x + item.width <= b.x + b.w && item.y + item.height <= b.y + b.h;
}

}  // namespace

QV_Graphic* QV_View_Palette::iconOf(PaletteItem& item) {
    // A found icon is kept in the item, so the two name lookups run once. A miss is not remembered
    // and is tried again on the next draw.
    if (item.icon) return item.icon;
    char name[128];
    std::snprintf(name, sizeof name, "%s%s.svg", graphicsPrefix, item.name);
    item.icon = controlHost().drawingResources().findGraphic(name);
    if (!item.icon) {
        std::snprintf(name, sizeof name, "%s%s", graphicsPrefix, item.name);
        item.icon = controlHost().drawingResources().findGraphic(name);
    }
    return item.icon;
}

void QV_View_Palette::draw(QV_Context* context) {
    const bool editing = (editMode_ & kEditable) != 0;
    // The first draw, changed stored layouts and new bounds need a layout. Edit mode lays out on
    // each draw, so an edited attribute shows without a separate notice.
    if (storedLayoutDirty_ || !laidOut_ || editing || !samePaletteRect(bounds_, lastLayoutBounds_)) {
        layoutItems();
        lastLayoutBounds_ = bounds_;
        laidOut_ = true;
    }
    // Names wider than their cells are cut at the palette's edge: the palette never repaints what lies beyond it.
    context->saveState();
    context->setClipRect(bounds_);
    if (QV_Graphic* background = getGraphic(kPalBackgroundGraphic))
        background->paint(context, &bounds_, 0, 0, 1.0f, 0.0f, 1.0f);
    if (QV_Colour* colour = getColour(kPalBackground)) {
        context->setColour(colour);
        context->fillRect(bounds_);
    }
    if (QV_Colour* colour = getColour(kPalBorder)) {
        context->setColour(colour);
        // The half unit inset centres the 1 wide line inside the edge: for a palette from 0 to 200
        // it covers 0 to 1 and 199 to 200, which the clip leaves intact.
        context->strokeRect({bounds_.x + 0.5f, bounds_.y + 0.5f, bounds_.w - 1.0f, bounds_.h - 1.0f}, 1.0f);
    }
    // Headings come first in the list, so cells are painted over them where they overlap.
    for (PaletteItem* entry : items_)
        if (entry->alpha > 0.0f && insidePalette(*entry, bounds_)) drawEntry(context, *entry);
    context->restoreState();
}

void QV_View_Palette::drawEntry(QV_Context* context, PaletteItem& item) {
    const QV_Rect cell{item.x, item.y, item.width, item.height};
    QV_Colour* textColour = getColour(kPalHeaderText) ? getColour(kPalHeaderText) : getColour(kPalCellText);
    if (item.kind == PaletteKind::kHeading) {
        if (QV_Colour* back = getColour(kPalHeaderBack)) {
            setPaletteColourFaded(context, back, item.alpha);
            context->fillRect(cell);
        }
        if (textColour) setPaletteColourFaded(context, textColour, item.alpha);
        context->setFontSize(headingFontSize);
        const QV_Rect text{cell.x + labelInsetX, cell.y, cell.w - 2.0f * labelInsetX, cell.h};
        const int align = item.valueAlign == 2 ? 1 : item.valueAlign == 3 ? 2 : 0;
        // The text is translated before it is cut, so the limit applies to what is shown. The
        // temporary strings live until drawText() returns.
        context->drawText(paletteText(localize(item.name).c_str()).c_str(), &text, align, 1);
        return;
    }
    if (!item.isShownMember()) return;
    const int align = paletteAlign(item.valueAlign);
    // Comparing in 64 bits leaves -1 free to mean that nothing is pressed.
    const bool pressed = pressedMomentaryId_ >= 0 && int64_t(item.id) == pressedMomentaryId_;
    QV_Colour* selectBack = getColour(kPalCellBackSelect);
    // The highlight is for selected items of the selectable kind and for a momentary item while it
    // is held down. Without a highlight colour they get the normal cell colour.
    if (selectBack && ((item.selected && item.kind == PaletteKind::kSelectable) || pressed)) {
        context->setColour(selectBack);
        context->fillRect(cell);
    } else if (QV_Colour* back = getColour(kPalCellBack)) {
        setPaletteColourFaded(context, back, item.alpha);
        context->fillRect(cell);
    }
    QV_Graphic* icon = iconOf(item);
    if (icon) {
        const float range = float(item.maximum - item.minimum);
        // For a value menu the value picks the icon's frame, and the test avoids dividing by an
        // empty range. Other kinds use flash, so the icon runs through its frames while the ticks
        // raise it to 1.
        const float frame = item.kind == PaletteKind::kValueMenu ? (range != 0.0f ? float(item.value) / range : 0.0f)
                                                                 : item.flash;
        icon->paint(context, &cell, 0, 0, frame, 0.0f, item.selected ? 1.0f : unselectedIconAlpha * 0.01f);
    }
    const bool valueKind = item.kind == PaletteKind::kValueMenu || item.kind == PaletteKind::kNumber;
    // Text appears when there is no icon, when a label is asked for, and for numbers, which need
    // their digits shown.
    if (!icon || item.showLabel != 0 || item.kind == PaletteKind::kNumber) {
        const QV_Rect text{cell.x + labelInsetX, cell.y + labelInsetY, cell.w - 2.0f * labelInsetX,
                           cell.h - 2.0f * labelInsetY};
        QV_Colour* selectText = getColour(kPalCellTextSelect);
        if (selectText && (item.selected || pressed))
            context->setColour(selectText);
        else if (textColour)
            setPaletteColourFaded(context, textColour, item.alpha);
        if (!valueKind) context->setFontSize(labelFontSize);
        // Item names are the tools' own names: the locale gives the words a user reads.
        const std::string label = paletteText(localize(item.name).c_str());
        // 1, 3 and 2 choose the vertical positions 0, 2 and 1. An item without a value is also
        // drawn at 1 when showLabel is 0, while a value item then shows its value alone.
        if (item.showLabel == 1)
            context->drawText(label.c_str(), &text, align, 0);
        else if (item.showLabel == 3)
            context->drawText(label.c_str(), &text, align, 2);
        else if (item.showLabel == 2 || !valueKind)
            context->drawText(label.c_str(), &text, align, 1);
        if (valueKind) {
            std::string value;
            if (item.kind == PaletteKind::kNumber) {
                value = std::to_string(item.value);
            } else if (item.valueNames && item.value >= 0) {
                // The name table ends with an empty name. A value beyond it leaves the text empty
                // and nothing is drawn: with three names, values 0 to 2 have a text and 3 has
                // none.
                int count = 0;
                while (item.valueNames[count][0] != '\0') ++count;
                if (item.value < count) value = paletteText(item.valueNames[item.value]);
            }
            QV_Rect valueRect = text;
            // Moves the value away from the label: down when the label is at position 0, up when
            // it is at 2.
            if (item.showLabel == 1) valueRect.y += integerLabelOffset;
            if (item.showLabel == 3) valueRect.y -= integerLabelOffset;
            context->setFontSize(item.kind == PaletteKind::kNumber ? integerFontSize : menuFontSize);
            if (!value.empty()) context->drawText(value.c_str(), &valueRect, align, 1);
        }
    }
    if (item.isStacked()) drawStackArrow(context, item);
}

void QV_View_Palette::drawStackArrow(QV_Context* context, const PaletteItem& item) {
    // Sits in the bottom right corner of the cell: for a cell at x 22 and 20 wide, an arrow of 10
    // starts at x 32.
    const QV_Rect square{item.x + item.width - arrowSize, item.y + item.height - arrowSize, arrowSize, arrowSize};
    if (QV_Graphic* arrow = getGraphic(kPalArrowGraphic)) {
        arrow->paint(context, &square, 0, 0, 1.0f, 0.0f, 1.0f);
    } else if (QV_Colour* colour = getColour(kPalBackground)) {
        context->setColour(colour);
        context->fillRect(square);
        context->strokeRect({square.x + 1.0f, square.y + 1.0f, square.w - 2.0f, square.h - 2.0f}, 1.0f);
    }
}

void QV_View_Palette::drawAsOverlay(QV_Context* context) {
    // Indexing the list needs this range test; forgetItems() also sets the index to -1 when the
    // list goes away during a drag.
    if (!itemDragging_ || dragItem_ < 0 || size_t(dragItem_) >= items_.size()) return;
    PaletteItem& item = *items_[size_t(dragItem_)];
    if (QV_Graphic* icon = iconOf(item)) {
        QV_STD::printMessage("Tyring to draw this...");
        icon->paint(context, &dragFeedback_, 0, 0, item.flash, 0.0f, 1.0f);
        return;
    }
    context->setColour(0xff8800ffu);
    // An item without an icon is dragged as its own name, neither translated nor shortened.
    context->drawText(item.name, &dragFeedback_, 1, 1);
}
