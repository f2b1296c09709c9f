// How the user edits the current envelope of a multi-stage editor: the edit-mode icons, the loop markers, points
// (move, paint, erase, insert, remove), segment curves, scrolling and zooming the time axis, and the double click
// that fits the span to the envelope.
#include <algorithm>
#include <cmath>

#include "QV_View/Controls/Envelopes/QV_View_MultiStage.h"
#include "VoxarumFrame/Base/QV_ModifierBits.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {

// All four edges count as inside. Neighbouring icons share an edge, and mouseDown takes the first
// match there, which is the lower mode.
bool stageRectHolds(const QV_Rect& r, vecT<float> p) {
    return p.x >= r.x && p.x <= r.x + r.w && p.y >= r.y && p.y <= r.y + r.h;
}

}  // namespace

// Tries the targets in a fixed order: icons, loop markers, points, curves, then empty background.
// Returning true starts a drag whose kind is in dragMode; the paths that finish at once return
// false and leave dragMode alone.
bool QV_View_MultiStage::mouseDown(vecT<float> point, uint32_t modifiers) {
    updateGraphRect();
    // pressPoint and pressScreenPoint are the same instant in two coordinate systems. draw() needs
    // the pair to re-apply the drag, so they must be taken together.
    lastPoint = pressPoint = point;
    pressScreenPoint = mouseLocation();
    lastDragPoint = {0.0f, 0.0f};
    curveChanged = false;
    QV_MultiStageEnvelope& envelope = current();
    const QV_Rect& b = bounds_;

    if (point.y > b.y + b.h - 14.0f)
        for (int m = 0; m < 3; ++m) {
            if (!stageRectHolds(iconRects[m], point)) continue;
            if (m == editMode) return false;
            editMode = m;
            // The edit mode belongs to the envelope's record together with the snaps, so a switch
            // is written there and sent. Pressing the active icon changes nothing.
            envelope.setModeAndSnaps(m, unitSnap, valueSnap);
            sendCurrent();
            return false;
        }

    if (point.y < b.y + 10.0f) {
        const float x1 = xOfTime(envelope.points[envelope.clampedLoopStart()].time);
        const float x2 = xOfTime(envelope.points[envelope.clampedLoopEnd()].time);
        // The grab zones are shifted 3 pixels outwards: a start marker at 100 is caught between 89
        // and 105, an end marker at 200 between 195 and 211. The start is tested first and wins
        // where they overlap, except that with both markers on one point a press to its right
        // takes the end.
        if (std::fabs(x1 - 3.0f - point.x) < 8.0f) {
            dragMode = envelope.loopStart == envelope.loopEnd && point.x > x1 ? DragLoopEnd : DragLoopStart;
            redraw();
            return true;
        }
        if (std::fabs(x2 + 3.0f - point.x) < 8.0f) {
            redraw();
            dragMode = DragLoopEnd;
            return true;
        }
    }

    vecT<float> offset{0.0f, 0.0f};
    const int k = pointAt(point, &offset);
    if (k >= 0) {
        grabOffset = offset;
        hoverPoint = k;
        if ((modifiers & QV_Keys::kControl) != 0) return openPointMenu(point, k);
        if ((modifiers & QV_Keys::kCommand) != 0) {
            // Removing the point shifts the indices after it, so none may stay lit. At least one
            // segment is kept, and the erase mode lets the same drag remove further points.
            hoverPoint = -1;
            if (envelope.segmentCount() < 2) return false;
            envelope.removePoint(k);
            sendCurrent();
            dragMode = DragErasePoints;
            return true;
        }
        noSnap = (modifiers & QV_Keys::kShift) != 0;
        // Option flips the behaviour: mode 2 paints unless it is held, the other modes paint only
        // while it is held. Like Shift for snapping, it is read at the press and holds for the
        // whole drag.
        const bool paints = (editMode == 2) != ((modifiers & QV_Keys::kOption) != 0);
        dragMode = paints ? DragPaintLevels : DragMovePoint;
        redraw();
        return true;
    }

    hoverPoint = -1;
    if ((modifiers & QV_Keys::kCommand) != 0) {
        if (envelope.segmentCount() <= QV_MultiStageEnvelope::kMaxSegments - 1) {
            envelope.insertPoint(timeAtX(point.x), levelAtY(point.y));
            sendCurrent();
        }
        return false;
    }
    selectedSegment = segmentAt(point);
    if (selectedSegment >= 0) {
        dragMode = DragShapeCurve;
        QV_MultiStagePoint& p = envelope.points[selectedSegment];
        // Only the stronger of the two shapes survives the press, and a tie keeps the bend. With
        // sCurve 0.3 and bend -0.5 the drag starts from 0 and -0.5.
        if (std::fabs(p.sCurve) > std::fabs(p.bend))
            p.bend = 0.0f;
        else
            p.sCurve = 0.0f;
        curveDragStart[0] = p.sCurve;
        curveDragStart[1] = p.bend;
        redraw();
        allSegments = (modifiers & QV_Keys::kOption) != 0;
        return true;
    }
    if ((modifiers & QV_Keys::kControl) != 0) return openBackgroundMenu(point);
    dragMode = DragScrollZoom;
    curveDragStart[0] = curveDragStart[1] = 0.0f;
    return true;
}

