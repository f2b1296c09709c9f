/*
 * Checks QV_Rect, which stores one corner and a size. Because the far edges are not stored, moving
 * a near edge or joining two boxes must also recompute the width and height, and the tests follow
 * those numbers on small boxes.
 */
#include <gtest/gtest.h>

#include <vector>

#include "VoxarumFrame/Geometry/QV_Rect.h"
#include "support/LogCapture.h"

TEST(QV_Rect, FromPointsAndInclude) {
    QV_Rect r = QV_Rect::fromPoints({3.0f, -1.0f}, {1.0f, 2.0f});
    EXPECT_EQ(r.x, 1.0f);
    EXPECT_EQ(r.y, -1.0f);
    EXPECT_EQ(r.w, 2.0f);
    EXPECT_EQ(r.h, 3.0f);

    const QV_Rect dot = QV_Rect::fromPoints({0.5f, 0.5f}, {0.5f, 0.5f});
    EXPECT_EQ(dot.w, 0.0f);
    EXPECT_EQ(dot.h, 0.0f);

    r.include({2.0f, 0.0f});  // inside: unchanged
    EXPECT_EQ(r.x, 1.0f);
    EXPECT_EQ(r.w, 2.0f);
    r.include({-1.0f, 4.0f});  // left and below: the far edges stay put
    EXPECT_EQ(r.x, -1.0f);
    EXPECT_EQ(r.w, 4.0f);
    EXPECT_EQ(r.y, -1.0f);
    EXPECT_EQ(r.h, 5.0f);
    r.include({3.0f, -1.0f});  // on the far edge: already held
    EXPECT_EQ(r.w, 4.0f);
}

TEST(QV_Rect, AlignToPlacesEachAxisBySixCodes) {
    const QV_Rect reference{100, 200, 50, 30};
    struct Case {
        // On each axis 0 keeps the position, 1 puts the box just outside the near edge, 2 inside
        // it, 3 in the middle, 4 inside the far edge and 5 just outside it. Code 21 is 3 * 6 + 3,
        // so x = 100 + (50 - 10) / 2 = 120 and y = 200 + (30 - 10) / 2 = 210.
        int code;
        float x, y;
    };
    // A 10 x 10 box at (1, 2); h = code / 6 places x, v = code % 6 places y.
    const Case cases[] = {
        {0, 1, 2},      {21, 120, 210}, {1 * 6 + 2, 90, 200}, {2 * 6 + 4, 100, 220},
        {4 * 6 + 5, 140, 230}, {5 * 6 + 1, 150, 190},
    };
    for (const Case& c : cases) {
        QV_Rect r{1, 2, 10, 10};
        r.alignTo(reference, c.code);
        EXPECT_EQ(r.x, c.x) << c.code;
        EXPECT_EQ(r.y, c.y) << c.code;
        EXPECT_EQ(r.w, 10.0f);
    }
}

TEST(QV_Rect, HitHandleNumbersClockwiseFromTopLeft) {
    struct Case {
        QV_Rect r;
        vecT<float> p;
        // Corners are even and side middles odd; -1 means no handle, both between handles, as at
        // (20, 0), and outside the box, as at (101, 0).
        int handle;
    };
    const QV_Rect large{0, 0, 100, 60};
    const Case cases[] = {
        {{10, 10, 10, 10}, {11, 11}, 0},  // small box: 5-pixel handles
        {large, {50, 30}, -1},           {large, {0, 0}, 0},     {large, {50, 0}, 1},  {large, {100, 0}, 2},
        {large, {100, 30}, 3},           {large, {100, 60}, 4},  {large, {50, 60}, 5}, {large, {0, 60}, 6},
        {large, {0, 30}, 7},             {large, {20, 0}, -1},   {large, {101, 0}, -1},
        // On a 14-wide box the centre handle overlaps the corners and is tested first.
        {{0, 0, 14, 14}, {5, 14}, 5},
    };
    for (const Case& c : cases) EXPECT_EQ(c.r.hitHandle(c.p), c.handle) << c.p.x << " " << c.p.y;
}

TEST(QV_Rect, RoundOutUniteCornersAndPrint) {
    // The edges are rounded, not the size: 0.5 goes down to 0 and 1.5 up to 2, so a width of 1
    // becomes 2.
    QV_Rect r{0.5f, 0.5f, 1, 1};
    r.roundOut();
    EXPECT_EQ(r.x, 0.0f);
    EXPECT_EQ(r.y, 0.0f);
    EXPECT_EQ(r.w, 2.0f);
    EXPECT_EQ(r.h, 2.0f);

    r.unite({-1, 1, 1, 5});
    EXPECT_EQ(r.x, -1.0f);
    EXPECT_EQ(r.y, 0.0f);
    EXPECT_EQ(r.w, 3.0f);
    EXPECT_EQ(r.h, 6.0f);
    const QV_Rect::Corners c = r.toCorners();
    EXPECT_EQ(c.x2, 2.0f);
    EXPECT_EQ(c.y2, 6.0f);
    const QV_Rect back = QV_Rect::fromCorners(c);
    EXPECT_EQ(back.w, r.w);

    std::vector<vecT<float>> points{{9, 9}};
    QV_Rect{1, 2, 3, 4}.appendCorners(points);
    // The corners follow what is already there, from (x, y + h) round to (x, y), without repeating
    // the first one.
    EXPECT_EQ(points, (std::vector<vecT<float>>{{9, 9}, {1, 6}, {4, 6}, {4, 2}, {1, 2}}));

    LogCapture log;
    QV_Rect{1, 2, 3, 4}.print("bounds");
    EXPECT_TRUE(log.contains("bounds: 1.00 2.00 3.00 4.00"));
}
