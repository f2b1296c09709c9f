/*
 * Builds a table from columns and toolbar buttons, lays them out and exchanges its settings as
 * named properties. The constructor merges the slot names of the table and its elements, writes
 * the slot numbers back into the elements, links them to the table and then fills the attributes
 * with their defaults. Layout turns those attributes into positions, row pitch and bounds, and
 * runs again after a property or a chain link changes. The table owns its columns and buttons,
 * while tables in a chain only point at each other.
 */
#include "QV_View/Controls/Table/QV_View_AbstractTableControl.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "QV_View/Controls/Table/AbstractTableColumn.h"
#include "QV_View/Controls/Table/GenericTableColumns.h"
#include "QV_View/Controls/Table/TableToolbarButton.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Text/QV_FormattedLog.h"

namespace {

// Position is the slot number, so the order must agree with the slot constants used in
// resolveColours. The elements' own names follow from kOwnColourCount on.
const char* const kTableColourNames[QV_View_AbstractTableControl::kOwnColourCount] = {
    "Background",     "Border",           "Text",          "BackgroundInactive", "BorderInactive",
    "TextInactive",   "TextHighLight",    "ScrollbarBG",   "ScrollbarHandle",    "HeaderTextColour",
    "currentRowBG",   "currentRowText",   "toolbarInactiveBG"};
const char* const kTableGraphicNames[QV_View_AbstractTableControl::kOwnGraphicCount] = {"ScrollUp", "ScrollDown"};

// The slot names of the table followed by those of the elements, as the control base keeps them.
template <typename Count, typename Name>
std::unique_ptr<QV_ViewControl::SlotName[]> collectTableSlotNames(const char* const* own, int ownCount,
                                                             const std::vector<QV_ViewControl_Element*>& elements,
                                                             Count count, Name name, int* total) {
    // Names are not merged when they repeat: two elements that ask for the same name produce two
    // entries, in the order of the elements.
    std::vector<const char*> all(own, own + ownCount);
    for (QV_ViewControl_Element* element : elements)
        for (int i = 0; i < count(element); ++i) all.push_back(name(element, i));
    // The control base counts its slots in a byte.
    if (all.size() > size_t(QV_ViewControl::kMaxSlots)) {
        QV_FormattedLog::print("QV_View_AbstractTableControl: {} slots, only {} kept", all.size(),
                               int(QV_ViewControl::kMaxSlots));
        // Names past the limit get no slot, so an element whose name occurs only there keeps the
        // index -1.
        all.resize(size_t(QV_ViewControl::kMaxSlots));
    }
    // make_unique zeroes the array, so a name cut at 31 characters still ends in a zero.
    auto names = std::make_unique<QV_ViewControl::SlotName[]>(all.size() + 1);
    for (size_t i = 0; i < all.size(); ++i) std::strncpy(names[i], all[i] ? all[i] : "", 31);
    *total = int(all.size());
    return names;
}

}  // namespace