bool QV_View_MultiStage::mouseDrag(vecT<float> point, uint32_t modifiers) {
    (void)modifiers;
    // Repeated events at the same position are dropped, so they do not send the record again.
    if (point.x != lastDragPoint.x || point.y != lastDragPoint.y) {
        lastDragPoint = point;
        applyDrag(point, true);
    }
    return true;
}

void QV_View_MultiStage::applyDrag(vecT<float> point, bool send) {
    updateGraphRect();
    QV_MultiStageEnvelope& envelope = current();
    const int n = envelope.segmentCount();
    // Measured from the last point to the current one, so positive values mean left and up.
    const vecT<float> d{lastPoint.x - point.x, lastPoint.y - point.y};
    switch (dragMode) {
        case DragMovePoint: {
            const int k = hoverPoint;
            if (k < 0 || k > n) return;
            QV_MultiStagePoint* points = envelope.points;
            float level = std::clamp(levelAtY(point.y + grabOffset.y), 0.0f, 1.0f);
            float time = 0.0f;
            // The first point is held at time 0 and only its level moves. Others may not go before
            // their predecessor; the last stops at kMaxTime, and an inner one at its successor
            // unless mode 1 pushes the later points along.
            if (k > 0) {
                time = std::max(timeAtX(point.x + grabOffset.x), points[k - 1].time);
                if (k == n)
                    time = std::min(time, QV_MultiStageEnvelope::kMaxTime);
                else if (editMode != 1)
                    time = std::min(time, points[k + 1].time);
            }
            const float oldTime = points[k].time;
            if (time == oldTime && level == points[k].level) return;
            // Scrolls just far enough to keep the dragged point in view. With 16 visible units
            // from offset 0, a point moved to 18 sets the offset to 2.
            if (time > oldTime && time - visibleUnits > unitOffset) unitOffset = time - visibleUnits;
            if (time < oldTime && time < unitOffset) unitOffset = time;
            if (!noSnap) {
                if (unitSnap > 0.0f)
                    time = QV_MultiStageEnvelope::snapTo(time, unitSnap, QV_MultiStageEnvelope::kMaxTime);
                if (valueSnap > 0.0f) level = QV_MultiStageEnvelope::snapTo(level, valueSnap, 1.0f);
            }
            if (editMode == 1) {
                // In mode 1 every later point moves by the same amount, so the spacing after the
                // dragged point is kept until points reach kMaxTime and gather there.
                const float shift = time - oldTime;
                for (int j = k; j <= n; ++j)
                    points[j].time = std::min(points[j].time + shift, QV_MultiStageEnvelope::kMaxTime);
            } else {
                points[k].time = time;
            }
            points[k].level = level;
            if (send) sendCurrent();
            return;
        }
        case DragScrollZoom: {
            // Four pixels of vertical travel change the span by a quarter unit, so 10 pixels up
            // add 0.5. While q is zero lastPoint.y stays put, so slow movement adds up until it
            // counts.
            float q = std::trunc(d.y / 4.0f) * 0.25f;
            q = std::clamp(targetUnits + q, 1.0f, QV_MultiStageEnvelope::kMaxTime) - targetUnits;
            if (q != 0.0f) {
                targetUnits += q;
                // Keeps the time under the pointer in place while zooming: with the pointer in the
                // middle, adding 2 units moves the offset back by 1. The clamp below must come
                // after this, since its upper limit depends on the new targetUnits.
                targetOffset += (graphRect.x - point.x) * q / graphRect.w;
                lastPoint.y = point.y;
            }
            targetOffset += d.x * targetUnits / graphRect.w;
            targetOffset = std::clamp(targetOffset, 0.0f, QV_MultiStageEnvelope::kMaxTime - targetUnits);
            lastPoint.x = point.x;
            deriveSpan();
            if (send) redraw();
            return;
        }
        case DragShapeCurve: {
            const int s = selectedSegment;
            if (s < 0 || s >= n) return;
            lastPoint = point;
            if (d.y == 0.0f) return;
            // The running sums are not clamped, only the values written to the points. From a bend
            // of 0.5, 80 pixels up make the sum 1.3 and the bend 1.0, and 40 pixels back down give
            // 0.9.
            curveDragStart[0] += d.x * 0.01f;
            curveDragStart[1] += d.y * 0.01f;
            const float sCurve = std::clamp(curveDragStart[0], -1.0f, 1.0f);
            const float bend = std::clamp(curveDragStart[1], -1.0f, 1.0f);
            const int from = allSegments ? 0 : s, to = allSegments ? n - 1 : s;
            for (int i = from; i <= to; ++i) {
                envelope.points[i].sCurve = sCurve;
                envelope.points[i].bend = bend;
            }
            curveChanged = true;
            if (send) sendCurrent();
            return;
        }
        case DragPaintLevels: {
            int k = -1;
            // Matches by column only, within 6 pixels, so a sweep sets each point it passes to the
            // pointer's height without changing its time. Where several points are near, the last
            // one is taken.
            for (int j = 0; j <= n; ++j)
                if (std::fabs(xOfTime(envelope.points[j].time) - point.x) < 6.0f) k = j;
            if (k < 0) return;
            const float level = std::clamp(levelAtY(point.y), 0.0f, 1.0f);
            if (level == envelope.points[k].level) return;
            envelope.points[k].level = level;
            if (send) sendCurrent();
            return;
        }
        case DragErasePoints: {
            if (n < 2) return;
            const int k = pointAt(point, &grabOffset);
            if (k < 0) return;
            envelope.removePoint(k);
            if (send) sendCurrent();
            return;
        }
        case DragLoopStart:
        case DragLoopEnd: {
            const float t = timeAtX(point.x);
            const bool left = d.x > 0.0f;
            const int ls = envelope.clampedLoopStart(), le = envelope.clampedLoopEnd();
            int moved = -1;
            // The markers jump from point to point and never pass each other or the last point.
            const int low = dragMode == DragLoopStart ? 0 : ls;
            const int high = dragMode == DragLoopStart ? le : n;
            const int marker = dragMode == DragLoopStart ? ls : le;
            // Moving left, the marker goes to the first point later than the pointer; moving
            // right, to the last point earlier than it. With points at 0, 1, 2, 3 and 4, dragging
            // the start left from 3 to time 1.4 puts it on 2.
            if (left && (dragMode == DragLoopStart ? ls > 0 : ls < le)) {
                for (int j = low; j < marker && moved < 0; ++j)
                    if (envelope.points[j].time > t) moved = j;
            } else if (!left && (dragMode == DragLoopStart ? le > ls : n > le)) {
                for (int j = high; j > marker && moved < 0; --j)
                    if (envelope.points[j].time < t) moved = j;
            }
            if (moved >= 0 && moved != marker) {
                (dragMode == DragLoopStart ? envelope.loopStart : envelope.loopEnd) = moved;
                if (send) sendCurrent();
            }
            lastPoint = point;
            return;
        }
        default:
            return;
    }
}

