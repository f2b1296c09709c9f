/*
 * Finds the stretch of curve that a grabbed point controls and reshapes it by scaling or by a
 * linear warp. The calls build on each other: setPointIndex stores the span and the run flags and
 * sets active, mouseDown takes the start position, and mouseDrag hands each mouse position to the
 * tool's transform. Scaling works on the run, whose two ends must be selected, while the warp
 * works on the span. The transforms measure from startPosition, so they need the points as they
 * stood at the press.
 */
#include "QV_View/SplineEditor/Tools/QV_SplineEdit_ToolTransform.h"

#include <algorithm>

#include "ObjectLibrary/SplineEditing/UnoSpline_Transforms.h"
#include "ObjectLibrary/Splines/UnoSpline_Points.h"
#include "ObjectLibrary/Splines/UnoSpline_Segments.h"

using UnoSpline::PointFlag::noInHandle;
using UnoSpline::PointFlag::noOutHandle;

bool UNO_SelectionProcessorTool::isSelectedPoint(int index) const {
    return curve && index >= 0 && index < curve->validCount() &&
           curve->Points[index].has(UnoSpline::PointFlag::selected);
}

void UNO_SelectionProcessorTool::copyRun(int first, int last, UnoSpline::Array& work) const {
    work = UnoSpline::Array{};
    for (int i = first; i <= last; ++i) UnoSpline::addPoint(work, curve->Points[i], -1);
}

// In a sorted curve of points 0 to 6 with 2, 3 and 4 selected, grabbing 2 walks right from 3 to 4
// and left from 1 to 0. The span is then 0..4, runToRight is set and the run is 2..4. An
// unselected grabbed point gets just its two direct neighbours as the span.
void UNO_SelectionProcessorTool::setPointIndex(int index) {
    runToRight = runToLeft = wholeSpan = false;
    pointIndex = index;
    active = 0;
    if (!curve || index < 0 || index >= curve->validCount()) return;
    const UnoSpline::Array& c = *curve;
    if (c.Points[index].has(noInHandle) || c.Points[index].has(noOutHandle)) return;
    const bool grabbedSelected = isSelectedPoint(index);
    // Walks from the direct neighbour away from the grabbed point: over selected points when the neighbour is
    // selected (stopping before the first unselected one), else over unselected points up to and including the
    // first selected one. The step limit keeps a curve whose order is broken from walking in circles.
    const auto walk = [&](int end, bool overSelected, auto step, auto atCurveEnd) {
        if (!grabbedSelected) return end;
        for (int s = 0; s < c.validCount() && !atCurveEnd(end); ++s) {
            const int further = step(c, end);
            if (overSelected && !isSelectedPoint(further)) break;
            end = further;
            if (!overSelected && isSelectedPoint(further)) break;
        }
        return end;
    };
    const int rightNeighbour = UnoSpline::nextPointByX(c, index);
    const bool right = isSelectedPoint(rightNeighbour);
    spanLast = walk(rightNeighbour, right, UnoSpline::nextPointByX,
                    [&c](int i) { return i < 0 || c.Points[i].has(noOutHandle); });
    const int leftNeighbour = UnoSpline::previousPointByX(c, index);
    const bool left = isSelectedPoint(leftNeighbour);
    spanFirst = walk(leftNeighbour, left, UnoSpline::previousPointByX, [](int i) { return i == 0; });

    active = 1;
    // Neighbours that are both selected or both unselected mean that no run starts or ends at the
    // grabbed point, so runFirst and runLast return the full span.
    wholeSpan = right == left;
    if (!wholeSpan) {
        runToRight = right;
        runToLeft = left;
    }
}

bool UNO_SelectionProcessorTool::mouseDown(vecT<float>) {
    // The start is the grabbed point's own position, not the mouse's. The index is checked again
    // because the curve may have changed since it was set.
    if (active && curve && pointIndex >= 0 && pointIndex < curve->validCount())
        startPosition = curve->Points[pointIndex].XY;
    else
        active = 0;
    return active != 0;
}

bool UNO_SelectionProcessorTool::mouseDrag(vecT<float> position) {
    if (active) transform(position);
    return active != 0;
}

void UNO_ScaleTool::transform(vecT<float> position) {
    const int first = runFirst();
    const int last = runLast();
    if (!isSelectedPoint(first) || !isSelectedPoint(last)) return;
    scaleVertically(first, last, position.y);
    if (runToRight || runToLeft) scaleHorizontally(first, last, position.x);
}

