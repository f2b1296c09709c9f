#pragma once
// The spline editor's ordinary editing: the edit curve and, on request, one of up to three guide curves shown
// behind it or edited in its place. It owns the editing tools of the curve modes, picks the drawing colours,
// draws curve, guide, grid, points and the selection rectangle, handles the editor's keys, turns guide,
// snapping, handle, curvature and closed-shape codes into settings, and builds the curve's context menu. The
// gestures, hover, cursors and function tools are the base controller's.
//
// Split by job: QV_SplineEdit_CurveEditController.cpp (set-up, styles, frames, tool codes, palette states),
// QV_SplineEdit_CurveEditDraw.cpp (drawing and keys), QV_SplineEdit_CurveEditMenu.cpp (context menu).
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "QV_View/SplineEditor/Controllers/QV_SplineEdit_BaseController.h"
#include "QV_View/SplineEditor/Drawing/QV_SplineDraw_Style.h"
#include "QV_View/SplineEditor/QV_SplineEdit_ToolCut.h"
#include "QV_View/SplineEditor/QV_SplineEdit_ToolHandle.h"
#include "QV_View/SplineEditor/QV_SplineEdit_ToolPaint.h"
#include "QV_View/SplineEditor/QV_SplineEdit_ToolShape.h"
#include "QV_View/SplineEditor/Tools/QV_SplineEdit_ToolExpo.h"
#include "QV_View/SplineEditor/Tools/QV_SplineEdit_ToolSplit.h"
#include "QV_View/SplineEditor/Tools/QV_SplineEdit_ToolTransform.h"

class UNO_Curve_EditController : public UNO_Curve_BaseController {
public:
    static constexpr int kMaxGuides = 3;
    static constexpr uint32_t kSelectionRectColour = 0xFFFFFF20u;

    UNO_Curve_EditController();
    ~UNO_Curve_EditController() override;

    void setStyle(QV_ControlHost* host, QV_Colour* const* colours) override;
    void setFrame(const QV_Rect& bounds, UnoSpline::Array* editCurve, UnoSpline::Array* morphTarget,
                  float viewStart, float viewEnd) override;
    CurveFrame* getFrameAndTools(vecT<float> point, ToolSet& tools) override;
    bool buildContextMenu(vecT<float> point, std::vector<int>& codes, std::map<int, std::string>& labels) override;
    bool handleKey(int character, uint32_t modifiers) override;
    void draw(QV_Context* context) override;
    bool performToolCode(int code, int value) override;
    void updatePaletteItems(std::vector<PaletteItem>& items) override;
    UnoSpline::Array* getActiveCurve() override;
    UnoSpline::Array* getEditCurve() override;
    int getGuideIndex() override;
    // With exactly one selected point in the active curve's point range: its position as the info text.
    virtual void updateSelectionInfo();

    void setupToolChains() override;
    // The function tools of the curve operations (after the base's shared ones and the mode map).
    void registerCurveOperations();

    // The editor's guide curves, refreshed before every draw; null entries count as missing guides.
    void setGuides(UnoSpline::Array* const* guideCurves, int count);
    // What the clipboard holds for the context menu (0 nothing usable, 1 curve text or fitting script, 2 a single
    // number, 3 WAV audio, 4 SVG); the editor sets the classifier, without one the clipboard counts as empty.
    std::function<int()> clipboardKind;

    const CurveDrawStyle& getCurveStyle() const { return curveStyle; }
    const CurveDrawStyle& getShadowStyle() const { return shadowStyle; }
    bool isGuideShown() const { return guideShown; }
    bool isGuideEdited() const { return editGuide; }
    bool handlesShown() const { return showHandles; }
    bool isInitialised() const { return initialised; }
    const CurveFrame& getCurveFrame() const { return curveFrame; }
    const CurveFrame& getGuideFrame() const { return guideFrame; }
    // The segment tool the arrow mode binds now.
    Abstract_UNO_Edit* arrowSegmentTool() const;

    // The controller's own tools; the point tool, selection rectangle, point selector and region tool are the
    // editor's shared ones.
    UNO_Paint_Tool paintTool;
    UNO_PointHandle_Tool pointHandleTool;
    UNO_HandleRotate_Tool handleRotateTool;
    UNO_Segment_L_Tool segmentLTool;
    UNO_Segment_Lpointy_Tool segmentLpointyTool;
    UNO_Segment_Lsharp_Tool segmentLsharpTool;
    UNO_Segment_Ssharp_Tool segmentSsharpTool;
    UNO_Segment_S_Tool segmentSTool;
    UNO_Segment_Q_Tool segmentQTool;
    UNO_Segment_Cut_Tool segmentCutTool;
    UNO_PointAdd_Tool pointAddTool;
    UNO_ScaleTool scaleTool;
    UNO_LinWarpTool linWarpTool;
    UNO_WarpTool warpTool;
    UNO_ExpLogWarpTool expLogWarpTool;
    UNO_MultiplyTool multiplyTool;
    UNO_ExpoFormTool expoFormTool;
    UNO_RotateTool rotateTool;
    UNO_PinchTool pinchTool;
    UNO_pointSplitTool pointSplitTool;

protected:
    CurveFrame& activeCurveFrame() { return editGuide ? guideFrame : curveFrame; }
    bool hasGuide(int index) const { return index >= 0 && index < guideCount && guides[index]; }
    // The line colour follows the guide state: the edited guide's colour, else "Line".
    void applyGuideColour();
    void showGuide(int index, bool edit);
    void hideGuide();
    // Moves the selected points of the active curve up by the step.
    void moveSelection(float step);

    CurveFrame curveFrame;
    CurveFrame guideFrame;
    UnoSpline::Array* guides[kMaxGuides] = {};
    int guideCount = 0;
    int guideIndex = 0;
    bool guideShown = false;
    bool editGuide = false;
    bool showHandles = false;
    QV_Colour* lineColour = nullptr;
    QV_Colour* guideColours[kMaxGuides] = {};
    CurveDrawStyle curveStyle;
    CurveDrawStyle shadowStyle;
};
