/*
 * Checks the chamfered outline at two levels: the static builder that appends to a vector, and the
 * shape's own builder that writes into a fixed array. Expected corners are worked out by hand from
 * slants at 60 degrees, so a slant that climbs h moves h / sqrt(3) sideways. Whether the two
 * slants of a side meet on the centre line or leave through the side decides between six and eight
 * points. The last test paints through a recording context and looks at both the recorded path and
 * the resulting pixel.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "QV_View/Controls/Shapes/QV_ShapeHexaRect.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "tests/QV_View/Controls/Shapes/RecordingContext.h"

namespace ShapeHexaRectTests {

using HexPoint = vecT<float>;

namespace {
// The tolerance of a thousandth of a pixel absorbs the rounding of the 60 degree sines and
// cosines.
void expectHexaPoint(HexPoint a, HexPoint b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
}
}  // namespace

// A chamfer of 0 returns 0 and leaves the vector as it was, which the one point put in beforehand
// shows.
TEST(ShapeHexaRect, OutlineHasSixOrEightPoints) {
    std::vector<HexPoint> points{{-1, -1}};
    EXPECT_EQ(QV_ShapeHexaRect::buildOutline(points, {0, 0, 100, 100}, 0.0f), 0);
    EXPECT_EQ(points.size(), 1u);

    // Inner box (1, 1)-(201, 101), chamfer 40: the slants meet on the centre line inside the box.
    points.clear();
    ASSERT_EQ(QV_ShapeHexaRect::buildOutline(points, {0, 0, 202, 102}, 20.0f), 6);
    // Half the inner height is 50, so the slant moves 50 * 0.5 / 0.866 = 28.87 sideways. The tip
    // lands at x = 41 - 28.87 = 12.13, still right of the box edge at 1, hence six points.
    const float reach = 50.0f * 0.5f / 0.8660254f;
    const HexPoint expected[] = {{41, 1}, {41 - reach, 51}, {41, 101}, {161, 101}, {161 + reach, 51}, {161, 1}};
    for (int i = 0; i < 6; ++i) expectHexaPoint(points[size_t(i)], expected[i]);

    // A tall box: the slants leave through the sides.
    points.clear();
    ASSERT_EQ(QV_ShapeHexaRect::buildOutline(points, {0, 0, 102, 202}, 5.0f), 8);
    // Here a slant would need 57.7 sideways to reach the centre line but has 5, so it meets the
    // side after 5 * 0.866 / 0.5 = 8.66 down.
    const float drop = 5.0f * 0.8660254f / 0.5f;
    const HexPoint tall[] = {{1, 1 + drop}, {1, 201 - drop}, {6, 201}, {96, 201}, {101, 201 - drop}, {101, 1 + drop},
                      {96, 1},       {6, 1}};
    for (int i = 0; i < 8; ++i) expectHexaPoint(points[size_t(i)], tall[i]);
}

TEST(ShapeHexaRect, ShapeOutlineIsAHexagonOrTheClippedOctagon) {
    QV_ShapeHexaRect shape(nullptr, 0);
    // The array also takes a closing copy of the first point, which the returned count leaves out:
    // 8 means nine points written, 6 means seven.
    HexPoint points[QV_ShapeHexaRect::kOutlineRoom];
    // hexOut 0: the octagon degenerates to the rectangle's corners.
    ASSERT_EQ(shape.buildOutline(points, {10, 20, 100, 40}, 9, 0.0f), 8);
    const HexPoint corners[9] = {{10, 20}, {110, 20}, {110, 20}, {110, 60}, {110, 60}, {10, 60}, {10, 60}, {10, 20}, {10, 20}};
    for (int i = 0; i < 9; ++i) expectHexaPoint(points[i], corners[i]);

    // A 100 x 40 rectangle with hexOut 20: d = 20, B.x = x + 20 - 20 / sqrt(3).
    shape.hexOut = 20.0f;
    ASSERT_EQ(shape.buildOutline(points, {0, 0, 100, 40}, 9, 0.0f), 6);
    const float bx = 20.0f - 20.0f / std::sqrt(3.0f);
    EXPECT_NEAR(bx, 8.45f, 0.01f);
    const HexPoint hexagon[7] = {{20, 0}, {80, 0}, {100 - bx, 20}, {80, 40}, {20, 40}, {bx, 20}, {20, 0}};
    for (int i = 0; i < 7; ++i) expectHexaPoint(points[i], hexagon[i]);

    // hexOut 50 on a square: the top and bottom points meet, a diamond of six points.
    shape.hexOut = 50.0f;
    ASSERT_EQ(shape.buildOutline(points, {0, 0, 60, 60}, 9, 0.0f), 6);
    expectHexaPoint(points[0], points[1]);
    expectHexaPoint(points[3], points[4]);
    expectHexaPoint(points[5], {30.0f - 30.0f / std::sqrt(3.0f), 30.0f});
    // Room for 8 is refused with 0 although this outline has six points, so the room is not
    // measured against the actual outline.
    EXPECT_EQ(shape.buildOutline(points, {0, 0, 60, 60}, 8, 0.0f), 0);
}

TEST(ShapeHexaRect, ShapeFillsWithItsColourAndDescribesHexOut) {
    QV_ShapeHexaRect shape(nullptr, 0);
    EXPECT_STREQ(shape.getTypeName(), "hexarect");
    EXPECT_EQ(shape.getNumParameters(), 1);
    EXPECT_EQ(shape.findParameter("hexOut"), 0);
    // The nudge by 80 stops at the maximum of 50, and the painting below uses that value.
    shape.nudgeParameter(0, 80.0f);
    EXPECT_EQ(shape.hexOut, 50.0f);
    RecordingContext context;
    // With neither colour given nothing is drawn at all.
    shape.paintShape(&context, {0, 0, 100, 100}, nullptr, nullptr, 0.0f, 1.0f);
    EXPECT_TRUE(context.calls.empty());
    QV_Colour colour(nullptr, "c", 0x00FF00FFu);
    shape.paintShape(&context, {0, 0, 100, 100}, &colour, nullptr, 0.0f, 1.0f);
    ASSERT_EQ(context.of("fillPath").size(), 1u);
    EXPECT_EQ(context.of("fillPath")[0].points.size(), 6u);
    // The colour is written with alpha in the lowest byte and the pixel is read with alpha in the
    // highest, so both numbers are opaque green.
    EXPECT_EQ(context.pixel(50, 50), 0xFF00FF00u);
}

}  // namespace ShapeHexaRectTests