QV_View_AbstractTableControl::QV_View_AbstractTableControl(QV_ControlHost* host, const QV_Rect& bounds,
                                                           const std::vector<AbstractTableColumn*>& tableColumns,
                                                           const std::vector<TableToolbarButton*>& buttons)
    : QV_FontControl(host, bounds), columns(tableColumns), toolbarButtons(buttons) {
    // Columns come before buttons, and this order fixes the numbers of their slots.
    elements.assign(columns.begin(), columns.end());
    elements.insert(elements.end(), toolbarButtons.begin(), toolbarButtons.end());

    int numColours = 0, numGraphics = 0;
    colourNames = collectTableSlotNames(
        kTableColourNames, kOwnColourCount, elements, [](QV_ViewControl_Element* e) { return e->getNumColours(); },
        [](QV_ViewControl_Element* e, int i) { return e->getColourName(i); }, &numColours);
    graphicNames = collectTableSlotNames(
        kTableGraphicNames, kOwnGraphicCount, elements, [](QV_ViewControl_Element* e) { return e->getNumGraphics(); },
        [](QV_ViewControl_Element* e, int i) { return e->getGraphicName(i); }, &numGraphics);

    // Starts behind the table's own slots, so an element that names "Text" gets a slot of its own
    // and not the table's. Where two elements share a name, say in slots 20 and 21, both are
    // written twice and end at 21.
    for (int slot = kOwnColourCount; slot < numColours; ++slot)
        for (QV_ViewControl_Element* element : elements)
            for (int i = 0; i < element->getNumColours(); ++i) {
                const char* listed = element->getColourName(i);
                if (!listed || std::strncmp(listed, colourNames[slot], 32) != 0) continue;
                if (!element->setColourIndex(listed, slot))
                    QV_STD::printMessage("Error: setColourIndex failed for: %s", listed);
            }
    for (int slot = kOwnGraphicCount; slot < numGraphics; ++slot)
        for (QV_ViewControl_Element* element : elements)
            for (int i = 0; i < element->getNumGraphics(); ++i) {
                const char* listed = element->getGraphicName(i);
                if (!listed || std::strncmp(listed, graphicNames[slot], 32) != 0) continue;
                if (!element->setGraphicIndex(listed, slot))
                    QV_STD::printMessage("Error: setGraphicIndex failed for: %s", listed);
            }

    for (AbstractTableColumn* column : columns) column->setTable(this);
    for (TableToolbarButton* button : toolbarButtons) button->setTable(this);

    initControl(0, 0, nullptr, 0, nullptr, numColours, colourNames.get(), numGraphics, graphicNames.get(), false);

    // The descriptors carry pointers to the fields, so writing each default through them gives the
    // attributes their starting values, such as 15 for maxDisplayedRows and 1.2 for
    // rowHeightFactor. During construction the virtual call reaches this class's
    // getAttributeNames, so attributes added by a derived table are not set here.
    QV_View_Property descriptors[kMaxAttributes];
    const int count = getAttributeNames(descriptors);
    for (int i = 0; i < count; ++i) {
        QV_View_Property& property = descriptors[i];
        if (!property.value) continue;
        if (property.kind == QV_View_Property::kFloat) *static_cast<float*>(property.value) = property.defaultValue;
        else if (property.kind == QV_View_Property::kInteger)
            *static_cast<int32_t*>(property.value) = int32_t(property.defaultValue);
        else
            QV_STD::printMessage("QV_View_AbstractTableControl::QV_View_AbstractTableControl Error missing value type");
    }
}

QV_View_AbstractTableControl::~QV_View_AbstractTableControl() {
    // A chain never keeps a pointer to a table that is gone.
    if (masterTable && masterTable->slaveTable == this) masterTable->slaveTable = nullptr;
    // Both neighbours are detached only if they still point back at this table; a link they have
    // since made to another one is left alone.
    if (slaveTable && slaveTable->masterTable == this) slaveTable->masterTable = nullptr;
    // Columns and buttons must come from new and belong to this table alone. The elements vector
    // holds the same pointers and must not be deleted as well.
    for (AbstractTableColumn* column : columns) delete column;
    for (TableToolbarButton* button : toolbarButtons) delete button;
    clearButtonActions();
}

int QV_View_AbstractTableControl::getAttributeNames(QV_View_Property* out) {
    int count = QV_FontControl::getAttributeNames(out);
    out[count++] = QV_View_Property::floatValue("headerFontSize", &headerFontSize, 0, 50, 10, 1);
    // The count moves on only in the next line, because the step has to be set on this same entry
    // first.
    out[count] = QV_View_Property::integer("maxDisplayedRows", &maxDisplayedRows, 1, 70, 15);
    out[count++].step = 1;
    out[count++] = QV_View_Property::floatValue("gapYRow", &gapYRow, 1, 50, 10, 1);
    out[count++] = QV_View_Property::floatValue("gapXColumn", &gapXColumn, 1, 50, 10, 1);
    out[count++] = QV_View_Property::floatValue("rowHeightFactor", &rowHeightFactor, 1, 10, 1.2f, 0.1f);
    out[count++] = QV_View_Property::floatValue("headerOffsetY", &headerOffsetY, 0, 200, 10, 1);
    out[count++] = QV_View_Property::floatValue("offsetYToolbar", &offsetYToolbar, 0, 200, 20, 1);
    out[count++] = QV_View_Property::floatValue("offsetXRowIndex", &offsetXRowIndex, 1, 200, 10, 1);
    out[count++] = QV_View_Property::floatValue("widthScrollbar", &widthScrollbar, 1, 200, 10, 1);
    out[count++] = QV_View_Property::floatValue("offsetXScrollbar", &offsetXScrollbar, 0, 200, 0, 1);

    // Each element writes into room of its own, so the caller's array is never written past its end.
    QV_View_Property scratch[kMaxAttributes];
    for (QV_ViewControl_Element* element : elements) {
        const int written = element->getAttributeNames(scratch);
        for (int i = 0; i < written; ++i) {
            // On overflow the remaining attributes are dropped and the count returned equals
            // kMaxAttributes, so the caller can still walk the whole array.
            if (count >= kMaxAttributes) {
                QV_STD::printMessage("ERROR: wow?! many properties?");
                return count;
            }
            out[count++] = scratch[i];
        }
    }
    return count;
}

