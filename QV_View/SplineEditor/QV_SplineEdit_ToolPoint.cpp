/*
 * Drags selected points in one of two ways, chosen at the press. Normally moveSelectedPoints
 * shifts them and removeOverrun drops the points they ran over; in run mode a copy of the run is
 * shifted and laid into the curve. The anchor stays fixed during the drag, so the offset and the
 * run's indices both refer to the curve as the press found it.
 */
#include "QV_View/SplineEditor/QV_SplineEdit_ToolPoint.h"

#include "ObjectLibrary/SplineEditing/UnoSpline_Move.h"
#include "ObjectLibrary/Splines/UnoSpline_Points.h"
#include "ObjectLibrary/Splines/UnoSpline_Segments.h"
#include "ObjectLibrary/Splines/UnoSpline_Sort.h"
#include "QV_View/SplineEditor/QV_SplineEdit_ToolHelpers.h"
#include "VoxarumFrame/Base/QV_STD.h"


bool singeSelectionRegion(UnoSpline::Array& curve, int& first, int& last) {
    const int n = curve.validCount();
    if (n < 2) return false;
    const int segments = UNO_ToolHelpers::renewSelectedSegments(curve);
    // A lone selected point forms no segment and does not count as a region. With five points, 1
    // and 2 selected give one segment and the result 1 to 2; all five give four segments and are
    // refused.
    if (segments == 0 || segments >= n - 1) return false;
    int runs = 0, runStart = -1, lastSelected = -1;
    bool inRun = false;
    for (int i = 0; i < n; ++i) {
        const bool on = curve.Points[i].has(UnoSpline::PointFlag::selected);
        if (on && !inRun) {
            ++runs;
            runStart = i;
        }
        if (on) lastSelected = i;
        inRun = on;
    }
    QV_STD::printMessage("singeSelectionRegion: %d", runs);
    if (runs != 1) return false;
    first = runStart;
    last = lastSelected;
    return true;
}

bool UNO_Point_Tool::mouseDown(vecT<float> position) {
    runMove = false;
    if (!curve) return false;
    // Measuring from the point rather than from the press puts the point exactly under the
    // pointer. Without a pressed point the press itself is the origin.
    anchor = pointIndex >= 0 && pointIndex < curve->validCount() ? curve->Points[pointIndex].XY : position;
    if (option) runMove = singeSelectionRegion(*curve, runFirst, runLast);
    return true;
}

bool UNO_Point_Tool::mouseDrag(vecT<float> position) {
    if (!curve) return false;
    const vecT<float> d = position - anchor;
    if (d.x == 0.0f && d.y == 0.0f) return false;
    if (!runMove) {
        UnoSpline::moveSelectedPoints(*curve, moveMode, d.x, d.y);
        removeOverrun();
        return true;
    }
    moveRun(d.x);
    return true;
}

bool UNO_Point_Tool::mouseUp(vecT<float>) {
    // Forgotten so that a later press without a point does not anchor to this one.
    pointIndex = -1;
    return false;
}

// The run as a piece of its own, shifted along x only, replaces whatever the curve holds where it lands.
void UNO_Point_Tool::moveRun(float dx) {
    UnoSpline::Array piece;
    const int n = curve->validCount();
    for (int k = runFirst; k <= runLast && k < n; ++k) UnoSpline::addPoint(piece, curve->Points[k], -1);
    // The copies give up their loop marks so that the piece brings no second loop start or end
    // into the curve.
    for (int i = piece.rangeBegin(); i < piece.rangeEnd(); ++i) {
        piece.Points[i].setFlag(UnoSpline::PointFlag::loopStart, false);
        piece.Points[i].setFlag(UnoSpline::PointFlag::loopEnd, false);
    }
    for (int i = 0; i < piece.validCount(); ++i) {
        piece.Points[i].setFlag(UNO_ToolHelpers::kSelectionFlags, false);
        piece.Points[i].XY.x += dx;
    }
    // Cleared before the piece goes in, so that the copies alone arrive selected.
    UNO_ToolHelpers::clearFlags(*curve, UNO_ToolHelpers::kSelectionFlags);
    for (int i = 0; i < piece.validCount(); ++i) piece.Points[i].setFlag(UnoSpline::PointFlag::selected, true);
    UnoSpline::insertPoint(*curve, piece, true);
    UnoSpline::sortPoints(*curve, 1);
}

// A move that kept the shape may carry selected points past unselected ones; those left inside a selected run
// are dropped.
void UNO_Point_Tool::removeOverrun() {
    UNO_ToolHelpers::clearFlags(*curve, UnoSpline::PointFlag::marked);
    bool inside = false;
    // A run's points carry selectedSegment except its last, which is only selected and closes the
    // run. An unselected point met between the two is marked.
    for (int i = 0; i + 1 < curve->validCount(); ++i) {
        UnoSpline::Point& p = curve->Points[i];
        if (p.has(UnoSpline::PointFlag::selectedSegment)) inside = true;
        else if (p.has(UnoSpline::PointFlag::selected)) inside = false;
        else if (inside) p.setFlag(UnoSpline::PointFlag::marked, true);
    }
    UNO_ToolHelpers::removeMarkedPoints(*curve);
    UnoSpline::renumberUnsorted(*curve);
}
