#pragma once
// The columns, cell interactions and toolbar buttons of the MIDI-assign table. Every interaction works on the
// record of its row: a data row's record of the editor-side map, or the table's new record for the add row.
#include <string>

#include "QV_View/Controls/Table/GenericTableColumns.h"
#include "QV_View/Controls/Table/TableToolbarButton.h"
#include "QV_View/Controls/Table/TableValueInteractions.h"

class QV_View_MidiAssignMenu;
struct MidiAssignRecord;

namespace QV_MidiAssignNames {
// The text of a stored byte in a name table; a byte outside the table shows as its number.
std::string nameOrNumber(const QV_View_Property::NameCell* names, int count, int index, int value);
// The controller's text: "00+32".."31+63" for 14-bit controllers below 32, else "1".."127".
std::string controllerText(const MidiAssignRecord& record);
}  // namespace QV_MidiAssignNames

class MidiAssignMenuTableColumn_Parameter : public AbstractTableColumn {
public:
    MidiAssignMenuTableColumn_Parameter(AbstractTableColumnInteraction* interaction);
    std::string getWidthPropertyName() override { return "widthParamName"; }
    void drawCell(QV_Context* context, int row, QV_Colour* border, QV_Colour* text, QV_Colour* background, float y,
                  float rowHeight) override;
};

// Channel, controller, mode and type: the record's byte by its name table (a byte outside it by number).
class MidiAssignMenuTableColumn_Enum : public GenericTableColumn_Enum {
public:
    MidiAssignMenuTableColumn_Enum(std::string header, int id, IntValueInteraction* interaction, std::string widthName,
                                   const QV_View_Property::NameCell* names, int count);
    std::string getWidthPropertyName() override { return widthName; }
    void drawCell(QV_Context* context, int row, QV_Colour* border, QV_Colour* text, QV_Colour* background, float y,
                  float rowHeight) override;
    std::string cellText(int row);

private:
    std::string widthName;
};

// Which byte of the record an interaction edits.
enum class MidiAssignField { Parameter, Channel, Controller, Mode, Type };

int readField(const MidiAssignRecord& record, MidiAssignField field);
void writeField(MidiAssignRecord& record, MidiAssignField field, int value);

// Channel and controller: vertical drags, written into the record at once.
class MidiAssignMenu_DragInteraction : public DragIntValueInteraction {
public:
    MidiAssignMenu_DragInteraction(MidiAssignField field, int first, int last);
    int getValue(int row) override;
    void setValue(int row, int value) override;
    int getDisplayIndex(int row) override;

private:
    MidiAssignField field;
};

// Parameter, mode and type: a press opens the chooser menu.
class MidiAssignMenu_ChooserInteraction : public ValueChooserMenuInteraction {
public:
    explicit MidiAssignMenu_ChooserInteraction(MidiAssignField field) : field(field) {}
    int getValue(int row) override;
    void setValue(int row, int value) override;
    bool onMouseDown(vecT<float> point, uint32_t modifiers, int row) override;

private:
    MidiAssignField field;
};

class MidiAssignMenuTable_DeleteInteraction : public AbstractTriggerColumnInteraction {
public:
    bool onMouseDown(vecT<float> point, uint32_t modifiers, int row) override;
};

class MidiAssignMenuTable_AddNewRowInteraction : public AbstractTriggerColumnInteraction {
public:
    bool onMouseDown(vecT<float> point, uint32_t modifiers, int row) override;
};

class MidiAssignMenuTable_DeleteAllInteraction : public AbstractTriggerColumnInteraction {
public:
    bool onMouseDown(vecT<float> point, uint32_t modifiers, int row) override;
};

class MidiTableAddRowButton : public TableToolbarAddRowButton {
public:
    explicit MidiTableAddRowButton(AbstractTableColumnInteraction* interaction)
        : TableToolbarAddRowButton("Add", interaction, 0) {}
    std::string getWidthPropertyName() override { return "widthAddButton"; }
    std::string getOffsetXPropertyName() override { return "offsetXAddButton"; }
};

class MidiTableDeleteAllButton : public TableToolbarDeleteAllButton {
public:
    explicit MidiTableDeleteAllButton(AbstractTableColumnInteraction* interaction)
        : TableToolbarDeleteAllButton("Delete All", interaction, 1) {}
    std::string getWidthPropertyName() override { return "widthDeleteAll"; }
    std::string getOffsetXPropertyName() override { return "offsetXDeleteAll"; }
};
