#pragma once
// Small curves for the spline editor's tests: points given as positions, in the order given.

#include <initializer_list>
#include <vector>

#include "ObjectLibrary/Splines/UnoSpline_Array.h"

namespace SplineCurves {

inline UnoSpline::Array make(std::initializer_list<vecT<float>> positions, uint32_t curveFlags = 0) {
    UnoSpline::Array curve;
    for (vecT<float> p : positions) {
        UnoSpline::Point& point = curve.Points[curve.count];
        point.XY = p;
        point.indexUnsorted = int16_t(curve.count);
        ++curve.count;
    }
    if (curve.count > 0) {
        curve.Points[0].setFlag(UnoSpline::PointFlag::noInHandle, true);
        curve.Points[curve.count - 1].setFlag(UnoSpline::PointFlag::noOutHandle, true);
    }
    curve.curveFlags = curveFlags;
    return curve;
}

inline void select(UnoSpline::Array& curve, std::initializer_list<int> indexes) {
    for (int i : indexes) curve.Points[i].setFlag(UnoSpline::PointFlag::selected, true);
}

inline bool selected(const UnoSpline::Array& curve, int index) {
    return curve.Points[index].has(UnoSpline::PointFlag::selected);
}

// The indexes of the selected points, in order.
inline std::vector<int> selection(const UnoSpline::Array& curve) {
    std::vector<int> out;
    for (int i = 0; i < curve.count; ++i)
        if (selected(curve, i)) out.push_back(i);
    return out;
}

}  // namespace SplineCurves
