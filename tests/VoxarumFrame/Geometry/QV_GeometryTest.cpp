#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "VoxarumFrame/Geometry/QV_Geometry.h"
#include "ObjectLibrary/Splines/UnoSpline_SegmentToRelative.h"

using P = vecT<float>;

TEST(Geometry, DistanceToSegmentClampsToTheEnds) {
    struct Case {
        P p, a, b;
        float expected;
    };
    const Case cases[] = {
        {{0.5f, 1.0f}, {0.0f, 0.0f}, {1.0f, 0.0f}, 1.0f},   // over the middle
        {{-3.0f, 4.0f}, {0.0f, 0.0f}, {1.0f, 0.0f}, 5.0f},  // before the start: measured to a
        {{4.0f, 4.0f}, {0.0f, 0.0f}, {1.0f, 0.0f}, 5.0f},   // beyond the end: measured to b
        {{3.0f, 4.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}, 5.0f},   // a segment of length 0 measures to a
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(QV_Geometry::distanceToSegment(c.p, c.a, c.b), c.expected) << c.p.x << " " << c.p.y;
}

TEST(Geometry, SimplifyPathDropsPointsCloserThanTheTolerance) {
    struct Case {
        std::vector<P> in;
        std::vector<P> out;
    };
    const Case cases[] = {
        {{{0, 0}, {1, 0.4f}, {2, 0}}, {{0, 0}, {2, 0}}},
        {{{0, 0}, {1, 0.6f}, {2, 0}}, {{0, 0}, {1, 0.6f}, {2, 0}}},
        {{{0, 0}, {1, 1}, {2, 2}}, {{0, 0}, {2, 2}}},
        // A closed loop's coinciding ends give no chord: it splits at the first interior point.
        {{{0, 0}, {1, 0}, {0, 0}}, {{0, 0}, {1, 0}, {0, 0}}},
        {{{5, 5}}, {{5, 5}}},
    };
    for (const Case& c : cases) {
        std::vector<P> points = c.in;
        EXPECT_EQ(QV_Geometry::simplifyPath(points, 0, 0.5f), int(c.out.size()));
        EXPECT_EQ(points, c.out);
    }
    // Points before the first index are left alone.
    std::vector<P> points{{9, 9}, {0, 0}, {1, 0.1f}, {2, 0}};
    EXPECT_EQ(QV_Geometry::simplifyPath(points, 1, 0.5f), 3);
    EXPECT_EQ(points, (std::vector<P>{{9, 9}, {0, 0}, {2, 0}}));
}

TEST(Geometry, SegmentToRelativeAsFractionsOfTheBox) {
    UnoSpline::BezierSegment s{{1, 1}, {2, 0}, {4, 3}, {3, 1}};
    UnoSpline::segmentToRelative(s, false);
    EXPECT_EQ(s.c1, (P{0.5f, 0.5f}));  // y has no extent: 0.5
    EXPECT_EQ(s.c2, (P{1.5f, 0.5f}));
    EXPECT_EQ(s.start, (P{1, 1}));
    EXPECT_EQ(s.end, (P{3, 1}));

    UnoSpline::BezierSegment clamped{{0, 0}, {-1, 0.25f}, {3, -2}, {2, 2}};
    UnoSpline::segmentToRelative(clamped, true);
    EXPECT_EQ(clamped.c1, (P{0.0f, 0.125f}));
    EXPECT_EQ(clamped.c2, (P{1.0f, 0.0f}));
}