// Gives each colour its slot's value or a fallback. The order matters: headerText falls back to
// border, currentRowText to text and currentRowBackground to background, so those must be set
// first.
void QV_View_AbstractTableControl::resolveColours() {
    auto slotOr = [this](int slot, QV_Colour* fallback) {
        QV_Colour* colour = getSlotColour(slot);
        return colour ? colour : fallback;
    };
    border = slotOr(kBorderSlot, findEditorColour("black"));
    text = slotOr(kTextSlot, findEditorColour("white"));
    // Has no fallback and may stay null, as may the inactive one; the current row then falls back
    // to blue so that it still stands out.
    background = getSlotColour(kBackgroundSlot);
    inactiveBorder = slotOr(kBorderInactiveSlot, findEditorColour("black"));
    inactiveText = slotOr(kTextInactiveSlot, findEditorColour("white"));
    inactiveBackground = getSlotColour(kBackgroundInactiveSlot);
    highlightText = slotOr(kTextHighLightSlot, findEditorColour("red"));
    headerText = slotOr(kHeaderTextColourSlot, border);
    currentRowBackground = slotOr(kCurrentRowBGSlot, background ? background : findEditorColour("blue"));
    currentRowText = slotOr(kCurrentRowTextSlot, text);
    toolbarInactiveBackground = slotOr(kToolbarInactiveBGSlot, inactiveBackground);
    coloursResolved = true;
}

QV_View_AbstractTableControl::RowColours QV_View_AbstractTableControl::getRowColours(int rowState) {
    // States other than extra and current take the normal colours, so a new row state needs its
    // own line here.
    if (rowState == kRowExtra) return {inactiveBorder, inactiveText, inactiveBackground};
    if (rowState == kRowCurrent) return {border, currentRowText, currentRowBackground};
    return {border, text, background};
}

void QV_View_AbstractTableControl::layoutTable() {
    const float rowHeight = getRowHeight();
    float x = offsetXRowIndex;
    for (AbstractTableColumn* column : columns) {
        // Trigger cells are made square. Their width must be set before x is advanced, or the
        // columns after them would be placed by the old width.
        if (dynamic_cast<GenericTableColumn_Trigger*>(column)) column->setWidth(rowHeight);
        column->setX(x);
        // With a start of 10, gaps of 10 and widths of 100 and 50, the columns sit at 10 and 120,
        // and the scrollbar offset becomes 170 + 10 plus offsetXScrollbar.
        x += gapXColumn + column->getWidth();
    }
    AbstractTableColumn* last = columns.empty() ? nullptr : columns.back();
    const float columnsEnd = last ? last->getX() + last->getWidth() : offsetXRowIndex;
    calculatedOffsetXScrollbar = columnsEnd + gapXColumn + offsetXScrollbar;
    // One gap fewer than rows: 15 rows of height 12 with gaps of 10 take 180 + 140 = 320, while
    // the pitch from row to row is 22.
    rowsHeight = float(maxDisplayedRows) * rowHeight + float(maxDisplayedRows - 1) * gapYRow;
    rowPitch = rowHeight + gapYRow;

    // A chained table ends 10 past its columns and reserves no scrollbar width; a single one
    // includes the scrollbar and is cut to a whole number.
    bounds_.w = isChained() ? columnsEnd + 10.0f : float(int(calculatedOffsetXScrollbar + widthScrollbar + 5.0f));
    bounds_.h = float(int(headerOffsetY + rowsHeight + 5.0f));

    // Slaves get no toolbar. For a root with buttons the bounds set above are replaced, and the
    // width includes the scrollbar even when the root is chained.
    if (!toolbarButtons.empty() && !masterTable) {
        const float y = rowsHeight + offsetYToolbar;
        float bx = offsetXRowIndex;
        for (TableToolbarButton* button : toolbarButtons) {
            button->setX(bx + button->getOffsetX());
            bx += button->getOffsetX() + button->getWidth();
            button->setY(y);
            button->setHeight(rowHeight);
        }
        TableToolbarButton* lastButton = toolbarButtons.back();
        bounds_.w = float(int(calculatedOffsetXScrollbar + widthScrollbar + 5.0f));
        // The button's y leaves out the header, so headerOffsetY is added here. Rows of 320, a
        // toolbar offset of 20, a button height of 12 and a header of 10 give 340 + 12 + 10 + 5 =
        // 367.
        bounds_.h = float(int(lastButton->getY() + lastButton->getHeight() + headerOffsetY + 5.0f));
    }
    computeScrollbarGeometry();
}

