/*
 * Sets and reads the point flags through which the editing tools pass on which points to move or
 * drop. The range functions touch only rangeBegin to rangeEnd, the others go by the valid count.
 */
#include "QV_View/SplineEditor/QV_SplineEdit_ToolHelpers.h"

#include "ObjectLibrary/Splines/UnoSpline_Points.h"

namespace UNO_ToolHelpers {

using UnoSpline::PointFlag::marked;
using UnoSpline::PointFlag::selected;
using UnoSpline::PointFlag::selectedSegment;

void selectLinked(UnoSpline::Array& curve, int index) {
    const int n = curve.validCount();
    if (index < 0 || index >= n) return;
    curve.Points[index].setFlag(selected, true);
    if (!hasLinkedEnds(curve) || n < 2) return;
    // In a closed curve of five points, selecting point 0 also selects point 4, and the reverse.
    if (index == 0) curve.Points[n - 1].setFlag(selected, true);
    if (index == n - 1) curve.Points[0].setFlag(selected, true);
}

int renewSelectedSegments(UnoSpline::Array& curve) {
    int count = 0;
    for (int j = 0; j + 1 < curve.validCount(); ++j) {
        const bool both = curve.Points[j].has(selected) && curve.Points[j + 1].has(selected);
        curve.Points[j].setFlag(selectedSegment, both);
        count += both ? 1 : 0;
    }
    return count;
}

void clearFlags(UnoSpline::Array& curve, uint16_t flags) {
    for (int i = 0; i < curve.validCount(); ++i) curve.Points[i].setFlag(flags, false);
}

void removeMarkedPoints(UnoSpline::Array& curve) {
    // The index stands still after a removal because the following point has moved into its place.
    for (int i = 0; i < curve.validCount();) {
        if (curve.Points[i].has(marked)) UnoSpline::removePoint(curve, i);
        else ++i;
    }
}

void selectRangeFrom(UnoSpline::Array& curve, float x) {
    for (int i = curve.rangeBegin(); i < curve.rangeEnd(); ++i)
        if (curve.Points[i].XY.x >= x) curve.Points[i].setFlag(selected, true);
}

void removeRangePointsBetween(UnoSpline::Array& curve, float low, float high) {
    // Marks left from earlier work must go first, since the removal below takes marked points
    // outside the range too.
    clearFlags(curve, marked);
    for (int i = curve.rangeBegin(); i < curve.rangeEnd(); ++i) {
        const float x = curve.Points[i].XY.x;
        if (low < x && x < high) curve.Points[i].setFlag(marked, true);
    }
    removeMarkedPoints(curve);
}

}  // namespace UNO_ToolHelpers
