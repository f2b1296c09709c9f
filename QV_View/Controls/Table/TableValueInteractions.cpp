/*
 * Turns mouse drags on a table cell into clamped value changes. A drag handler reads the row's
 * value, subtracts the scaled movement and stores the result only when it differs, returning true
 * just then; a drag against a limit therefore writes nothing.
 */
#include "QV_View/Controls/Table/TableValueInteractions.h"

#include <algorithm>
#include <cmath>

#include "QV_View/Controls/Table/QV_View_AbstractTableControl.h"
#include "VoxarumFrame/Base/QV_ModifierBits.h"
#include "VoxarumFrame/Base/QV_STD.h"

bool DragIntValueInteraction::onMouseDrag(vecT<float>, vecT<float> movement) {
    const float steps = movement.y * sensitivity;
    // Below one step the table keeps its reference point, so small moves add up.
    if (std::fabs(steps) < 1.0f) return false;
    const int current = getValue(row);
    // Downward movement is positive, hence the subtraction: at the default sensitivity a movement
    // of -20 gives -2.35 steps, truncated to -2, and 64 becomes 66.
    const int wanted = std::min(std::max(current - int(std::trunc(steps)), minimum), maximum);
    if (wanted == current) return false;
    setValue(row, wanted);
    return true;
}

bool DragFloatValueInteraction::onMouseDown(vecT<float>, uint32_t modifiers, int) {
    fine = (modifiers & QV_Keys::kShift) != 0;
    return true;
}

bool DragFloatValueInteraction::onMouseDrag(vecT<float>, vecT<float> delta) {
    float d = 0.0f;
    if (direction == 0) d = delta.y;
    else if (direction == 1) d = -delta.x;
    else QV_STD::printMessage("DragFloatValueInteraction::onMouseDrag: you forgot something here");
    if (std::fabs(d) < 0.2f) return false;
    // With the defaults, 10 points give 10 * 0.5 / 100 * 1 = 0.05, or 0.0005 when Shift was held
    // at the press.
    float change = d * sensitivity / 100.0f * range;
    if (fine) change *= 0.01f;
    const float current = getValue(row);
    const float wanted = std::min(std::max(current - change, minimum), maximum);
    if (wanted == current) return false;
    setValue(row, wanted);
    return true;
}

void DragFloatValueInteraction::onDoubleClick(vecT<float>, uint32_t) {
    if (table && table->hasExtraRow() && table->isExtraRow(row)) return;
    setValue(row, defaultValue);
}