QV_ViewControl* QV_View_AbstractTableControl::getDeleteAllPane() {
    // The pane may have been deleted in the editor since it was attached: only a pane still in the tree counts.
    return deleteAllPane && isInEditorTree(deleteAllPane) ? deleteAllPane : nullptr;
}

// Links to other controls are written by name, since pointers mean nothing in a file; setProperty
// looks the names up again under the same keys.
void QV_View_AbstractTableControl::outputProperties(FILE* file) {
    QV_FontControl::outputProperties(file);
    if (!file) return;
    if (QV_ViewControl* pane = getDeleteAllPane())
        std::fprintf(file, "\nPROPERTY control='%s' name='deleteAllPane' id='1' value='%s'", getName(),
                     pane->getName());
    if (masterTable)
        std::fprintf(file, "\nPROPERTY control='%s' name='masterTable' id='1' value='%s'", getName(),
                     masterTable->getName());
}

// An object of that name that is not a table gives null too, so callers cannot tell it from a
// missing one.
QV_View_AbstractTableControl* QV_View_AbstractTableControl::findTableInTree(const char* wanted) {
    QV_ViewControl* root = editorRootControl();
    return root && wanted ? dynamic_cast<QV_View_AbstractTableControl*>(QV_GuiObject::findObjectByName(root, wanted))
                          : nullptr;
}

void QV_View_AbstractTableControl::setProperty(const char* propertyName, int32_t id, const char* value) {
    if (!propertyName) return;
    const char* textValue = value ? value : "";
    if (std::strcmp(propertyName, "deleteAllPane") == 0) {
        QV_ViewControl* root = editorRootControl();
        // A name that is not found clears the pane set before, unlike masterTable below, where the
        // old link stays.
        deleteAllPane = root ? dynamic_cast<QV_ViewControl*>(QV_GuiObject::findObjectByName(root, textValue)) : nullptr;
        if (!deleteAllPane) {
            std::printf("WOOOPS... %s wants deleteAllPane %s, but it doesn't exist...\n", getName(), textValue);
            std::fflush(stdout);
        }
    } else if (std::strcmp(propertyName, "masterTable") == 0) {
        // The master must already be in the editor tree when this property is read, because the
        // name is looked up at once and not kept for later.
        QV_View_AbstractTableControl* master = findTableInTree(textValue);
        if (!master) {
            std::printf("WOOOPS... %s wants masterTable %s, but it doesn't exist...\n", getName(), textValue);
            std::fflush(stdout);
            return;
        }
        // A refused master is reported by setMasterTable itself and leaves the chain unchanged, so
        // the result is not needed here.
        setMasterTable(master);
    } else if (std::strcmp(propertyName, "displayTextAlignment") == 0) {
        // Text that is not a number becomes 0 with atoi, and with strtof below.
        setFontAlignment(std::atoi(textValue));
    } else if (std::strcmp(propertyName, "displayTextVAlignment") == 0) {
        setFontVAlignment(std::atoi(textValue));
    } else if (std::strcmp(propertyName, "displayTextVOffset") == 0) {
        setFontVOffset(std::strtof(textValue, nullptr));
    } else {
        // Hands on the original value, so a null reaches the base class as null and not as the
        // empty text used above.
        QV_FontControl::setProperty(propertyName, id, value);
    }
    // Properties such as gapYRow or headerFontSize can change sizes, so positions and bounds are
    // worked out anew before the redraw.
    layoutTable();
    redraw();
}
