#pragma once
// Curves of the ordered-spline container written as spans and built from points: data only, no editor.
#include <cstdint>
#include <utility>
#include <vector>

#include "QV_View/Controls/WaveEditors/QV_SplineContainer.h"

namespace WaveEditorFixtures {

using OrderedSpline::SplineContainer;
using OrderedSpline::SplineSegment;
using Span = std::pair<float, float>;

// The x spans of a curve's records, in order.
inline std::vector<Span> spans(const SplineContainer& c, int curve = 0) {
    std::vector<Span> out;
    const int first = c.getCurve(curve);
    for (int i = first; i < first + c.getNumSegments(curve); ++i) out.emplace_back(c.segments[i].x0, c.segments[i].x3);
    return out;
}

inline bool sameRecords(const SplineContainer& a, const SplineContainer& b) {
    if (a.maxSegments != b.maxSegments) return false;
    for (int i = 0; i < SplineContainer::kMaxSegments; ++i)
        if (!(a.segments[i] == b.segments[i])) return false;
    return true;
}

// A record of the given type between two points with handles on the chord's thirds.
inline SplineSegment record(float x0, float y0, float x3, float y3, uint8_t type = SplineSegment::kStraight) {
    SplineSegment s;
    s.x0 = x0, s.y0 = y0, s.x3 = x3, s.y3 = y3;
    s.x1 = x0 + (x3 - x0) / 3.0f, s.y1 = y0 + (y3 - y0) / 3.0f;
    s.x2 = x3 - (x3 - x0) / 3.0f, s.y2 = y3 - (y3 - y0) / 3.0f;
    s.flags = type;
    return s;
}

// Replaces the curves of a container by one curve through the points (x, y), straight records.
inline void setCurve(SplineContainer& c, const std::vector<std::pair<float, float>>& points,
                     uint8_t type = SplineSegment::kStraight) {
    c = SplineContainer();
    std::vector<SplineSegment> records;
    for (size_t i = 0; i + 1 < points.size(); ++i)
        records.push_back(record(points[i].first, points[i].second, points[i + 1].first, points[i + 1].second, type));
    c.insertCurve(0, records.data(), int(records.size()));
}

// Selects point p of curve 0 with both mirror bits.
inline void selectPoint(SplineContainer& c, int p) {
    const int n = c.getNumSegments(0);
    if (p > 0) c.segments[p - 1].selection |= SplineSegment::kEndSelected;
    if (p < n) c.segments[p].selection |= SplineSegment::kStartSelected;
}

}  // namespace WaveEditorFixtures
