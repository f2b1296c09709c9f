#pragma once
// The spline editor: the control that binds itself to a curve module through the module's descriptor, shows one
// curve of the module's set (the edit curve) with the curve after it (the morph target) and three guides, and
// writes every edited curve back to the engine. Input goes to the active one of three controllers; commands arrive
// as tool codes from the palette, context menus and keys. Main thread only.
//
// Split by job: QV_SplineEdit_Control.cpp (construction, ports, values), QV_SplineEdit_ControlCurves.cpp (edit
// curve, curve order, commits, timer, guides and icons), QV_SplineEdit_ControlPalette.cpp (palette and tool-code
// dispatch), QV_SplineEdit_ControlMenus.cpp (compatible modules, edit and context menus, press, drag, release and
// keys), QV_SplineEdit_ControlDrawing.cpp (style metrics, drawing, help box) and QV_SplineEdit_ControlInput.cpp
// (hover, cursors, wheel zoom, double click, info display).
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ObjectLibrary/Modulators/QV_ModuleDescriptor.h"
#include "ObjectLibrary/SplineMorphing/QV_UnorderedSpline_CurveSet.h"
#include "ObjectLibrary/Splines/UnoSpline_Array.h"
#include "ObjectLibrary/WaveFiles/QV_WavLoader.h"
#include "QV_Files/Clipboard/QV_Clipboard.h"
#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "QV_View/Controls/Palette/QV_PaletteClient.h"
#include "QV_View/Controls/Sliders/iRangeSliderClient.h"
#include "QV_View/Input/QV_Cursor.h"
#include "QV_View/SplineEditor/Controllers/QV_SplineEdit_CurveEditController.h"
#include "QV_View/SplineEditor/Controllers/QV_SplineEdit_MorphController.h"
#include "QV_View/SplineEditor/Controllers/QV_SplineEdit_ShapesController.h"
#include "QV_View/SplineEditor/QV_SplineEdit_Controller.h"
#include "QV_View/SplineEditor/QV_SplineEdit_Grid.h"
#include "QV_View/SplineEditor/QV_SplineEdit_ToolShared.h"

class QV_View_SVG;
struct QV_ModuleInfo;

