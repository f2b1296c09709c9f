/*
 * Checks the points buildOutline writes for a wide box, whose slants meet in a tip on each side,
 * and for a tall one, where a straight side remains between them; both run down the left side
 * first, then along the bottom.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "QV_View/Drawing/QV_ShapeHexaRect.h"

using P = vecT<float>;

namespace {
void expectHexaPoint(P a, P b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
}
}  // namespace

TEST(ShapeHexaRect, OutlineHasSixOrEightPoints) {
    std::vector<P> points{{-1, -1}};
    EXPECT_EQ(QV_ShapeHexaRect::buildOutline(points, {0, 0, 100, 100}, 0.0f), 0);
    EXPECT_EQ(points.size(), 1u);

    // Inner box (1, 1)-(201, 101), chamfer 40: the slants meet on the centre line inside the box.
    points.clear();
    ASSERT_EQ(QV_ShapeHexaRect::buildOutline(points, {0, 0, 202, 102}, 20.0f), 6);
    // Half the inner height times tan 30 degrees, about 28.9, puts the left tip at x 12.1, still
    // inside the box.
    const float reach = 50.0f * 0.5f / 0.8660254f;
    const P expected[] = {{41, 1}, {41 - reach, 51}, {41, 101}, {161, 101}, {161 + reach, 51}, {161, 1}};
    for (int i = 0; i < 6; ++i) expectHexaPoint(points[size_t(i)], expected[i]);

    // A tall box: the slants leave through the sides.
    points.clear();
    ASSERT_EQ(QV_ShapeHexaRect::buildOutline(points, {0, 0, 102, 202}, 5.0f), 8);
    // The same slant seen the other way: 5 across takes about 8.7 down, so it meets the side well
    // above the middle.
    const float drop = 5.0f * 0.8660254f / 0.5f;
    const P tall[] = {{1, 1 + drop}, {1, 201 - drop}, {6, 201}, {96, 201}, {101, 201 - drop}, {101, 1 + drop},
                      {96, 1},       {6, 1}};
    for (int i = 0; i < 8; ++i) expectHexaPoint(points[size_t(i)], tall[i]);
}
