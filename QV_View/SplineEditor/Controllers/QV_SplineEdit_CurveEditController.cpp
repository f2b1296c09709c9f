/*
 * Binds a set of tools to each editing mode and keeps the state that decides which curve those
 * tools work on: the edit curve or a guide shown in its place. The first setStyle call builds the
 * bindings and enters the arrow mode, while later calls just refresh colours and styles. setFrame
 * and setGuides supply the geometry and the curves, and getFrameAndTools combines them with the
 * current mode for a gesture. Tool codes change the shared settings (snapping, guide, handles,
 * arrow shape, closing), and updatePaletteItems reads the same settings back to show them.
 */
#include "QV_View/SplineEditor/Controllers/QV_SplineEdit_CurveEditController.h"

#include <algorithm>
#include <vector>

#include "ObjectLibrary/Splines/UnoSpline_Extent.h"
#include "QV_View/Controls/Palette/QV_PaletteItem.h"
#include "QV_View/SplineEditor/Controllers/QV_SplineEdit_CurveStyle.h"
#include "QV_View/SplineEditor/QV_SplineEdit_ToolCodes.h"
#include "QV_View/SplineEditor/QV_SplineEdit_ToolShared.h"
#include "QV_View/Controls/Host/QV_ControlHost.h"

namespace {

// Indexed by guide number, so the order must match the guide colour slots: the second guide falls
// back to yellow.
constexpr const char* kCurveEditGuideFallbacks[UNO_Curve_EditController::kMaxGuides] = {"blue", "yellow", "red"};
constexpr uint32_t kCurveEditClosedLeft = UnoSpline::CurveFlag::wrapAtStart;
constexpr uint32_t kCurveEditClosedRight = UnoSpline::CurveFlag::wrapAtEnd;

}  // namespace

UNO_Curve_EditController::UNO_Curve_EditController() = default;
UNO_Curve_EditController::~UNO_Curve_EditController() = default;

// --- Set-up and styles.

void UNO_Curve_EditController::setupToolChains() {
    // The base fills in the shared function tools first, and the mode map and the curve operations
    // are added to them.
    UNO_Curve_BaseController::setupToolChains();
    // Without shared tools these pointers are null and the modes are still registered. The gesture
    // code tests a binding before it uses it, so such a mode simply has no tool there.
    UNO_Point_Tool* point = sharedTools ? &sharedTools->pointTool : nullptr;
    Abstract_UNO_Edit* rectangle = sharedTools ? &sharedTools->selectionRectangle : nullptr;
    Abstract_UNO_Edit* selector = sharedTools ? &sharedTools->p2pSelector : nullptr;
    // Replaces the whole set of a mode, so running the set-up again would also undo a segment tool
    // chosen through CurvatureSelect. Handle and region tools are not bound here because they
    // depend on state, not on the mode.
    const auto bind = [this](int code, Abstract_UNO_Edit* onPoint, Abstract_UNO_Edit* onSegment,
                             Abstract_UNO_Edit* onBackground) {
        ToolSet set;
        set.pointTool = onPoint;
        set.segmentTool = onSegment;
        set.backgroundTool = onBackground;
        modeTools[code] = set;
    };
    bind(ToolCode::Select, selector, nullptr, rectangle);
    bind(ToolCode::HSelect, selector, nullptr, rectangle);
    bind(ToolCode::MoveXY, point, nullptr, rectangle);
    bind(ToolCode::MoveX, point, nullptr, rectangle);
    bind(ToolCode::MoveY, point, nullptr, rectangle);
    bind(ToolCode::ArrowTool, point, &segmentLTool, rectangle);
    // The one mode here with its own tool for all three targets: points move, segments are cut,
    // and the empty background receives new points.
    bind(ToolCode::AddPoints, point, &segmentCutTool, &pointAddTool);
    // Painting takes over points and background alike, so a stroke can begin on top of a point.
    // With no segment tool, a press on a segment ends up at the background tool.
    bind(ToolCode::Paint, &paintTool, nullptr, &paintTool);
    bind(ToolCode::L, point, &segmentLTool, rectangle);
    bind(ToolCode::S, point, &segmentSTool, rectangle);
    bind(ToolCode::Lsharp, point, &segmentLsharpTool, rectangle);
    bind(ToolCode::Lpointy, point, &segmentLpointyTool, rectangle);
    bind(ToolCode::Ssharp, point, &segmentSsharpTool, rectangle);
    bind(ToolCode::Scale, &scaleTool, nullptr, rectangle);
    bind(ToolCode::WarpLinear, &linWarpTool, &linWarpTool, rectangle);
    bind(ToolCode::WarpExpo, &expLogWarpTool, &expLogWarpTool, rectangle);
    bind(ToolCode::WarpCubic, &warpTool, &warpTool, rectangle);
    bind(ToolCode::Multiply, &multiplyTool, &multiplyTool, rectangle);
    bind(ToolCode::Rotate, &rotateTool, &rotateTool, rectangle);
    bind(ToolCode::ExpoForm, &expoFormTool, &expoFormTool, rectangle);
    bind(ToolCode::PointSplit, &pointSplitTool, nullptr, rectangle);
    bind(ToolCode::HandleRotate, &handleRotateTool, &handleRotateTool, rectangle);
    registerCurveOperations();
}