class QV_UnorderedSplineEditor : public QV_ViewControl,
                                 public iRangeSliderClient,
                                 public iPaletteClient,
                                 public QV_DragDrop::Receiver,
                                 public QV_CursorProtocol {
public:
    enum Port : int {
        kDescriptorPort,
        kPositionsPort,
        kPreListenCurvePort,
        kEditCurvePort,
        kMorphTargetPort,
        kGuide1Port,
        kGuide2Port,
        kGuide3Port,
        kPreListenSwitchPort,
        kPortCount
    };
    static constexpr int kMaxPositions = 32;
    static constexpr int32_t kEditCurveFlag = 0x2;  // state bit of the edit curve's position record
    static constexpr int kGuideSyncTicks = 10;
    static constexpr int kColourLine = 7;
    static constexpr int kColourGuide1 = 16;

    QV_UnorderedSplineEditor(QV_ControlHost* host, const QV_Rect& bounds);
    ~QV_UnorderedSplineEditor() override;
    static QV_ViewControl* create(QV_ControlHost* host, const QV_Rect& bounds);

    // --- Control base.
    const char* getTypeName() const override { return "UnoSplineWave"; }
    bool connectParameterPort(int port, QV_ParameterInfo* param) override;
    void setParameterValue(int port, const void* value) override;
    bool wantsDoubleClick(vecT<float> point, uint32_t modifiers) override;
    bool mouseDown(vecT<float> point, uint32_t modifiers) override;
    bool mouseDrag(vecT<float> point, uint32_t modifiers) override;
    void mouseUp(vecT<float> point, uint32_t modifiers) override;
    bool mouseEnter(vecT<float>, uint32_t) override { return true; }
    void mouseHover(vecT<float> point, uint32_t modifiers) override;
    void mouseLeave() override;
    bool mouseWheel(vecT<float> point, float dx, float dy, uint32_t modifiers, int32_t phase) override;
    void doubleClick(vecT<float> point, uint32_t modifiers) override;
    void draw(QV_Context* context) override;
    int getAttributeNames(QV_View_Property* out) override;
    int getProperties(QV_View_Property* out) override { return getAttributeNames(out); }
    bool handleKeyEvent(int character, uint32_t modifiers) override;
    // Its shortcuts edit the curve it shows: they reach it once it was clicked, without key control.
    bool takesKeysWhenClicked() const override { return true; }
    void timer() override;
    bool performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) override;
    bool wantsValueHint() override { return true; }
    bool performEditMenu(vecT<float> point, bool open) override;

    // --- Range slider client: the visible part of the curve's width.
    virtual float getRangeMinimum() { return 0.0f; }
    virtual float getRangeMaximum() { return 1.0f; }
    virtual float getMinimumRange() { return 0.01f; }
    float getRangeStart() override { return getRangeMinimum(); }
    float getRangeEnd() override { return getRangeMaximum(); }
    float getMinimumSpan() override { return getMinimumRange(); }
    void setVisibleRange(float start, float end) override;

    // --- Tool codes and palette.
    virtual void handleToolCode(int code, int value);
    virtual bool isToolCodeAvailable(int code, int value);
    virtual void updatePaletteItems();
    virtual bool forwardKeyEvent(int character, uint32_t modifiers) { return handleKeyEvent(character, modifiers); }
    void updateItems() override { updatePaletteItems(); }
    void itemSelected(int id, int value) override { handleToolCode(id, value); }
    bool acceptsItem(int id) override { return isToolCodeAvailable(id, 1); }
    int handleKeyEvent(unsigned charCode, unsigned modifiers) override {
        return handleKeyEvent(int(charCode), uint32_t(modifiers)) ? 1 : 0;
    }
    PaletteItem* findPaletteItem(int code);
    // The context menu of the active controller's codes at the point (right button or Control-click); false when
    // the controller wants none.
    bool openContextMenu(vecT<float> point);

    // --- Cursors and drops.
    std::vector<std::string> getUsedCursorNames() const override;
    QV_DragDrop::Info dragUpdated(QV_DragDrop::Session* session) override;
    bool performDrop(QV_DragDrop::Session* session) override;

    // --- Curves and the engine.
    void setEditCurve(int index, bool notify);
    void commitCurves();
    void connectCurvePorts();
    // The active records below numPositions, stably sorted by position.
    std::vector<int> activeCurveOrder() const;
    // The curve after (step 1) or before (step -1) the index in the curve order; -1 when none.
    int neighbourCurve(int index, int step) const;
    // False (nothing changed) for fewer than two curves.
    bool applyCurveSet(const std::vector<UnoSpline::Array>& curves);
    void syncGuides();
    void updateItemIcon(const UnoSpline::Array& curve, int code, int colourSlot);
    void collectCompatibleModules();

    // The seats of the three controllers; the edit seat holds the editor's own curve edit controller unless
    // another is set, the other two a controller of their own that binds nothing until others are set. The shape
    // list is the shapes controller's.
    void setControllers(Abstract_UNO_EditController* edit, Abstract_UNO_EditController* shapes,
                        Abstract_UNO_EditController* morph, iUNO_ShapeList* shapes_list);
    // The curve area: the bounds less the four insets.
    QV_Rect curveArea() const;
    // Info record 0 from the active controller's title and text, when it has a title.
    void showControllerInfo();
    // The editor's hover: the controller's hover and cursor list; false before the first draw.
    bool hoverMoved(vecT<float> point);

    // --- State, named as the editor's controllers and tools know it.
    QV_ModuleDescriptor moduleDescriptor;
    std::vector<QV_ModuleInfo*> compatibleModules;
    QV_CurvePosition positions[kMaxPositions] = {};
    int numPositions = 2;
    UnoSpline::Array editCurve;
    UnoSpline::Array morphTarget;
    UnoSpline::Array guide1;
    UnoSpline::Array guide2;
    UnoSpline::Array guide3;
    UnoSpline::Array guideShadows[3];
    std::vector<std::unique_ptr<QV_View_SVG>> iconGraphics;
    UnoSpline::Array* guideList[3] = {&guide1, &guide2, &guide3};
    int editCurveIndex = 0;
    int morphTargetIndex = -1;
    bool positionsChanged = false;
    int guideSyncCountdown = 0;
    bool shapeIconsPending = true;
    bool reselectPending = false;
    int pendingToolCode = 0;
    float viewStart = 0.0f;
    float viewEnd = 1.0f;
    bool showHelp = false;
    bool listen = false;
    bool harmonicGridOn = false;
    float insets[4] = {10.0f, 10.0f, 10.0f, 10.0f};  // left, top, right, bottom
    UNO_CurveMetrics metrics;
    float mouseTravel = 200.0f;
    // The help box's capacity: lines, and bytes of a line.
    static constexpr int kMaxHelpLines = 10;
    static constexpr int kHelpLineSize = 128;

    UNO_SharedTools sharedTools;
    UNO_Grid_NormalizedAdjustable normalGrid;
    UNO_Grid_LogarithmicX harmonicGrid;

    // Import settings.
    bool importPanelOpen = false;
    bool sampleLoaded = false;
    bool multiFrameSample = false;
    int importTolerance = 4;
    int importMaxPoints = 50;
    int importFitStyle = 1;
    bool optimizeEnds = false;
    bool optimizePhase = false;
    int importMaxFrames = 10;
    int analysisPrecision = 2;
    int dissimilarity = 0;
    bool pitchOrAll = false;

    // --- WAV import, wavetable export, paste and drop (split off into Transfer/).
    // Reads the file into wavLoader and imports it into the target; false (logged) when it cannot be read.
    bool loadWave(const char* path, UnoSpline::Array* target);
    // Imports the loaded sample into the target (null: the edit curve), or over the curve set when it is long.
    void importSample(UnoSpline::Array* target);
    void importMultiFrame();
    void exportWavetable();
    // Whether this process may write into the existing path; a missing path or a file-system error is reported on
    // standard error.
    static bool hasWritePermission(const std::string& path);
    // Puts the positions, every curve and the guides as they are now into the open undo step and closes it after
    // the change: a transfer may replace the whole set.
    void beginTransferUndo();
    void endTransferUndo();
    static std::tm currentLocalTime();
    static bool openExportFolder(const std::string& folder);
    QV_WavFile wavLoader;
    std::optional<vecT<float>> importDropPoint;
    // The local time an export is named after, and the file browser that shows the export folder.
    std::function<std::tm()> localClock = &QV_UnorderedSplineEditor::currentLocalTime;
    std::function<bool(const std::string&)> showFolder = &QV_UnorderedSplineEditor::openExportFolder;

    Abstract_UNO_EditController* editController = nullptr;
    Abstract_UNO_EditController* shapesController = nullptr;
    Abstract_UNO_EditController* morphController = nullptr;
    Abstract_UNO_EditController* activeController = nullptr;
    iUNO_ShapeList* shapeList = nullptr;

