#pragma once
// What the spline editor's three controllers share: routing a press to the tool the current mode binds for the
// element hit, the press snapshot restored before every drag step, grid snapping near the lines and the axis lock,
// double clicks, hover state, the info text, mode and function tool codes, palette states and the cursor choice.
// Subclasses supply the frames they show (setStyle, setFrame, getFrameAndTools), draw, and name their curves.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ObjectLibrary/Splines/UnoSpline_Array.h"
#include "QV_View/SplineEditor/Controllers/QV_SplineEdit_FunctionTool.h"
#include "QV_View/SplineEditor/QV_SplineEdit_Controller.h"
#include "QV_View/SplineEditor/QV_SplineEdit_HitTest.h"

class QV_Graphic;
struct UNO_SharedTools;

// What the element under the mouse is, as the hover state records it. The loop-band parts keep their region-part
// numbers (UNO_RegionPart).
namespace UNO_HoverKind {
inline constexpr int none = 0;
inline constexpr int point = 1;
inline constexpr int inHandle = 2;
inline constexpr int outHandle = 3;
inline constexpr int morphVector = 4;
inline constexpr int segment = 5;
}  // namespace UNO_HoverKind

// The cursor ids of getCursors entries, by the element the mouse is on.
namespace UNO_CursorId {
inline constexpr int32_t point = 8;
inline constexpr int32_t segment = 9;
inline constexpr int32_t handle = 10;
inline constexpr int32_t morphVector = 11;
inline constexpr int32_t background = 14;
inline constexpr int32_t loopRegion = 15;
}  // namespace UNO_CursorId

// The editor's drawing metrics as the controllers draw with them; the editor refreshes the copy before each draw.
struct UNO_CurveMetrics {
    float curveSeparation = 10.0f;
    float lineWidth = 2.0f;
    float dotRadius = 3.0f;
    float gridXLabelSize = 8.0f;
    float gridXLabelX = 4.0f;
    float gridXLabelY = 90.0f;
    int32_t gridXLabelAlignment = 0;
    float gridXLineOverflow = 0.0f;
    float gridBandTop = 0.0f;
    float gridBandBottom = 0.0f;
    float regionSize = 12.0f;
    float regionOffset = 0.0f;
    float regionHandleWidth = 12.0f;
    float regionHandleSpread = 6.0f;
    QV_Graphic* loopHandleLeft = nullptr;  // borrowed from the editor's graphic slots
    QV_Graphic* loopHandleRight = nullptr;
};

class UNO_Curve_BaseController : public Abstract_UNO_EditController {
public:
    static constexpr size_t kInfoSize = 64;  // title and text buffers, terminator included
    static constexpr float kPressReach = 20.0f;  // a press this far outside the frame still reaches the tools
    static constexpr float kSnapReach = 5.0f;    // snapping acts within this many pixels of a grid line

    UNO_Curve_BaseController();
    virtual ~UNO_Curve_BaseController();

    // --- Interface slots with a common implementation (setStyle, setFrame, getFrameAndTools, draw,
    // getActiveCurve and getEditCurve are the subclass's).
    bool buildContextMenu(vecT<float> point, std::vector<int>& codes, std::map<int, std::string>& labels) override;
    bool mouseDown(vecT<float> point, bool shift, bool control, bool option) override;
    void mouseDrag(vecT<float> point, float travelX, float travelY) override;
    void mouseUp(vecT<float> point, bool dragged) override;
    bool wantsDoubleClick(vecT<float> point) override;
    void doubleClick(vecT<float> point) override;
    bool mouseMoved(vecT<float> point, vecT<float>& marker) override;
    bool handleKey(int character, uint32_t modifiers) override;
    bool performToolCode(int code, int value) override;
    void updatePaletteItems(std::vector<PaletteItem>& items) override;
    bool checkToolCode(int code, int value) override;
    bool getInfoText(char* title, char* text) override;
    std::vector<UNO_CursorEntry> getCursors(vecT<float> point) override;
    UnoSpline::Array* getCurveAt(vecT<float> point) override;
    int getGuideIndex() override;
    int getToolCode() override;
    void setCurrentTool(Abstract_UNO_Edit* tool) override;
    Abstract_UNO_Edit* getCurrentTool() override;
    void setGrid(Abstract_UNO_Grid* newGrid) override;
    void prepareCurve(UnoSpline::Array& curve) override;