// Runs again whenever the style changes, so everything before the initialised test must be
// repeatable. The colours may be null as far as this code goes: they are passed on with a fallback
// name.
void UNO_Curve_EditController::setStyle(QV_ControlHost* editor, QV_Colour* const* colours) {
    host = editor;
    const auto colour = [&](int slot, const char* fallback) {
        return curveSlotColour(editor, colours, slot, fallback);
    };
    lineColour = colour(UNO_CurveSlot::kLine, "green");
    // Guide slots are consecutive: guide 2 reads kGuideCurve1 + 2 and falls back to red.
    for (int g = 0; g < kMaxGuides; ++g)
        guideColours[g] = colour(UNO_CurveSlot::kGuideCurve1 + g, kCurveEditGuideFallbacks[g]);

    CurveDrawStyle& s = curveStyle;
    fillCurveStyle(s, metrics, editor, colours);
    s.showPoints = true;
    s.highlightSelection = true;
    s.showHandles = showHandles;
    // Must follow both the colour lookups and fillCurveStyle, since it picks from the former and
    // has the last word on the curve colour.
    applyGuideColour();

    CurveDrawStyle& d = shadowStyle;
    // Starts from the defaults, so no value from an earlier style survives in the fields that are
    // not set below.
    d = CurveDrawStyle();
    d.curveColour = d.selectedColour = d.hoverColour = colour(UNO_CurveSlot::kLineShadow, "grey");
    d.lineWidth = metrics.lineWidth;
    d.pointColour = d.selectedPointColour = colour(UNO_CurveSlot::kDotShadow, "grey");
    d.dotRadius = metrics.dotRadius;
    d.showPoints = false;
    d.showHandles = false;

    // The set-up below happens once. Repeating it on a style change would throw the user back to
    // the arrow mode and rebuild the tool bindings.
    if (initialised) return;
    setupToolChains();
    performToolCode(ToolCode::ArrowTool, 1);
    modeCode = ToolCode::ArrowTool;
    initialised = true;
}

void UNO_Curve_EditController::applyGuideColour() {
    // The index is checked before the array is read. Editing guide 1 gives the second guide
    // colour; a guide that is shown but not edited leaves the curve in the line colour.
    curveStyle.curveColour = editGuide && guideIndex >= 0 && guideIndex < kMaxGuides ? guideColours[guideIndex]
                                                                                      : lineColour;
}

void UNO_Curve_EditController::setGuides(UnoSpline::Array* const* guideCurves, int count) {
    // A count of 5 becomes 3 and a negative one becomes 0. Entries past the count are set to null,
    // so with a count of 2 the third guide is missing even if it was there before.
    guideCount = std::clamp(count, 0, kMaxGuides);
    for (int g = 0; g < kMaxGuides; ++g) guides[g] = guideCurves && g < guideCount ? guideCurves[g] : nullptr;
}

// --- Frames and curves.

void UNO_Curve_EditController::setFrame(const QV_Rect& bounds, UnoSpline::Array* editCurve, UnoSpline::Array*,
                                        float viewStart, float viewEnd) {
    // Both frames get the same bounds, view range and region sizes, so a guide edited in place of
    // the curve maps points in the same way. The edit curve goes to curveFrame alone; the guide's
    // curve is set when the guide is shown.
    for (CurveFrame* frame : {&curveFrame, &guideFrame}) {
        frame->bounds = bounds;
        frame->viewStart = viewStart;
        frame->viewEnd = viewEnd;
        frame->bandOffset = metrics.regionOffset;
        frame->bandHeight = metrics.regionSize;
        frame->handleSpread = metrics.regionHandleSpread;
        frame->handleWidth = metrics.regionHandleWidth;
    }
    curveFrame.curve = editCurve;
}

