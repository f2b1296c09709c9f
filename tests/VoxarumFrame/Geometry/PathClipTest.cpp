/*
 * Checks the geometry behind clipping paths to a polygon, from the cubic solver up to whole
 * splines and polygons. Most tests run tables of cases against one square frame, whose vertex
 * order fixes both the edge numbers and the outward side. Clipping a polygon needs the pieces
 * tested here one by one: where a point lies, which edges a segment crosses, and which frame
 * indices to walk between two crossings. Results are compared in order, so the starting point and
 * direction of an outline matter as well as its shape.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "VoxarumFrame/Geometry/QV_GeometryClip.h"
#include "support/LogCapture.h"

namespace PathClipTests {

using P = vecT<float>;
using namespace QV_Geometry;

namespace {

// A 100 x 100 frame listed top-left, bottom-left, bottom-right, top-right (y down): every edge normal points out.
// Edges: 0 top (from vertex 3), 1 left, 2 bottom, 3 right.
const std::vector<P> kFrame{{0, 0}, {0, 100}, {100, 100}, {100, 0}};

// The default tolerance suits crossings of straight lines; the spline test passes a wider one
// because its expected crossings are rounded to two decimals.
void expectClipPoint(P a, P b, float tolerance = 0.01f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
}

void expectClipPoints(const std::vector<P>& actual, const std::vector<P>& expected) {
    // Stops this helper before the loop can index past the shorter list.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) expectClipPoint(actual[i], expected[i]);
}

}  // namespace

TEST(PathClip, SolveCubic) {
    struct Case {
        float a, b, c, d;
        std::vector<float> roots;
    };
    // Coefficients run from the cube down to the constant, and leading zeros lower the degree: 0,
    // 0, 2, -1 is 2x - 1 with root 0.5. Just real roots count, so x^3 - 8 gives 2 alone. The
    // triple root of (x - 1)^3 is expected twice, not once or three times.
    const Case cases[] = {
        {0, 1, 0, -1, {1, -1}}, {0, 0, 0, 5, {}},     {0, 0, 2, -1, {0.5f}}, {0, 1, 0, 1, {}},
        {1, -6, 11, -6, {1, 2, 3}}, {1, 0, 0, -8, {2}}, {1, -3, 3, -1, {1, 1}},
    };
    for (const Case& c : cases) {
        float roots[3];
        const int count = solveCubic(roots, c.a, c.b, c.c, c.d);
        ASSERT_EQ(count, int(c.roots.size())) << c.a << " " << c.b << " " << c.c << " " << c.d;
        // The solver's root order is not part of the check, so both lists are sorted before they
        // are compared.
        std::vector<float> sorted(roots, roots + count), expected = c.roots;
        std::sort(sorted.begin(), sorted.end());
        std::sort(expected.begin(), expected.end());
        for (int i = 0; i < count; ++i) EXPECT_NEAR(sorted[size_t(i)], expected[size_t(i)], 1e-3f);
    }
}

TEST(PathClip, SplinesKeepTheirInsideParts) {
    const SplineSegment inside = straightSegment({10, 10}, {90, 50});
    // Its height is y = 90 + 120t(1 - t), which reaches 100 at t = 0.092 and t = 0.908; there x is
    // 21.42 and 78.58, the ends expected below.
    const SplineSegment dip{{20, 90}, {20, 130}, {80, 130}, {80, 90}};  // leaves through the bottom and returns
    // The control points lie 40/3 below the ends, and a curve of this shape reaches three quarters
    // of that: 90 + 10 = 100. It meets the edge without crossing it and must stay in one piece.
    const SplineSegment touch{{20, 90}, {20, 90 + 40.0f / 3}, {80, 90 + 40.0f / 3}, {80, 90}};  // peaks at 100
    struct Case {
        std::vector<SplineSegment> in;
        std::vector<std::pair<P, P>> out;  // start and end of each remaining segment
    };
    const Case cases[] = {
        {{inside}, {{{10, 10}, {90, 50}}}},
        {{straightSegment({110, 10}, {150, 90})}, {}},                       // wholly outside one edge
        {{straightSegment({50, 50}, {150, 50})}, {{{50, 50}, {100, 50}}}},   // leaves once
        {{straightSegment({-50, 50}, {150, 50})}, {{{0, 50}, {100, 50}}}},   // in through one edge, out through another
        {{dip}, {{{20, 90}, {21.42f, 100}}, {{78.58f, 100}, {80, 90}}}},      // out and in: two pieces
        {{touch}, {{{20, 90}, {80, 90}}}},
        {{inside, straightSegment({90, 50}, {150, 50}), straightSegment({150, 50}, {150, 90})},
         {{{10, 10}, {90, 50}}, {{90, 50}, {100, 50}}}},
    };
    for (const Case& c : cases) {
        // Clipping rewrites the array in place, so it works on a copy of the constant case.
        std::vector<SplineSegment> array = c.in;
        clipSplinesToPolygon(array, kFrame);
        ASSERT_EQ(array.size(), c.out.size()) << c.in.front().start.x << " " << c.in.front().end.x;
        for (size_t i = 0; i < array.size(); ++i) {
            expectClipPoint(array[i].start, c.out[i].first, 0.1f);
            expectClipPoint(array[i].end, c.out[i].second, 0.1f);
        }
    }
}

TEST(PathClip, ClassifyPointsAndBoundaryWalks) {
    struct Case {
        P p;
        bool nearest;
        int result, edge;
    };
    // The result is 1 inside, 0 on the outline and -1 outside. The corner (100, 100) belongs to
    // edges 2 and 3 and reports the lower one, as does (150, 150), which is equally far from both.
    const Case cases[] = {
        {{50, 50}, true, 1, 0},  {{0, 50}, false, 0, 1},   {{100, 100}, false, 0, 2},
        {{50, 150}, true, -1, 2}, {{150, 50}, true, -1, 3}, {{150, 150}, true, -1, 2},
    };
    for (const Case& c : cases) {
        int edge = 0;
        EXPECT_EQ(classifyPointInPolygon(c.p, kFrame, &edge, c.nearest), c.result) << c.p.x << " " << c.p.y;
        EXPECT_EQ(edge, c.edge) << c.p.x << " " << c.p.y;
    }

    struct Walk {
        std::vector<int> before;
        int target, count;
        std::vector<int> after;
    };
    // Indices form a ring of count entries, and the walk goes from its last index to the target
    // the shorter way: from 3 to 0 of 4 is one step. At half way a lone index goes backwards, but
    // {2, 3} to 1 keeps its direction and gives 2, 3, 0, 1.
    const Walk walks[] = {
        {{}, 2, 4, {2}},
        {{2}, 2, 4, {2}},
        {{1}, 2, 4, {1, 2}},
        {{1}, 0, 4, {1, 0}},
        {{3}, 0, 4, {3, 0}},
        {{0}, 2, 4, {0, 3, 2}},  // half way round: backwards
        {{1, 2}, 1, 4, {1}},     // stepping back onto the previous index undoes the step
        {{1, 2}, 3, 4, {1, 2, 3}},
        {{2, 3}, 1, 4, {2, 3, 0, 1}},
        {{3, 2}, 4, 8, {3, 4}},           // the walk turns: indices go until one is left, then onwards
        {{0, 1, 2}, 7, 8, {0, 7}},        // the same, stopping back at the first index
        {{5, 6, 7}, 6, 8, {5, 6}},
    };
    for (const Walk& w : walks) {
        std::vector<int> walk = w.before;
        addBoundaryIndices(walk, w.target, w.count);
        EXPECT_EQ(walk, w.after) << w.target;
    }
}

TEST(PathClip, ClipPolygonFollowsTheFrame) {
    struct Case {
        std::vector<P> subject;
        std::vector<P> out;
    };
    // The line from (20, 50) to (150, 150) meets y = 100 at x = 20 + 65 = 85, and the one on to
    // (50, 20) meets x = 100 at y = 85. Frame vertex 2 has to go between them, or the result would
    // cut the corner.
    const Case cases[] = {
        {{{10, 10}, {10, 90}, {90, 90}, {90, 10}}, {{10, 10}, {10, 90}, {90, 90}, {90, 10}}},
        // One vertex beyond the bottom-right corner: two crossings joined through the corner.
        {{{20, 50}, {150, 150}, {50, 20}}, {{20, 50}, {85, 100}, {100, 100}, {100, 85}, {50, 20}}},
        // The same with the outside vertex first: the closing edge supplies the first crossing.
        {{{150, 150}, {50, 20}, {20, 50}}, {{85, 100}, {100, 100}, {100, 85}, {50, 20}, {20, 50}}},
    };
    for (const Case& c : cases) {
        std::vector<P> out;
        ASSERT_TRUE(clipPolygon(c.subject, kFrame, out));
        expectClipPoints(out, c.out);
    }

    LogCapture log;
    // Starts with a marker point, so that the last check shows both refused calls left the output
    // alone.
    std::vector<P> out{{1, 1}};
    EXPECT_FALSE(clipPolygon({{5, 5}}, kFrame, out));
    EXPECT_TRUE(log.contains("Path to small to clip"));
    EXPECT_FALSE(clipPolygon({{5, 5}, {6, 6}}, {{0, 0}}, out));
    EXPECT_TRUE(log.contains("Path to small to be clipping path"));
    EXPECT_EQ(out, (std::vector<P>{{1, 1}}));
}

TEST(PathClip, ShootThroughAndClipPointChecks) {
    std::vector<P> out;
    std::vector<int> walk;
    int first = -1, second = -1;
    // Both ends lie outside, yet the segment crosses the frame from right to left: it enters
    // through edge 3 and leaves through edge 1, and the points come in that order.
    ASSERT_TRUE(resolveShootThrough({150, 50}, {-50, 50}, kFrame, out, walk, &first, &second));
    EXPECT_EQ(first, 3);
    EXPECT_EQ(second, 1);
    expectClipPoints(out, {{100, 50}, {0, 50}});
    // This segment runs wholly above and to the left of the frame, so there is no crossing to
    // report.
    EXPECT_FALSE(resolveShootThrough({-50, -50}, {-10, -50}, kFrame, out, walk, &first, &second));

    LogCapture log;
    std::vector<P> points;
    appendClipPoint({0, 0}, points);
    EXPECT_TRUE(log.contains("ZeroVector"));
    // The jump is measured from the point before, so the origin must go in first. Both odd points
    // are logged but still appended, hence the size of 2.
    appendClipPoint({2000, 5}, points);
    EXPECT_TRUE(log.contains("Large Jump 2000.00 5.00 - 0.00 0.00"));
    EXPECT_EQ(points.size(), 2u);
}

}  // namespace PathClipTests
