// The controllers' mouse gestures: press, drag steps, release, double click and hover. A press picks the tool the
// current mode binds for the element hit; drag steps compute from the curve as it was at the press when the tool
// asks for it; every change ends with the removal of bad points, so a curve keeps at least two valid points.
#include <algorithm>

#include "ObjectLibrary/SplineEditing/UnoSpline_CleanUp.h"
#include "ObjectLibrary/Splines/UnoSpline_Points.h"
#include "ObjectLibrary/Splines/UnoSpline_Segments.h"
#include "ObjectLibrary/Splines/UnoSpline_Sort.h"
#include "QV_View/SplineEditor/Controllers/QV_SplineEdit_BaseController.h"
#include "QV_View/SplineEditor/QV_SplineEdit_ToolShared.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {

// Deselecting clears both bits, while selecting sets just the point bit, so a deselected point
// can't leave its segment marked.
constexpr uint16_t kPointSelectionFlags = UnoSpline::PointFlag::selected | UnoSpline::PointFlag::selectedSegment;

// Either wrap flag on its own makes the shape closed. The press code relies on this to treat the
// first and last point as a pair.
bool curveIsClosedShape(const UnoSpline::Array& curve) {
    return (curve.curveFlags & (UnoSpline::CurveFlag::wrapAtStart | UnoSpline::CurveFlag::wrapAtEnd)) != 0;
}

// The casts are needed because the bit operations promote to int, while the flags are 16 bits
// wide.
void setPointSelected(UnoSpline::Point& point, bool on) {
    point.flags = on ? uint16_t(point.flags | UnoSpline::PointFlag::selected) : uint16_t(point.flags & ~kPointSelectionFlags);
}

void deselectAllPoints(UnoSpline::Array& curve) {
    for (int i = 0; i < curve.validCount(); ++i) setPointSelected(curve.Points[i], false);
}

// Grows the rectangle by the reach on all four sides, edges included. With x 10, width 100 and
// reach 5, a press counts from x 5 to x 115.
bool pressWithinReach(const QV_Rect& bounds, vecT<float> point, float reach) {
    return point.x >= bounds.x - reach && point.x <= bounds.x + bounds.w + reach && point.y >= bounds.y - reach &&
           point.y <= bounds.y + bounds.h + reach;
}

}  // namespace

