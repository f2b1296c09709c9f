/*
 * Repeats, rotates and pinches the stretch chosen by the grabbed point. The first two copy the run
 * into a work curve, shift it there and merge it back with insertPoint, then sort the result by x.
 * Selection flags are set on the work curve before the merge, so the new points arrive selected.
 * Pinching instead changes the heights of the curve's own points at each mouse movement.
 */
#include <algorithm>
#include <cmath>

#include "ObjectLibrary/SplineEditing/UnoSpline_Transforms.h"
#include "ObjectLibrary/Splines/UnoSpline_Points.h"
#include "ObjectLibrary/Splines/UnoSpline_Segments.h"
#include "ObjectLibrary/Splines/UnoSpline_Sort.h"
#include "QV_View/SplineEditor/QV_SplineEdit_ToolHelpers.h"
#include "QV_View/SplineEditor/Tools/QV_SplineEdit_ToolTransform.h"

namespace {

// Taken off the copied points so that a merge does not bring a second loop start or end into the
// curve.
constexpr uint16_t kLoopFlags = UnoSpline::PointFlag::loopStart | UnoSpline::PointFlag::loopEnd;


void shiftX(UnoSpline::Array& work, float dx) {
    for (int i = 0; i < work.validCount(); ++i) work.Points[i].XY.x += dx;
}

void selectAll(UnoSpline::Array& work) {
    for (int i = 0; i < work.validCount(); ++i) work.Points[i].setFlag(UnoSpline::PointFlag::selected, true);
}

}  // namespace

void UNO_MultiplyTool::transform(vecT<float> position) {
    const int first = runFirst();
    const int last = runLast();
    if (!isSelectedPoint(first) || !isSelectedPoint(last)) return;
    const float d = position.x - startPosition.x;
    if (option) {
        if (d != 0.0f) placeOneCopy(first, last, d);
        return;
    }
    if (first == 0 && d < 0.0f) return;
    const float xa = curve->Points[first].XY.x;
    const float xb = curve->Points[last].XY.x;
    const float w = xb - xa;
    if (w <= 0.0f || std::fabs(d) < w) return;

    UnoSpline::Array work;
    copyRun(first, last, work);
    UNO_ToolHelpers::clearFlags(work, UNO_ToolHelpers::kSelectionFlags | kLoopFlags);
    // A tiny run width must not turn into millions of merges: copies that start beyond the curve's x range are
    // cut off by the merge anyway, and every copy adds a point, so no more than a full curve's worth can land.
    const int n = curve->validCount();
    const float room = d > 0.0f ? curve->Points[n - 1].XY.x - xa : xb - curve->Points[0].XY.x;
    const double fits = std::floor(double(std::fabs(d)) / double(w));
    const double overlapping = std::floor(double(room) / double(w));
    const int copies = int(std::clamp(std::min(fits, overlapping), 0.0, double(UnoSpline::kMaxPoints)));
    const float step = d < 0.0f ? -w : w;
    for (int i = 1; i <= copies; ++i) {
        // The shifts add up, so work always sits one width beyond the previous copy.
        shiftX(work, step);
        if (i == copies) {
            // The old selection is dropped before the last merge; clearing it afterwards would
            // also deselect the copy just placed. Earlier copies stay unselected.
            UNO_ToolHelpers::clearFlags(*curve, UNO_ToolHelpers::kSelectionFlags);
            selectAll(work);
        }
        UnoSpline::insertPoint(*curve, work, true);
    }
    UnoSpline::sortPoints(*curve, 1);
}

void UNO_MultiplyTool::placeOneCopy(int first, int last, float offset) {
    UnoSpline::Array work;
    copyRun(first, last, work);
    UNO_ToolHelpers::clearFlags(work, UNO_ToolHelpers::kSelectionFlags | kLoopFlags);
    shiftX(work, offset);
    UNO_ToolHelpers::clearFlags(*curve, UNO_ToolHelpers::kSelectionFlags);
    selectAll(work);
    UnoSpline::insertPoint(*curve, work, true);
    UnoSpline::sortPoints(*curve, 1);
}

void UNO_RotateTool::transform(vecT<float> position) {
    const int first = runFirst();
    const int last = runLast();
    const int n = curve->validCount();
    if (first < 0 || last >= n || first >= last) return;
    const float a = curve->Points[first].XY.x;
    const float b = curve->Points[last].XY.x;
    const float w = b - a;
    if (w <= 0.0f) return;
    // Brought into -w..0 by whole widths, in one step whatever the travel.
    float d = position.x - startPosition.x;
    // With w = 0.2, a travel of 0.3 becomes -0.1, and so does one of -0.5. The result must not be
    // positive because the repeat below is added on the right only; a whole number of widths
    // leaves nothing to do.
    if (d > 0.0f) d -= std::ceil(d / w) * w;
    if (d < -w) d += std::ceil(-d / w - 1.0f) * w;
    if (d == 0.0f) return;

    UnoSpline::Array work;
    copyRun(first, last, work);
    UNO_ToolHelpers::clearFlags(work, kLoopFlags);
    shiftX(work, d);
    const int m = work.validCount();
    float largest = work.Points[0].XY.x;
    for (int i = 1; i < m; ++i) largest = std::max(largest, work.Points[i].XY.x);
    // The distance from one repeat to the next. For a run 0.2..0.6 and d = -0.1, work covers
    // 0.1..0.5 and its repeat 0.5..0.9; cropping to 0.2..0.6 leaves the rotated run. The loop
    // counts to m, taken before the repeats were added, so they are not repeated themselves.
    const float v = largest - work.Points[0].XY.x;
    for (int i = 0; i < m; ++i) {
        UnoSpline::Point repeated = work.Points[i];
        repeated.XY.x += v;
        UnoSpline::addPoint(work, repeated, work.validCount() - 1);
    }
    UnoSpline::cropToRange(work, a, b);
    selectAll(work);
    UnoSpline::insertPoint(*curve, work, true);
    UnoSpline::sortPoints(*curve, 1);
}

// The pull grows with the height difference and fades to nothing at the run's horizontal ends.
// With the grabbed point at y 0.5, the highest point at 0.9 and halfway to the end in x, a travel
// of 0.1 lowers it to 0.88. Negative travel pushes points away instead.
bool UNO_PinchTool::mouseMovedBy(float, float travelY) {
    if (!active || !curve) return false;
    const int first = runFirst();
    const int last = runLast();
    if (first < 0 || last >= curve->validCount() || last < first) return false;
    UnoSpline::Point* points = curve->Points;
    const vecT<float> h = points[pointIndex].XY;
    float below = 0.0f, above = 0.0f, leftmost = 0.0f, rightmost = 0.0f;
    for (int i = first; i <= last; ++i) {
        below = std::max(below, h.y - points[i].XY.y);
        above = std::max(above, points[i].XY.y - h.y);
        leftmost = std::max(leftmost, h.x - points[i].XY.x);
        rightmost = std::max(rightmost, points[i].XY.x - h.x);
    }
    for (int i = first; i <= last; ++i) {
        vecT<float>& p = points[i].XY;
        if (p.y == h.y) continue;
        const float wy = std::fabs(p.y - h.y) / (p.y < h.y ? below : above);
        if (wy == 0.0f) continue;
        const float wx = p.x == h.x ? 0.0f : std::fabs(p.x - h.x) / (p.x < h.x ? leftmost : rightmost);
        p.y += (h.y - p.y) * wy * (1.0f - wx) * travelY;
    }
    return true;
}
