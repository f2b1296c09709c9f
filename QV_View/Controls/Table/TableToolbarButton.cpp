/*
 * Draws a table's toolbar buttons and decides when the two special kinds count as inactive.
 * setTable has to run first: it stores the table that drawing and both state checks rely on, and
 * hands it on to the interaction. The special buttons ask the table for its state at every draw,
 * so nothing is cached here and a change shows at the next repaint.
 */
#include "QV_View/Controls/Table/TableToolbarButton.h"

#include <utility>

#include "QV_View/Controls/Table/AbstractTableColumnInteraction.h"
#include "QV_View/Controls/Table/QV_View_AbstractTableControl.h"

TableToolbarButton::TableToolbarButton(std::string buttonLabel, AbstractTableColumnInteraction* buttonInteraction,
                                       int wideOffset)
    : useWideOffset(wideOffset), label(std::move(buttonLabel)), interaction(buttonInteraction) {}

// The names carry the label, so a button labelled Add exposes widthAdd and offsetXAdd; two buttons
// of one table need different labels to keep their attributes apart.
int TableToolbarButton::getAttributeNames(QV_View_Property* out) {
    out[0] = floatAttribute(getWidthPropertyName(), &width, 1, 200, 100, 1);
    out[1] = floatAttribute(getOffsetXPropertyName(), &offsetX, 1, 200, useWideOffset ? 50.0f : 0.0f, 1);
    return 2;
}

void TableToolbarButton::setTable(QV_View_AbstractTableControl* owner) {
    table = owner;
    onTableSet(owner);
    if (interaction) interaction->setTable(owner);
}

void TableToolbarButton::draw(QV_Context* context, int inactive, int, float) {
    if (!table) return;
    QV_View_AbstractTableControl::RowColours colours = table->getRowColours(inactive == 1 ? 2 : 0);
    if (inactive == 1) colours.background = table->getToolbarInactiveBackground();
    table->drawCellText(context, label.c_str(), colours.border, colours.text, colours.background, x,
                        y + table->getHeaderOffsetY(), width, 1);
}

bool TableToolbarAddRowButton::isInactive() const { return table && table->isAddRowShown(); }

void TableToolbarAddRowButton::draw(QV_Context* context, int inactive, int unused, float rowHeight) {
    TableToolbarButton::draw(context, inactive == 1 || isInactive() ? 1 : 0, unused, rowHeight);
}

bool TableToolbarDeleteAllButton::isInactive() const {
    // Without a table this button counts as inactive, whereas the add-row button then counts as
    // active.
    if (!table) return true;
    QV_ViewControl* pane = table->getDeleteAllPane();
    return !pane || pane->isVisible() || table->getNumRows() <= 0;
}

void TableToolbarDeleteAllButton::draw(QV_Context* context, int inactive, int unused, float rowHeight) {
    TableToolbarButton::draw(context, inactive == 1 || isInactive() ? 1 : 0, unused, rowHeight);
}
