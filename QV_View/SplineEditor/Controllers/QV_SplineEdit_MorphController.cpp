/*
 * Blends a source curve into a target curve and lets a vertical drag choose how far the blend has
 * gone. setStyle fills the drawing styles and, on the first call, the tools; setFrame places the
 * source, target and morph areas and hands the pair data to the five logics. A drag goes to the
 * current tool, or without one sets the position, from which setFrame places the morph area and
 * draw computes the curve. The result lives in the morph-vector tool's workCurve, which the menu,
 * the copy code and the curve queries use. Morph type and ease are kept in the source curve
 * itself.
 */
#include "QV_View/SplineEditor/Controllers/QV_SplineEdit_MorphController.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>
#include <string>

#include "ObjectLibrary/Splines/UnoSpline_Extent.h"
#include "QV_View/Controls/Palette/QV_PaletteItem.h"
#include "QV_View/SplineEditor/Controllers/QV_SplineEdit_CurveStyle.h"
#include "QV_View/SplineEditor/QV_SplineEdit_ToolCodes.h"
#include "QV_View/SplineEditor/QV_SplineEdit_ToolShared.h"
#include "QV_View/Controls/Host/QV_ControlHost.h"

namespace {

// The editor's colour slots the morph controller reads: the shadow colours for source and target, the line and
// dot colours for the morphed curve.
enum MorphSlot : int {
    // The numbers go to curveSlotColour as slots, so they must match the numbering of the editor's
    // colours; the gaps are slots this controller does not read.
    kMorphSlotBackground = 0,
    kMorphSlotGrid = 2,
    kMorphSlotDot = 4,
    kMorphSlotDotShadow = 6,
    kMorphSlotLine = 7,
    kMorphSlotLineShadow = 10,
    kMorphSlotGridThick = 19,
    kMorphSlotGridBand = 21,
};

constexpr float kMorphLineWidth = 1.0f;
constexpr float kMorphDotRadius = 2.0f;
// Bounds the table in chooseLogic and the types performToolCode accepts; a further logic needs
// this count, that table and the list in renewMorphData changed together.
constexpr int kMorphTypeCount = 5;

}  // namespace

// The mode the first set-up makes current, already the answer to the editor's query when it activates the
// controller before its first draw.
UNO_Curve_MorphController::UNO_Curve_MorphController() {
    modeCode = ToolCode::MorphVector;
    // Room for the longest path drawInterconnections builds, 62 points, so its push_back calls do
    // not reallocate.
    pathPoints.reserve(kMaxEasedPathPoints);
}
UNO_Curve_MorphController::~UNO_Curve_MorphController() = default;

// --- Set-up and styles.

void UNO_Curve_MorphController::setupToolChains() {
    UNO_Curve_BaseController::setupToolChains();
    Abstract_UNO_Edit* point = sharedTools ? &sharedTools->pointTool : nullptr;
    // The four modes share the point tool, which stays null without sharedTools; only MorphVector
    // adds the morph-vector tool. That pointer leads to a member of this controller, so the sets
    // must not outlive it.
    for (int code : {ToolCode::MoveXY, ToolCode::MoveX, ToolCode::MoveY, ToolCode::MorphVector}) {
        ToolSet set;
        set.pointTool = point;
        if (code == ToolCode::MorphVector) set.morphVectorTool = &morphVectorTool;
        modeTools[code] = set;
    }
}

void UNO_Curve_MorphController::setStyle(QV_ControlHost* editor, QV_Colour* const* colours) {
    host = editor;
    const auto colour = [&](int slot, const char* fallback) {
        return curveSlotColour(editor, colours, slot, fallback);
    };
    CurveDrawStyle& c = curveStyle;
    c = CurveDrawStyle();
    c.curveColour = c.selectedColour = c.hoverColour = colour(kMorphSlotLineShadow, "grey");
    c.pointColour = c.selectedPointColour = colour(kMorphSlotDotShadow, "grey");
    c.handleColour = colour(kMorphSlotLineShadow, "grey");
    c.backgroundColour = colour(kMorphSlotBackground, "grey60");
    c.gridColour = colour(kMorphSlotGrid, "grey");
    c.gridMajorColour = colour(kMorphSlotGridThick, "grey20");
    c.bandColour = colour(kMorphSlotGridBand, "black");
    c.lineWidth = metrics.lineWidth;
    c.dotRadius = metrics.dotRadius;
    c.showPoints = true;
    c.highlightSelection = true;
    c.showHandles = false;

    CurveDrawStyle& m = morphStyle;
    // Copied only once curveStyle is complete: background, grid, band and the show flags carry
    // over, and the lines below replace just the curve, handle and dot settings.
    m = curveStyle;
    m.curveColour = m.selectedColour = m.hoverColour = colour(kMorphSlotLine, "green");
    m.handleColour = colour(kMorphSlotLine, "green");
    m.pointColour = m.selectedPointColour = colour(kMorphSlotDot, "green");
    m.lineWidth = kMorphLineWidth;
    m.dotRadius = kMorphDotRadius;

    // A later call renews the styles only; running the rest again would throw the user back into
    // the MorphVector mode.
    if (initialised) return;
    setupToolChains();
    performToolCode(ToolCode::MorphVector, 1);
    initialised = true;
    modeCode = ToolCode::MorphVector;
}

