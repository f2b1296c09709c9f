#pragma once
// Shows and edits one of the editor's named colours or gradients. As a plain field it fills its rectangle with the
// colour, feeds linked controls the four channels and tells the control that asked for a colour which one was
// chosen. As the main colour editor ("MainEditor") it shows the colour as a column with draggable gradient-element
// handles, lays out one row of component sliders per element and a palette of every colour with filter toggles,
// and offers the commands that make, copy, rename, delete and edit colours.
//
// QV_View_ColourView.cpp: set-up, script properties, the edited colour, the editor refresh and messages;
// QV_View_ColourView_Input.cpp: drawing, handles, mouse and wheel; QV_View_ColourView_Commands.cpp: the menus and
// colour commands; QV_View_ColourView_Items.cpp: the palette items, their choices and the cell menu.
//
// Colours belong to the editor's colour list and are never freed while the editor lives (deleting one only marks
// it), so the view, its palette cells and their drag payloads may keep plain pointers to them.
#include <cstdint>
#include <memory>
#include <vector>

#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "QV_View/Controls/Palette/QV_PaletteClient.h"

class QV_Colour;
class QV_ColourSwatch;

class QV_View_ColourView : public QV_ViewControl, public iPaletteClient {
public:
    static constexpr int32_t kMainEditorCommand = 0x10005;
    // Low 16 bits of a context-popup item: a colour offered through message 58, and a menu-record item.
    static constexpr int32_t kColourItemType = 18;
    static constexpr int32_t kMenuRecordType = 7;
    // Palette items: eight filter toggles, the new-colour cell and the colour cells.
    static constexpr uint32_t kNewColourItem = 99;
    static constexpr uint32_t kFirstColourCell = 100;
    static constexpr int kColourCells = 256;
    static constexpr int kFilterItems = 8;

    QV_View_ColourView(QV_ControlHost* host, const QV_Rect& bounds);
    ~QV_View_ColourView() override;
    static QV_ViewControl* create(QV_ControlHost* host, const QV_Rect& bounds);

