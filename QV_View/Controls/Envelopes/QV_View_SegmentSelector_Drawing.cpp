// How the segment selector draws its frame, the key-focus row and its cells.
#include <algorithm>
#include <array>

#include "QV_View/Controls/Envelopes/QV_View_SegmentSelector.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"

namespace {
// Positions in the control's colour list. The row colours start at 3, so row 3 uses slot 6, the
// last of the seven.
enum : int { kSelectorBackground, kSelectorBorder, kSelectorSelectFrame, kSelectorFirstRowColour };
}  // namespace

// Paints from back to front: the cells come last and cover the background, its graphic and the
// focus frame.
void QV_View_SegmentSelector::draw(QV_Context* context) {
    if (!context) return;
    const QV_Rect& b = bounds_;
    if (QV_Colour* background = getColour(kSelectorBackground)) {
        context->setColour(background);
        context->fillRect(b);
    }
    if (QV_Colour* border = getColour(kSelectorBorder)) {
        context->setColour(border);
        context->strokeRect({b.x + 0.5f, b.y + 0.5f, b.w - 1.0f, b.h - 1.0f}, 0.8f);
    }
    if (QV_Graphic* graphic = getGraphic(0)) graphic->paint(context, &bounds_, 0, 0, 0.0f, 0.0f, 1.0f);
    if (selectedRow >= 0 && selectedRow < kRows && hasKeyboardFocus()) {
        const int r = selectedRow;
        QV_Rect frame = b;
        // In the 2x2 layout a row's cells alternate with those of its neighbour, so the frame runs
        // from its first cell to its last, 15/16 of the width. For row 1 that is from 1/16 to the
        // right edge, with row 0's cells in between.
        if (layout == 0)
            frame = {b.x, b.y + float(r) * b.h / 4.0f, b.w, b.h / 4.0f};
        else if (layout == 1)
            frame = {b.x + float(r % 2) * b.w / 16.0f, b.y + float(r / 2) * b.h / 2.0f, 15.0f * b.w / 16.0f,
                     b.h / 2.0f};
        context->setColour(1.0f, 1.0f, 1.0f, 0.25f);
        context->strokeRect(frame, 1.0f);
    }
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) paintCell(context, c, r);
}

void QV_View_SegmentSelector::paintCell(QV_Context* context, int column, int row) {
    const QV_Rect rect = getCellRect(column, row, true);
    // cellLevel is only kept up to date while a fade is set; at 0 the same choice as in stepFade()
    // is made here directly.
    const float v = softFade > 0.0f            ? cellLevel[row][column]
                    : meterStep[row] == column ? 1.0f
                    : cellOn[row][column] > 0  ? valueHigh
                                               : valueLow;
    // Slot 0 is the background, hence 1 + row. A row with a graphic gets neither the colour fill
    // nor the hover frame.
    if (QV_Graphic* graphic = getGraphic(1 + row)) {
        graphic->paint(context, &rect, 0, 0, 0.0f, 0.0f, v);
        return;
    }
    QV_Colour* rowColour = getColour(kSelectorFirstRowColour + row);
    const bool gradient = rowColour && rowColour->isGradient();
    QV_Colour fill;
    fill.setRGBA(1.0f, 1.0f, 1.0f, 1.0f);
    // A gradient turns the level into a position, 1 - v, so full brightness reads position 0. A
    // plain colour, or white without one, has its alpha scaled by v instead.
    if (gradient) {
        fill.setFromGradient(rowColour, 1.0f - v, 1.0f);
    } else {
        if (rowColour) fill.copyFrom(rowColour, false);
        fill.scaleAlpha(v);
    }
    if (v == 0.0f && !gradient) return;
    const std::array<float, 4> rgba = fill.getRGBA();
    context->setColour(rgba[0], rgba[1], rgba[2], rgba[3]);
    const vecT<float> centre{rect.x + rect.w / 2.0f, rect.y + rect.h / 2.0f};
    if (handleShape == 1)
        context->fillCircle(centre, std::min(rect.w, rect.h) / 2.0f);
    else
        context->fillRect(rect);
    if (column != hoverColumn || row != hoverRow) return;
    const QV_Rect grown{rect.x - 0.5f, rect.y - 0.5f, rect.w + 1.0f, rect.h + 1.0f};
    // With neither colour present, the frame keeps the cell's fill colour set above.
    if (QV_Colour* frame = getColour(kSelectorSelectFrame))
        context->setColour(frame);
    else if (rowColour)
        context->setColour(rowColour);
    if (handleShape == 1)
        context->strokeCircle(centre, std::min(grown.w, grown.h) / 2.0f, 1.0f);
    else
        context->strokeRect(grown, 1.0f);
}