// --- Layout and curves.

void UNO_Curve_MorphController::setFrame(const QV_Rect& bounds, UnoSpline::Array* source, UnoSpline::Array* target,
                                         float viewStart, float viewEnd) {
    const float gap = metrics.curveSeparation;
    // Two bands of equal height share what the gap leaves: with bounds.h 210 and a gap of 10, h is
    // 105 - 5 = 100, so the target starts 110 below the source and ends at the bottom edge.
    const float h = bounds.h / 2.0f - gap / 2.0f;
    const float sourceExtent = source ? UnoSpline::xExtent(*source) : 0.0f;
    const float targetExtent = target ? UnoSpline::xExtent(*target) : 0.0f;
    const float larger = std::max(sourceExtent, targetExtent);
    float sourceWidth = bounds.w, targetWidth = bounds.w;
    // The longer curve fills the width and the shorter gets its share, so both keep one horizontal
    // scale: extents 2 and 1 in a width of 400 give 400 and 200. The test on larger also prevents
    // a division by zero.
    if (larger > 0.0f && sourceExtent != targetExtent) {
        sourceWidth = bounds.w * sourceExtent / larger;
        targetWidth = bounds.w * targetExtent / larger;
    }
    const float easeIn = source ? source->easeIn : 0.0f;
    const float easeOut = source ? source->easeOut : 0.0f;
    const float eased =
        easeIn == 0.0f && easeOut == 0.0f ? position : UnoSpline::evaluateEaseCurve(easeIn, easeOut, position);

    const auto place = [&](CurveFrame& area, const QV_Rect& rect, UnoSpline::Array* curve) {
        area.bounds = rect;
        area.curve = curve;
        area.viewStart = viewStart;
        area.viewEnd = viewEnd;
        area.bandOffset = metrics.regionOffset;
        area.bandHeight = metrics.regionSize;
        area.handleSpread = metrics.regionHandleSpread;
        area.handleWidth = metrics.regionHandleWidth;
    };
    place(sourceArea, {bounds.x, bounds.y, sourceWidth, h}, source);
    place(targetArea, {bounds.x, bounds.y + gap + h, targetWidth, h}, target);
    // The frame moves down by the raw position but changes its width by the eased one. With a step
    // of 110 and widths 400 and 200, position 0.5 puts it 55 down, and an eased value of 0.25
    // makes it 350 wide.
    place(morphArea, {bounds.x, bounds.y + (gap + h) * position, sourceWidth + (targetWidth - sourceWidth) * eased, h},
          &morphVectorTool.workCurve);

    clearSelection(source);
    clearSelection(target);
    renewMorphData();
    UNO_Curve_BaseController::setGrid(nullptr);
}

void UNO_Curve_MorphController::clearSelection(UnoSpline::Array* curve) {
    if (!curve) return;
    for (int i = 0; i < curve->validCount(); ++i)
        curve->Points[i].setFlag(UnoSpline::PointFlag::selected | UnoSpline::PointFlag::selectedSegment, false);
}

// Needs the curves setFrame has just stored in the areas. The logics get the address of the data
// member, so draw can refresh that object without handing it over again.
void UNO_Curve_MorphController::renewMorphData() {
    if (!sourceArea.curve || !targetArea.curve) return;
    data.setCurves(*sourceArea.curve, *targetArea.curve);
    for (UnoSpline::UNO_MorphLogic* logic : {static_cast<UnoSpline::UNO_MorphLogic*>(&crossfade),
                                             static_cast<UnoSpline::UNO_MorphLogic*>(&pointByPoint),
                                             static_cast<UnoSpline::UNO_MorphLogic*>(&closestXY),
                                             static_cast<UnoSpline::UNO_MorphLogic*>(&closestX),
                                             static_cast<UnoSpline::UNO_MorphLogic*>(&peaksAndValleys)})
        logic->set(&data);
}

void UNO_Curve_MorphController::chooseLogic() {
    if (!sourceArea.curve) return;
    // MorphType is the index here, so the order matters: 2 is closestX and 3 closestXY, the
    // reverse of the list in renewMorphData, where the order has no effect.
    UnoSpline::UNO_MorphLogic* const byType[kMorphTypeCount] = {&crossfade, &pointByPoint, &closestX, &closestXY,
                                                               &peaksAndValleys};
    const int32_t type = sourceArea.curve->MorphType;
    if (type >= 0 && type < kMorphTypeCount) currentLogic = byType[type];
}