    // Fills the mode map and the function-tool map; a subclass's set-up runs the base version first.
    virtual void setupToolChains();

    // The editor's block of shared tools (borrowed); the loop band's presses go to its region tool.
    void setSharedTools(UNO_SharedTools* tools) { sharedTools = tools; }
    const MouseParameters& getMouseParameters() const { return mouseParameters; }
    const MouseParameters& getMenuParameters() const { return menuParameters; }

    UNO_CurveMetrics metrics;

protected:
    // getFrameAndTools, remembered as the frame and tools of what follows (activeFrame, activeTools).
    CurveFrame* chooseFrame(vecT<float> point);
    // The curve's width W (largest x minus the first point's x) and the frame mapping with it.
    static float curveWidth(const CurveFrame& frame);
    static vecT<float> toCurve(const CurveFrame& frame, vecT<float> mouse);
    static vecT<float> toScreen(const CurveFrame& frame, vecT<float> position);
    // The raw position snapped by the grid on the switched-on axes, each axis only within kSnapReach pixels.
    vecT<float> snappedPosition(const CurveFrame& frame, vecT<float> raw) const;
    // Title "Point" and the position (clamped to x >= 0, 0 <= y <= 1) as the grid shows it.
    void writePositionInfo(vecT<float> position);
    void clearInfo();
    // Bounded copies, cut on a UTF-8 character boundary.
    void setInfoTitle(const char* title);
    void setInfoText(const char* text);
    // Makes the tool current for a gesture on the frame's curve, snapshotting the curve when the tool restores it.
    void startTool(Abstract_UNO_Edit* tool, CurveFrame& frame, bool shift, bool option);
    // Sets the shared region tool's moving ends for a loop-band part; false (logged) for a part it does not know.
    bool setRegionEnds(int regionPart);
    // Sets or clears each point's segment-selected flag by whether it and the next point are both selected.
    static void renewSegmentFlags(UnoSpline::Array& curve);
    // The function-tool part of performToolCode and checkToolCode.
    bool runFunctionTool(iUNO_FunctionTool& tool, bool perform);
    // The first function tool in code order whose shortcut is this key, run on the active curve; false when none.
    bool runFunctionShortcut(int character, uint32_t modifiers);
    // An index of the context-menu hit, or -1 when the curve no longer has that point.
    static int checkedIndex(const UnoSpline::Array* curve, int index);

    QV_ControlHost* host = nullptr;
    bool initialised = false;
    char infoTitle[kInfoSize] = {};
    char infoText[kInfoSize] = {};
    Abstract_UNO_Edit* currentTool = nullptr;  // borrowed
    Abstract_UNO_Grid* grid = nullptr;         // borrowed, may be null
    UNO_SharedTools* sharedTools = nullptr;    // borrowed, may be null
    CurveFrame* activeFrame = nullptr;         // the frame the last getFrameAndTools chose
    ToolSet activeTools;                       // and the tools it gave
    UnoSpline::Array undoSnapshot;             // the edited curve at the press, whole
    vecT<float> mouseDownPoint{0.0f, 0.0f};
    bool segmentDrag = false;
    bool snapX = true;
    bool snapY = true;
    bool allowX = true;
    bool allowY = true;
    int hoverIndex = -1;
    int hoverSegmentFirst = -1;
    int hoverSegmentSecond = -1;
    int hoverKind = UNO_HoverKind::none;
    UnoSpline::Array* hoverCurve = nullptr;  // the curve the last mouseMoved looked at
    int modeCode = 0;
    std::vector<UNO_CursorEntry> cursors;
    MouseParameters mouseParameters;  // of the current gesture or hover
    MouseParameters menuParameters;   // of the last context menu; tool codes run from it use these
    std::map<int, ToolSet> modeTools;  // mode code -> the tools it binds
    std::map<int, std::unique_ptr<iUNO_FunctionTool>> functionTools;  // tool code -> command, owned
};
