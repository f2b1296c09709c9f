/*
 * Draws table cells as a graphic square, an enum text, a value bar or a number. Each drawCell
 * reads the row's value through the column's interaction, except the trigger, which looks the same
 * in every row. Colours and graphics are bound to slots in the constructors and looked up in the
 * table at each draw, so nothing can be drawn before setTable has run. The text columns leave
 * layout to the table's drawCellText, while the trigger and the slider add the table's bounds to
 * the cell position themselves.
 */
#include "QV_View/Controls/Table/GenericTableColumns.h"

#include <cstdio>
#include <utility>

#include "QV_View/Controls/Table/QV_View_AbstractTableControl.h"
#include "QV_View/Controls/Table/TableValueInteractions.h"
#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {

// Where v lies in lo..hi as 0..1; bipolar ranges put 0 in the middle. False when the range gives no position.
bool tableSliderPosition(float v, float lo, float hi, float* p) {
    // A bipolar range is scaled by hi alone: with hi = 10, a value of -10 gives 0, 0 gives 0.5 and
    // 5 gives 0.75. The result is not clamped, so v is expected to lie within the range.
    if (lo < 0.0f) {
        if (hi == 0.0f) return false;
        *p = v / hi * 0.5f + 0.5f;
        return true;
    }
    // An empty range would divide by zero below.
    if (hi == lo) return false;
    *p = (v - lo) / (hi - lo);
    return true;
}

}  // namespace

GenericTableColumn_Trigger::GenericTableColumn_Trigger(std::string columnName, int columnAlignment, int columnId,
                                                       AbstractTableColumnInteraction* columnInteraction,
                                                       const char* graphicName)
    : AbstractTableColumn(std::move(columnName), columnAlignment, columnId, columnInteraction) {
    bindGraphic(graphicName, &graphicIndex);
}

void GenericTableColumn_Trigger::drawCell(QV_Context* context, int, QV_Colour* border, QV_Colour*, QV_Colour*,
                                          float y, float) {
    if (!table || !context) return;
    const QV_Rect& bounds = table->getBounds();
    // Width serves for both sides and the row height is ignored, so the square fits the row only
    // when the layout has made the column as wide as a row is high. The half-unit inset keeps the
    // 1.0 wide outline inside the cell: a width of 20 gives a side of 19, and the stroke covers 0
    // to 20.
    const QV_Rect square{bounds.x + x + 0.5f, bounds.y + y + 0.5f, width - 1.0f, width - 1.0f};
    if (border) {
        context->setColour(border);
        context->strokeRect(square, 1.0f);
    }
    if (QV_Graphic* graphic = table->getSlotGraphic(graphicIndex)) graphic->paint(context, &square, 0, 0, 0, 0, 1);
}

// The interaction is kept twice: the base class owns and deletes it, while valueInteraction is the
// same object with its value type. Without a name table count becomes 0, so the range check in
// getCellText also covers a null names pointer.
GenericTableColumn_Enum::GenericTableColumn_Enum(std::string columnName, int columnAlignment, int columnId,
                                                 IntValueInteraction* columnInteraction,
                                                 const QV_View_Property::NameCell* nameTable, int nameCount)
    : AbstractTableColumn(std::move(columnName), columnAlignment, columnId, columnInteraction),
      valueInteraction(columnInteraction), names(nameTable), count(nameTable ? nameCount : 0) {}

const char* GenericTableColumn_Enum::getCellText(int row) {
    // With no interaction the index is -1, which takes the same path as an index outside the
    // names.
    const int index = valueInteraction ? valueInteraction->getDisplayIndex(row) : -1;
    if (index >= 0 && index < count) return names[index];
    if (!reportedBadIndex) {
        QV_STD::printMessage("GenericTableColumn_Enum %s: no text for index %d of row %d (%d texts)", name.c_str(),
                             index, row, count);
        // Cells are drawn again and again, so the message is given once per column and not at each
        // draw.
        reportedBadIndex = true;
    }
    return "";
}

void GenericTableColumn_Enum::drawCell(QV_Context* context, int row, QV_Colour* border, QV_Colour* text,
                                       QV_Colour* background, float y, float) {
    if (table) table->drawCellText(context, getCellText(row), border, text, background, x, y, width, alignment);
}

GenericTableColumn_FloatValueSlider::GenericTableColumn_FloatValueSlider(std::string columnName, int columnAlignment,
                                                                         int columnId,
                                                                         DragFloatValueInteraction* columnInteraction)
    : AbstractTableColumn(std::move(columnName), columnAlignment, columnId, columnInteraction),
      valueInteraction(columnInteraction) {
    bindGraphic("backGroundImageUni", &backGroundImageUni);
    bindGraphic("backGroundImageBi", &backGroundImageBi);
    bindColour("SliderHandle", &sliderHandle);
    bindColour("SliderHandleNeutral", &sliderHandleNeutral);
    bindColour("ValueMeter", &valueMeter);
}

int GenericTableColumn_FloatValueSlider::getAttributeNames(QV_View_Property* out) {
    // The base class fills out[0] with the width, so the two attributes here land in out[1] and
    // out[2], and the caller's array needs room for three.
    int count = AbstractTableColumn::getAttributeNames(out);
    out[count++] = floatAttribute("valueBarHeightShrink", &valueBarHeightShrink, 0, 20, 5, 0.1f);
    out[count++] = floatAttribute("valueBarHeightYOffset", &valueBarHeightYOffset, -10, 10, 0, 0.1f);
    return count;
}

