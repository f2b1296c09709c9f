// The table's mouse and wheel: presses routed to the column or toolbar button under the pointer, the scroll bar,
// drags handed to the active interactions, releases to all of them.
#include <algorithm>
#include <cmath>

#include "QV_View/Controls/Table/AbstractTableColumn.h"
#include "QV_View/Controls/Table/AbstractTableColumnInteraction.h"
#include "QV_View/Controls/Table/QV_View_AbstractTableControl.h"
#include "QV_View/Controls/Table/TableToolbarButton.h"
#include "VoxarumFrame/Base/QV_STD.h"

// Turns mouse and wheel events into row selection, scrolling and calls to the interactions of
// columns and toolbar buttons. A press is located by column and then by row slot; the row becomes
// current and the editor ticks once before the interaction is called. The press also leaves
// lastMousePosition and, for the scroll-bar handle, draggingHandle and grabOffset, which the
// following drags read until the release clears the flag. Chained tables ignore scroll-bar presses
// and the wheel.
AbstractTableColumn* QV_View_AbstractTableControl::columnAt(float px) {
    AbstractTableColumn* found = nullptr;
    for (AbstractTableColumn* column : columns)
        if (px >= column->getX() && px <= column->getX() + column->getWidth()) found = column;
    return found;
}

// Columns with the same id share one interaction for presses and double clicks: that of the first
// such column.
AbstractTableColumn* QV_View_AbstractTableControl::firstColumnWithId(int id) {
    for (AbstractTableColumn* column : columns)
        if (column->getId() == id) return column;
    return nullptr;
}

// With rowPitch 20, a d of 45 gives slot 2. Callers must reject a negative d first, because int()
// truncates towards zero and -5 would count as slot 0. The extra line is accepted as a row; on
// failure slot stays untouched.
bool QV_View_AbstractTableControl::rowSlotAt(float d, int* slot) {
    if (rowPitch <= 0.0f) return false;
    const int s = int(d / rowPitch);
    if (s >= maxDisplayedRows || getAbsoluteRow(s) > getListLength() - 1) return false;
    *slot = s;
    return true;
}

void QV_View_AbstractTableControl::scrollbarPress(float d) {
    if (isChained()) return;
    if (d <= trackTop && firstRow > 0) {
        --firstRow;
        redraw();
    } else if (d >= downArrowTop && firstRow <= std::max(0, getNumRows() - maxDisplayedRows)) {
        ++firstRow;
        redraw();
    } else {
        draggingHandle = true;
        // handleTop is in root coordinates, so it is brought to d's origin first. Keeping the
        // pointer's distance from the handle's top, say 12, stops the handle from jumping when the
        // drag begins.
        const float top = handleTop - bounds_.y - headerOffsetY;
        if (d >= top && d <= top + handleHeight) grabOffset = d - top;
    }
}

bool QV_View_AbstractTableControl::mouseDown(vecT<float> point, uint32_t modifiers) {
    redraw();
    lastMousePosition = point;
    const float d = point.y - bounds_.y - headerOffsetY;
    if (d < 0.0f) return true;
    const float px = point.x - bounds_.x;
    if (d <= rowsHeight + 3.0f) {
        // Columns are tried before the scroll bar, so the bar's own area counts only where no
        // column covers it.
        if (AbstractTableColumn* column = columnAt(px)) {
            const int id = column->getId();
            if (id == AbstractTableColumn::kIgnorePresses) return true;
            if (id == AbstractTableColumn::kScrollbarPresses) {
                scrollbarPress(d);
                return true;
            }
            int slot = 0;
            if (!rowSlotAt(d, &slot)) return true;
            setCurrentRow(slot, true, true);
            runEditorTickNow();
            // The absolute row is worked out after the tick, so it matches the firstRow in force
            // when the interaction runs.
            if (AbstractTableColumn* target = firstColumnWithId(id))
                if (AbstractTableColumnInteraction* interaction = target->getInteraction())
                    interaction->mouseDown(point, modifiers, getAbsoluteRow(slot));
        } else if (px >= calculatedOffsetXScrollbar && px <= calculatedOffsetXScrollbar + widthScrollbar) {
            scrollbarPress(d);
        }
        return true;
    }
    // Button positions count from the rows area's top, like d. The interaction receives -1 when no
    // row is current.
    for (TableToolbarButton* button : toolbarButtons) {
        const float bx = button->getX(), by = button->getY();
        if (px < bx || px > bx + button->getWidth() || d < by || d > by + button->getHeight()) continue;
        if (AbstractTableColumnInteraction* interaction = button->getInteraction())
            interaction->mouseDown(point, modifiers, currentVisibleRow);
    }
    return true;
}

