/*
 * Turns a drag over the empty area into a selection, by rectangle or by a run of point indexes.
 * The press stores the start, drag steps measure from it and select through selectLinked, and the
 * release collapses the rectangle. That same rectangle is the on-screen feedback, so a zero size
 * means there is nothing to draw.
 */
#include "QV_View/SplineEditor/QV_SplineEdit_ToolSelect.h"

#include <algorithm>
#include <cmath>

#include "ObjectLibrary/SplineEditing/UnoSpline_CleanUp.h"
#include "ObjectLibrary/Splines/UnoSpline_Extent.h"
#include "ObjectLibrary/Splines/UnoSpline_Segments.h"
#include "ObjectLibrary/Splines/UnoSpline_Sort.h"
#include "QV_View/SplineEditor/QV_SplineEdit_ToolHelpers.h"

namespace UNO_SelectionParts {
namespace {

constexpr float kP2PReach = 100.0f;  // in curve units with x weighted three times: any point of a sane curve

bool inside(const QV_Rect& r, vecT<float> p) {
    return p.x >= r.x && p.x <= r.x + r.w && p.y >= r.y && p.y <= r.y + r.h;
}

// Leaves out untouched and answers false while either side is zero, which is how a release hides
// the band.
bool feedback(const QV_Rect& rect, QV_Rect& out) {
    if (!(rect.w > 0.0f && rect.h > 0.0f)) return false;
    out = rect;
    return true;
}

}  // namespace
}  // namespace UNO_SelectionParts

bool UNO_SelectionRectangle::mouseDown(vecT<float> p) {
    if (!curve) return false;
    if (option) {
        const float width = UnoSpline::xExtent(*curve);
        if (p.x >= 0.0f && p.x <= width && p.y >= 0.0f && p.y <= 1.0f && UnoSpline::splitSegmentAt(*curve, p.x)) {
            for (int i = 0; i < curve->validCount(); ++i) {
                // The inserted point is recognised by an x exactly equal to the press. Its height
                // is set before the sort and removal below, which may change the indexes.
                if (curve->Points[i].XY.x != p.x) continue;
                curve->Points[i].XY.y = p.y;
                break;
            }
            UnoSpline::sortPoints(*curve, 1);
            UNO_ToolHelpers::renewSelectedSegments(*curve);
            UnoSpline::removeBadPoints(*curve);
        }
        return false;
    }
    // Horizontal mode pins the press to y 0 and the drag to y 1. Without this a level drag would
    // have no height and select nothing.
    anchor = mode == UNO_ToolTable::kHorizontalMode ? vecT<float>{p.x, 0.0f} : p;
    rect = QV_Rect::fromPoints(anchor, anchor);
    return true;
}

bool UNO_SelectionRectangle::mouseDrag(vecT<float> p) {
    if (!curve) return false;
    if (mode == UNO_ToolTable::kHorizontalMode) p.y = 1.0f;
    rect = QV_Rect::fromPoints(anchor, p);
    if (!(rect.w > 0.0f) || !(rect.h > 0.0f)) return false;
    for (int i = 0; i < curve->validCount(); ++i)
        if (UNO_SelectionParts::inside(rect, curve->Points[i].XY)) UNO_ToolHelpers::selectLinked(*curve, i);
    return true;
}

bool UNO_SelectionRectangle::mouseUp(vecT<float>) {
    rect.w = rect.h = 0.0f;
    return true;
}

bool UNO_SelectionRectangle::getFeedbackRect(QV_Rect& out) const { return UNO_SelectionParts::feedback(rect, out); }

bool UNO_P2PSelector::mouseDown(vecT<float> p) {
    rect = QV_Rect::fromPoints(p, p);
    return true;
}

bool UNO_P2PSelector::mouseDrag(vecT<float> p) {
    rect.w = rect.h = 0.0f;
    if (!curve) return true;
    const int n = curve->validCount();
    int nearest = -1;
    float best = UNO_SelectionParts::kP2PReach;
    for (int i = 0; i < n; ++i) {
        const vecT<float> d = curve->Points[i].XY - p;
        // Sideways distance counts three times: a point 0.1 away in x measures 0.3 and loses to
        // one 0.2 away in y. On a tie the lower index stays.
        const float distance = std::sqrt(9.0f * d.x * d.x + d.y * d.y);
        if (distance < best) {
            best = distance;
            nearest = i;
        }
    }
    if (nearest < 0 || nearest == startIndex) return true;
    // The run may go either way: start 5 and nearest 2 give 2 to 5. A startIndex of -1 is raised
    // to 0.
    const int from = std::max(0, std::min(startIndex, nearest));
    const int to = std::min(n - 1, std::max(startIndex, nearest));
    for (int j = from; j <= to; ++j) {
        UNO_ToolHelpers::selectLinked(*curve, j);
        if (curve->Points[j].has(UnoSpline::PointFlag::selected)) rect.include(curve->Points[j].XY);
    }
    return rect.w > 0.0f;
}

bool UNO_P2PSelector::mouseUp(vecT<float>) {
    rect.w = rect.h = 0.0f;
    return true;
}

bool UNO_P2PSelector::getFeedbackRect(QV_Rect& out) const { return UNO_SelectionParts::feedback(rect, out); }