// Scales only when the grabbed point is the highest or lowest of the run; the opposite extreme
// stays fixed. With y from 0.2 to 0.6 and the top dragged to 0.8, a point at 0.4 goes to 0.5. The
// starting extremes of 0 and 1 rely on y lying within 0..1.
void UNO_ScaleTool::scaleVertically(int first, int last, float mouseY) {
    UnoSpline::Point* points = curve->Points;
    float ymax = 0.0f;
    float ymin = 1.0f;
    for (int i = first; i <= last; ++i) {
        ymax = std::max(ymax, points[i].XY.y);
        ymin = std::min(ymin, points[i].XY.y);
    }
    // A flat run has no height to scale, and the divisions below would be by zero.
    if (ymax == ymin) return;
    const float y0 = points[pointIndex].XY.y;
    if (y0 == ymax) {
        const float top = std::clamp(mouseY, ymin, 1.0f);
        for (int i = first; i <= last; ++i) {
            float& y = points[i].XY.y;
            y = (y - ymin) * (top - ymin) / (ymax - ymin) + ymin;
        }
    } else if (y0 == ymin) {
        const float bottom = std::clamp(mouseY, 0.0f, ymax);
        for (int i = first; i <= last; ++i) {
            float& y = points[i].XY.y;
            y = ymax - (ymax - y) * (ymax - bottom) / (ymax - ymin);
        }
    }
}

// The end opposite the grabbed point keeps its x. For a run from 0.4 to 0.6 grabbed on the left,
// dragging to 0.5 squeezes it into 0.5..0.6; dragging to 0.7 is held at the run's width, so the
// run collapses at 0.6 instead of turning over.
void UNO_ScaleTool::scaleHorizontally(int first, int last, float mouseX) {
    const float xa = curve->Points[first].XY.x;
    const float xb = curve->Points[last].XY.x;
    const float w = xb - xa;
    if (w == 0.0f) return;
    const int n = curve->validCount();
    const float d = std::clamp(mouseX, curve->Points[0].XY.x, curve->Points[n - 1].XY.x) - startPosition.x;
    const bool shrinks = runToRight ? d >= 0.0f : d <= 0.0f;
    if (shrinks) {
        if (runToRight)
            UnoSpline::mapRangeX(*curve, first, last, xa + std::min(d, w), xb);
        else
            UnoSpline::mapRangeX(*curve, first, last, xa, xb + std::max(d, -w));
        return;
    }
    // Growing lays the stretched run over the points it now covers.
    UnoSpline::Array work;
    copyRun(first, last, work);
    const int m = work.validCount();
    if (runToRight)
        UnoSpline::mapRangeX(work, 0, m - 1, xa + d, xb);
    else
        UnoSpline::mapRangeX(work, 0, m - 1, xa, xb + d);
    UnoSpline::insertPoint(*curve, work, false);
}

// In a partial selection only points inside it change height: an unselected neighbour keeps a
// selected point's y fixed. A curve end has one neighbour to satisfy, and the grabbed point itself
// is exempt so that it can follow the mouse.
bool UNO_LinWarpTool::warpsY(int index, bool everyPoint) const {
    if (everyPoint || index == pointIndex) return true;
    if (!isSelectedPoint(index)) return false;
    const int n = curve->validCount();
    if (index == 0) return isSelectedPoint(1);
    if (index == n - 1) return isSelectedPoint(n - 2);
    return isSelectedPoint(index - 1) && isSelectedPoint(index + 1);
}

void UNO_LinWarpTool::transform(vecT<float> position) {
    UnoSpline::Point* points = curve->Points;
    const int n = curve->validCount();
    if (spanFirst < 0 || spanLast >= n) return;
    const float sx = startPosition.x;
    const float sy = startPosition.y;

    const float m = std::clamp(position.y, 0.0f, 1.0f);
    // The two factors form a line with a bend at the grabbed height, keeping 0 and 1 in place.
    // With sy = 0.4 and m = 0.6, y 0.2 goes to 0.3 and y 0.7 goes to 0.8. The zero cases avoid a
    // division by zero.
    const float below = sy == 0.0f ? 0.0f : m / sy;
    const float above = sy == 1.0f ? 0.0f : (1.0f - m) / (1.0f - sy);
    int selectedCount = 0;
    for (int i = 0; i < n; ++i) selectedCount += isSelectedPoint(i) ? 1 : 0;
    const bool everyPoint = selectedCount < 2 || selectedCount == n;
    for (int i = spanFirst; i <= spanLast; ++i) {
        if (!warpsY(i, everyPoint)) continue;
        float& y = points[i].XY.y;
        y = y <= sy ? y * below : 1.0f - (1.0f - y) * above;
    }

    if (spanFirst > spanLast) return;
    const float lx = points[spanFirst].XY.x;
    const float rx = points[spanLast].XY.x;
    // A grabbed point on a span end leaves one side without width: x stays.
    if (sx <= lx || sx >= rx) return;
    const float mx = std::clamp(position.x, lx, rx);
    for (int i = spanFirst; i <= spanLast; ++i) {
        float& x = points[i].XY.x;
        // The same bend along x, with the span ends fixed: for a span 0..1 and a drag from 0.5 to
        // 0.7, x 0.25 becomes 0.35 and 0.75 becomes 0.85. As mx stays within the span, the points
        // keep their order.
        x = x <= sx ? (x - lx) * (mx - lx) / (sx - lx) + lx : rx - (rx - x) * (rx - mx) / (rx - sx);
    }
}