private:
    // The pointer moved since the press, until the release.
    bool dragging = false;
    // Hover state: the last hover position, the marker the controller reports, the help lines shown and the
    // cursor of the first; none before the first draw.
    std::string cursorName = "System.Arrow";
    vecT<float> hoverPoint{};
    vecT<float> markerPoint{};
    char helpLines[kMaxHelpLines][kHelpLineSize] = {};
    int helpLineCount = 0;
    bool drawnOnce = false;
    // Where findPaletteItem last found each tool code among the items; emptied when the items are made again.
    std::vector<size_t> paletteItemSlots_;

    void setDefaultCurves();
    void setupPaletteItems();
    // Makes the controller the active one with the curve frame; the next guide sync re-runs its mode code.
    void activateController(Abstract_UNO_EditController* controller);
    // The import panel's settings: they change no curve, so only the palette follows. False for other codes.
    bool applyImportSetting(int code, int value);
    // A curve port's value: checked and copied into the curve; false (logged) when refused.
    bool takeCurve(int port, const void* value, UnoSpline::Array& into);
    void takePositions(const void* value);
    void takeDescriptor(const void* value);
    // Sends a curve through its port, as a whole value.
    void sendCurve(int port, UnoSpline::Array& curve);
    void sendPositions();
    // The curve's parameter name from the descriptor's name format; false when the format is refused.
    bool curveParameterName(int curveIndex, char (&name)[32]) const;
    void bindPort(int port, const char* module, const char* parameter, bool throughOwnConnect, const char* missingLog);
    void enforceCurveKind(UnoSpline::Array& curve, const char* label);
    void recordKeyUndo();
    // The metrics, loop images and guides the controllers draw with, handed over before every draw.
    void handDrawStateTo(Abstract_UNO_EditController& controller);
    void drawHelpBox(QV_Context* context);
    // The zoom of the visible range around the fraction f of the curve area: in for a positive step.
    void zoomAround(float f, bool zoomIn);

    UNO_Curve_EditController ownEditController_;
    UNO_Shapes_EditController ownShapesController_;
    UNO_Curve_MorphController ownMorphController_;
    UNO_PassThrough_Controller ownControllers_[3];
    bool positionsCapLogged_ = false;
};
