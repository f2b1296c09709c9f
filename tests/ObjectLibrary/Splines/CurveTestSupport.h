/*
 * Turns coordinate pairs into curves and curves back into pairs for comparison. curve() fills the
 * point slots directly and therefore sets count, end flags and unsorted indexes itself, while the
 * readers go through validCount().
 */
#pragma once
// Builders and readers that keep the curve tests short.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>
#include <vector>

#include "ObjectLibrary/Splines/UnoSpline_Array.h"

namespace curvetest {

inline UnoSpline::Point point(float x, float y, uint16_t flags = 0) {
    UnoSpline::Point p;
    p.XY = {x, y};
    p.flags = flags;
    return p;
}

// A curve with the given positions in slot order, straight handles, end flags and unsorted indexes set.
inline UnoSpline::Array curve(std::initializer_list<std::pair<float, float>> positions, uint32_t curveFlags = 0) {
    UnoSpline::Array a;
    int i = 0;
    for (auto [x, y] : positions) {
        a.Points[i] = point(x, y);
        a.Points[i].indexUnsorted = int16_t(i);
        ++i;
    }
    a.count = i;
    // An empty list has no last point to flag; a single point gets both flags.
    if (i > 0) {
        a.Points[0].flags |= UnoSpline::PointFlag::noInHandle;
        a.Points[i - 1].flags |= UnoSpline::PointFlag::noOutHandle;
    }
    a.curveFlags = curveFlags;
    return a;
}

inline std::vector<std::pair<float, float>> positions(const UnoSpline::Array& a) {
    std::vector<std::pair<float, float>> out;
    for (int i = 0; i < a.validCount(); ++i) out.emplace_back(a.Points[i].XY.x, a.Points[i].XY.y);
    return out;
}

inline std::vector<float> xs(const UnoSpline::Array& a) {
    std::vector<float> out;
    for (int i = 0; i < a.validCount(); ++i) out.push_back(a.Points[i].XY.x);
    return out;
}

// Positions equal up to float rounding of the arithmetic that produced them.
inline ::testing::AssertionResult hasPositions(const UnoSpline::Array& a,
                                               std::vector<std::pair<float, float>> expected) {
    const auto actual = positions(a);
    // The tolerance is absolute up to a magnitude of 1 and relative above: an expected 4 allows
    // 4e-6.
    auto close = [](float p, float q) { return std::fabs(p - q) <= 1e-6f * std::max(1.0f, std::fabs(q)); };
    bool same = actual.size() == expected.size();
    // Different sizes clear same beforehand, so the loop cannot index past the shorter list.
    for (size_t i = 0; same && i < actual.size(); ++i)
        same = close(actual[i].first, expected[i].first) && close(actual[i].second, expected[i].second);
    if (same) return ::testing::AssertionSuccess();
    auto result = ::testing::AssertionFailure() << "positions";
    for (auto [x, y] : actual) result << " (" << x << ", " << y << ")";
    return result;
}

// Adds to an existing selection. Indexes are not checked and must name valid slots.
inline void select(UnoSpline::Array& a, std::initializer_list<int> indexes) {
    for (int i : indexes) a.Points[i].flags |= UnoSpline::PointFlag::selected;
}

}  // namespace curvetest
