#pragma once
// One column of a table: its header text (the name), its width attribute ("width" and the name), its place set by
// the table's layout, the id that routes presses to it, and the interaction it owns.
#include <string>

#include "QV_View/Controls/Table/QV_ViewControl_Element.h"

class AbstractTableColumnInteraction;
class QV_Context;

class AbstractTableColumn : public QV_ViewControl_Element {
public:
    // Ids with a meaning for the table: presses on the column are ignored, or act on the scroll bar.
    static constexpr int kIgnorePresses = -1;
    static constexpr int kScrollbarPresses = -2;

    // Takes ownership of the interaction.
    AbstractTableColumn(std::string name, int alignment, int id, AbstractTableColumnInteraction* interaction);
    ~AbstractTableColumn() override;

    int getAttributeNames(QV_View_Property* out) override;

    virtual AbstractTableColumnInteraction* getInteraction() { return interaction; }
    virtual std::string getName() { return name; }
    virtual std::string getHeaderText() { return name; }
    virtual int getId() { return id; }
    virtual float getWidth() { return width; }
    virtual void setWidth(float value) { width = value; }
    virtual void setX(float value) { x = value; }
    virtual float getX() { return x; }
    virtual int getAlignment() { return alignment; }
    virtual std::string getWidthPropertyName() { return "width" + name; }
    // Stores the table, calls onTableSet, then gives the interaction the table.
    virtual void setTable(QV_View_AbstractTableControl* owner);
    virtual void onTableSet(QV_View_AbstractTableControl* owner) { (void)owner; }
    // x and y of the cell are relative to the table; y is the row's top.
    virtual void drawCell(QV_Context* context, int row, QV_Colour* border, QV_Colour* text, QV_Colour* background,
                          float y, float rowHeight) = 0;

protected:
    std::string name;
    float width = 100.0f;
    float x = 0.0f;
    int id;
    int alignment;
    QV_View_AbstractTableControl* table = nullptr;
    AbstractTableColumnInteraction* interaction;
};
