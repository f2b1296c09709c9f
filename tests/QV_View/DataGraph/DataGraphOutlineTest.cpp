// Outline polygons around a line and around two interleaved traces.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "QV_View/DataGraph/QV_View_DataGraph.h"

// Named, so that these names stay apart from other tests compiled in the same batch.
namespace DataGraphOutlineTests {

using DG = QV_View_DataGraph;
using Points = std::vector<vecT<float>>;


void expectPoints(const Points& actual, const Points& expected, const char* what) {
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(actual[i].x, expected[i].x, 1e-4f) << what << " point " << i;
        EXPECT_NEAR(actual[i].y, expected[i].y, 1e-4f) << what << " point " << i;
    }
}


TEST(DataGraphOutline, StraightLineGivesARectangle) {
    Points out;
    // Rightwards: the normal points down (y grows downwards).
    DG::buildLineOutline({{0, 10}, {5, 10}, {10, 10}}, out, 2.0f, 0, 0.0f);
    expectPoints(out, {{0, 11}, {5, 11}, {10, 11}, {10, 9}, {5, 9}, {0, 9}}, "function 0");
    // Function 2 offsets vertically by half the width whatever the slope.
    DG::buildLineOutline({{0, 0}, {10, 10}, {20, 0}}, out, 4.0f, 2, 0.5f);
    expectPoints(out, {{0, 2}, {10, 12}, {20, 2}, {20, -2}, {10, 8}, {0, -2}}, "function 2");
}

TEST(DataGraphOutline, SharpCornerIsBevelledOnItsOuterSide) {
    Points out;
    // Right, then down: a right angle; M = 4 / sqrt(0.5) is above 3.
    DG::buildLineOutline({{0, 0}, {10, 0}, {10, 10}}, out, 8.0f, 0, 0.0f);
    const float M = 4.0f / std::sqrt(0.5f);
    const float m = M / std::sqrt(2.0f);
    // Plus side: start cap, the mitre inside the corner, end cap; minus side: cap, two bevel points, cap.
    expectPoints(out,
                 {{0, 4}, {10 - m, m}, {6, 10}, {14, 10}, {14, 0}, {10, -4}, {0, -4}},
                 "right angle");
}

TEST(DataGraphOutline, SlopeDependentWidths) {
    struct Case {
        int function;
        float depth;
        float offset;  // at the middle point of a 45-degree line
    };
    // The normals of a line falling at 45 degrees (downwards on screen) are (-0.707, 0.707).
    const float n = std::sqrt(0.5f);
    for (const Case& c : {Case{1, 0.5f, (4 * 0.5f * 0.5f + 1) * 1}, Case{3, 1.0f, (0.0f + 1) * 1},
                          Case{4, 2.0f, (0.0f + 1) * 1}, Case{5, 9.0f, 1.0f}}) {
        Points out;
        DG::buildLineOutline({{0, 0}, {10, 10}, {20, 20}}, out, 2.0f, c.function, c.depth);
        ASSERT_EQ(out.size(), 6u);
        EXPECT_NEAR(out[1].x, 10 - c.offset * n, 1e-4f) << "function " << c.function;
        EXPECT_NEAR(out[1].y, 10 + c.offset * n, 1e-4f) << "function " << c.function;
        // The caps keep half the width at the start and take the offset at the end.
        EXPECT_NEAR(out[0].x, -n, 1e-4f);
        EXPECT_NEAR(out[2].x, 20 - c.offset * n, 1e-4f);
    }
}

TEST(DataGraphOutline, TwoTracesAndTooFewPoints) {
    Points out;
    // Even points the upper trace at y 0, odd points the lower at y 10: K = 2, one step a trace.
    DG::buildTwoTraceOutline({{0, 0}, {0, 10}, {5, 0}, {5, 10}, {10, 0}, {10, 10}}, out, 2.0f, 0, 0.0f);
    expectPoints(out, {{0, 1}, {5, 1}, {10, 1}, {10, 9}, {5, 9}, {0, 9}}, "two traces");
    DG::buildTwoTraceOutline({{0, 0}, {0, 10}, {5, 0}, {5, 10}, {10, 0}}, out, 2.0f, 0, 0.0f);
    EXPECT_TRUE(out.empty());
    DG::buildLineOutline({{0, 0}, {5, 5}}, out, 2.0f, 0, 0.0f);
    EXPECT_TRUE(out.empty());
    // Repeated and reversing points give finite points.
    DG::buildLineOutline({{0, 0}, {0, 0}, {10, 0}, {0, 0}}, out, 2.0f, 0, 0.0f);
    for (const auto& p : out) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
}

}  // namespace DataGraphOutlineTests
