#pragma once
// The base of the editor's table controls: a header line, numbered rows of cells drawn by column elements, a
// vertical scroll bar and an optional toolbar of buttons under the rows. The subclass supplies the rows
// (getNumRows, refreshRows) and the elements; the table does the geometry, scrolling, the current row, the routing
// of mouse gestures to the element under the pointer, colours, script properties and its edit-mode menu.
//
// Tables of one type can be chained: every table but the first names its master (the table before it), one long
// list runs through all of them, and the first table (the root) pages the whole chain.
//
// The implementation is split by job: QV_View_AbstractTableControl.cpp (construction, slots, attributes,
// properties, colours, layout), QV_View_AbstractTableDrawing.cpp, QV_View_AbstractTableInput.cpp (mouse and
// wheel), QV_View_AbstractTableMenus.cpp (edit-mode menu and its commands), QV_View_AbstractTableChain.cpp
// (chains, paging, the paging actions).
#include <memory>
#include <vector>

#include "QV_View/Controls/Base/View_ButtonAction.h"
#include "QV_View/Controls/Text/QV_FontControl.h"
#include "VoxarumFrame/Base/QV_IMenuBuilder.h"

class AbstractTableColumn;
class TableToolbarButton;
class QV_ViewControl_Element;

class QV_View_AbstractTableControl : public QV_FontControl, public View_AbstractButtonActionProvider {
public:
    // The table's own colour slots, in slot order; the elements' follow.
    enum ColourSlot : int {
        kBackgroundSlot,
        kBorderSlot,
        kTextSlot,
        kBackgroundInactiveSlot,
        kBorderInactiveSlot,
        kTextInactiveSlot,
        kTextHighLightSlot,
        kScrollbarBGSlot,
        kScrollbarHandleSlot,
        kHeaderTextColourSlot,
        kCurrentRowBGSlot,
        kCurrentRowTextSlot,
        kToolbarInactiveBGSlot,
        kOwnColourCount
    };
    enum GraphicSlot : int { kScrollUpSlot, kScrollDownSlot, kOwnGraphicCount };
    // Row states of drawRow.
    static constexpr int kRowNormal = 0;
    static constexpr int kRowCurrent = 1;
    static constexpr int kRowExtra = 2;
    // Menu types of the edit-mode menu's own entries (the low half of an entry's id).
    static constexpr int kMasterTableItem = 5;
    static constexpr int kAttachPaneItem = 16;
    static constexpr int kCheckedItemFlags = 0x60000;
    static constexpr int kCheckableItemFlags = 0x20000;
    // flowRows on a single table never scrolls past this row.
    static constexpr int kFlowRowLimit = 2000;
    // Attribute descriptors a table keeps: its font control's, its own and its elements' together.
    static constexpr int kMaxAttributes = 100;

    // The colours a row (or toolbar button) is drawn with.
    struct RowColours {
        QV_Colour* border;
        QV_Colour* text;
        QV_Colour* background;
    };

    // Takes ownership of the columns (at least one) and the buttons (not of the buttons' interactions).
    QV_View_AbstractTableControl(QV_ControlHost* host, const QV_Rect& bounds,
                                 const std::vector<AbstractTableColumn*>& columns,
                                 const std::vector<TableToolbarButton*>& toolbarButtons);
    ~QV_View_AbstractTableControl() override;

    // --- The table's operations, in the order subclasses see them.
    using QV_FontControl::handleMouseDrag;
    // The drag of mouseDrag: the scroll-bar handle, or the active interactions with the movement so far.
    virtual bool handleMouseDrag(vecT<float>* point);
    const char* getProviderName() const override { return getName(); }
    const char* getProviderTypeName() const override { return getTypeName(); }
    // Adds the actions "next Page" and "previous Page".
    virtual void createButtonActions();
    // The delete-all pane while it is still part of the editor; null otherwise.
    virtual QV_ViewControl* getDeleteAllPane();
    // Called on a table when another table makes it its master.
    virtual void setSlaveTable(QV_View_AbstractTableControl* slave);
    virtual void setSlave(QV_View_AbstractTableControl* slave);
    // After rows were added or removed: shows the end of the list (the last page of a chain), with the extra line
    // when asked.
    virtual void flowRows(bool extraRow);
    // visibleRow -1 clears the current row. The masters and the slaves may be cleared along the chain.
    virtual void setCurrentRow(int visibleRow, bool clearMasters, bool clearSlaves);
    virtual void setPage(int page);
    virtual int getPage();
    virtual bool hasExtraRow() const { return extraRow; }
    virtual void drawRows(QV_Context* context);
    // rowState: kRowNormal, kRowCurrent or kRowExtra; y relative to the control's top.
    virtual void drawRow(QV_Context* context, int row, int rowState, float y);
    virtual int getNumRows() = 0;
    virtual int getAbsoluteRow(int visibleRow);
    virtual int getVisibleRowCount();
    virtual void refreshRows() = 0;
    virtual void notifySlaves();
    virtual void notifyMasters();

