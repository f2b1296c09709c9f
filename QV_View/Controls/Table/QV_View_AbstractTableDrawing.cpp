// The table's drawing: header, numbered rows, cells, the scroll bar and the toolbar.
#include <algorithm>
#include <cmath>
#include <string>

#include "QV_View/Controls/Table/AbstractTableColumn.h"
#include "QV_View/Controls/Table/QV_View_AbstractTableControl.h"
#include "QV_View/Controls/Table/TableToolbarButton.h"
#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "VoxarumFrame/Base/QV_STD.h"

// Paints the table from the top down: header, numbered rows, then the scroll bar if the table is
// in no chain, and the toolbar if it has no master. draw() settles colours, edit-mode layout and
// the range of firstRow first, because the rows are computed from them. Rows pass from drawRows()
// through drawRow() to the columns' drawCell(); drawCellText() paints a single cell. Drawing the
// scroll bar also stores its geometry, which the mouse code later measures presses against.
void QV_View_AbstractTableControl::draw(QV_Context* context) {
    if (!context) return;
    if (!coloursResolved || inEditMode()) resolveColours();
    if (QV_ViewControl* pane = getDeleteAllPane(); pane && pane->isVisible()) deleteAllPaneShown = true;
    context->setFontSize(getFontSize());
    if (inEditMode()) layoutTable();
    if (headerFontSize > 0.0f) drawHeader(context);

    if (getNumRows() == 0) firstRow = 0;
    // With 20 rows, no masters and 15 slots the highest first row is 5, or 6 when the extra line
    // lengthens the list. The max keeps the upper bound from falling below 0, which std::clamp
    // requires.
    const int highest = std::max(0, getListLength() - getMasterRows() - maxDisplayedRows);
    firstRow = std::clamp(firstRow, 0, highest);
    drawRows(context);
    if (masterTable) return;
    if (!slaveTable) drawScrollbar(context);
    const float rowHeight = getRowHeight();
    for (TableToolbarButton* button : toolbarButtons) button->draw(context, 0, 0, rowHeight);
}

// The title boxes take their height from the control's own font size through getRowHeight(), so
// they are as high as a row even when headerFontSize is smaller.
void QV_View_AbstractTableControl::drawHeader(QV_Context* context) {
    context->saveState();
    if (headerText) context->setColour(headerText);
    const float fontSize = getFontSize();
    context->setFontSize(headerFontSize);
    const float rowHeight = getRowHeight();
    for (AbstractTableColumn* column : columns) {
        const std::string header = column->getHeaderText();
        const QV_Rect box{bounds_.x + column->getX(), bounds_.y + 1.0f, column->getWidth(), rowHeight};
        context->drawText(header.c_str(), &box, column->getAlignment(), 1);
    }
    context->setFontSize(fontSize);
    context->restoreState();
}

// Row numbers run on through a chain: after 15 master rows, with firstRow 0, slot 2 is row 17,
// which drawRow() prints as 18.
void QV_View_AbstractTableControl::drawRows(QV_Context* context) {
    context->setFontSize(getFontSize());
    const int before = getMasterRows();
    const int count = getVisibleRowCount();
    const int numRows = getNumRows();
    for (int i = 0; i < count; ++i) {
        const int row = firstRow + before + i;
        int state = row == currentRow ? kRowCurrent : kRowNormal;
        // The extra line's index is one past the last data row. This test comes last so that it
        // wins over the current-row state.
        if (extraRow && row == numRows) state = kRowExtra;
        drawRow(context, row, state, headerOffsetY + float(i) * rowPitch);
    }
}

void QV_View_AbstractTableControl::drawRow(QV_Context* context, int row, int rowState, float y) {
    const RowColours colours = getRowColours(rowState);
    const float rowHeight = getRowHeight();
    const std::string number = std::to_string(row + 1);
    const QV_Rect numberBox{bounds_.x, bounds_.y + y, 4.0f * getFontSize(), rowHeight};
    if (headerText) context->setColour(headerText);
    context->drawText(number.c_str(), &numberBox, 2, 1);
    for (AbstractTableColumn* column : columns)
        column->drawCell(context, row, colours.border, colours.text, colours.background, y, rowHeight);
}

// Paints background, border and text in that order, so that later parts lie on top. A null
// background or border colour leaves that part out; a null text colour keeps the context's last
// colour.
void QV_View_AbstractTableControl::drawCellText(QV_Context* context, const char* cellText, QV_Colour* borderColour,
                                                QV_Colour* textColour, QV_Colour* backgroundColour, float x, float y,
                                                float width, int alignment) {
    if (!context) return;
    const float rowHeight = getRowHeight();
    // The half-pixel inset keeps a one-pixel outline inside the cell: for x 10 and width 50 it
    // runs from 10.5 to 59.5, and the fill covers 11 to 59, just within it.
    const QV_Rect cell{bounds_.x + x + 0.5f, bounds_.y + y + 0.5f, width - 1.0f, rowHeight - 1.0f};
    if (backgroundColour) {
        context->setColour(backgroundColour);
        context->fillRect({cell.x + 0.5f, cell.y + 0.5f, cell.w - 1.0f, cell.h - 1.0f});
    }
    if (borderColour) {
        context->setColour(borderColour);
        context->strokeRect(cell, 1.0f);
    }
    const float fontSize = getFontSize();
    QV_Rect box{bounds_.x + x, bounds_.y + y + getFontVOffset(), width, 1.1f * fontSize};
    if (alignment == 0) box.x += 0.5f * fontSize;
    if (textColour) context->setColour(textColour);
    context->drawText(cellText ? cellText : "", &box, alignment, getFontVAlignment());
}

