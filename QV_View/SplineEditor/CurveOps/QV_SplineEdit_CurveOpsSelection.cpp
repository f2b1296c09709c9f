/*
 * Changes which points of a curve are selected, deletes selected points and writes the position of
 * a single selected point into the context's readout. Selection lives in flags on the points: one
 * for the point and one for the segment to its right. Most commands here set the point flag alone,
 * so code that needs the segment flags has to call refreshSegmentSelection afterwards, as
 * TemporarySelection does.
 */
#include <algorithm>
#include <cstdio>

#include "ObjectLibrary/SplineEditing/UnoSpline_Selection.h"
#include "ObjectLibrary/Splines/UnoSpline_Points.h"
#include "QV_View/SplineEditor/CurveOps/QV_SplineEdit_CurveOps.h"
#include "QV_View/SplineEditor/QV_SplineEdit_Grid.h"

namespace UNO_CurveOps {

using UnoSpline::Array;
using UnoSpline::Point;
namespace PointFlag = UnoSpline::PointFlag;

void refreshSegmentSelection(Array& curve) {
    const int n = curve.validCount();
    // With points 1, 2 and 4 selected, only point 1 gets the segment flag. The last point has no
    // right neighbour and its flag is left as it is.
    for (int i = 0; i + 1 < n; ++i)
        curve.Points[i].setFlag(PointFlag::selectedSegment, curve.Points[i].has(PointFlag::selected) &&
                                                                curve.Points[i + 1].has(PointFlag::selected));
}

void deselectAll(Array& curve) {
    for (int i = 0; i < curve.validCount(); ++i)
        curve.Points[i].setFlag(PointFlag::selected | PointFlag::selectedSegment, false);
}

int countSelected(const Array& curve) {
    int selected = 0;
    for (int i = 0; i < curve.validCount(); ++i) selected += curve.Points[i].has(PointFlag::selected) ? 1 : 0;
    return selected;
}

// With fewest 2 and one point selected, everything becomes selected, and the destructor later
// clears that one point too. The curve is held by reference and must outlive this object.
TemporarySelection::TemporarySelection(Array& curve, int fewest) : curve_(curve) {
    if (countSelected(curve) >= fewest) return;
    temporary_ = true;
    selectAll(curve);
    refreshSegmentSelection(curve);
}

TemporarySelection::~TemporarySelection() {
    if (!temporary_) return;
    deselectAll(curve_);
    refreshSegmentSelection(curve_);
}

void selectAll(Array& curve) {
    for (int i = 0; i < curve.validCount(); ++i) curve.Points[i].setFlag(PointFlag::selected, true);
}

// Works on the point range only. Deselecting also drops the segment flag, which must not outlast
// its point's selection.
void invertSelection(Array& curve) {
    for (int i = curve.rangeBegin(); i < curve.rangeEnd(); ++i) {
        Point& p = curve.Points[i];
        if (p.has(PointFlag::selected)) p.setFlag(PointFlag::selected | PointFlag::selectedSegment, false);
        else p.setFlag(PointFlag::selected, true);
    }
}

// Old marks are cleared on the whole curve because the removal pass below covers the whole curve,
// not just the range.
void deleteSelected(Array& curve) {
    for (int i = 0; i < curve.validCount(); ++i) curve.Points[i].setFlag(PointFlag::marked, false);
    // The ends of a curve carry no outer handle: they are never deleted, so the curve keeps its extent.
    for (int i = curve.rangeBegin(); i < curve.rangeEnd(); ++i) {
        Point& p = curve.Points[i];
        if (p.has(PointFlag::selected) && !p.has(PointFlag::noInHandle) && !p.has(PointFlag::noOutHandle))
            p.setFlag(PointFlag::marked, true);
    }
    // Marking first keeps removals from shifting points under the range loop. After a removal the
    // index stays, since the next point has moved into it: with 2 and 3 marked, both are removed
    // at index 2.
    for (int i = 0; i < curve.validCount();) {
        if (curve.Points[i].has(PointFlag::marked)) UnoSpline::removePoint(curve, i);
        else ++i;
    }
}

void selectSimilar(Array& curve) { UnoSpline::applySelectionCommand(curve, UnoSpline::SelectSimilar); }
void expandSelectionLeft(Array& curve) { UnoSpline::applySelectionCommand(curve, UnoSpline::ExtendSelectionLeft); }
void expandSelectionRight(Array& curve) {
    UnoSpline::applySelectionCommand(curve, UnoSpline::ExtendSelectionRight);
}

namespace {

void showSelectedPoint(const Array& curve, UNO_CurveOpContext& context) {
    // The search below has no bound of its own and relies on exactly one point being selected.
    if (countSelected(curve) != 1) return;
    int index = 0;
    while (!curve.Points[index].has(PointFlag::selected)) ++index;
    vecT<float> position = curve.Points[index].XY;
    // Only the copy for display is clamped; the point itself keeps its position.
    position.y = std::clamp(position.y, 0.0f, 1.0f);
    if (position.x < 0.0f) position.x = 0.0f;
    int cell = 0;
    if (context.grid) position = context.grid->getReadout(&cell, position);
    char text[64];
    // Without a cell, x 0.5 and y 0.25 read "0.500000|0.250000"; a nonzero cell from the grid is
    // put in front.
    if (cell != 0) std::snprintf(text, sizeof text, "%d.%f|%f", cell, double(position.x), double(position.y));
    else std::snprintf(text, sizeof text, "%f|%f", double(position.x), double(position.y));
    context.readoutLabel = "Point";
    context.readoutValue = text;
}

}  // namespace

void moveSelectionLeft(Array& curve, UNO_CurveOpContext& context) {
    UnoSpline::applySelectionCommand(curve, UnoSpline::MoveSelectionLeft);
    // Called after the move so that the readout shows the newly selected point. With none or
    // several selected, the previous readout stays.
    showSelectedPoint(curve, context);
}

void moveSelectionRight(Array& curve, UNO_CurveOpContext& context) {
    UnoSpline::applySelectionCommand(curve, UnoSpline::MoveSelectionRight);
    showSelectedPoint(curve, context);
}

}  // namespace UNO_CurveOps