void UNO_Curve_MorphController::computeMorph(float at) {
    if (currentLogic && currentLogic->isReady()) currentLogic->morphEased(morphVectorTool.workCurve, at);
}

CurveFrame* UNO_Curve_MorphController::getFrameAndTools(vecT<float> point, ToolSet& tools) {
    const auto mode = modeTools.find(modeCode);
    // The target's top edge is the border, so the gap between the areas counts as source.
    if (point.y < targetArea.bounds.y) {
        if (mode != modeTools.end()) tools = mode->second;
        return &sourceArea;
    }
    // On the target only the point tool is offered, whatever the mode, so morph vectors go to
    // source points alone.
    tools = ToolSet();
    if (mode != modeTools.end()) tools.pointTool = mode->second.pointTool;
    return &targetArea;
}

UnoSpline::Array* UNO_Curve_MorphController::getActiveCurve() { return &morphVectorTool.workCurve; }
UnoSpline::Array* UNO_Curve_MorphController::getEditCurve() { return &morphVectorTool.workCurve; }

// --- Input.

bool UNO_Curve_MorphController::buildContextMenu(vecT<float> point, std::vector<int>& codes,
                                                 std::map<int, std::string>& labels) {
    // draw marks the morphed points as selected; the marks come off before the base class builds
    // its part of the menu.
    clearSelection(&morphVectorTool.workCurve);
    UNO_Curve_BaseController::buildContextMenu(point, codes, labels);
    codes.push_back(ToolCode::Copy);
    codes.push_back(ToolCode::CopySVG);
    return true;
}

bool UNO_Curve_MorphController::mouseDown(vecT<float> point, bool shift, bool control, bool option) {
    // Old selections go before the base class handles the press, so that whatever it selects is
    // kept.
    clearSelection(sourceArea.curve);
    clearSelection(targetArea.curve);
    UNO_Curve_BaseController::mouseDown(point, shift, control, option);
    return true;
}

void UNO_Curve_MorphController::mouseDrag(vecT<float> point, float travelX, float travelY) {
    if (currentTool) {
        UNO_Curve_BaseController::mouseDrag(point, travelX, travelY);
        return;
    }
    // The editor's travel counts upwards; the morph moves down the view as the mouse goes down.
    position = std::clamp(-travelY, 0.0f, 1.0f);
}

// --- Tool codes and palette.

bool UNO_Curve_MorphController::performToolCode(int code, int value) {
    if (code >= 128) {
        UNO_Curve_BaseController::performToolCode(code, value);
        return true;
    }
    // Copy is redirected to the morphed curve and returns before the base class sees the code;
    // without a copy tool it falls through to the base class.
    if (code == ToolCode::Copy) {
        const auto copy = functionTools.find(code);
        if (copy != functionTools.end() && copy->second) {
            copy->second->curve = &morphVectorTool.workCurve;
            copy->second->callFunction();
            return true;
        }
    }
    UNO_Curve_BaseController::performToolCode(code, value);
    UnoSpline::Array* source = sourceArea.curve;
    if (!source) return true;
    switch (code) {
        // Codes carry whole percent and the curve holds fractions: 35 is stored as 0.35.
        case ToolCode::MorphEaseIn: source->easeIn = float(value) / 100.0f; break;
        case ToolCode::MorphEaseOut: source->easeOut = float(value) / 100.0f; break;
        case ToolCode::MorphType:
            if (value >= 0 && value < kMorphTypeCount) source->MorphType = value;
            break;
        default: break;
    }
    return true;
}

void UNO_Curve_MorphController::updatePaletteItems(std::vector<PaletteItem>& items) {
    UNO_Curve_BaseController::updatePaletteItems(items);
    const UnoSpline::Array* source = sourceArea.curve;
    // Rounds to the nearest percent: 0.286 becomes 28.6, then 29.1 with the added half, and floor
    // gives 29.
    const auto percent = [](float ease) { return int32_t(std::floor(ease * 100.0f + 0.5f)); };
    for (PaletteItem& item : items) {
        switch (int(item.id)) {
            case ToolCode::MorphType:
                item.visible = true;
                item.enabled = true;
                if (source) item.value = source->MorphType;
                break;
            case ToolCode::MorphEaseIn:
                if (source) item.value = percent(source->easeIn);
                break;
            case ToolCode::MorphEaseOut:
                if (source) item.value = percent(source->easeOut);
                break;
            // setFrame passes a null grid in this mode, so the grid items are hidden after the
            // base class has set them.
            case ToolCode::HarmonicGrid:
            case ToolCode::GX:
                item.visible = false;
                item.enabled = false;
                break;
            default: break;
        }
    }
}
