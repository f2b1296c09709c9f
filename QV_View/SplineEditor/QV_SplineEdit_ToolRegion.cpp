/*
 * Moves the loop start, the loop end or both, either as bare edges or together with the curve's
 * points. The press settles which edges move and whether points follow, and each drag picks one of
 * four moves from that. When points follow, those left of the start are scaled towards 0, those
 * inside are squeezed, and those to the right are selected and shifted by a ripple move. The
 * dragging flags on the curve are renewed by each drag and cleared on release.
 */
#include "QV_View/SplineEditor/QV_SplineEdit_ToolRegion.h"

#include <algorithm>

#include "ObjectLibrary/SplineEditing/UnoSpline_Move.h"
#include "ObjectLibrary/Splines/UnoSpline_Extent.h"
#include "ObjectLibrary/Splines/UnoSpline_Loop.h"
#include "ObjectLibrary/Splines/UnoSpline_Sort.h"
#include "QV_View/SplineEditor/QV_SplineEdit_ToolHelpers.h"

namespace {

constexpr float kLoopRegionRightmostX = 128.0f;  // open curves end here at the latest


}  // namespace

const char* UNO_Region_Tool::getCursorAndHelp(int regionCode, const char*& cursorName) const {
    const int ends = (moveStart ? UNO_ToolTable::kLoopStartMoves : 0) | (moveEnd ? UNO_ToolTable::kLoopEndMoves : 0);
    return cursorFromTable(ends, regionCode, cursorName);
}

// Both flags are written every time, so an edge that stops moving also loses its flag.
void UNO_Region_Tool::writeDraggingFlags() {
    uint32_t& flags = curve->curveFlags;
    flags = moveStart ? flags | UNO_ToolHelpers::kLoopStartDragging : flags & ~UNO_ToolHelpers::kLoopStartDragging;
    flags = moveEnd ? flags | UNO_ToolHelpers::kLoopEndDragging : flags & ~UNO_ToolHelpers::kLoopEndDragging;
}

bool UNO_Region_Tool::mouseDown(vecT<float> position) {
    if (!curve) return false;
    writeDraggingFlags();
    pressPosition = position;
    loopStartPoint = loopEndPoint = -1;
    for (int i = curve->rangeBegin(); i < curve->rangeEnd(); ++i) {
        if (curve->Points[i].has(UnoSpline::PointFlag::loopStart)) loopStartPoint = i;
        if (curve->Points[i].has(UnoSpline::PointFlag::loopEnd)) loopEndPoint = i;
    }
    // Without any loop marks both indices are -1 and therefore equal, so the points stay put, just
    // as when one point carries both marks.
    followPoints = loopStartPoint != loopEndPoint && !option;
    const bool firstIsStart = curve->validCount() > 0 && curve->Points[0].has(UnoSpline::PointFlag::loopStart);
    const bool startAtZero = curve->loopStart == 0.0f && firstIsStart;
    if (moveStart && moveEnd && followPoints && startAtZero) {
        // The start stays pinned to the first point; only the end moves.
        moveStart = false;
        writeDraggingFlags();
    }
    // A start at 0 has no stretch to its left that could be scaled, so pulling it away moves only
    // the edge.
    if (moveStart && !moveEnd && startAtZero) followPoints = false;
    return true;
}

bool UNO_Region_Tool::mouseDrag(vecT<float> position) {
    if (!curve) return false;
    writeDraggingFlags();
    const float s = curve->loopStart;
    const float e = curve->loopEnd;
    // The whole region moves by the travel since the press, while a single edge moves by its
    // distance to the pointer and so lands on it. If the edge has no marked point the last case
    // takes over, held at 0 or above.
    if (moveStart && moveEnd) moveRegion(position.x - pressPosition.x);
    else if (moveStart && followPoints && loopStartPoint >= 0) moveStartWithPoints(position.x - s);
    else if (moveEnd && followPoints && loopEndPoint >= 0) moveEndWithPoints(position.x - e);
    else moveFreeEdge(std::max(0.0f, position.x));
    return true;
}

