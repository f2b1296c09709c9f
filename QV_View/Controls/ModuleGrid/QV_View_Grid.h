#pragma once
// The editor's map of the engine's module graph: lanes as columns, processing order as rows. The grid mirrors the
// engine's grid record, keeps the module selection, feeds its client racks, pane, module selector and groups view
// with the modules to show and draws cells, pins and connections. A record may arrive on any thread; it is applied
// on the next timer tick. Everything else runs on the editor thread.
#include <atomic>
#include <optional>
#include <cstdint>
#include <string>
#include <vector>

#include "QV_Files/Clipboard/QV_Clipboard.h"
#include "QV_View/Controls/Text/QV_FontControl.h"
#include "QV_View/Controls/ModuleGrid/QV_GridStructure.h"
#include "QV_View/Controls/ModuleGrid/QV_View_Groups.h"
#include "QV_View/Controls/ModuleGrid/QV_View_ModuleSelector.h"

class QV_View_Rack;
class QV_View_StackedRack;
class ModulePresetList;
struct QV_ModuleInfo;
namespace QV_Menu {
class Menu;
}

class QV_View_Grid : public QV_FontControl,
                     public QV_View_ModuleSelector::Delegate,
                     public QV_View_Groups::SelectionDelegate,
                     public QV_DragDrop::Receiver {
public:
    using ModuleCoord = GridStructure::ModuleCoord;
    enum Port : int { kStructurePort = 0, kCustomOrderPort = 1, kModOrderPort = 2 };
    enum GridMode : int32_t { kAuto = 0, kAll = 1, kSelection = 2, kLane = 3, kAllLaneSorted = 4 };
    enum SortOrder : int32_t { kRowThenColumn = 0, kColumnThenRow = 1, kSelectionOnTop = 2 };
    enum DrawState : int { kDrawNormal = 0, kDrawPressed = 1, kDrawFloating = 2 };
    static constexpr int kOrderEntries = 64;
    static constexpr size_t kOrderBytes = kOrderEntries * sizeof(ModuleCoord);

    static QV_ViewControl* create(QV_ControlHost* host, const QV_Rect& bounds);
    QV_View_Grid(QV_ControlHost* host, const QV_Rect& bounds);
    ~QV_View_Grid() override;

    const char* getTypeName() const override { return "Grid"; }
    void setParameterValue(int port, const void* value) override;
    void timer() override;
    int getAttributeNames(QV_View_Property* out) override;
    void outputProperties(FILE* file) override;
    void setProperty(const char* name, int32_t id, const char* value) override;
    void getPreferenceDescriptors(std::vector<const QV_PreferenceDescriptor*>& out) override;
    void draw(QV_Context* context) override;

    // Editing: presses, drags, releases, double clicks and keys on the cells.
    bool mouseDown(vecT<float> point, uint32_t modifiers) override;
    bool mouseDrag(vecT<float> point, uint32_t modifiers) override;
    void mouseUp(vecT<float> point, uint32_t modifiers) override;
    void doubleClick(vecT<float> point, uint32_t modifiers) override;
    bool handleKeyEvent(int character, uint32_t modifiers) override;
    bool performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) override;
    bool performEditMenu(vecT<float> point, bool open) override;
    // Drops of modules dragged from the selector and of preset files.
    QV_DragDrop::Info dragUpdated(QV_DragDrop::Session* session) override;
    void dragExited(QV_DragDrop::Session* session) override;
    bool performDrop(QV_DragDrop::Session* session) override;

    // The cell under a point by the row and column pitch, and by the proportional rule of double clicks.
    ModuleCoord cellAtPoint(vecT<float> point) const;
    ModuleCoord cellAtPointProportional(vecT<float> point) const;
    ModuleCoord clampToUsedArea(ModuleCoord coord) const;
    bool showSlotMenu(const ModuleCoord& coord, vecT<float> point, uint32_t modifiers);
    bool showInstallModuleMenu(const ModuleCoord& coord, vecT<float> point, uint32_t modifiers);
    // Lane items 1..lanes of the first four texts (untranslated), then the Same item (translated).
    void addChannelMenu(QV_Menu::Menu& menu, int lanes, int kind, int column, const char* const texts[5],
                        GridObject& cell);
    bool canPasteModule(const ModuleCoord& coord, std::string* moduleType);
    void _pasteModule(const ModuleCoord& coord);
    // The diagnostic description of a cell, written to standard error around lane changes.
    static std::string dumpGridObject(const GridObject& cell, const ModuleCoord& coord);
    // The parked cell's module goes to the target (clamped into the used area), active with input A from its lane.
    void installParked(GridObject& parked, ModuleCoord target);
    // Parked cells (rows 0-15, lanes 0-3) of modules the engine knows, by engine index, ties in cell order.
    std::vector<ModuleCoord> parkedModulesInEngineOrder() const;
    void activateAll();
    // Activation of one cell as the menus and double clicks do it.
    void switchCellOff(GridObject& cell);
    void switchCellOn(GridObject& cell, const ModuleCoord& selectAt, bool addToSelection);
    // Counts over the used area: installed modules (named, not parked) and the active ones among them.
    int installedModuleCount(bool activeOnly) const;
    // Where structure changes wait while a modal menu of the grid holds references into the cells.
    bool menuOpen = false;

    // Module selector delegate.
    void moduleChosen(int moduleIndex) override;
    void drawModuleButton(QV_Context* context, const QV_Rect* bounds, int moduleIndex) override;
    // Groups delegate.
    void selectModules(const std::vector<std::string>& names) override;
    void groupsChanged() override;

    // The cell of a coordinate, the pseudo rows included; null outside the record.
    const GridObject* getGridObject(const ModuleCoord& coord) const;
    GridObject* findGridObjectForModule(const char* name);
    ModuleCoord findCoordForModule(const char* name) const;
    GridObject* findFirstUnusedGridObjectFortModuleType(std::string_view type);
    std::vector<QV_View_Grid*> getOtherGridViews();

    void selectModule(const ModuleCoord& coord, const char* name, bool addToSelection, bool quietRack);
    void deselectModule(const char* name);
    void toggleActive(const std::vector<std::string>& names);
    void soloModules(const std::vector<std::string>& names);
    void removeModule(GridObject& cell);
    void removeModules(const std::vector<std::string>& names);
    void applyStructure();
    void updateClients(int lane);
    // The animation hint of a lane change: 0 for the same lane or none, 2 for a lane to the right, else 1.
    static int32_t laneHint(int lane, int previous);
    // Appends to `names` the modules that module m and its sub-modules name through their referencing parameters,
    // and what those name in turn; a name already listed ends its branch.
    void collectModuleReferences(int module, std::vector<std::string>& names);
    void rebuildModulatorList();
    void resetModulatorOrder();
    void moveModulatorToTop(const char* name);
    // Start: fixed modules, computed module size, preferences, modulator list, selector button size.
    void start();
    void sendStructure();
    // The cells of the used area in the current sort order.
    std::vector<ModuleCoord> cellsInGridOrder() const;
    int usedColumns() const;
    int usedRows() const;

    // One line between a source's output pin and a target's input, as the drawing will paint it.
    struct Connection {
        enum Style : int { kStraight = 0, kCurved = 1, kSideChain = 2 };
        int style = kStraight;
        vecT<float> from{0.0f, 0.0f};  // the target's end
        vecT<float> to{0.0f, 0.0f};    // the source's end
        float handle = 0.0f;
        int colourSlot = 0;
        ModuleCoord source;
        ModuleCoord target;
    };
    std::vector<Connection> planConnections() const;
    // The label's text and number: with numbering on, a trailing digit 1-8 becomes the number, else 1.
    static void splitLabel(std::string_view name, bool numbered, std::string& text, int& number);
    // The points of a curve after its start, one segment per two pixels of distance.
    static void curvePoints(vecT<float> start, vecT<float> end, float handle, std::vector<vecT<float>>& out);

    // Geometry of the drawing.
    float rowPitch() const { return moduleHeight + 2.0f * pinWidth + distanceV; }
    float columnPitch() const { return moduleWidth + distanceH; }
    QV_Rect cellRect(const ModuleCoord& coord) const;
    vecT<float> getPinPosition(const ModuleCoord& coord, int pin, int count, bool input) const;
    // The source cell and its pin of input lane `lane` of the target; row -2 when there is none.
    ModuleCoord findSource(const ModuleCoord& target, int lane, int* pin) const;
    void drawGridObject(QV_Context* context, const QV_Rect& rect, const ModuleCoord& coord, int state);
    void drawModuleCell(QV_Context* context, const QV_Rect& rect, const GridObject& cell, int state, bool selected,
                        int kind);
    void drawModuleLabel(QV_Context* context, const GridObject& cell, const QV_Rect& rect, QV_Colour* text,
                         QV_Colour* number);
    void drawConnections(QV_Context* context);

    QV_View_Rack* clientRack = nullptr;
    QV_View_StackedRack* clientStackedRack = nullptr;
    QV_ViewControl* clientPane = nullptr;
    QV_View_StackedRack* clientModRack = nullptr;
    QV_View_ModuleSelector* clientModuleSelector = nullptr;
    QV_View_Groups::Control* clientGroups = nullptr;
    int32_t gridMode = kAuto;
    int32_t currentLane = -1;
    bool multiSelection = false;
    std::vector<std::string> selection;
    GridStructure structure{};
    int32_t columns = 4;
    int32_t rows = 16;
    ModuleCoord rangeAnchor{-1, -1};
    ModuleCoord rangeEnd{0, 0};
    bool rangeValid = false;
    ModuleCoord installTarget{-1, -1};
    float moduleWidth = -1.0f;
    float moduleHeight = -1.0f;
    float distanceH = 8.0f;
    float distanceV = 6.0f;
    float marginH = 0.0f;
    float marginV = 0.0f;
    float pinHeight = 0.0f;
    float pinWidth = 0.0f;
    float pinDistance = 0.0f;
    float textFontSize = 0.0f;
    int32_t textAlign = 1;
    float numberWidth = 0.0f;
    float numberFontSize = 0.0f;
    float labelInsetH = 2.0f;
    float labelInsetV = 2.0f;
    bool isEffect = false;
    float targetFrameSize = 1.0f;
    std::vector<int32_t> fixedModules;
    int32_t modulatorSortMode = 0;
    std::vector<std::string> modulators;
    std::vector<int32_t> modulatorOrder;
    std::atomic<uint8_t> structureDirty{0};
    // A record that arrived while a menu of the grid was open; the first tick after the menu applies it.
    GridStructure deferredStructure{};
    bool hasDeferredStructure = false;
    std::vector<ModuleCoord> selectionOrder;
    int32_t gridSortOrder = kColumnThenRow;

    static constexpr const char* kNonGridError = "ERROR: QV_View_Grid::setParameterValue encountered non-Grid parameter structure!";

