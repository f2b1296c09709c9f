/*
 * Connects the cells of the MIDI-assign table to the records behind them. Columns and value
 * interactions ask the table for the record of a row at each call and keep no copy, so an edit
 * shows at the next draw. readField and writeField are the single place where a field choice is
 * turned into a record member. Presses on parameter, mode and type open menus in the table, and
 * the trigger interactions hand their action to the table too.
 */
#include "QV_View/Controls/Table/MidiAssignMenuColumns.h"

#include <cstdio>

#include "QV_View/Controls/Table/QV_View_MidiAssignMenu.h"
#include "VoxarumFrame/DSP/QV_SharedTables.h"
#include "VoxarumFrame/Midi/QV_MIDIAssign.h"

namespace {
// The cast is unchecked, so these columns and interactions may only be placed in a
// QV_View_MidiAssignMenu. Callers test table for null before using the result.
QV_View_MidiAssignMenu* assignTable(QV_View_AbstractTableControl* table) {
    return static_cast<QV_View_MidiAssignMenu*>(table);
}
constexpr int kFourteenBitType = 3;
constexpr int kFourteenBitPairs = 32;
}  // namespace

std::string QV_MidiAssignNames::nameOrNumber(const QV_View_Property::NameCell* names, int count, int index,
                                             int value) {
    // A null table or an index outside it falls back to the number, so a stored value without a
    // name still shows up in the cell.
    if (names && index >= 0 && index < count) return names[index];
    return std::to_string(value);
}

std::string QV_MidiAssignNames::controllerText(const MidiAssignRecord& record) {
    const int controller = record.controller;
    // The name table holds controllers 1 to 127 at indexes 0 to 126, followed by the 14-bit pairs.
    // Controller 7 is read from index 6, but as a 14-bit type from 7 + 127 = 134. Controller 0 of
    // another type gives index -1 and shows as "0".
    const int index = record.type == kFourteenBitType && controller < kFourteenBitPairs ? controller + 127
                                                                                        : controller - 1;
    return nameOrNumber(kQV_ControllerNumberNames.data(), int(kQV_ControllerNumberNames.size()), index, controller);
}

int readField(const MidiAssignRecord& record, MidiAssignField field) {
    switch (field) {
        case MidiAssignField::Parameter: return record.parameterId;
        case MidiAssignField::Channel: return record.channel;
        case MidiAssignField::Controller: return record.controller;
        case MidiAssignField::Mode: return record.mode;
        case MidiAssignField::Type: return record.type;
    }
    return 0;
}

// All fields but the parameter id are stored as one byte, so a value above 255 would wrap: 256
// becomes 0. Callers have to keep the value in range.
void writeField(MidiAssignRecord& record, MidiAssignField field, int value) {
    switch (field) {
        case MidiAssignField::Parameter: record.parameterId = value; break;
        case MidiAssignField::Channel: record.channel = uint8_t(value); break;
        case MidiAssignField::Controller: record.controller = uint8_t(value); break;
        case MidiAssignField::Mode: record.mode = uint8_t(value); break;
        case MidiAssignField::Type: record.type = uint8_t(value); break;
    }
}

MidiAssignMenuTableColumn_Parameter::MidiAssignMenuTableColumn_Parameter(AbstractTableColumnInteraction* interaction)
    : AbstractTableColumn("Parameter", 0, QV_View_MidiAssignMenu::kParameterColumn, interaction) {}

void MidiAssignMenuTableColumn_Parameter::drawCell(QV_Context* context, int row, QV_Colour* border, QV_Colour* text,
                                                   QV_Colour* background, float y, float) {
    if (!table) return;
    QV_View_MidiAssignMenu* owner = assignTable(table);
    // The row whose index equals getNumRows() takes the highlight text colour if the table has
    // one; other rows use the colour passed in.
    QV_Colour* colour = row == owner->getNumRows() && owner->getHighlightTextColour() ? owner->getHighlightTextColour()
                                                                                      : text;
    table->drawCellText(context, owner->parameterText(row).c_str(), border, colour, background, x, y, width, alignment);
}