// Tries the tools in a fixed order: handle, morph vector, region, point, segment, background. The
// first that fits takes the press and the result is true. The paths that return false leave
// currentTool null, which makes mouseDrag and the tool part of mouseUp do nothing for that
// gesture.
bool UNO_Curve_BaseController::mouseDown(vecT<float> point, bool shift, bool control, bool option) {
    clearInfo();
    hoverKind = UNO_HoverKind::none;
    mouseDownPoint = point;
    segmentDrag = false;
    CurveFrame* frame = chooseFrame(point);
    if (!frame || !frame->curve) {
        currentTool = nullptr;
        return false;
    }
    // A copy, so the bindings tested below stay the same for the whole press even if activeTools
    // is changed by a call.
    const ToolSet tools = activeTools;
    UnoSpline::Array& curve = *frame->curve;
    mouseParameters = hitTest(*frame, point);
    prepareCurve(curve);
    if (!pressWithinReach(frame->bounds, point, kPressReach)) {
        currentTool = nullptr;
        return false;
    }
    const MouseParameters& hit = mouseParameters;
    const vecT<float> raw = toCurve(*frame, point);
    const vecT<float> snapped = snappedPosition(*frame, raw);
    // The tool decides whether it gets the snapped or the raw position. Handle and morph vector
    // presses bypass this and take the raw one, so they are not pulled to the grid.
    auto pressAt = [&](Abstract_UNO_Edit* tool) { return tool->snapsMouseDown() ? snapped : raw; };

    if (tools.handleTool && hit.hitHandle) {
        startTool(tools.handleTool, *frame, shift, option);
        currentTool->setHandle(hit.handlePointIndex, hit.handleSide);
        currentTool->mouseDown(raw);
        return true;
    }
    // Holding control skips this branch, which leaves the point below reachable. Without control,
    // a press on the point itself also counts as one on its morph vector, through the fallback to
    // pointIndex.
    if (tools.morphVectorTool && !control) {
        const int index = hit.hitMorphVector ? hit.morphVectorIndex : hit.pointIndex;
        if (index >= 0 && index < curve.validCount()) {
            const UnoSpline::Point& p = curve.Points[index];
            // A point that lacks a handle on either side refuses the gesture altogether: the press
            // ends here and does not fall through to the region, point or background tools.
            if (p.has(UnoSpline::PointFlag::noInHandle) || p.has(UnoSpline::PointFlag::noOutHandle)) {
                currentTool = nullptr;
                return false;
            }
            startTool(tools.morphVectorTool, *frame, shift, option);
            currentTool->setHandle(index, UNO_HandleSide::morphVector);
            currentTool->mouseDown(raw);
            return true;
        }
    }
    // A region comes before points and segments. Without shared tools the code goes on to the
    // tests below, so the press can still reach another tool.
    if (hit.hitRegion) {
        QV_STD::printMessage("MouseParameters.hitRegion!!!");
        if (!sharedTools) {
            QV_STD::printMessage("sharedTools == nullptr");
        } else {
            setRegionEnds(hit.regionPart);
            startTool(&sharedTools->regionTool, *frame, shift, option);
            currentTool->mouseDown(pressAt(currentTool));
            return true;
        }
    }
    // Counted after prepareCurve, so the hit index is checked against the points the curve has
    // now.
    const int n = curve.validCount();
    if (tools.pointTool && hit.hitPoint && hit.pointIndex < n) {
        const int i = hit.pointIndex;
        const int last = n - 1;
        const bool closed = curveIsClosedShape(curve);
        // Shift on a selected point toggles it off and starts no drag. On a closed shape the
        // partner end follows: with 5 points, deselecting point 0 also deselects point 4, and the
        // other way round.
        if (curve.Points[i].has(UnoSpline::PointFlag::selected) && shift) {
            setPointSelected(curve.Points[i], false);
            if (closed && i == 0) setPointSelected(curve.Points[last], false);
            if (closed && i == last) setPointSelected(curve.Points[0], false);
            currentTool = nullptr;
            return false;
        }
        // Pressing an unselected point without shift replaces the selection. Pressing one that is
        // already selected keeps the others, so a group can be dragged by any of its points.
        if (!shift && !curve.Points[i].has(UnoSpline::PointFlag::selected)) deselectAllPoints(curve);
        // The selection is settled before the tool starts, so the tool's mouseDown meets the
        // points it is to work on.
        setPointSelected(curve.Points[i], true);
        if (closed && i == 0) setPointSelected(curve.Points[last], true);
        if (closed && i == last) setPointSelected(curve.Points[0], true);
        startTool(tools.pointTool, *frame, shift, option);
        currentTool->setPointIndex(i);
        currentTool->mouseDown(pressAt(currentTool));
        // Checks validCount again instead of n, since the tool's mouseDown may have changed the
        // number of points.
        if (i < curve.validCount()) writePositionInfo(curve.Points[i].XY);
        return true;
    }
    // The tool learns both end points and the place between them before its mouseDown. The point
    // selection stays as it was.
    if (tools.segmentTool && hit.hitSegment) {
        startTool(tools.segmentTool, *frame, shift, option);
        currentTool->setSegment(hit.segmentFirst, hit.segmentSecond, hit.segmentT);
        currentTool->mouseDown(pressAt(currentTool));
        segmentDrag = true;
        return true;
    }
    // Last resort when nothing was hit or no tool is bound to what was hit. Shift keeps the
    // present selection, so a tool can add to it.
    if (tools.backgroundTool) {
        if (!shift) deselectAllPoints(curve);
        startTool(tools.backgroundTool, *frame, shift, option);
        currentTool->mouseDown(pressAt(currentTool));
        return true;
    }
    currentTool = nullptr;
    return false;
}