bool QV_View_AbstractTableControl::mouseDrag(vecT<float> point, uint32_t) { return handleMouseDrag(&point); }

// Outside a handle drag, the active column interactions get the movement since lastMousePosition.
// That position advances only when one of them accepts, so small refused movements add up until
// they are large enough.
bool QV_View_AbstractTableControl::handleMouseDrag(vecT<float>* point) {
    if (!point) {
        QV_STD::printMessage("Error, QV_View_AbstractTableControl::mouseDrag: why do i get a NULL pointer?!");
        return false;
    }
    const vecT<float> delta{point->x - lastMousePosition.x, point->y - lastMousePosition.y};
    if (draggingHandle) {
        const int d = int(point->y - bounds_.y);
        if (float(d) < trackTop || float(d) > trackTop + trackHeight) return false;
        // Without more rows than slots there is nothing to scroll (and no step to divide by).
        if (rowStep <= 0.0f) return false;
        // f is how far the handle lags behind the pointer. With rowStep 10, an f of 27 moves two
        // rows and leaves 7; the next drag measures afresh from the handle's new place, so the
        // remainder is not lost.
        float f = (bounds_.y + float(d)) - (getCurrentScrolHandleOffsetY() + grabOffset);
        bool moved = false;
        if (f < -1.0f) {
            while (std::fabs(f) > rowStep && firstRow > 0) {
                --firstRow;
                f += rowStep;
                moved = true;
                if (f >= -1.0f) break;
            }
        } else if (f > 1.0f) {
            while (std::fabs(f) > rowStep && firstRow <= getNumRows() - maxDisplayedRows) {
                ++firstRow;
                f -= rowStep;
                moved = true;
                if (f <= 1.0f) break;
            }
        }
        if (!moved) return false;
        lastMousePosition = *point;
        computeScrollbarGeometry();
        redraw();
        return true;
    }
    bool changed = false;
    for (AbstractTableColumn* column : columns) {
        AbstractTableColumnInteraction* interaction = column->getInteraction();
        if (!interaction || !interaction->isActive()) continue;
        if (interaction->onMouseDrag(*point, delta)) {
            lastMousePosition = *point;
            changed = true;
        }
    }
    if (changed) redraw();
    return changed;
}

// Releases reach every column's interaction, active or not, unlike drags. The neighbours in the
// chain then pass the news on, down from the slave and up from the master.
void QV_View_AbstractTableControl::mouseUp(vecT<float> point, uint32_t modifiers) {
    draggingHandle = false;
    for (AbstractTableColumn* column : columns)
        if (AbstractTableColumnInteraction* interaction = column->getInteraction()) interaction->mouseUp(point, modifiers);
    if (slaveTable) slaveTable->notifySlaves();
    if (masterTable) masterTable->notifyMasters();
}

// Performs the whole press first, then repeats its tests, because mouseDown() answers true whether
// or not a row was hit.
void QV_View_AbstractTableControl::doubleClick(vecT<float> point, uint32_t modifiers) {
    mouseDown(point, modifiers);
    const float d = point.y - bounds_.y - headerOffsetY;
    if (d < 0.0f || d > rowsHeight + 3.0f) return;
    AbstractTableColumn* column = columnAt(point.x - bounds_.x);
    if (!column) return;
    const int id = column->getId();
    if (id == AbstractTableColumn::kIgnorePresses || id == AbstractTableColumn::kScrollbarPresses) return;
    int slot = 0;
    if (!rowSlotAt(d, &slot)) return;
    currentVisibleRow = slot;
    currentRow = slot + getMasterRows() + firstRow;
    redraw();
    runEditorTickNow();
    if (AbstractTableColumn* target = firstColumnWithId(id))
        if (AbstractTableColumnInteraction* interaction = target->getInteraction())
            interaction->doubleClick(point, modifiers);
}

// One event moves at most one row, however large dy is. An unchained table answers true even when
// nothing moved.
bool QV_View_AbstractTableControl::mouseWheel(vecT<float>, float, float dy, uint32_t, int32_t) {
    if (isChained()) return false;
    bool moved = false;
    if (dy >= 2.0f && firstRow > 0) {
        --firstRow;
        moved = true;
    } else if (dy <= -2.0f && firstRow <= getNumRows() - maxDisplayedRows) {
        ++firstRow;
        moved = true;
    }
    if (moved) redraw();
    return true;
}
