#pragma once
// A button of the toolbar under a table's rows: a label in a box that hands presses to a trigger interaction.
// The button does not own its interaction: the table subclass that creates the button owns it and deletes it
// after the table is gone (the table's destructor deletes the buttons, which never touch the interaction then).
#include <string>

#include "QV_View/Controls/Table/QV_ViewControl_Element.h"

class AbstractTableColumnInteraction;
class QV_Context;

class TableToolbarButton : public QV_ViewControl_Element {
public:
    // useWideOffset only chooses the default of the offsetX attribute: 50 when set, else 0.
    TableToolbarButton(std::string label, AbstractTableColumnInteraction* interaction, int useWideOffset);
    ~TableToolbarButton() override = default;

    int getAttributeNames(QV_View_Property* out) override;

    // Stores the table, calls onTableSet, then gives the interaction (when there is one) the table.
    virtual void setTable(QV_View_AbstractTableControl* owner);
    // inactive 1 draws in the table's inactive colours.
    virtual void draw(QV_Context* context, int inactive, int unused, float rowHeight);
    virtual void onTableSet(QV_View_AbstractTableControl* owner) { (void)owner; }
    virtual float getX() { return x; }
    virtual float getY() { return y; }
    virtual float getHeight() { return height; }
    virtual float getWidth() { return width; }
    virtual std::string getLabel() { return label; }
    virtual float getOffsetX() { return offsetX; }
    virtual void setX(float value) { x = value; }
    virtual void setY(float value) { y = value; }
    virtual void setHeight(float value) { height = value; }
    virtual void setWidth(float value) { width = value; }
    virtual std::string getWidthPropertyName() { return "width" + label; }
    virtual std::string getOffsetXPropertyName() { return "offsetX" + label; }
    virtual AbstractTableColumnInteraction* getInteraction() { return interaction; }

protected:
    int useWideOffset;
    // Relative to the table's rows area.
    float x = 0.0f;
    float y = 0.0f;
    float width = 100.0f;
    float height = 100.0f;
    float offsetX = 10.0f;
    std::string label;
    AbstractTableColumnInteraction* interaction;
    QV_View_AbstractTableControl* table = nullptr;
};

// Inactive while the table shows its add row (a new row is already open).
class TableToolbarAddRowButton : public TableToolbarButton {
public:
    using TableToolbarButton::TableToolbarButton;
    void draw(QV_Context* context, int inactive, int unused, float rowHeight) override;
    bool isInactive() const;
};

// Active only while the table has a delete-all pane that is not showing and at least one row.
class TableToolbarDeleteAllButton : public TableToolbarButton {
public:
    using TableToolbarButton::TableToolbarButton;
    void draw(QV_Context* context, int inactive, int unused, float rowHeight) override;
    bool isInactive() const;
};