    // --- The control base.
    int getAttributeNames(QV_View_Property* out) override;
    virtual View_AbstractButtonActionProvider* getButtonActionProvider() { return this; }
    void doubleClick(vecT<float> point, uint32_t modifiers) override;
    bool mouseDown(vecT<float> point, uint32_t modifiers) override;
    bool mouseDrag(vecT<float> point, uint32_t modifiers) override;
    void mouseUp(vecT<float> point, uint32_t modifiers) override;
    bool mouseWheel(vecT<float> point, float dx, float dy, uint32_t modifiers, int32_t phase) override;
    bool performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) override;
    void draw(QV_Context* context) override;
    void outputProperties(FILE* file) override;
    void setProperty(const char* name, int32_t id, const char* value) override;
    bool performEditMenu(vecT<float> point, bool open) override;

    // --- For subclasses and elements.
    // The geometry of columns, scroll bar, toolbar and the control's size from the attributes.
    void layoutTable();
    // One cell's box and text; x and y relative to the control.
    void drawCellText(QV_Context* context, const char* text, QV_Colour* borderColour, QV_Colour* textColour,
                      QV_Colour* backgroundColour, float x, float y, float width, int alignment);
    // A context menu (kind 0) at the point, filled by `fill` and shown; nothing without an editor.
    template <typename Fill>
    void openContextMenu(vecT<float> point, Fill fill) {
        QV_IMenuBuilder* menus = editorMenus();
        if (!menus) return;
        menus->beginMenu(this, point.x, point.y, 0);
        fill();
        menus->showMenu();
    }
    // Entries first..last of the names into the top level of the popup menu being built.
    void addChoiceItems(int chooser, int first, int last, int current, const char names[][32]);
    bool isExtraRow(int row) { return row == getNumRows(); }
    bool isAddRowShown() const { return hasExtraRow(); }
    // Refreshes every master up to the root and answers the chain's highest page.
    int getLastPage();
    int getHighestPage();
    // Rows shown by the tables before this one in its chain.
    int getMasterRows();
    // Makes the table the slave of the master (null: unlinks it). Refused, with a log line, for the table itself,
    // a table that already follows this one in a chain, or a table of another type.
    bool setMasterTable(QV_View_AbstractTableControl* master);
    QV_View_AbstractTableControl* getRootTable();

    RowColours getRowColours(int rowState);
    QV_Colour* getSlotColour(int index) const { return index >= 0 && index < getNumColours() ? getColour(index) : nullptr; }
    QV_Graphic* getSlotGraphic(int index) const {
        return index >= 0 && index < getNumGraphics() ? getGraphic(index) : nullptr;
    }
    QV_Colour* getBorderColour() const { return border; }
    QV_Colour* getTextColour() const { return text; }
    QV_Colour* getHighlightTextColour() const { return highlightText; }
    QV_Colour* getHeaderTextColour() const { return headerText; }
    QV_Colour* getCurrentRowBackground() const { return currentRowBackground; }
    QV_Colour* getToolbarInactiveBackground() const { return toolbarInactiveBackground; }
    void resolveColours();

    float getRowHeight() { return getFontSize() * rowHeightFactor; }
    float getRowPitch() const { return rowPitch; }
    float getRowsHeight() const { return rowsHeight; }
    float getRowStep() const { return rowStep; }
    float getHeaderOffsetY() const { return headerOffsetY; }
    float getScrollbarX() const { return calculatedOffsetXScrollbar; }
    float getScrollbarWidth() const { return widthScrollbar; }
    float getHandleTop() const { return handleTop; }
    float getHandleHeight() const { return handleHeight; }
    float getTrackTop() const { return trackTop; }
    float getDownArrowTop() const { return downArrowTop; }
    int getMaxDisplayedRows() const { return maxDisplayedRows; }
    int getFirstRow() const { return firstRow; }
    void setFirstRow(int row) { firstRow = row; }
    int getCurrentRow() const { return currentRow; }
    int getCurrentVisibleRow() const { return currentVisibleRow; }
    bool isDraggingHandle() const { return draggingHandle; }
    bool wasDeleteAllPaneShown() const { return deleteAllPaneShown; }
    void clearDeleteAllPaneShown() { deleteAllPaneShown = false; }
    QV_View_AbstractTableControl* getMasterTable() const { return masterTable; }
    QV_View_AbstractTableControl* getSlaveTable() const { return slaveTable; }
    const std::vector<AbstractTableColumn*>& getColumns() const { return columns; }
    const std::vector<TableToolbarButton*>& getToolbarButtons() const { return toolbarButtons; }
    // The handle's top from the stored geometry, in root coordinates.
    float getCurrentScrolHandleOffsetY();

