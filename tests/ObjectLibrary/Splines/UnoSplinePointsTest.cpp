#include <gtest/gtest.h>

#include <cstring>

#include "ObjectLibrary/Splines/UnoSpline_Points.h"
#include "support/LogCapture.h"
#include "tests/ObjectLibrary/Splines/CurveTestSupport.h"

using namespace UnoSpline;
using curvetest::point;

TEST(CurvePoints, SortedAddKeepsEndFlagsAndLandsBehindEqualX) {
    Array a;
    EXPECT_EQ(addPoint(a, point(0.5f, 0.1f), -1), 0);
    EXPECT_EQ(a.Points[0].flags, PointFlag::noInHandle);

    EXPECT_EQ(addPoint(a, point(1.0f, 0.2f), -1), 1);  // appended: the end flag moves to it
    EXPECT_FALSE(a.Points[0].has(PointFlag::noOutHandle));
    EXPECT_TRUE(a.Points[1].has(PointFlag::noOutHandle));

    EXPECT_EQ(addPoint(a, point(0.5f, 0.3f), -1), 1);  // same x as point 0: behind it
    EXPECT_EQ(addPoint(a, point(0.5f, 0.4f), 2), 2);   // index 2 is the last point: sorted as well
    EXPECT_EQ(curvetest::positions(a),
              (std::vector<std::pair<float, float>>{{0.5f, 0.1f}, {0.5f, 0.3f}, {0.5f, 0.4f}, {1.0f, 0.2f}}));
    for (int i = 0; i < a.count; ++i) EXPECT_EQ(a.Points[i].indexUnsorted, i);

    // In front of the first point: no in-handle flag for the newcomer, the old first point keeps its own.
    EXPECT_EQ(addPoint(a, point(0.0f, 0.0f), -1), 0);
    EXPECT_FALSE(a.Points[0].has(PointFlag::noInHandle));
    EXPECT_TRUE(a.Points[1].has(PointFlag::noInHandle));
}

TEST(CurvePoints, AddBehindIndexTrustsTheCaller) {
    Array a = curvetest::curve({{0.0f, 0.0f}, {0.5f, 0.5f}, {1.0f, 1.0f}});
    const Point p = point(0.9f, 0.3f, PointFlag::selected);
    EXPECT_EQ(addPoint(a, p, 0), 1);  // no sorting in this mode
    EXPECT_EQ(curvetest::xs(a), (std::vector<float>{0.0f, 0.9f, 0.5f, 1.0f}));
    EXPECT_EQ(a.Points[1].flags, PointFlag::selected);
    for (int i = 0; i < a.count; ++i) EXPECT_EQ(a.Points[i].indexUnsorted, i);
}

TEST(CurvePoints, FullCurveRefusesAndStaysUnchanged) {
    Array a;
    for (int i = 0; i < 256; ++i) ASSERT_EQ(addPoint(a, point(float(i), 0.5f), -1), i);
    const Array before = a;
    EXPECT_EQ(addPoint(a, point(3.5f, 0.0f), -1), -1);
    EXPECT_EQ(addPoint(a, point(3.5f, 0.0f), 3), -1);
    EXPECT_EQ(0, std::memcmp(&a, &before, sizeof a));
}

TEST(CurvePoints, RemoveChecksTheIndex) {
    Array a = curvetest::curve({{0.0f, 0.0f}, {0.5f, 0.5f}, {1.0f, 1.0f}});
    removePoint(a, 1);
    EXPECT_EQ(curvetest::xs(a), (std::vector<float>{0.0f, 1.0f}));
    const Array before = a;
    LogCapture log;
    for (int bad : {-1, 2, 300}) removePoint(a, bad);
    EXPECT_EQ(0, std::memcmp(&a, &before, sizeof a));
    EXPECT_TRUE(log.contains("UnoSpline::removePoint index 300 outside 0..1\n"));
}

TEST(CurvePoints, NeighboursByX) {
    const Array two = curvetest::curve({{0.0f, 0.0f}, {1.0f, 1.0f}});
    EXPECT_EQ(previousPointByX(two, 1), 0);
    EXPECT_EQ(nextPointByX(two, 0), 1);

    // Slots out of x order, and two points sharing x 0.4.
    const Array a = curvetest::curve({{0.0f, 0.0f}, {0.6f, 0.0f}, {0.4f, 0.0f}, {0.2f, 0.0f}, {0.4f, 0.0f}, {1.0f, 0.0f}});
    EXPECT_EQ(previousPointByX(a, 1), 4);  // nearest below 0.6 (the later of the equal ones)
    EXPECT_EQ(previousPointByX(a, 4), 2);  // equal x with a smaller index wins
    EXPECT_EQ(previousPointByX(a, 2), 3);
    EXPECT_EQ(previousPointByX(a, 3), 0);  // nothing interior below: the first point
    EXPECT_EQ(nextPointByX(a, 2), 4);      // equal x with a larger index wins
    EXPECT_EQ(nextPointByX(a, 3), 2);
    EXPECT_EQ(nextPointByX(a, 1), 5);      // nothing interior above: the last point
}
