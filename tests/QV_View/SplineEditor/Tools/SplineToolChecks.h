#pragma once
// Reading a curve's x positions and selection in the tool tests, and the transform tools that modes bind.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ObjectLibrary/Splines/UnoSpline_Array.h"
#include "QV_View/SplineEditor/Tools/QV_SplineEdit_ToolTransform.h"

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

// One of each transform tool a mode binds: scale, the three warps, multiply and rotate.
inline std::vector<std::unique_ptr<UNO_SelectionProcessorTool>> boundTransformTools() {
    std::vector<std::unique_ptr<UNO_SelectionProcessorTool>> tools;
    tools.push_back(std::make_unique<UNO_ScaleTool>());
    tools.push_back(std::make_unique<UNO_LinWarpTool>());
    tools.push_back(std::make_unique<UNO_WarpTool>());
    tools.push_back(std::make_unique<UNO_ExpLogWarpTool>());
    tools.push_back(std::make_unique<UNO_MultiplyTool>());
    tools.push_back(std::make_unique<UNO_RotateTool>());
    return tools;
}

}  // namespace SplineToolChecks