// The results use different origins: trackTop counts from the control's top, downArrowTop from the
// rows area's top, and handleTop already includes bounds_.y. For an inner height of 300, 30 rows
// and 15 slots, the handle is 150 high and rowStep is 150 / 15 = 10, so firstRow 3 puts it 30
// below the inner top.
void QV_View_AbstractTableControl::computeScrollbarGeometry() {
    const float w = widthScrollbar;
    trackTop = 1.2f * w + headerOffsetY;
    trackHeight = rowsHeight - 2.0f * 1.2f * w;
    const float innerTop = bounds_.y + trackTop + 1.0f + 0.15f * w;
    const float innerHeight = trackHeight - 2.0f - 0.3f * w;
    const int n = getListLength();
    // With no rows the handle fills the track; with no more rows than slots nothing scrolls.
    handleHeight = n > 0 ? float(maxDisplayedRows) * innerHeight / float(n) : innerHeight;
    // Long lists still get a handle two bar widths high, unless the track is shorter than that.
    // rowStep is derived after this limit, so the last row still brings the handle exactly to the
    // track's end.
    handleHeight = std::min(std::max(handleHeight, 2.0f * w), innerHeight);
    rowStep = n > maxDisplayedRows ? (innerHeight - handleHeight) / float(n - maxDisplayedRows) : 0.0f;
    handleTop = innerTop;
    if (n > maxDisplayedRows) handleTop += rowStep * float(firstRow + getMasterRows());
    downArrowTop = rowsHeight - w;
}

// Repeats the formulas of computeScrollbarGeometry() without storing anything, so a drag sees the
// handle's place for the present firstRow. Change both together: drawScrollbar() logs a message
// when they differ.
float QV_View_AbstractTableControl::getCurrentScrolHandleOffsetY() {
    const float w = widthScrollbar;
    const float track = rowsHeight - 2.0f * 1.2f * w;
    const float inner = track - 2.0f - 0.3f * w;
    const int n = getListLength();
    float handle = n > 0 ? float(maxDisplayedRows) * inner / float(n) : inner;
    handle = std::min(std::max(handle, 2.0f * w), inner);
    float top = bounds_.y + headerOffsetY + 1.2f * w + 1.0f + 0.15f * w;
    if (n > maxDisplayedRows) top += (inner - handle) / float(n - maxDisplayedRows) * float(firstRow + getMasterRows());
    return top;
}

void QV_View_AbstractTableControl::drawScrollbar(QV_Context* context) {
    const float w = widthScrollbar, h = rowsHeight, x = calculatedOffsetXScrollbar, y = headerOffsetY;
    if (border) context->setColour(border);
    const QV_Rect upBox{bounds_.x + x + 0.5f, bounds_.y + y + 0.5f, w - 1.0f, w - 1.0f};
    context->strokeRect(upBox, 1.0f);
    if (QV_Graphic* up = getSlotGraphic(kScrollUpSlot)) up->paint(context, &upBox, 0, 0, 0, 0, 1);

    // Must come before the track and handle boxes, which would otherwise use the geometry of an
    // earlier draw or drag.
    computeScrollbarGeometry();
    const QV_Rect track{bounds_.x + x + 1.0f, bounds_.y + trackTop + 1.0f, w - 2.0f, trackHeight - 2.0f};
    if (QV_Colour* trackColour = getSlotColour(kScrollbarBGSlot)) {
        context->setColour(trackColour);
        context->fillRect(track);
    }
    if (border) context->setColour(border);
    context->strokeRect(track, 1.0f);

    if (getListLength() > maxDisplayedRows && std::fabs(getCurrentScrolHandleOffsetY() - handleTop) > 1e-3f)
        QV_STD::printMessage("getCurrentScrolHandleOffsetY() != scrollHandleOffsetY needs fix");
    const float inset = 0.15f * w;
    const QV_Rect handle{track.x + inset + 0.5f, handleTop + 0.5f, track.w - 2.0f * inset - 1.0f, handleHeight - 1.0f};
    QV_Colour* handleColour = getSlotColour(kScrollbarHandleSlot);
    if (!handleColour) handleColour = border;
    if (handleColour) {
        context->setColour(handleColour);
        context->fillRect(handle);
    }

    if (border) context->setColour(border);
    const QV_Rect downBox{bounds_.x + x + 0.5f, bounds_.y + y + h - w + 0.5f, w - 1.0f, w - 1.0f};
    context->strokeRect(downBox, 1.0f);
    if (QV_Graphic* down = getSlotGraphic(kScrollDownSlot)) down->paint(context, &downBox, 0, 0, 0, 0, 1);
}
