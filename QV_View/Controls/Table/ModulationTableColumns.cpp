/*
 * Draws the name cell of a modulation table and turns presses and drags in its cells into table or
 * parameter changes. Handlers that need a row pass its number to the table, get the slot and from
 * it the depth parameter, and read or write that parameter by its ParamID through the view
 * interface, so the value itself stays outside these classes. A depth drag opens an undo step on
 * the press and closes it on the release. Deleting a row, opening the assign menu and showing the
 * add row are handed to the table.
 */
#include "QV_View/Controls/Table/ModulationTableColumns.h"

#include "QV_View/Controls/Table/QV_View_ModulationTable.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "VoxarumFrame/Base/QV_ModifierBits.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

namespace {
QV_View_ModulationTable* modulationTable(QV_View_AbstractTableControl* table) {
    // The cast is unchecked, so these columns and interactions may be attached only to a
    // QV_View_ModulationTable; with another table type the calls below are undefined.
    return static_cast<QV_View_ModulationTable*>(table);
}
// Null can mean no table, no slot at this row, or a slot without a depth; callers that must tell
// these apart ask slotAt themselves, as isUnset does.
QV_ParameterInfo* depthOf(QV_View_AbstractTableControl* table, int row) {
    ModulationSlot* slot = table ? modulationTable(table)->slotAt(row) : nullptr;
    return slot ? slot->depth : nullptr;
}
}  // namespace

ModulationTableTableColumn_Parameter::ModulationTableTableColumn_Parameter(AbstractTableColumnInteraction* interaction)
    : AbstractTableColumn("Parameter", 0, QV_View_ModulationTable::kParameterColumn, interaction) {}

void ModulationTableTableColumn_Parameter::drawCell(QV_Context* context, int row, QV_Colour* border, QV_Colour* text,
                                                    QV_Colour* background, float y, float) {
    if (table)
        table->drawCellText(context, modulationTable(table)->parameterText(row).c_str(), border, text, background, x, y,
                            width, alignment);
}

bool ModulationTableTableColumn_ParameterInteraction::onMouseDown(vecT<float> point, uint32_t, int row) {
    QV_STD::printMessage("ModulationTableTableColumn_ParameterInteraction::onMouseDown");
    // The null test has to come first. Rows that already hold a slot return false here, so only
    // the add row, and only while it is shown, opens the menu.
    if (!table || !table->isExtraRow(row) || !table->isAddRowShown()) return false;
    QV_STD::printMessage("ModulationTableTableColumn_ParameterInteraction::onMouseDown hier");
    modulationTable(table)->openAssignMenu(point);
    return true;
}

ModulationTable_DragDepthInteraction::ModulationTable_DragDepthInteraction(int axis) {
    direction = axis;
    sensitivity = 0.25f;
}

float ModulationTable_DragDepthInteraction::getValue(int row) {
    // The add row reads 0, while another row without a depth reads 1 below; testing after the
    // depth lookup would merge the two cases.
    if (table && table->isExtraRow(row)) return 0.0f;
    QV_ParameterInfo* depth = depthOf(table, row);
    if (!depth) return 1.0f;
    QV_View_Interface* engine = table->controlHost().getViewInterface();
    return engine ? engine->getParameterValueFloat(depth->ParamID, false) : 0.0f;
}

void ModulationTable_DragDepthInteraction::setValue(int row, float value) {
    QV_ParameterInfo* depth = depthOf(table, row);
    if (!depth) return;
    if (QV_View_Interface* engine = table->controlHost().getViewInterface())
        engine->view_setParameter(depth->ParamID, &value);
}

float ModulationTable_DragDepthInteraction::getMinimum(int row) {
    QV_ParameterInfo* depth = depthOf(table, row);
    return depth ? depth->minValue : 0.0f;
}

float ModulationTable_DragDepthInteraction::getMaximum(int row) {
    QV_ParameterInfo* depth = depthOf(table, row);
    return depth ? depth->maxValue : 1.0f;
}

float ModulationTable_DragDepthInteraction::getReference(int row) {
    QV_ParameterInfo* depth = depthOf(table, row);
    return depth ? depth->defaultValue : 0.0f;
}

bool ModulationTable_DragDepthInteraction::isUnset(int row) {
    // True only for a slot that exists but has no depth parameter; a row for which slotAt gives
    // null is not unset.
    return table && modulationTable(table)->slotAt(row) && !depthOf(table, row);
}

bool ModulationTable_DragDepthInteraction::onMouseDown(vecT<float>, uint32_t modifiers, int pressed) {
    // The limits are taken before the depth test, so a press on a row without depth leaves 0 to 1
    // with a range of 1 instead of the limits of an earlier drag.
    minimum = getMinimum(pressed);
    maximum = getMaximum(pressed);
    range = maximum - minimum;
    defaultValue = getReference(pressed);
    fine = (modifiers & QV_Keys::kShift) != 0;
    QV_ParameterInfo* depth = depthOf(table, pressed);
    if (!depth) {
        active = false;
        return false;
    }
    // Opened only after a depth was found, so the early return above leaves no undo step open;
    // onMouseUp closes this one.
    modulationTable(table)->openDepthUndo(depth);
    return true;
}

void ModulationTable_DragDepthInteraction::onMouseUp(vecT<float>, uint32_t) {
    if (!table || table->isExtraRow(row)) return;
    fine = false;
    modulationTable(table)->closeDepthUndo();
}

bool ModulationTableTableColumn_DeleteInteraction::onMouseDown(vecT<float>, uint32_t, int pressed) {
    if (table) modulationTable(table)->deleteRow(pressed);
    return true;
}

bool ModulationTable_AddNewRowInteraction::onMouseDown(vecT<float>, uint32_t, int) {
    // The table passes the request along its chain until a table has room, so the add row can
    // appear in a slave instead of the table pressed.
    if (table) table->flowRows(true);
    return true;
}
