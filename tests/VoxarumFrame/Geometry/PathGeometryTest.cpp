/*
 * Checks the spline and polyline functions of QV_Geometry with small figures whose results can be
 * worked out by hand. Splines are vectors of segments and polylines are vectors of points; in
 * both, kSeparator divides one sub-path from the next, so several tests put it between two shapes
 * to see that both are handled separately. Many of the functions change their argument in place or
 * fill a caller's buffer, so the table tests give each case its own copy.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "VoxarumFrame/Geometry/QV_Geometry.h"
#include "support/LogCapture.h"

namespace PathGeometryTests {

using P = vecT<float>;
using namespace QV_Geometry;

namespace {
void expectPathPoint(P a, P b, float tolerance = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
}
float pathDistance(P a, P b) { return std::hypot(a.x - b.x, a.y - b.y); }
}  // namespace

TEST(PathGeometry, FlattenSegmentSampleCounts) {
    struct Case {
        std::vector<P> before;
        SplineSegment segment;
        size_t added;
    };
    const Case cases[] = {
        {{}, {{0, 0}, {10, 20}, {20, 40}, {30, 60}}, 2},              // start and end only
        {{}, {{0, 0}, {0, 5}, {10, 5}, {10, 0}}, 5},                 // chord 10: start + 4 (n = 5)
        {{}, {{0, 0}, {0, 500}, {1000, 500}, {1000, 0}}, 256},       // chord 1000: start + 255 (n = 256)
        {{{0.05f, 0}}, {{0, 0}, {0, 5}, {10, 5}, {10, 0}}, 4},       // start within 0.1: not repeated
        {{{0.2f, 0}}, {{0, 0}, {0, 5}, {10, 5}, {10, 0}}, 5},
        {{}, {{3, 3}, {0, 5}, {10, 5}, {3, 3}}, 0},                  // starts where it ends
    };
    for (const Case& c : cases) {
        std::vector<P> points = c.before;
        flattenSplineSegment(points, c.segment);
        ASSERT_EQ(points.size() - c.before.size(), c.added);
        if (c.added) expectPathPoint(points.back(), c.segment.end);
    }

    std::vector<P> points;
    const SplineSegment separator{kSeparator, {}, {}, {}};
    // The last segment has its control points at thirds of the chord, in steps of (1, 3), so it
    // counts as straight and gives two points. The separator passes through as a single point.
    flattenSplineArray(points, {straightSegment({0, 0}, {3, 9}), separator, {{5, 5}, {6, 8}, {7, 11}, {8, 14}}});
    EXPECT_EQ(points, (std::vector<P>{{0, 0}, {3, 9}, kSeparator, {5, 5}, {8, 14}}));
}

TEST(PathGeometry, CloseHolesAndCloseSubPaths) {
    const SplineSegment separator{kSeparator, {}, {}, {}};
    std::vector<SplineSegment> array{straightSegment({0, 0}, {10, 0}), straightSegment({10, 5}, {0, 5}), separator,
                                     straightSegment({50, 50}, {60, 50})};
    closeHolesInSplineArray(array);
    ASSERT_EQ(array.size(), 5u);  // one bridge; nothing before the first segment after the separator
    EXPECT_EQ(array[1].start, (P{10, 0}));
    EXPECT_EQ(array[1].end, (P{10, 5}));

    prepareSplineArray(array, true);  // the first sub-path is closed before its separator
    ASSERT_EQ(array.size(), 6u);
    // The closing segment runs from the last end (0, 5) back to the first start (0, 0). It takes
    // index 3 and moves the separator to 4; the lone segment behind it gains nothing, so the size
    // is 5 + 1 = 6.
    EXPECT_EQ(array[3].start, (P{0, 5}));
    EXPECT_EQ(array[3].end, (P{0, 0}));
    EXPECT_TRUE(isSeparator(array[4]));

    std::vector<SplineSegment> single{straightSegment({0, 0}, {1, 1})};
    prepareSplineArray(single, true);
    EXPECT_EQ(single.size(), 1u);
}

TEST(PathGeometry, ArcsInPiecesOfAtMostNinetyDegrees) {
    struct Case {
        float angle;
        size_t pieces;
        P end;
    };
    // The number of pieces is the size of the angle divided by 90, rounded up: 270 gives 3 and
    // exactly 90 gives 1. The sign sets the direction, so -45 takes (10, 0) to a negative y, and 0
    // appends nothing.
    const Case cases[] = {{270, 3, {0, -10}}, {-45, 1, {7.0710678f, -7.0710678f}}, {0, 0, {}}, {90, 1, {0, 10}}};
    for (const Case& c : cases) {
        std::vector<SplineSegment> array;
        LogCapture log;
        appendArcSplines(array, {0, 0}, {10, 0}, c.angle);
        ASSERT_EQ(array.size(), c.pieces) << c.angle;
        EXPECT_EQ(log.count(" rotate "), c.pieces);
        if (!c.pieces) continue;
        EXPECT_EQ(array.front().start, (P{10, 0}));
        expectPathPoint(array.back().end, c.end);
        for (const SplineSegment& s : array) {  // the midpoint of each piece lies on the circle
            // A cubic Bezier at t = 0.5 weighs its ends by 1/8 and its controls by 3/8. For a
            // quarter circle with controls near (10, 5.523) and (5.523, 10) this is 1.25 + 5.821 =
            // 7.071 on both axes, which is 10 from the centre.
            const P mid = (s.start + s.end) * 0.125f + (s.c1 + s.c2) * 0.375f;
            EXPECT_NEAR(std::hypot(mid.x, mid.y), 10.0f, 0.01f);
        }
    }
    // Centred elsewhere, starting at 90 degrees.
    std::vector<SplineSegment> array;
    appendArcSplines(array, {5, 5}, {5, 15}, 90);
    expectPathPoint(array.back().end, {-5, 5});

    float cosPair[2], sinPair[2];
    makeRotation(cosPair, sinPair, 90.0);
    const P v{1, 2};
    // Index 0 of each pair serves x and index 1 serves y, with sines of opposite sign: at 90
    // degrees sinPair is -1 and 1, so x = -1 * 2 and y = 1 * 1.
    expectPathPoint({cosPair[0] * v.x + sinPair[0] * v.y, cosPair[1] * v.y + sinPair[1] * v.x}, {-2, 1});
}

TEST(PathGeometry, PointAndSegmentMeasures) {
    P offset;
    closestPointOnSegment({5, 3}, {0, 0}, {10, 0}, &offset);
    EXPECT_EQ(offset, (P{0, 3}));
    closestPointOnSegment({-2, 0}, {0, 0}, {0, 0}, &offset);
    EXPECT_EQ(offset, (P{-2, 0}));

    Point3 foot;
    EXPECT_FLOAT_EQ(distanceToLine3D({5, 3, 4}, &foot, {0, 0, 0}, {1, 0, 0}), 5.0f);  // not clamped to the ends
    EXPECT_FLOAT_EQ(foot.x, 5.0f);
    EXPECT_FLOAT_EQ(distanceToLine3D({0, 0, 2}, nullptr, {0, 0, 0}, {1, 0, 0}), 2.0f);
}

TEST(PathGeometry, FindNearestSegments) {
    const P path[] = {{0, 0}, {10, 0}, {20, 0}};
    struct Case {
        P p;
        int count;
        std::vector<P> segments;
    };
    // Segments come as point pairs. Near an inner point both neighbours are reported, each pair
    // ending in that nearest point: (11, 1) is closest to (10, 0). At either end of the path there
    // is one pair, and it begins with the end point.
    const Case cases[] = {
        {{11, 1}, 2, {{0, 0}, {10, 0}, {20, 0}, {10, 0}}},
        {{-5, 0}, 1, {{0, 0}, {10, 0}}},
        {{25, 3}, 1, {{20, 0}, {10, 0}}},
    };
    for (const Case& c : cases) {
        P out[4];
        int count = -1;
        findNearestSegments(c.p, path, 3, out, &count);
        // Has to stop the test on a mismatch, because the next line reads 2 * count points from a
        // buffer of 4.
        ASSERT_EQ(count, c.count);
        EXPECT_EQ(std::vector<P>(out, out + 2 * count), c.segments);
    }
    P out[4];
    // Starting from -1 shows that the call itself writes 0 on bad input instead of leaving count
    // alone.
    int count = -1;
    LogCapture log;
    findNearestSegments({0, 0}, nullptr, 3, out, &count);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(log.contains("NULL? Why would you do that?!"));
    EXPECT_TRUE(log.contains("no points in path found!"));
    count = -1;
    findNearestSegments({0, 0}, path, 0, out, &count);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(log.contains("numberOfPointsInPath = 0? Why would you do that?!"));
    count = -1;
    findNearestSegments({0, 0}, path, 1, out, &count);  // one point has no segment
    EXPECT_EQ(count, 0);
}

TEST(PathGeometry, RemoveClosePointsAndSimplifyPolygons) {
    const P s = kSeparator;
    struct Case {
        std::vector<P> in;
        float tolerance;
        std::vector<P> out;
    };
    const std::vector<P> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const Case cases[] = {
        {{{0, 0}, {0.05f, 0}, {5, 0}}, 0.0f, {{0, 0}, {0.05f, 0}, {5, 0}}},  // tolerance 0: untouched
        // A two-point sub-path goes with its points; its separator stays.
        {{{0, 0}, {10, 0}, {10, 10}, {0, 10}, s, {50, 50}, {60, 60}}, 0.5f, {{0, 0}, {10, 0}, {10, 10}, {0, 10}, s}},
        // Leading separators go; points on a side and close points are simplified away.
        {{s, s, {0, 0}, {5, 0.1f}, {10, 0}, {10, 10}, {10.1f, 10}, {0, 10}}, 0.5f, square},
        // Two squares: the separator splits them and both stay whole.
        {{{0, 0}, {10, 0}, {10, 10}, {0, 10}, s, {20, 0}, {30, 0}, {30, 10}},
         0.5f,
         {{0, 0}, {10, 0}, {10, 10}, {0, 10}, s, {20, 0}, {30, 0}, {30, 10}}},
        // Only a malformed sub-path: nothing fillable is left.
        {{{0, 0}, {10, 0}}, 0.5f, {}},
    };
    for (const Case& c : cases) {
        std::vector<P> points = c.in;
        simplifyPolygons(points, 0, c.tolerance);
        EXPECT_EQ(points, c.out) << c.in.size();
    }

    std::vector<P> points{{0, 0}, {0.3f, 0}, {1, 0}, {2, 0}, s, {5, 5}, {9, 9}, {20, 20}};
    // A sub-path needs at least 3 points left to stay. (0.3, 0) is within 0.5 of (0, 0) and goes;
    // (1, 0) stays although it lies on a straight line, since only distances between points matter
    // here.
    removeClosePoints(points, 0, 3, 0.5f);
    EXPECT_EQ(points, (std::vector<P>{{0, 0}, {1, 0}, {2, 0}, s, {5, 5}, {9, 9}, {20, 20}}));
    removeClosePoints(points, 0, 4, 0.5f);  // both sub-paths are too short now
    EXPECT_EQ(points, (std::vector<P>{s}));
}

TEST(PathGeometry, OptimizePath) {
    struct Case {
        std::vector<P> in;
        float minDistance, tolerance;
        std::vector<P> out;
    };
    // Zero distance and tolerance still remove spikes and repeated points: coming back to (0, 0)
    // drops what lay between. The minimum distance is the real length, not that along one axis:
    // (0.5, 2) is 2.06 from the start and stays, (0.5, 0.5) is 0.71 away and goes.
    const Case cases[] = {
        {{{0, 0}, {5, 0}, {0, 0}, {10, 0}}, 0, 0, {{0, 0}, {10, 0}}},           // out-and-back spike
        {{{0, 0}, {5, 0}, {7, 0}, {0, 0}, {10, 0}}, 0, 0, {{0, 0}, {10, 0}}},   // spike of two points
        {{{0, 0}, {0.5f, 2}, {5, 5}, {10, 0}}, 1, 0, {{0, 0}, {0.5f, 2}, {5, 5}, {10, 0}}},
        {{{0, 0}, {0.5f, 0.5f}, {5, 5}, {10, 0}}, 1, 0, {{0, 0}, {5, 5}, {10, 0}}},  // too close to the last kept
        {{{0, 0}, {5, 0.1f}, {10, 0}}, 0, 0.5f, {{0, 0}, {10, 0}}},            // too close to the chord
        {{{1, 1}, {1, 1}}, 0, 0, {{1, 1}}},
        {{{1, 1}}, 0, 0, {{1, 1}}},
    };
    for (const Case& c : cases) {
        std::vector<P> points = c.in;
        const int count = optimizePath(points.data(), int(points.size()), c.minDistance, c.tolerance);
        EXPECT_EQ(std::vector<P>(points.begin(), points.begin() + count), c.out) << c.in.size();
    }
}

TEST(PathGeometry, OutlinePathAroundAPolyline) {
    const P line[] = {{0, 0}, {10, 0}, {20, 0}};
    P out[12];
    // Going in, this is the room in the buffer; coming out, the points written. A line point takes
    // two, one per side, and each end cap three more, so 2 points need 2 * 2 + 6 = 10 and 3 points
    // need 12.
    int capacity = 10;
    makeOutlinePath(line, 2, out, &capacity, 1.0f);
    ASSERT_EQ(capacity, 10);
    const float d = std::sqrt(0.5f);
    // The outline starts at the tip behind the first point, runs along the +y side, round the far
    // tip (11, 0) and back on the -y side. d is the 45 degree step of a cap with radius 1.
    const P expected[] = {{-1, 0}, {-d, d}, {0, 1}, {10, 1}, {10 + d, d}, {11, 0}, {10 + d, -d}, {10, -1}, {0, -1},
                          {-d, -d}};
    for (int i = 0; i < 10; ++i) expectPathPoint(out[i], expected[i]);

    capacity = 12;
    makeOutlinePath(line, 3, out, &capacity, 2.0f);
    ASSERT_EQ(capacity, 12);
    expectPathPoint(out[3], {10, 2});   // the middle point, offset along the normal of its neighbours' chord
    expectPathPoint(out[9], {10, -2});  // and back on the other side
    for (const P p : out) EXPECT_GE(pathDistance(p, {10, 0}), 1.99f);

    LogCapture log;
    P untouched[10] = {};
    // One less than the 10 needed: the outline is refused as a whole, with nothing written and a
    // count of 0.
    capacity = 9;
    makeOutlinePath(line, 2, untouched, &capacity, 1.0f);
    EXPECT_EQ(capacity, 0);
    EXPECT_TRUE(log.contains("too many points in outline path!"));
    EXPECT_EQ(untouched[0], (P{}));
    capacity = 10;
    makeOutlinePath(line, 1, untouched, &capacity, 1.0f);  // a single point has no direction
    EXPECT_EQ(capacity, 0);
    EXPECT_EQ(untouched[0], (P{}));
}

}  // namespace PathGeometryTests