bool GenericTableColumn_FloatValueSlider::barRect(const QV_Rect& track, float v, float lo, float hi,
                                                  QV_Rect* bar) const {
    float p = 0.0f;
    if (!bar || !tableSliderPosition(v, lo, hi, &p)) return false;
    const float trackWidth = track.w;
    // The bar starts at the left edge for a range from 0 up, and at the middle for a bipolar one.
    // On a track with x = 0 and w = 200, the range -1..1 puts 0.5 at p = 0.75, giving x = 100 and
    // w = 50, while -0.5 gives x = 50 and w = 50. Both bars touch the middle at 100.
    if (lo >= 0.0f) {
        bar->x = track.x;
        bar->w = p * trackWidth;
    } else if (p <= 0.5f) {
        bar->x = track.x + p * trackWidth;
        bar->w = (0.5f - p) * trackWidth;
    } else {
        bar->x = track.x + 0.5f * trackWidth;
        bar->w = (p - 0.5f) * trackWidth;
    }
    // The shrink is taken off at the top and the bottom, and the offset only moves the bar. With a
    // shrink of 5, no offset and a track 20 high, the bar starts 5.5 down and is 9 high.
    bar->y = track.y + valueBarHeightShrink + 0.5f + valueBarHeightYOffset;
    bar->h = track.h - 2.0f * (valueBarHeightShrink + 0.5f);
    return true;
}

void GenericTableColumn_FloatValueSlider::drawCell(QV_Context* context, int row, QV_Colour* border, QV_Colour* text,
                                                   QV_Colour* background, float y, float rowHeight) {
    if (!table || !context || !valueInteraction) return;
    DragFloatValueInteraction& values = *valueInteraction;
    const float v = values.getValue(row), lo = values.getMinimum(row), hi = values.getMaximum(row);
    QV_Colour* handle = table->getSlotColour(sliderHandle);
    // Half the marker's width. The track is narrowed by this much on both sides, so the marker
    // stays inside the cell at either end of the range; without a handle colour the track fills
    // the cell.
    const float s = handle ? 3.5f : 0.0f;
    const QV_Rect& bounds = table->getBounds();
    const QV_Rect cell{bounds.x + x + 0.5f, bounds.y + y + 0.5f, width - 1.0f, rowHeight - 1.0f};
    if (background) {
        context->setColour(background);
        context->fillRect({cell.x + 0.5f, cell.y + 0.5f, cell.w - 1.0f, cell.h - 1.0f});
    }
    if (border) {
        context->setColour(border);
        context->strokeRect(cell, 1.2f);
    }
    const QV_Rect track{cell.x + s, cell.y, cell.w - 2.0f * s, cell.h};
    if (QV_Graphic* image = table->getSlotGraphic(lo < 0.0f ? backGroundImageBi : backGroundImageUni))
        image->paint(context, &track, 0, 0, 0, 0, 1);
    // An unset row keeps its background, border and track image but gets "-" in place of the bar
    // and marker.
    if (values.isUnset(row)) {
        table->drawCellText(context, "-", border, text, background, x, y, width, alignment);
        return;
    }
    QV_Rect bar;
    if (QV_Colour* meter = table->getSlotColour(valueMeter); meter && barRect(track, v, lo, hi, &bar)) {
        context->setColour(meter);
        context->fillRect(bar);
    }
    float p = 0.0f;
    if (!handle || !tableSliderPosition(v, lo, hi, &p)) return;
    // The comparison is exact, so the neutral colour appears only when the value equals the
    // reference precisely. If that colour is missing, no marker is drawn at that value.
    QV_Colour* marker = v == values.getReference(row) ? table->getSlotColour(sliderHandleNeutral) : handle;
    if (!marker) return;
    const float at = track.x + p * track.w;
    // A triangle pointing down from the top edge, with its tip at half the track's height above
    // the value's position.
    const vecT<float> corners[3] = {{at - s, track.y}, {at, track.y + track.h * 0.5f}, {at + s, track.y}};
    context->setColour(marker);
    context->fillPath(corners, 3);
}

GenericTableColumn_FloatValueDisplay::GenericTableColumn_FloatValueDisplay(
    std::string columnName, int columnAlignment, int columnId, DragFloatValueInteraction* columnInteraction)
    : AbstractTableColumn(std::move(columnName), columnAlignment, columnId, columnInteraction),
      valueInteraction(columnInteraction) {}

const char* GenericTableColumn_FloatValueDisplay::getCellText(int row) {
    if (!valueInteraction || valueInteraction->isUnset(row)) return "-";
    // The text lives in the column's own buffer, so the returned pointer shows the new text after
    // the next call and must be used before another row is read. "%f" writes six decimals, so 0.5
    // becomes "0.500000", and even the largest float fits the 96 bytes.
    std::snprintf(textBuffer, sizeof textBuffer, "%f", double(valueInteraction->getValue(row)));
    return textBuffer;
}

void GenericTableColumn_FloatValueDisplay::drawCell(QV_Context* context, int row, QV_Colour* border,
                                                    QV_Colour* text, QV_Colour* background, float y, float) {
    if (table) table->drawCellText(context, getCellText(row), border, text, background, x, y, width, alignment);
}