    const char* getTypeName() const override { return "ColourView"; }
    void receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) override;
    void listenerValueChanged(int index, void* value, QV_ListenerRecord* record) override;
    bool mouseDown(vecT<float> point, uint32_t modifiers) override;
    bool mouseDrag(vecT<float> point, uint32_t modifiers) override;
    void mouseUp(vecT<float> point, uint32_t modifiers) override;
    bool mouseWheel(vecT<float> point, float dx, float dy, uint32_t modifiers, int32_t phase) override;
    bool mouseEnter(vecT<float> point, uint32_t modifiers) override;
    void mouseMoved(vecT<float> point, uint32_t modifiers) override;
    void mouseHover(vecT<float> point, uint32_t modifiers) override { mouseMoved(point, modifiers); }
    void mouseLeave() override;
    // Nothing to do on the ticks: the timer leaves the editor's schedule until something wakes it.
    void timer() override { sleepTimer(); }
    bool performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) override;
    void draw(QV_Context* context) override;
    void outputControl(FILE* file) override;
    void setProperty(const char* name, int32_t id, const char* value) override;
    bool performEditMenu(vecT<float> point, bool open) override;
    void addEditMenuItems(QV_Menu::Menu* menu, vecT<float> point, unsigned flags) override;

    // Palette client.
    void updateItems() override { updatePaletteItems(); }
    void itemSelected(int id, int value) override { paletteItemSelected(id, value, 0); }
    virtual void updatePaletteItems();
    virtual void paletteItemSelected(int id, int value, unsigned flags);

    // The colour (null: none) becomes the edited one: label, palette, linked controls, the main editor and the
    // requester hear of it.
    void setEditedColour(QV_Colour* colour);
    // Pushes the edited colour to the listening controls, the info display and the main-editor layout.
    void updateEditor();
    // A colour picked from a colour menu; null makes a new colour first.
    void chooseColour(QV_Colour* colour);
    // Hue, saturation and value from the channels: the colour with its elements, then the colours after it.
    void updateColourTree(QV_Colour* colour);
    void buildHandles();
    void drawHandles(QV_Context* context);
    // The main editor's palette, unless the view has one or the script supplies "*i*ColPalette".
    void createPalette(const QV_Rect& rect);

    // Commands.
    int32_t performContextMenu(vecT<float>* point, unsigned modifiers);
    void newColour();
    void newGradient();
    void duplicateColour();
    void renameColour();
    // The in-place field ended (message 68; argument 0 committed): the typed name, cut to whole characters.
    void finishColourRename(bool committed);
    void deleteColour(QV_Colour* colour);
    void pasteHexColour(QV_Colour* colour);
    void copyHexColour(QV_Colour* colour);
    void addGradientElement(float location);
    void sortGradientElements();

    // The per-cell mouse handler of the colour cells: a secondary click opens the cell menu.
    class ColourPaletteMousing : public iPaletteMouseHandler {
    public:
        explicit ColourPaletteMousing(QV_View_ColourView* view) : view_(view) {}
        bool wantsMouseDown(vecT<float> point, unsigned modifiers, PaletteItem* item) override;
        bool handleMouseDown(vecT<float> point, unsigned modifiers, PaletteItem* item) override;
        void handleMouseDrag(vecT<float>) override {}
        void handleMouseUp(vecT<float>) override {}

    private:
        QV_View_ColourView* view_;
    };

    QV_Colour* getEditedColour() const { return editedColour; }
    bool isMainEditor() const { return mainEditor; }
    void setMainEditor(bool on) { mainEditor = on; }
    bool showsHsv() const { return showHsv; }
    int32_t getSelectedElement() const { return selectedElement; }
    int32_t getDraggedElement() const { return draggedElement; }
    const std::vector<vecT<float>>& getHandlePoints() const { return handlePoints; }

    // Palette filters, in the order of the filter items 0 to 7.
    bool showEditable = false;
    bool showDefault = false;
    bool showOpaque = false;
    bool showTransparent = false;
    bool showSingle = false;
    bool showGradients = false;
    bool largeCells = true;
    bool showLabels = true;

private:
    void fillPaletteItems();
    bool portZeroLinked() const;
    // The drawing rectangle: the bounds, inset at top and bottom while the handles are shown.
    QV_Rect drawRect() const;
    bool handlesShown() const;
    // The handle within reach of the point, nearest first; -1 when none.
    int hitHandle(vecT<float> point);
    // Where along the drawing rectangle's height the point lies, 0..1 (a NaN gives 0).
    float locationAt(float y) const;
    void postColourInfo();
    void layoutMainEditor();
    // The editor's colours a menu or the palette lists: registered, not the view, no element, active; by name.
    std::vector<QV_Colour*> listedColours(bool mutableOnly) const;
    QV_Colour* stepColour(QV_Colour* from, int direction) const;
    // Message 109 to the requester, only while it is still a control of the tree.
    void tellRequester(QV_Colour* colour);
    void setRequester(QV_Object* sender, int32_t slot);
    void addContextColourItems(QV_Menu::Menu& menu);

    vecT<float> menuPoint{};
    QV_Colour* editedColour = nullptr;
    // The control that asked for a colour, and its number: an address reused by a later control is not taken
    // for it.
    QV_ViewControl* requester = nullptr;
    int32_t requesterNumber = 0;
    int32_t requesterSlot = 0;
    bool showHsv = false;
    bool mainEditor = false;
    bool hovering = false;
    vecT<float> mousePosition{};
    int32_t selectedElement = -1;
    int32_t draggedElement = -1;
    std::vector<vecT<float>> handlePoints;
    float handleRadius = 6.0f;
    float handleRingWidth = 1.5f;
    // The colour being renamed and the field's buffer: the typed text reaches the name only whole.
    QV_Colour* renaming_ = nullptr;
    char renameBuffer_[32] = {};
    std::unique_ptr<ColourPaletteMousing> paletteMouseHandler;
    std::vector<std::unique_ptr<QV_ColourSwatch>> swatches_;
};