CurveFrame* UNO_Curve_EditController::getFrameAndTools(vecT<float>, ToolSet& tools) {
    CurveFrame* frame = editGuide && guideShown ? &guideFrame : &curveFrame;
    const auto mode = modeTools.find(modeCode);
    // Copies the whole set, so the handle and region tools have to be filled in afterwards or they
    // would be overwritten. For an unknown mode the caller's other bindings stay as they came in.
    if (mode != modeTools.end()) tools = mode->second;
    tools.handleTool = showHandles ? &pointHandleTool : nullptr;
    // Judged by the edit curve even while a guide is being edited: the region tool is offered when
    // that curve exists and is open.
    tools.regionTool = sharedTools && curveFrame.curve && curveFrame.curve->isOpen() ? &sharedTools->regionTool : nullptr;
    return frame;
}

UnoSpline::Array* UNO_Curve_EditController::getActiveCurve() { return activeCurveFrame().curve; }
UnoSpline::Array* UNO_Curve_EditController::getEditCurve() { return curveFrame.curve; }
// Gives -1 while the guide is hidden, although guideIndex itself keeps the last number.
int UNO_Curve_EditController::getGuideIndex() { return guideShown ? guideIndex : -1; }

// Looks the mode up with find, so asking before the set-up gives null and does not insert an empty
// mode.
Abstract_UNO_Edit* UNO_Curve_EditController::arrowSegmentTool() const {
    const auto arrow = modeTools.find(ToolCode::ArrowTool);
    return arrow == modeTools.end() ? nullptr : arrow->second.segmentTool;
}

void UNO_Curve_EditController::updateSelectionInfo() {
    const UnoSpline::Array* curve = getActiveCurve();
    if (!curve) return;
    int selected = 0, found = -1;
    for (int i = 0; i < curve->validCount(); ++i) {
        if (!curve->Points[i].has(UnoSpline::PointFlag::selected)) continue;
        ++selected;
        found = i;
    }
    // Finding the index and counting share one loop, so found is the last selected point and is
    // meaningful just for a count of 1. A lone selected point outside the point range writes
    // nothing.
    if (selected != 1 || found < curve->rangeBegin() || found >= curve->rangeEnd()) return;
    writePositionInfo(curve->Points[found].XY);
}

// --- Guides.

void UNO_Curve_EditController::showGuide(int index, bool edit) {
    // Reads guides without a check, so callers must test the index with hasGuide first, as
    // performToolCode does.
    guideIndex = index;
    guideShown = true;
    editGuide = edit;
    guideFrame.curve = guides[index];
    applyGuideColour();
}

void UNO_Curve_EditController::hideGuide() {
    // Both flags fall together. activeCurveFrame looks at editGuide alone and would otherwise keep
    // sending edits to a hidden guide.
    guideShown = false;
    editGuide = false;
    applyGuideColour();
}

// --- Tool codes and palette.

bool UNO_Curve_EditController::performToolCode(int code, int value) {
    UNO_Curve_BaseController::performToolCode(code, value);
    switch (code) {
        case ToolCode::GridSnapXY:
            snapX = snapY = value != 0;
            break;
        case ToolCode::GridSnapX:
            // The three snap codes overwrite each other: turning on X alone turns Y off, and
            // switching any of them off with 0 ends snapping on both axes.
            snapX = value != 0;
            snapY = false;
            break;
        case ToolCode::GridSnapY:
            snapX = false;
            snapY = value != 0;
            break;
        case ToolCode::EditGuide:
            if (!guideShown) break;
            if (getGuideIndex() < 0) {
                hideGuide();
            } else if (hasGuide(guideIndex)) {
                // The pointer is fetched again before the toggle, because setGuides may have
                // replaced the guide since it was shown.
                guideFrame.curve = guides[guideIndex];
                editGuide = !editGuide;
            }
            applyGuideColour();
            break;
        case ToolCode::Guide1:
        case ToolCode::Guide2:
        case ToolCode::Guide3: {
            // Relies on the three guide codes being consecutive: Guide3 gives index 2. A value of
            // 0 hides whichever guide is shown, whatever its number, and asking for a missing
            // guide changes nothing.
            const int n = code - ToolCode::Guide1;
            if (value == 0) hideGuide();
            else if (hasGuide(n)) showGuide(n, true);
            applyGuideColour();
            break;
        }
        case ToolCode::Handles:
            showHandles = value != 0;
            curveStyle.showHandles = showHandles;
            break;
        case ToolCode::CurvatureSelect: {
            Abstract_UNO_Edit* const shapes[] = {&segmentLTool, &segmentSTool, &segmentLpointyTool,
                                                 &segmentLsharpTool, &segmentSsharpTool};
            // The value is a position in the list above, so 2 picks the pointy L shape. Values
            // below 0 or above 4 are ignored, and the change affects the arrow mode alone.
            if (value < 0 || value >= int(std::size(shapes))) break;
            modeTools[ToolCode::ArrowTool].segmentTool = shapes[value];
            break;
        }
        case ToolCode::CloseShapeLeft:
        case ToolCode::CloseShapeRight: {
            if (!curveFrame.curve) break;
            uint32_t& flags = curveFrame.curve->curveFlags;
            // Clearing both bits first means that at most one side carries the closing flag. A
            // value of 0 for either code therefore removes the closing on both sides.
            flags &= ~(kCurveEditClosedLeft | kCurveEditClosedRight);
            if (value != 0) flags |= code == ToolCode::CloseShapeLeft ? kCurveEditClosedLeft : kCurveEditClosedRight;
            break;
        }
        default:
            break;
    }
    return true;
}

