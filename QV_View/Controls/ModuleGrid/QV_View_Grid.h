#pragma once
// The editor's map of the engine's module graph: lanes as columns, processing order as rows. The grid mirrors the
// engine's grid record, keeps the module selection, feeds its client racks, pane, module selector and groups view
// with the modules to show and draws cells, pins and connections. A record may arrive on any thread; it is applied
// on the next timer tick. Everything else runs on the editor thread.
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "QV_View/Fonts/QV_FontControl.h"
#include "QV_View/Controls/ModuleGrid/QV_GridStructure.h"
#include "QV_View/Controls/ModuleGrid/QV_View_Groups.h"
#include "QV_View/Controls/ModuleGrid/QV_View_ModuleSelector.h"

class QV_View_Rack;
class QV_View_StackedRack;

class QV_View_Grid : public QV_FontControl,
                     public QV_View_ModuleSelector::Delegate,
                     public QV_View_Groups::SelectionDelegate {
public:
    using ModuleCoord = GridStructure::ModuleCoord;
    enum Port : int { kStructurePort = 0, kCustomOrderPort = 1, kModOrderPort = 2 };
    enum GridMode : int32_t { kAuto = 0, kAll = 1, kSelection = 2, kLane = 3, kAllLaneSorted = 4 };
    enum SortOrder : int32_t { kRowThenColumn = 0, kColumnThenRow = 1, kSelectionOnTop = 2 };
    enum DrawState : int { kDrawNormal = 0, kDrawPressed = 1, kDrawFloating = 2 };
    static constexpr int kOrderEntries = 64;
    static constexpr size_t kOrderBytes = kOrderEntries * sizeof(ModuleCoord);

    static QV_ViewControl* create(QV_ViewMan* viewMan, const QV_Rect& bounds);
    QV_View_Grid(QV_ViewMan* viewMan, const QV_Rect& bounds);
    ~QV_View_Grid() override;

    const char* getTypeName() const override { return "Grid"; }
    void setParameterValue(int port, const void* value) override;
    void timer() override;
    int getAttributeNames(QV_View_Property* out) override;
    void outputProperties(FILE* file) override;
    void setProperty(const char* name, int32_t id, const char* value) override;
    void getPreferenceDescriptors(std::vector<const QV_PreferenceDescriptor*>& out) override;
    void draw(QV_Context* context) override;

    // Module selector delegate.
    void moduleChosen(int moduleIndex) override;
    void drawModuleButton(QV_Context* context, const QV_Rect* bounds, int moduleIndex) override;
    // Groups delegate.
    void selectionChanged(const std::vector<std::string>& names) override;
    bool selectionRequested() override;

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
    vecT<float> mousePosition{0.0f, 0.0f};
    bool multiSelection = false;
    std::vector<std::string> selection;
    GridStructure structure{};
    int32_t columns = 4;
    int32_t rows = 16;
    ModuleCoord pressedCell{-1, -1};
    ModuleCoord rangeAnchor{-1, -1};
    ModuleCoord rangeEnd{0, 0};
    bool rangeValid = false;
    ModuleCoord hoverCell{-1, -1};
    ModuleCoord installTarget{-1, -1};
    bool dragged = false;
    vecT<float> grabOffset{0.0f, 0.0f};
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
    std::vector<ModuleCoord> selectionOrder;
    int32_t gridSortOrder = kColumnThenRow;

    static constexpr const char* kNonGridError = "ERROR: QV_View_Grid::setParameterValue encountered non-Grid parameter structure!";

private:
    void sendSelectionMessage(const std::string& name, int32_t argument);
    void clearSelection();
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
