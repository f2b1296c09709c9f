#pragma once
// The columns every table can use: a trigger square with a graphic (with or without header text), the text of an
// enum value, a float as a value bar, and a float as text.
#include <string>

#include "QV_View/Objects/QV_View_Property.h"
#include "QV_View/Controls/Table/AbstractTableColumn.h"
#include "VoxarumFrame/Geometry/QV_Rect.h"

class AbstractTriggerColumnInteraction;
class DragFloatValueInteraction;
class IntValueInteraction;

// A square button showing the bound graphic in every row; the table's layout makes it as wide as a row is high.
class GenericTableColumn_Trigger : public AbstractTableColumn {
public:
    GenericTableColumn_Trigger(std::string name, int alignment, int id, AbstractTableColumnInteraction* interaction,
                               const char* graphicName);
    void drawCell(QV_Context* context, int row, QV_Colour* border, QV_Colour* text, QV_Colour* background, float y,
                  float rowHeight) override;

protected:
    int graphicIndex = -1;
};

// A trigger column without header text; its name still forms its width attribute.
class GenericTableColumn_NoHeaderTrigger : public GenericTableColumn_Trigger {
public:
    using GenericTableColumn_Trigger::GenericTableColumn_Trigger;
    std::string getHeaderText() override { return {}; }
};

// The name at the index the interaction gives for the row; an index outside the names shows an empty cell.
class GenericTableColumn_Enum : public AbstractTableColumn {
public:
    // The names stay the caller's; count is how many there are.
    GenericTableColumn_Enum(std::string name, int alignment, int id, IntValueInteraction* interaction,
                            const QV_View_Property::NameCell* names, int count);
    void drawCell(QV_Context* context, int row, QV_Colour* border, QV_Colour* text, QV_Colour* background, float y,
                  float rowHeight) override;
    // The text shown for the row.
    const char* getCellText(int row);

protected:
    IntValueInteraction* valueInteraction;
    const QV_View_Property::NameCell* names;
    int count;
    bool reportedBadIndex = false;
};

// A horizontal value bar with an optional marker: bipolar ranges (minimum below 0) grow from the middle.
class GenericTableColumn_FloatValueSlider : public AbstractTableColumn {
public:
    GenericTableColumn_FloatValueSlider(std::string name, int alignment, int id,
                                        DragFloatValueInteraction* interaction);
    int getAttributeNames(QV_View_Property* out) override;
    void drawCell(QV_Context* context, int row, QV_Colour* border, QV_Colour* text, QV_Colour* background, float y,
                  float rowHeight) override;
    // The bar of value v in the track for the range lo..hi; false when the range draws no bar (hi equal to lo, or
    // a bipolar range whose maximum is 0).
    bool barRect(const QV_Rect& track, float v, float lo, float hi, QV_Rect* bar) const;

    float valueBarHeightShrink = 5.0f;
    float valueBarHeightYOffset = 0.0f;

protected:
    DragFloatValueInteraction* valueInteraction;
    int backGroundImageUni = -1;
    int backGroundImageBi = -1;
    int sliderHandle = -1;
    int sliderHandleNeutral = -1;
    int valueMeter = -1;
};

// The value as "%f", or "-" while the row is unset.
class GenericTableColumn_FloatValueDisplay : public AbstractTableColumn {
public:
    GenericTableColumn_FloatValueDisplay(std::string name, int alignment, int id,
                                         DragFloatValueInteraction* interaction);
    void drawCell(QV_Context* context, int row, QV_Colour* border, QV_Colour* text, QV_Colour* background, float y,
                  float rowHeight) override;
    const char* getCellText(int row);

protected:
    DragFloatValueInteraction* valueInteraction;
    char textBuffer[96] = {};
};