void UNO_Curve_EditController::updatePaletteItems(std::vector<PaletteItem>& items) {
    UNO_Curve_BaseController::updatePaletteItems(items);
    const UnoSpline::Array* active = getActiveCurve();
    const UnoSpline::Array* edit = curveFrame.curve;
    // Starts as true, so a curve without points counts as fully selected and the items that expand
    // or move the selection are disabled.
    bool allSelected = true;
    if (active) {
        for (int i = 0; i < active->validCount(); ++i)
            allSelected = allSelected && active->Points[i].has(UnoSpline::PointFlag::selected);
    }
    const auto set = [](PaletteItem& item, bool shown, bool enabled, bool checked) {
        item.visible = shown;
        item.enabled = enabled;
        item.selected = checked;
    };
    for (PaletteItem& item : items) {
        switch (int(item.id)) {
            case ToolCode::GridSnapXY: set(item, true, true, snapX && snapY); break;
            case ToolCode::GridSnapX: set(item, true, true, snapX && !snapY); break;
            case ToolCode::GridSnapY: set(item, true, true, !snapX && snapY); break;
            // Sets the fields one by one instead of through the helper, so the selected state
            // stays as the base left it.
            case ToolCode::GX:
            case ToolCode::GY:
                item.visible = true;
                item.enabled = true;
                break;
            case ToolCode::EditGuide:
                item.visible = true;
                item.enabled = getGuideIndex() >= 0;
                item.selected = getGuideIndex() >= 0 && editGuide;
                break;
            case ToolCode::Guide1:
            case ToolCode::Guide2:
            case ToolCode::Guide3:
                set(item, true, true, guideShown && guideIndex == int(item.id) - ToolCode::Guide1);
                break;
            case ToolCode::Handles: set(item, true, true, showHandles); break;
            case ToolCode::ExpandSelectionL:
            case ToolCode::ExpandSelectionR:
            case ToolCode::MoveSelectionL:
            case ToolCode::MoveSelectionR: set(item, true, active && !allSelected, false); break;
            case ToolCode::CurvatureSelect: set(item, true, true, modeCode == ToolCode::ArrowTool); break;
            case ToolCode::CloseShapeLeft:
            case ToolCode::CloseShapeRight: {
                if (!edit) {
                    set(item, false, false, false);
                    break;
                }
                const uint32_t bit = int(item.id) == ToolCode::CloseShapeLeft ? kCurveEditClosedLeft : kCurveEditClosedRight;
                set(item, !edit->isOpen(), !edit->isOpen(), (edit->curveFlags & bit) != 0);
                break;
            }
            case ToolCode::Add1:
            case ToolCode::Add4:
            case ToolCode::Double: {
                const bool open = edit && edit->isOpen();
                set(item, open, open, false);
                break;
            }
            // Openness comes from the edit curve, but the extent from the active one, which may be
            // a guide. An active extent of 1.5 leaves the item visible but disabled; from 2 on it
            // can be used.
            case ToolCode::Half: {
                const bool open = edit && edit->isOpen();
                set(item, open, open && active && UnoSpline::xExtent(*active) >= 2.0f, false);
                break;
            }
            default:
                break;
        }
    }
}
