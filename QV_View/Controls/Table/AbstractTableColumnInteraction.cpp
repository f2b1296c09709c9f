/*
 * Records the pressed row and whether a press is under way, then passes each event on to the
 * overridable handlers.
 */
#include "QV_View/Controls/Table/AbstractTableColumnInteraction.h"

void AbstractTableColumnInteraction::setTable(QV_View_AbstractTableControl* owner) {
    table = owner;
    onAttach();
}

bool AbstractTableColumnInteraction::mouseDown(vecT<float> point, uint32_t modifiers, int pressedRow) {
    // Set before onMouseDown runs, so a handler can already call getRow.
    row = pressedRow;
    active = true;
    return onMouseDown(point, modifiers, pressedRow);
}

void AbstractTableColumnInteraction::mouseUp(vecT<float> point, uint32_t modifiers) {
    active = false;
    onMouseUp(point, modifiers);
}

void AbstractTableColumnInteraction::doubleClick(vecT<float> point, uint32_t modifiers) {
    // Releasing first ends the press before onDoubleClick runs.
    mouseUp(point, modifiers);
    onDoubleClick(point, modifiers);
}