void QV_View_MultiStage::mouseUp(vecT<float> point, uint32_t modifiers) {
    (void)point;
    (void)modifiers;
    hoverPoint = -1;
    QV_STD::printMessage("void QV_View_MultiStage::mouseUp ( QV_Point *inPoint )");
    QV_STD::printMessage("mode %d", dragMode);
    QV_STD::printMessage("didMouse %d", curveChanged ? 1 : 0);
    if (dragMode == DragShapeCurve) {
        QV_MultiStageEnvelope& envelope = current();
        const int n = envelope.segmentCount();
        if (!curveChanged) {
            // A click on a curve without a drag makes it straight.
            for (int i = 0; i < n; ++i)
                if (allSegments || i == selectedSegment) envelope.points[i].sCurve = envelope.points[i].bend = 0.0f;
        }
        selectedSegment = -1;
    }
    // Sent even if nothing seems to have changed, because draw() may have applied the latest
    // movement without sending it.
    sendCurrent();
    dragMode = DragNone;
}

void QV_View_MultiStage::doubleClick(vecT<float> point, uint32_t modifiers) {
    (void)point;
    (void)modifiers;
    const QV_MultiStageEnvelope& envelope = current();
    const float t = envelope.points[envelope.segmentCount()].time;
    // Rounds up to a whole unit: 5.3 first becomes 5 and is then raised to 6, while 6.0 stays 6.
    // Short envelopes still get a span of 4 units.
    float e = std::trunc(t + 0.5f);
    if (e < t) e += 1.0f;
    targetUnits = std::max(e, 4.0f);
    targetOffset = 0.0f;
    deriveSpan();
    redraw();
}
