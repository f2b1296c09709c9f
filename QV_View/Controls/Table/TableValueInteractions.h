#pragma once
// The interaction kinds of table cells: integer values (dragged or chosen from a menu), float values dragged, and
// triggers that act once on a press. The tables that derive from them supply the row data.
#include "QV_View/Controls/Table/AbstractTableColumnInteraction.h"

class IntValueInteraction : public AbstractTableColumnInteraction {
public:
    virtual int getValue(int row) = 0;
    virtual void setValue(int row, int value) = 0;
    // The index of the text an enum column shows for the row.
    virtual int getDisplayIndex(int row) { return getValue(row); }
};

// A click opens a chooser menu that the subclass builds in its onMouseDown (with the table's addChoiceItems); the
// table never passes drags to it.
class ValueChooserMenuInteraction : public IntValueInteraction {
public:
    bool onMouseDrag(vecT<float>, vecT<float>) override { return false; }
    void onMouseUp(vecT<float>, uint32_t) override {}
    void onDoubleClick(vecT<float>, uint32_t) override {}
    bool isActive() override { return false; }
};

// An integer changed by vertical drags: moving up raises it.
class DragIntValueInteraction : public IntValueInteraction {
public:
    bool onMouseDown(vecT<float>, uint32_t, int) override { return true; }
    bool onMouseDrag(vecT<float> point, vecT<float> movement) override;
    void onMouseUp(vecT<float>, uint32_t) override {}
    void onDoubleClick(vecT<float>, uint32_t) override {}

    float sensitivity = 0.11764706f;  // steps per point: one step per 8.5 points
    int minimum = 0;
    int maximum = 127;
    int reserved = 0;
};

// Acts once in the subclass's onMouseDown; never active for drags.
class AbstractTriggerColumnInteraction : public AbstractTableColumnInteraction {
public:
    bool onMouseDrag(vecT<float>, vecT<float>) override { return false; }
    void onMouseUp(vecT<float>, uint32_t) override {}
    void onDoubleClick(vecT<float>, uint32_t) override {}
    bool isActive() override { return false; }
};

// A float dragged vertically (direction 0) or horizontally (1); down or left lowers it. Shift drags fine.
class DragFloatValueInteraction : public AbstractTableColumnInteraction {
public:
    virtual float getValue(int row) = 0;
    virtual void setValue(int row, float value) = 0;
    virtual float getMinimum(int row) = 0;
    virtual float getMaximum(int row) = 0;
    // The neutral value, shown with the neutral marker colour.
    virtual float getReference(int row) = 0;

    bool onMouseDown(vecT<float> point, uint32_t modifiers, int row) override;
    bool onMouseDrag(vecT<float> point, vecT<float> delta) override;
    // The default value, except on the table's extra line.
    void onDoubleClick(vecT<float> point, uint32_t modifiers) override;

    float range = 1.0f;
    float minimum = 0.0f;
    float maximum = 1.0f;
    float defaultValue = 0.0f;
    float sensitivity = 0.5f;  // percent of the range per point
    bool fine = false;
    int direction = 0;
};