bool UNO_Region_Tool::mouseUp(vecT<float>) {
    if (curve) curve->curveFlags &= ~(UNO_ToolHelpers::kLoopStartDragging | UNO_ToolHelpers::kLoopEndDragging);
    return false;
}

void UNO_Region_Tool::moveFreeEdge(float x) {
    const int n = curve->validCount();
    // The last point is pulled out to x first, so that the edge does not end up beyond the curve.
    if (n > 0 && x > UnoSpline::xExtent(*curve)) curve->Points[n - 1].XY.x = x;
    if (moveStart) {
        UnoSpline::setLoopStartX(*curve, x);
        // The moved edge pushes the other one along: with a loop from 2 to 4, a start dragged to 5
        // puts both at 5.
        if (x > curve->loopEnd) UnoSpline::setLoopEndX(*curve, x);
    }
    if (moveEnd) {
        UnoSpline::setLoopEndX(*curve, x);
        if (curve->loopStart > x) UnoSpline::setLoopStartX(*curve, x);
    }
}

// The region keeps its width and stays inside 0 .. 128. Following its points, the points left of the loop start
// are squeezed or stretched towards 0 and everything from the loop start on moves along.
void UNO_Region_Tool::moveRegion(float dx) {
    const float s = curve->loopStart;
    const float e = curve->loopEnd;
    // For a region from 2 to 6, a dx of -5 becomes -2 and a dx of 200 becomes 122.
    dx = std::max(-s, std::min(dx, kLoopRegionRightmostX - e));
    if (followPoints && loopStartPoint >= 0) {
        // The scale below divides by s, so a start at 0 leaves the curve as it is.
        if (s <= 0.0f) return;
        const float scale = (s + dx) / s;
        bool reached = false;
        for (int i = curve->rangeBegin(); i < curve->rangeEnd(); ++i) {
            UnoSpline::Point& p = curve->Points[i];
            // Stays true from the marked point on, so the split goes by index and relies on points
            // in x order. With the start going from 4 to 6 the scale is 1.5, and a point at 2 goes
            // to 3.
            reached = reached || p.has(UnoSpline::PointFlag::loopStart);
            if (reached) {
                p.setFlag(UnoSpline::PointFlag::selected, true);
            } else {
                p.XY.x *= scale;
                p.setFlag(UNO_ToolHelpers::kSelectionFlags, false);
            }
        }
        UnoSpline::moveSelectedPoints(*curve, UnoSpline::MoveRipple, dx, 0.0f);
        return;
    }
    UnoSpline::setLoopStartX(*curve, s + dx);
    UnoSpline::setLoopEndX(*curve, curve->loopEnd + dx);
    UNO_ToolHelpers::clearFlags(*curve, UNO_ToolHelpers::kSelectionFlags);
}

// Shared first step of both edge moves. It shortens the caller's dx so that the edge stops at 0:
// from 3, a dx of -5 becomes -3. The caller's later ripple then uses the same distance.
float UNO_Region_Tool::beginEdgeMove(bool startEdge, float& dx) {
    const float s = curve->loopStart;
    const float e = curve->loopEnd;
    const float edge = startEdge ? s : e;
    if (edge + dx < 0.0f) dx = -edge;
    const float moved = edge + dx;
    // An edge that reaches or passes the other leaves no room inside the loop, so the points
    // strictly between them go before the caller moves the rest.
    if (startEdge ? moved >= e : s >= moved) UNO_ToolHelpers::removeRangePointsBetween(*curve, s, e);
    // The callers select the points to ripple afterwards, so old selections must not survive this
    // step.
    UNO_ToolHelpers::clearFlags(*curve, UNO_ToolHelpers::kSelectionFlags | UnoSpline::PointFlag::marked);
    return moved;
}