void UNO_Curve_BaseController::mouseDrag(vecT<float> point, float travelX, float travelY) {
    clearInfo();
    if (!currentTool || !activeFrame || !currentTool->curve) return;
    // The lock works on view coordinates, before conversion and snapping. With a press at (40,
    // 60), a drag to (55, 90) and allowX off, the tool gets (40, 90) and a travelX of 0.
    if (currentTool->honoursAxisLock()) {
        if (!allowX) {
            point.x = mouseDownPoint.x;
            travelX = 0.0f;
        } else if (!allowY) {
            point.y = mouseDownPoint.y;
            travelY = 0.0f;
        }
    }
    UnoSpline::Array& curve = *currentTool->curve;
    // Restores the contents in place, so the reference and the tool's pointer stay valid. Without
    // it, a tool that measures from the press would add its steps up: offsets of 2 and then 5
    // would give 7 instead of 5. Points removed in an earlier step also come back this way.
    if (currentTool->restoresOnDrag()) curve = undoSnapshot;
    const vecT<float> raw = toCurve(*activeFrame, point);
    const vecT<float> given =
        currentTool->snapsMouseDown() || currentTool->snapsDrag() ? snappedPosition(*activeFrame, raw) : raw;
    // The tool gets the step twice, as a position and as a distance travelled. Bad points are
    // removed after both calls, so neither sees a curve cleaned halfway through the step.
    currentTool->mouseDrag(given);
    currentTool->mouseMovedBy(travelX, travelY);
    UnoSpline::removeBadPoints(curve);
    writePositionInfo(given);
}

void UNO_Curve_BaseController::mouseUp(vecT<float> point, bool dragged) {
    if (currentTool && currentTool->curve && activeFrame) {
        UnoSpline::Array& curve = *currentTool->curve;
        // After a drag, mouseClicked is not called at all. If the tool handles the click itself,
        // its mouseUp is skipped.
        if (!dragged && currentTool->mouseClicked()) {
            UnoSpline::removeBadPoints(curve);
            return;
        }
        // Repeats the axis lock of mouseDrag, or the release would let the point jump sideways
        // from the last drag step.
        if (currentTool->honoursAxisLock()) {
            if (!allowX)
                point.x = mouseDownPoint.x;
            else if (!allowY)
                point.y = mouseDownPoint.y;
        }
        currentTool->mouseUp(toCurve(*activeFrame, point));
        UnoSpline::removeBadPoints(curve);
    }
    mouseParameters = MouseParameters{};
}

bool UNO_Curve_BaseController::wantsDoubleClick(vecT<float>) { return true; }

void UNO_Curve_BaseController::doubleClick(vecT<float> point) {
    clearInfo();
    CurveFrame* frame = chooseFrame(point);
    if (!frame || !frame->curve) return;
    const ToolSet tools = activeTools;
    UnoSpline::Array& curve = *frame->curve;
    mouseParameters = hitTest(*frame, point);
    const MouseParameters& hit = mouseParameters;
    vecT<float> position = toCurve(*frame, point);
    position.y = std::clamp(position.y, 0.0f, 1.0f);
    // The inner max keeps the upper bound from falling below the lower one, for which std::clamp
    // is undefined. A negative width gives the range 0 to 0.
    position.x = std::clamp(position.x, 0.0f, std::max(curveWidth(*frame), 0.0f));

    if (tools.handleTool && hit.hitHandle) {
        QV_STD::printMessage("TODO: implement double click for handles");
    } else if (tools.morphVectorTool && hit.hitMorphVector) {
        QV_STD::printMessage("TODO: implement double click for MorphVector");
    } else if (tools.pointTool && hit.hitPoint) {
        const int i = hit.pointIndex;
        // The first point is never removed, nor the last (it carries the no-out-handle flag).
        if (i >= 1 && i < curve.validCount() && !curve.Points[i].has(UnoSpline::PointFlag::noOutHandle)) {
            UnoSpline::removePoint(curve, i);
            prepareCurve(curve);
            UnoSpline::removeBadPoints(curve);
        }
    } else if (tools.segmentTool && hit.hitSegment) {
        QV_STD::printMessage("TODO: implement double click for Segment");
    } else if (tools.backgroundTool) {
        // The split is made at the x of the click, then the point found at exactly that x is moved
        // to the clicked height. A double click at (0.3, 0.8) where the curve runs at 0.5 leaves
        // the new point at 0.8. If the split fails, the curve is left alone.
        if (UnoSpline::splitSegmentAt(curve, position.x)) {
            for (int i = 0; i < curve.validCount(); ++i) {
                if (curve.Points[i].XY.x != position.x) continue;
                curve.Points[i].XY.y = position.y;
                break;
            }
            prepareCurve(curve);
            UnoSpline::removeBadPoints(curve);
        }
    }
}

