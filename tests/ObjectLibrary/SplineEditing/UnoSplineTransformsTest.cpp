/*
 * Applies each range or whole-curve transform in place to a short curve and compares the result
 * with coordinates worked out by hand. Ranges are given as first and last point index, both
 * included. Where a call must change nothing, the whole Array is compared byte by byte with a copy
 * taken before, so a change to a handle or flag would show up as well as one to a position.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "ObjectLibrary/SplineEditing/UnoSpline_Transforms.h"
#include "tests/ObjectLibrary/Splines/CurveTestSupport.h"

using namespace UnoSpline;

TEST(CurveTransforms, MoveRangeEndsStretchesBetweenTheEnds) {
    Array a = curvetest::curve({{0.0f, 0.0f}, {0.2f, 0.0f}, {0.4f, 0.0f}, {0.6f, 0.0f}, {1.0f, 0.0f}});
    // The first point of the range moves by 0.1 and the last by 0. Point 2 lies halfway between
    // them and gets half the delta, 0.4 + 0.05; points 0 and 4 are outside the range.
    moveRangeEnds(a, 1, 3, 0.1f, 0.0f);
    EXPECT_EQ(a.Points[1].XY.x, 0.2f + 0.1f);  // exactly the start delta
    EXPECT_FLOAT_EQ(a.Points[2].XY.x, 0.45f);
    EXPECT_FLOAT_EQ(a.Points[3].XY.x, 0.6f);
    EXPECT_EQ(a.Points[0].XY.x, 0.0f);
    EXPECT_EQ(a.Points[4].XY.x, 1.0f);
}

TEST(CurveTransforms, MapRangeXMapsLinearly) {
    Array a = curvetest::curve({{0.0f, 0.5f}, {0.5f, 0.5f}, {1.0f, 0.5f}});
    // The last two arguments are the new end positions, not deltas as in moveRangeEnds. 0.5 is the
    // middle of 0..1 and becomes the middle of 2..4.
    mapRangeX(a, 0, 2, 2.0f, 4.0f);
    EXPECT_EQ(curvetest::xs(a), (std::vector<float>{2.0f, 3.0f, 4.0f}));
}

TEST(CurveTransforms, RangeOperationsIgnoreZeroWidthAndBadIndexes) {
    // Points 0 and 1 share x 0.5, so the range 0..1 has no width to scale by. The other ranges are
    // reversed, start below 0 or end past the last index, 2.
    const Array base = curvetest::curve({{0.5f, 0.0f}, {0.5f, 1.0f}, {1.0f, 0.0f}});
    struct Case {
        int first;
        int last;
    } cases[] = {{0, 1}, {2, 1}, {-1, 2}, {0, 3}, {0, 300}};
    for (const Case& c : cases) {
        Array a = base;
        moveRangeEnds(a, c.first, c.last, 0.1f, 0.2f);
        mapRangeX(a, c.first, c.last, 3.0f, 5.0f);
        EXPECT_EQ(0, std::memcmp(&a, &base, sizeof a)) << c.first << ".." << c.last;
    }
}

TEST(CurveTransforms, BoundsCoverTheRangeAndAlwaysPointZero) {
    Array a = curvetest::curve({{0.0f, 0.5f}, {0.25f, 0.9f}, {0.5f, 0.1f}, {0.75f, 0.95f}, {1.0f, 0.5f}});
    QV_Rect r = getBounds(a);
    EXPECT_FLOAT_EQ(r.x, 0.0f);
    EXPECT_FLOAT_EQ(r.y, 0.1f);
    EXPECT_FLOAT_EQ(r.w, 1.0f);
    EXPECT_FLOAT_EQ(r.h, 0.85f);

    // Points 2 and 3 alone would span x 0.5 to 0.75, a width of 0.25.
    a.pointRangeFirst = 2;
    a.pointRangeLast = 3;
    r = getBounds(a);
    EXPECT_FLOAT_EQ(r.x, 0.0f);  // point 0 takes part although the range starts at 2
    EXPECT_FLOAT_EQ(r.y, 0.1f);
    EXPECT_FLOAT_EQ(r.w, 0.75f);
    EXPECT_FLOAT_EQ(r.h, 0.85f);

    // The leftover 9.0 must be replaced, not appended to: afterwards both vectors hold one entry
    // per curve.
    std::vector<float> low{9.0f}, high;
    const Array curves[2] = {curvetest::curve({{0.0f, 0.2f}, {1.0f, 0.6f}}), a};
    collectCurveBounds(curves, curves + 2, low, high);
    ASSERT_EQ(low.size(), 2u);
    ASSERT_EQ(high.size(), 2u);
    EXPECT_FLOAT_EQ(low[0], 0.2f);
    EXPECT_FLOAT_EQ(high[0], 0.6f);
    EXPECT_FLOAT_EQ(low[1], 0.1f);
    EXPECT_FLOAT_EQ(high[1], 0.95f);
}

TEST(CurveTransforms, FitIntoRectScalesTheRange) {
    Array a = curvetest::curve({{0.0f, 0.0f}, {0.5f, 0.5f}, {1.0f, 0.25f}});
    a.Points[1].OV = {0.1f, 0.9f};
    // The rectangle is x, y, width, height. The curve's own y extent of 0 to 0.5 is stretched over
    // 1 to 2, so 0.25 becomes 1.5.
    fitIntoRect(a, QV_Rect{2.0f, 1.0f, 4.0f, 1.0f});
    EXPECT_TRUE(curvetest::hasPositions(a, {{2.0f, 1.0f}, {4.0f, 2.0f}, {6.0f, 1.5f}}));
    EXPECT_EQ(a.Points[1].OV, (vecT<float>{0.1f, 0.9f}));  // handles are relative and stay

    // All points at one level: the zero height collapses y onto the rectangle's edge.
    Array flat = curvetest::curve({{0.0f, 0.3f}, {1.0f, 0.3f}});
    fitIntoRect(flat, QV_Rect{0.0f, 0.7f, 2.0f, 0.2f});
    EXPECT_TRUE(curvetest::hasPositions(flat, {{0.0f, 0.7f}, {2.0f, 0.7f}}));
}

TEST(CurveTransforms, MatchXRangeTakesTheReferenceExtent) {
    const Array reference = curvetest::curve({{1.0f, 0.0f}, {3.0f, 1.0f}});
    Array a = curvetest::curve({{0.0f, 0.2f}, {0.5f, 0.8f}, {1.0f, 0.4f}});
    // Only x is taken from the reference: 0..1 is mapped onto 1..3, and the levels stay.
    matchXRange(a, reference);
    EXPECT_TRUE(curvetest::hasPositions(a, {{1.0f, 0.2f}, {2.0f, 0.8f}, {3.0f, 0.4f}}));

    const Array before = a;
    matchXRange(a, reference);  // already matching: untouched
    EXPECT_EQ(0, std::memcmp(&a, &before, sizeof a));
}

TEST(CurveTransforms, FlipVerticalMirrorsLevels) {
    Array a = curvetest::curve({{0.0f, 0.25f}, {1.0f, 1.0f}});
    flipVertical(a);
    EXPECT_TRUE(curvetest::hasPositions(a, {{0.0f, 0.75f}, {1.0f, 0.0f}}));
}

TEST(CurveTransforms, FlipHorizontalMirrorsPointsAndHandles) {
    Array a = curvetest::curve({{0.0f, 0.1f}, {0.25f, 0.9f}, {1.0f, 0.4f}});
    a.Points[0].IV = {0.11f, 0.12f};  // outer handles: each end keeps its own
    a.Points[2].OV = {0.21f, 0.22f};
    a.Points[0].OV = {0.2f, 0.3f};
    a.Points[1].IV = {0.6f, 0.7f};
    a.Points[1].OV = {0.4f, 0.5f};
    a.Points[2].IV = {0.8f, 0.9f};
    a.Points[1].MV = {0.5f, 0.5f};
    a.Points[1].flags |= PointFlag::hasMorphVector | PointFlag::selected;
    const Array original = a;

    // Mirroring turns x 0.25 into 0.75 and reverses the order, so the last point's level 0.4 comes
    // to the front.
    flipHorizontal(a);
    EXPECT_TRUE(curvetest::hasPositions(a, {{0.0f, 0.4f}, {0.75f, 0.9f}, {1.0f, 0.1f}}));
    EXPECT_FLOAT_EQ(a.Points[0].IV.x, 0.11f);
    EXPECT_FLOAT_EQ(a.Points[0].IV.y, 0.12f);
    EXPECT_FLOAT_EQ(a.Points[2].OV.x, 0.21f);
    EXPECT_FLOAT_EQ(a.Points[2].OV.y, 0.22f);
    // The segment (0.25 -> 1) with handles OV(0.4, 0.5), IV(0.8, 0.9) becomes (0 -> 0.75) with OV 1-IV, IV 1-OV.
    EXPECT_FLOAT_EQ(a.Points[0].OV.x, 1.0f - 0.8f);
    EXPECT_FLOAT_EQ(a.Points[1].IV.y, 1.0f - 0.5f);
    EXPECT_EQ(a.Points[1].MV, (vecT<float>{0.5f, 0.5f}));
    EXPECT_TRUE(a.Points[1].has(PointFlag::selected));  // flags other than the morph vector's stay in place
    // This flag belongs to the first place in the curve, not to the point that used to be there.
    EXPECT_TRUE(a.Points[0].has(PointFlag::noInHandle));

    // A second flip must undo the first. The comparison allows for rounding, because 1 - (1 - v)
    // need not give back the exact float.
    flipHorizontal(a);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(a.Points[i].XY.x, original.Points[i].XY.x) << i;
        EXPECT_FLOAT_EQ(a.Points[i].XY.y, original.Points[i].XY.y) << i;
        EXPECT_FLOAT_EQ(a.Points[i].IV.x, original.Points[i].IV.x) << i;
        EXPECT_FLOAT_EQ(a.Points[i].OV.y, original.Points[i].OV.y) << i;
    }
}