void UNO_Region_Tool::moveStartWithPoints(float dx) {
    const float s = curve->loopStart;
    const float e = curve->loopEnd;
    const float moved = beginEdgeMove(true, dx);
    UnoSpline::sortPoints(*curve, 1);
    const float scale = moved > 0.0f && s > 0.0f ? moved / s : 0.0f;
    if (moved > e) {
        // The start passed the end: the loop collapses onto the new start and the rest of the curve moves right.
        UNO_ToolHelpers::selectRangeFrom(*curve, e);
        // For a loop from 2 to 4 with the start dragged to 6, the point at 2 goes to 6 and one at
        // 1 to 3. Points from 4 on are left for the ripple by 2. They were selected beforehand,
        // while x still had its old meaning.
        for (int i = curve->rangeBegin(); i < curve->rangeEnd(); ++i) {
            float& x = curve->Points[i].XY.x;
            if (s <= x && x < e) x = moved;
            else if (x < s) x *= scale;
        }
        UnoSpline::moveSelectedPoints(*curve, UnoSpline::MoveRipple, moved - e, 0.0f);
    } else {
        // Points inside the loop are squeezed between the new start and the end; a loop of no width has none.
        const float ratio = e != s ? (e - moved) / (e - s) : 0.0f;
        // For a loop from 2 to 6 with the start dragged to 4, the ratio is 0.5: a point at 5 goes
        // to 5.5, and one at 1 goes to 2.
        for (int i = curve->rangeBegin(); i < curve->rangeEnd(); ++i) {
            float& x = curve->Points[i].XY.x;
            if (s < x && x < e) x = e - ratio * (e - x);
            else if (x < s) x *= scale;
            else if (x == s) x = moved;
        }
        UnoSpline::setLoopStartX(*curve, moved);
    }
    UNO_ToolHelpers::clearFlags(*curve, UNO_ToolHelpers::kSelectionFlags);
}

void UNO_Region_Tool::moveEndWithPoints(float dx) {
    const float s = curve->loopStart;
    const float e = curve->loopEnd;
    const float moved = beginEdgeMove(false, dx);
    // Selected by the old end before any x changes, so the ripple at the bottom carries just the
    // old tail.
    UNO_ToolHelpers::selectRangeFrom(*curve, e);
    if (s > moved) {
        // The end passed the start: everything up to the start is squeezed below the new end.
        const float scale = s > 0.0f ? moved / s : 0.0f;
        // Holds the x of the point before, so that no point ends up left of its predecessor.
        float last = 0.0f;
        for (int i = curve->rangeBegin(); i < curve->rangeEnd(); ++i) {
            UnoSpline::Point& p = curve->Points[i];
            p.setFlag(UnoSpline::PointFlag::loopStart, false);
            float& x = p.XY.x;
            if (x <= s) {
                // With s = 4 and the new end at 2 the scale is 0.5, and a point at 2 goes to 1.
                // The min stops rounding from pushing the point at s past the new end.
                x = std::min(x * scale, moved);
            } else if (x < e) {
                x = moved;
                p.setFlag(UnoSpline::PointFlag::marked, true);
            }
            x = std::max(x, last);
            last = x;
        }
        UNO_ToolHelpers::removeMarkedPoints(*curve);
    } else if (dx < 0.0f && e != s) {
        // Only a shrinking loop squeezes its points; a growing one leaves them in place. For a
        // loop from 2 to 6 with the end dragged to 4, a point at 5 goes to 3.5.
        for (int i = curve->rangeBegin(); i < curve->rangeEnd(); ++i) {
            float& x = curve->Points[i].XY.x;
            if (s < x && x < e) x = s + (x - s) * (moved - s) / (e - s);
        }
    }
    // Here dx is the distance beginEdgeMove allowed. The selection has to last until this call, so
    // it is cleared only afterwards.
    UnoSpline::moveSelectedPoints(*curve, UnoSpline::MoveRipple, dx, 0.0f);
    UNO_ToolHelpers::clearFlags(*curve, UNO_ToolHelpers::kSelectionFlags);
    UnoSpline::sortPoints(*curve, 1);
}