// The result says whether the view must redraw. The marker starts at the pointer and jumps to the
// hit position over a handle, morph vector or point.
bool UNO_Curve_BaseController::mouseMoved(vecT<float> point, vecT<float>& marker) {
    clearInfo();
    marker = point;
    CurveFrame* frame = chooseFrame(point);
    const int previousKind = hoverKind;
    auto noHover = [&] {
        hoverIndex = hoverSegmentFirst = hoverSegmentSecond = -1;
        hoverKind = UNO_HoverKind::none;
    };
    if (!frame || !frame->curve) {
        noHover();
        return previousKind != UNO_HoverKind::none;
    }
    const ToolSet tools = activeTools;
    mouseParameters = hitTest(*frame, point);
    const MouseParameters& hit = mouseParameters;
    // Compared before hoverCurve is overwritten. The same index on another curve is a different
    // element, so it must redraw although kind and index match.
    const bool curveChanged = frame->curve != hoverCurve;
    hoverCurve = frame->curve;

    if (tools.handleTool && hit.hitHandle) {
        marker = {hit.hitX, hit.hitY};
        hoverIndex = hit.handlePointIndex;
        hoverKind = hit.handleSide;
        return true;
    }
    if (tools.morphVectorTool && hit.hitMorphVector) {
        marker = {hit.hitX, hit.hitY};
        if (hoverKind == UNO_HoverKind::morphVector && hoverIndex == hit.morphVectorIndex) return curveChanged;
        hoverIndex = hit.morphVectorIndex;
        hoverKind = UNO_HoverKind::morphVector;
        return true;
    }
    // hoverKind takes the region part here and the handle side above, so one field tells all the
    // hover states apart.
    if (hit.hitRegion) {
        if (sharedTools) {
            setRegionEnds(hit.regionPart);
            hoverIndex = -1;
            hoverKind = hit.regionPart;
            return true;
        }
        QV_STD::printMessage("sharedTools == nullptr");
    }
    if (tools.pointTool && hit.hitPoint) {
        marker = {hit.hitX, hit.hitY};
        if (hoverKind == UNO_HoverKind::point && hoverIndex == hit.pointIndex) return curveChanged;
        hoverIndex = hit.pointIndex;
        hoverSegmentFirst = hoverSegmentSecond = -1;
        hoverKind = UNO_HoverKind::point;
        if (hit.pointIndex < frame->curve->validCount()) writePositionInfo(frame->curve->Points[hit.pointIndex].XY);
        return true;
    }
    if (tools.segmentTool && hit.hitSegment) {
        if (hoverKind == UNO_HoverKind::segment && hoverSegmentFirst == hit.segmentFirst &&
            hoverSegmentSecond == hit.segmentSecond)
            return curveChanged;
        hoverIndex = -1;
        hoverSegmentFirst = hit.segmentFirst;
        hoverSegmentSecond = hit.segmentSecond;
        hoverKind = UNO_HoverKind::segment;
        return true;
    }
    noHover();
    // Leaving an element must redraw, or its hover highlight stays on screen.
    return curveChanged || previousKind != UNO_HoverKind::none;
}

// Adds no entries. It keeps the position and the hit for later menu commands, and an empty hit
// replaces the old one when there is no curve, so a stale element can't be used.
bool UNO_Curve_BaseController::buildContextMenu(vecT<float> point, std::vector<int>&, std::map<int, std::string>&) {
    mouseDownPoint = point;
    CurveFrame* frame = chooseFrame(point);
    menuParameters = frame && frame->curve ? hitTest(*frame, point) : MouseParameters{};
    return false;
}
