#pragma once
// Reading a curve's x positions and selection in the tool tests.

#include <gtest/gtest.h>

#include <vector>

#include "ObjectLibrary/Splines/UnoSpline_Array.h"

namespace SplineToolChecks {

inline std::vector<float> xs(const UnoSpline::Array& curve) {
    std::vector<float> out;
    for (int i = 0; i < curve.count; ++i) out.push_back(curve.Points[i].XY.x);
    return out;
}

inline std::vector<int> selection(const UnoSpline::Array& curve) {
    std::vector<int> out;
    for (int i = 0; i < curve.count; ++i)
        if (curve.Points[i].has(UnoSpline::PointFlag::selected)) out.push_back(i);
    return out;
}

inline void expectXs(const UnoSpline::Array& curve, const std::vector<float>& expected, float tolerance = 1e-5f) {
    const std::vector<float> got = xs(curve);
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], expected[i], tolerance) << "point " << i;
}

}  // namespace SplineToolChecks