private:
    // The pointer gesture under way, the control's own: only its handlers read and change it.
    vecT<float> mousePosition{0.0f, 0.0f};
    ModuleCoord pressedCell{-1, -1};
    ModuleCoord hoverCell{-1, -1};
    bool dragged = false;
    vecT<float> grabOffset{0.0f, 0.0f};

    void sendSelectionMessage(const std::string& name, int32_t argument);
    void clearSelection();
    void pressOccupied(const ModuleCoord& cell, uint32_t modifiers, bool* accepted);
    void focusPressedModule(const ModuleCoord& cell);
    void toggleSelectionAt(const ModuleCoord& cell);
    void selectRange(const ModuleCoord& cell);
    void moveCell(const ModuleCoord& from, const ModuleCoord& to);
    void soloFromMenu(const ModuleCoord& coord, const std::vector<std::string>& selectionCopy);
    void chooseLane(GridObject& cell, const ModuleCoord& coord, int kind, int lane, bool same);
    void attachClient(QV_ViewControl* control);
    bool performNumericCommand(int command, GridObject* cell);
    ModulePresetList* presetListOfCell(const GridObject& cell) const;
    // The module's second name (the first alias), which keys its preset list; empty without one.
    static std::string secondModuleName(const QV_ModuleInfo& info);
    void copyModulePresetOf(const GridObject& cell);
    // The module of the clipboard's module preset, found through any preset list of the grid's modules.
    std::optional<std::string> clipboardModuleType(QV_Clipboard::Clipboard& clipboard, const GridObject* preferred);
    void tellRack(const GridObject& cell, int32_t operation);
    bool isModuleSelected(std::string_view name) const;
    void setCustomOrder(const void* value);
    void setModulatorOrder(const void* value);
    void sendCustomOrder();
    void sendModulatorOrder();
    void updateModulatorRack(const std::vector<std::string>& names, int32_t hint, bool reveal);
    void handleGridSortPreference(const char* value);
    void handleModulatorSortPreference(const char* value);
    void handleModSourceMessage(int32_t parameterIndex);
    void handleModuleFocus(int32_t argument, const char* name);
    void checkCounts();
    // Clients are checked against the editor's tree before use: edit mode may have deleted them.
    bool isLive(const QV_ViewControl* client) const;
    void dropDeadClients();
    std::vector<std::string> activeNamesInGridOrder() const;
    std::vector<std::string> activeNamesInColumn(int column) const;
    std::vector<int> modulesOf(const std::vector<std::string>& names) const;
    std::vector<std::string> walkReferences(const std::vector<int>& modules);

    bool countsLogged_ = false;
    QV_PreferenceDescriptor gridSortItem_;
    QV_PreferenceDescriptor modulatorSortItem_;
};