MidiAssignMenuTableColumn_Enum::MidiAssignMenuTableColumn_Enum(std::string header, int columnId,
                                                               IntValueInteraction* valueInteraction,
                                                               std::string widthAttribute,
                                                               const QV_View_Property::NameCell* nameTable,
                                                               int nameCount)
    : GenericTableColumn_Enum(std::move(header), 1, columnId, valueInteraction, nameTable, nameCount),
      widthName(std::move(widthAttribute)) {}

// The text is empty without a table, record or interaction. The controller column goes its own way
// because its name depends on the record's type as well as on the controller byte.
std::string MidiAssignMenuTableColumn_Enum::cellText(int row) {
    MidiAssignRecord* record = table ? assignTable(table)->recordAt(row) : nullptr;
    if (!record || !valueInteraction) return {};
    if (id == QV_View_MidiAssignMenu::kControllerColumn) return QV_MidiAssignNames::controllerText(*record);
    return QV_MidiAssignNames::nameOrNumber(names, count, valueInteraction->getDisplayIndex(row),
                                            valueInteraction->getValue(row));
}

void MidiAssignMenuTableColumn_Enum::drawCell(QV_Context* context, int row, QV_Colour* border, QV_Colour* text,
                                              QV_Colour* background, float y, float) {
    // The string returned by cellText lives until the end of this statement, so its pointer may be
    // used during the call but must not be kept. This path replaces getCellText, so a value
    // without a name shows as a number and no message is printed.
    if (table) table->drawCellText(context, cellText(row).c_str(), border, text, background, x, y, width, alignment);
}

MidiAssignMenu_DragInteraction::MidiAssignMenu_DragInteraction(MidiAssignField edited, int first, int last)
    : field(edited) {
    // Both limits are inherited members, which an initializer list cannot set.
    minimum = first;
    maximum = last;
}

// A row without a record reads as 0, the same as a stored 0, and setValue ignores such a row.
int MidiAssignMenu_DragInteraction::getValue(int row) {
    MidiAssignRecord* record = table ? assignTable(table)->recordAt(row) : nullptr;
    return record ? readField(*record, field) : 0;
}

void MidiAssignMenu_DragInteraction::setValue(int row, int value) {
    if (MidiAssignRecord* record = table ? assignTable(table)->recordAt(row) : nullptr) writeField(*record, field, value);
}

// The names start at value 1, so channel 1 uses index 0. A value of 0 gives -1, which cellText
// shows as a number.
int MidiAssignMenu_DragInteraction::getDisplayIndex(int row) { return getValue(row) - 1; }

int MidiAssignMenu_ChooserInteraction::getValue(int row) {
    MidiAssignRecord* record = table ? assignTable(table)->recordAt(row) : nullptr;
    return record ? readField(*record, field) : 0;
}

void MidiAssignMenu_ChooserInteraction::setValue(int row, int value) {
    if (MidiAssignRecord* record = table ? assignTable(table)->recordAt(row) : nullptr) writeField(*record, field, value);
}

// Nothing is written here; the press only opens a menu at the pressed point. Parameter has its own
// menu, Mode opens the chooser for the mode column, and any other field opens the one for the type
// column.
bool MidiAssignMenu_ChooserInteraction::onMouseDown(vecT<float> point, uint32_t, int) {
    if (!table) return false;
    if (field == MidiAssignField::Parameter)
        assignTable(table)->openParameterMenu(point);
    else
        assignTable(table)->openChooser(field == MidiAssignField::Mode ? QV_View_MidiAssignMenu::kModeColumn
                                                                       : QV_View_MidiAssignMenu::kTypeColumn,
                                        point);
    return true;
}

// The press is answered with true even when there is no table to act on, as in the two
// interactions below.
bool MidiAssignMenuTable_DeleteInteraction::onMouseDown(vecT<float>, uint32_t, int row) {
    if (table) assignTable(table)->deleteRow(row);
    return true;
}

bool MidiAssignMenuTable_AddNewRowInteraction::onMouseDown(vecT<float>, uint32_t, int) {
    // flowRows belongs to the base table, so no cast is needed here.
    if (table) table->flowRows(true);
    return true;
}

bool MidiAssignMenuTable_DeleteAllInteraction::onMouseDown(vecT<float>, uint32_t, int) {
    // The row is ignored, since this acts on the whole table.
    if (table) assignTable(table)->deleteAllMidiAssigns();
    return true;
}
