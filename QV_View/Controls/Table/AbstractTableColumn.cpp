/*
 * Keeps what table columns share: the name, the width attribute and the owned mouse interaction,
 * which setTable connects to the same table as the column.
 */
#include "QV_View/Controls/Table/AbstractTableColumn.h"

#include <utility>

#include "QV_View/Controls/Table/AbstractTableColumnInteraction.h"
#include "VoxarumFrame/Base/QV_STD.h"

AbstractTableColumn::AbstractTableColumn(std::string columnName, int columnAlignment, int columnId,
                                         AbstractTableColumnInteraction* columnInteraction)
    : name(std::move(columnName)), id(columnId), alignment(columnAlignment), interaction(columnInteraction) {
    // This only warns, because a constructor cannot see whether a derived class overrides
    // getWidthPropertyName.
    if (name.empty())
        QV_STD::printMessage("if you want to define a column without header/headline. you should override "
                             "getWidthPropertyName as the name is defining the with propertys name.");
}

// The interaction is deleted here, so two columns must not share one.
AbstractTableColumn::~AbstractTableColumn() { delete interaction; }

int AbstractTableColumn::getAttributeNames(QV_View_Property* out) {
    out[0] = floatAttribute(getWidthPropertyName(), &width, 10, 350, 100, 1);
    return 1;
}

// table is stored first, so onTableSet can already use it.
void AbstractTableColumn::setTable(QV_View_AbstractTableControl* owner) {
    table = owner;
    onTableSet(owner);
    if (interaction) interaction->setTable(owner);
}