protected:
    // The editor, reached only through the control's host.
    QV_Colour* findEditorColour(const char* colourName) const {
        return controlHost().drawingResources().findColour(colourName);
    }
    QV_IMenuBuilder* editorMenus() const { return controlHost().getMenuBuilder(); }
    QV_ViewControl* editorRootControl() const { return controlHost().getRootViewControl(); }
    // Runs the editor's whole tick inside the press, so that what the row change asked for (its redraw among it)
    // is done before the column's interaction acts, which may open a menu or a text input that waits for the user.
    void runEditorTickNow() { controlHost().timers().runTickNow(); }
    bool isChained() const { return masterTable || slaveTable; }
    bool inEditMode() const { return (getEditFlags() & kEditable) != 0; }
    // A press in the scroll bar, d from the rows area's top.
    void scrollbarPress(float d);
    // The slot the press lies in and its absolute row; false when it is beyond the rows shown.
    bool rowSlotAt(float d, int* slot);
    // The column under px (the last of several); null when none.
    AbstractTableColumn* columnAt(float px);
    AbstractTableColumn* firstColumnWithId(int id);
    void drawHeader(QV_Context* context);
    void drawScrollbar(QV_Context* context);
    void computeScrollbarGeometry();
    // The rows of the list: data rows and the extra line.
    int getListLength() { return getNumRows() + (extraRow ? 1 : 0); }
    // Hands the current row on when the root turns the page.
    void carryCurrentRow(bool pageWentDown);
    QV_View_AbstractTableControl* findTableInTree(const char* name);

    bool extraRow = false;
    QV_Colour* border = nullptr;
    QV_Colour* inactiveBorder = nullptr;
    QV_Colour* background = nullptr;
    QV_Colour* inactiveBackground = nullptr;
    QV_Colour* text = nullptr;
    QV_Colour* inactiveText = nullptr;
    QV_Colour* highlightText = nullptr;
    QV_Colour* headerText = nullptr;
    QV_Colour* currentRowBackground = nullptr;
    QV_Colour* currentRowText = nullptr;
    QV_Colour* toolbarInactiveBackground = nullptr;
    int firstRow = 0;
    float headerOffsetY = 10.0f;
    float headerFontSize = 10.0f;
    float downArrowTop = 0.0f;
    float handleTop = 0.0f;
    float trackTop = 0.0f;
    float trackHeight = 0.0f;
    float handleHeight = 0.0f;
    float rowsHeight = 0.0f;
    float grabOffset = 0.0f;
    float offsetYToolbar = 20.0f;
    float offsetXRowIndex = 10.0f;
    float widthScrollbar = 10.0f;
    float offsetXScrollbar = 0.0f;
    float calculatedOffsetXScrollbar = 0.0f;
    int32_t maxDisplayedRows = 15;
    float gapXColumn = 10.0f;
    float gapYRow = 10.0f;
    float rowPitch = 0.0f;
    float rowStep = 0.0f;
    bool draggingHandle = false;
    vecT<float> lastMousePosition{};
    bool coloursResolved = false;
    QV_ViewControl* deleteAllPane = nullptr;
    bool deleteAllPaneShown = false;
    std::vector<QV_ViewControl_Element*> elements;
    std::vector<AbstractTableColumn*> columns;
    std::vector<TableToolbarButton*> toolbarButtons;
    float rowHeightFactor = 1.2f;
    std::unique_ptr<SlotName[]> colourNames;
    std::unique_ptr<SlotName[]> graphicNames;
    QV_View_AbstractTableControl* masterTable = nullptr;
    QV_View_AbstractTableControl* slaveTable = nullptr;
    int page = 0;
    int currentVisibleRow = -1;
    int currentRow = -1;
};
