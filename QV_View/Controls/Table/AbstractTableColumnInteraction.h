#pragma once
// What a table cell does with the mouse: the table hands a press on a column (or toolbar button) to that element's
// interaction with the absolute row, then drags with the movement since the point where a drag last changed a
// value, and every release to all columns' interactions.
#include <cstdint>

#include "VoxarumFrame/Geometry/vecT.h"

class QV_View_AbstractTableControl;

class AbstractTableColumnInteraction {
public:
    AbstractTableColumnInteraction() = default;
    virtual ~AbstractTableColumnInteraction() = default;
    AbstractTableColumnInteraction(const AbstractTableColumnInteraction&) = delete;
    AbstractTableColumnInteraction& operator=(const AbstractTableColumnInteraction&) = delete;

    virtual void onAttach() {}
    // Stores the table and calls onAttach.
    virtual void setTable(QV_View_AbstractTableControl* table);
    // True makes value columns show "-" for the row.
    virtual bool isUnset(int row) {
        (void)row;
        return false;
    }
    bool isDisabled(int row) { return isUnset(row); }
    // Stores the row, becomes active and answers what onMouseDown answers.
    virtual bool mouseDown(vecT<float> point, uint32_t modifiers, int row);
    virtual bool onMouseDown(vecT<float> point, uint32_t modifiers, int row) {
        (void)point;
        (void)modifiers;
        (void)row;
        return false;
    }
    // True when the value changed.
    virtual bool onMouseDrag(vecT<float> point, vecT<float> delta) {
        (void)point;
        (void)delta;
        return false;
    }
    virtual void onMouseUp(vecT<float> point, uint32_t modifiers) {
        (void)point;
        (void)modifiers;
    }
    // Clears the active flag and calls onMouseUp.
    virtual void mouseUp(vecT<float> point, uint32_t modifiers);
    virtual void onDoubleClick(vecT<float> point, uint32_t modifiers) {
        (void)point;
        (void)modifiers;
    }
    // mouseUp, then onDoubleClick.
    virtual void doubleClick(vecT<float> point, uint32_t modifiers);
    virtual bool isActive() { return active; }

    QV_View_AbstractTableControl* getTable() const { return table; }
    int getRow() const { return row; }

protected:
    QV_View_AbstractTableControl* table = nullptr;
    int row = 0;
    bool active = false;
};
