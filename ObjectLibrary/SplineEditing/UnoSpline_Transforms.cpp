/*
 * Moves, scales and mirrors curve points in place. moveRangeEnds and mapRangeX share stretchRange
 * and differ only in the stretch they ask for; matchXRange measures both curves and then goes
 * through getBounds and fitIntoRect. Index ranges and xExtentOf are bounded by validCount, the
 * other transforms by rangeBegin and rangeEnd. Handles are relative to their segment's box and
 * follow the points by themselves, so only flipHorizontal, which reverses the point order,
 * rewrites them.
 */
#include "ObjectLibrary/SplineEditing/UnoSpline_Transforms.h"

#include <algorithm>

#include "ObjectLibrary/Splines/UnoSpline_Points.h"

namespace UnoSpline {
namespace {

bool isValidIndexRange(const Array& curve, int first, int last) {
    return first >= 0 && first <= last && last < curve.validCount();
}

struct Stretch {
    float width;
    float start;
};

// Maps points first..last linearly from x[first]..x[last] onto the stretch that target() derives from the old
// start and width. A zero width or an invalid index range leaves the curve alone.
template <typename Target>
void stretchRange(Array& curve, int first, int last, Target target) {
    if (!isValidIndexRange(curve, first, last)) return;
    const float x0 = curve.Points[first].XY.x;
    const float w = curve.Points[last].XY.x - x0;
    if (w == 0.0f) return;
    // x0 and w are read before the loop because it overwrites the first point. Moving the ends of
    // 2..6 by 1 and 3 asks for width 6 from 3, so x = 4 becomes 2 * 6 / 4 + 3 = 6.
    const Stretch to = target(x0, w);
    for (int i = first; i <= last; ++i) {
        float& x = curve.Points[i].XY.x;
        x = (x - x0) * to.width / w + to.start;
    }
}

// Reversing a segment swaps the corner its handles are measured from, so (0.3, 0.1) becomes (0.7,
// 0.9).
vecT<float> mirrored(vecT<float> handle) { return {1.0f - handle.x, 1.0f - handle.y}; }

struct XExtent {
    float start;
    float width;
};

// The start is point 0's x, not a searched minimum; only the right edge is searched.
XExtent xExtentOf(const Array& curve) {
    const float start = curve.Points[0].XY.x;
    float right = start;
    for (int i = 0; i < curve.validCount(); ++i) right = std::max(right, curve.Points[i].XY.x);
    return {start, right - start};
}

}  // namespace

void moveRangeEnds(Array& curve, int first, int last, float startDelta, float endDelta) {
    stretchRange(curve, first, last, [&](float x0, float w) {
        return Stretch{w - startDelta + endDelta, x0 + startDelta};
    });
}

void mapRangeX(Array& curve, int first, int last, float newStart, float newEnd) {
    stretchRange(curve, first, last, [&](float, float) { return Stretch{newEnd - newStart, newStart}; });
}

// The box grows from a zero-size one at point 0, so it reaches there even when the range begins
// later.
QV_Rect getBounds(const Array& curve) {
    QV_Rect box = QV_Rect::fromPoints(curve.Points[0].XY, curve.Points[0].XY);
    for (int i = curve.rangeBegin(); i < curve.rangeEnd(); ++i) box.include(curve.Points[i].XY);
    return box;
}

void fitIntoRect(Array& curve, const QV_Rect& rect) {
    const QV_Rect box = getBounds(curve);
    // A scale of 0 replaces the division by a zero extent and puts those points on the rectangle's
    // edge.
    const float sx = box.w != 0.0f ? rect.w / box.w : 0.0f;
    const float sy = box.h != 0.0f ? rect.h / box.h : 0.0f;
    for (int i = curve.rangeBegin(); i < curve.rangeEnd(); ++i) {
        vecT<float>& p = curve.Points[i].XY;
        p.x = (p.x - box.x) * sx + rect.x;
        p.y = (p.y - box.y) * sy + rect.y;
    }
}


void matchXRange(Array& curve, const Array& reference) {
    const XExtent own = xExtentOf(curve);
    const XExtent target = xExtentOf(reference);
    if (own.start == target.start && own.width == target.width) return;
    const QV_Rect box = getBounds(curve);
    // Passing the curve's own y and height keeps the levels: the y scale is 1, or 0 on a flat
    // curve, which lands on box.y again.
    fitIntoRect(curve, QV_Rect{target.start, box.y, target.width, box.h});
}

// Level 0.2 becomes 0.8. The segment boxes turn over with their points, so the handles need no
// change.
void flipVertical(Array& curve) {
    for (int i = curve.rangeBegin(); i < curve.rangeEnd(); ++i) curve.Points[i].XY.y = 1.0f - curve.Points[i].XY.y;
}

void flipHorizontal(Array& curve) {
    const int begin = curve.rangeBegin();
    const int end = curve.rangeEnd();
    if (begin >= end) return;

    // The loop below reads from this copy, since writing the curve front to back would destroy
    // points still to be read. The early return above guarantees at least one point to copy.
    Array copy;
    int previous = addPoint(copy, curve.Points[begin], -1);
    for (int i = begin + 1; i < end; ++i) previous = addPoint(copy, curve.Points[i], previous);
    const int m = copy.validCount();

    // The outer handles take part in no segment; exchanging them keeps each end's own handle after mirroring.
    Point& copyFirst = copy.Points[0];
    Point& copyLast = copy.Points[m - 1];
    const vecT<float> firstIn = copyFirst.IV;
    // The loop mirrors these values a second time, which cancels out: the new first point gets
    // firstIn back as its in-handle.
    copyFirst.IV = mirrored(copyLast.OV);
    copyLast.OV = mirrored(firstIn);

    const float a = copyFirst.XY.x;
    const float b = copyLast.XY.x;
    for (int k = 0; k < m; ++k) {
        const Point& source = copy.Points[m - 1 - k];
        Point& target = curve.Points[begin + k];
        // With ends at 1 and 5, x = 2 lands on 4. Fields not assigned here, such as the selected
        // flag, stay with the index instead of travelling with the point.
        target.XY = {a + b - source.XY.x, source.XY.y};
        target.IV = mirrored(source.OV);
        target.OV = mirrored(source.IV);
        target.MV = source.MV;
        target.setFlag(PointFlag::hasMorphVector, source.has(PointFlag::hasMorphVector));
    }
}

// Entry k of both lists belongs to first[k]; an empty sequence leaves both lists empty.
void collectCurveBounds(const Array* first, const Array* end, std::vector<float>& low, std::vector<float>& high) {
    low.clear();
    high.clear();
    for (const Array* curve = first; curve != end; ++curve) {
        const QV_Rect box = getBounds(*curve);
        low.push_back(box.y);
        high.push_back(box.y + box.h);
    }
}

}  // namespace UnoSpline
