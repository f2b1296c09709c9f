#pragma once
// The columns and cell interactions of the modulation table: the slot's name (a press on the add row opens the
// assign menu), the depth dragged as a bar or as a number, and the delete cell.
#include "QV_View/Controls/Table/GenericTableColumns.h"
#include "QV_View/Controls/Table/TableValueInteractions.h"

class ModulationTableTableColumn_Parameter : public AbstractTableColumn {
public:
    explicit ModulationTableTableColumn_Parameter(AbstractTableColumnInteraction* interaction);
    void drawCell(QV_Context* context, int row, QV_Colour* border, QV_Colour* text, QV_Colour* background, float y,
                  float rowHeight) override;
};

class ModulationTableTableColumn_ParameterInteraction : public ValueChooserMenuInteraction {
public:
    int getValue(int) override { return 1; }
    void setValue(int, int) override {}
    bool onMouseDown(vecT<float> point, uint32_t modifiers, int row) override;
};

// The row's depth parameter: 0.25 % of its range per point, a hundredth of that with Shift; one undo step from
// the press to the release. The add row and rows without depth read 0..1.
class ModulationTable_DragDepthInteraction : public DragFloatValueInteraction {
public:
    explicit ModulationTable_DragDepthInteraction(int axis);
    float getValue(int row) override;
    void setValue(int row, float value) override;
    float getMinimum(int row) override;
    float getMaximum(int row) override;
    float getReference(int row) override;
    bool isUnset(int row) override;
    bool onMouseDown(vecT<float> point, uint32_t modifiers, int row) override;
    void onMouseUp(vecT<float> point, uint32_t modifiers) override;
};

class ModulationTableTableColumn_DeleteInteraction : public AbstractTriggerColumnInteraction {
public:
    bool onMouseDown(vecT<float> point, uint32_t modifiers, int row) override;
};

class ModulationTable_AddNewRowInteraction : public AbstractTriggerColumnInteraction {
public:
    bool onMouseDown(vecT<float> point, uint32_t modifiers, int row) override;
};
