/*
 * Drives moveSelectedPoints through four move modes on small hand-built curves, then gives
 * updateLoopRegion a table of flags and stored positions. A move test marks points by index,
 * applies a delta and reads the coordinates back. The selection is a flag on the point, so a
 * second move in the same test starts from the first one's result with the same points selected.
 */
#include <gtest/gtest.h>

#include "ObjectLibrary/SplineEditing/UnoSpline_Move.h"
#include "tests/ObjectLibrary/Splines/CurveTestSupport.h"

using namespace UnoSpline;
using Positions = std::vector<std::pair<float, float>>;

TEST(CurveMove, GapsModeStopsAtAnUnselectedNeighbour) {
    Array a = curvetest::curve({{0.0f, 0.0f}, {0.4f, 0.5f}, {0.5f, 0.5f}, {1.0f, 1.0f}});
    curvetest::select(a, {1});
    // The full step would put the point at 0.4 + 0.3 = 0.7, past its neighbour at 0.5. Only x is
    // cut; y still gets its whole 0.1.
    moveSelectedPoints(a, MoveInsideGaps, 0.3f, 0.1f);
    EXPECT_FLOAT_EQ(a.Points[1].XY.x, 0.5f);  // delta x cut to 0.1
    EXPECT_FLOAT_EQ(a.Points[1].XY.y, 0.6f);
    EXPECT_FLOAT_EQ(a.Points[2].XY.x, 0.5f);

    // Moving left is cut at the left neighbour the same way; y stops at the top of the box.
    moveSelectedPoints(a, MoveInsideGaps, -0.9f, 0.9f);
    EXPECT_FLOAT_EQ(a.Points[1].XY.x, 0.0f);
    EXPECT_FLOAT_EQ(a.Points[1].XY.y, 1.0f);
}

TEST(CurveMove, BoxModeMayPassPointsAndSorts) {
    Array a = curvetest::curve({{0.0f, 0.0f}, {0.2f, 0.5f}, {0.5f, 0.5f}, {1.0f, 1.0f}});
    curvetest::select(a, {1});
    // 0.2 + 0.5 = 0.7 lies past the point at 0.5, so the moved point ends up at index 2.
    moveSelectedPoints(a, MoveInsideBox, 0.5f, 0.0f);
    EXPECT_TRUE(curvetest::hasPositions(a, {{0.0f, 0.0f}, {0.5f, 0.5f}, {0.7f, 0.5f}, {1.0f, 1.0f}}));
    // The flag has to travel with the point in the sort, otherwise the next move would drag the
    // wrong one.
    EXPECT_TRUE(a.Points[2].has(PointFlag::selected));
    // The box of a closed curve ends at x 1.
    moveSelectedPoints(a, MoveInsideBox, 5.0f, 0.0f);
    EXPECT_FLOAT_EQ(a.Points[2].XY.x, 1.0f);
}

TEST(CurveMove, ClosedCurveEndsNeverMoveInX) {
    for (int mode : {MoveInsideGaps, MoveInsideBox, MoveFree, MoveRipple}) {
        for (float dx : {-0.3f, 0.3f}) {
            Array a = curvetest::curve({{0.1f, 0.2f}, {0.5f, 0.5f}, {0.9f, 0.8f}});
            curvetest::select(a, {0, 1, 2});
            moveSelectedPoints(a, mode, dx, 0.1f);
            EXPECT_FLOAT_EQ(a.Points[0].XY.x, 0.1f) << mode << " " << dx;
            EXPECT_FLOAT_EQ(a.Points[2].XY.x, 0.9f) << mode << " " << dx;
            EXPECT_FLOAT_EQ(a.Points[0].XY.y, 0.3f) << mode << " " << dx;

            // Unselected ends stay too, also when a ripple runs into them.
            Array b = curvetest::curve({{0.1f, 0.2f}, {0.5f, 0.5f}, {0.9f, 0.8f}});
            // The inner point lands at 0.2 or 0.8, inside the ends. A ripple to the right would
            // also carry the last point, to 1.2, if the closed curve did not hold it at 0.9.
            curvetest::select(b, {1});
            moveSelectedPoints(b, mode, dx, 0.0f);
            EXPECT_FLOAT_EQ(b.Points[0].XY.x, 0.1f) << mode << " " << dx;
            EXPECT_FLOAT_EQ(b.Points[2].XY.x, 0.9f) << mode << " " << dx;
        }
    }
}

TEST(CurveMove, FreeModeOnlyClampsEachPoint) {
    Array a = curvetest::curve({{0.0f, 0.0f}, {0.2f, 0.5f}, {0.4f, 0.9f}, {1.0f, 1.0f}});
    curvetest::select(a, {1, 2});
    // Point 1 fits at (0.9, 0.8). Point 2 would reach (1.1, 1.2) and is cut to (1, 1), on top of
    // the last point.
    moveSelectedPoints(a, MoveFree, 0.7f, 0.3f);
    // x stays within the first and last point, y within 0..1; the sort restores x order.
    EXPECT_TRUE(curvetest::hasPositions(a, {{0.0f, 0.0f}, {0.9f, 0.8f}, {1.0f, 1.0f}, {1.0f, 1.0f}}));
}

TEST(CurveMove, RippleOnAnOpenCurveCarriesLaterPointsUpTo128) {
    Array a = curvetest::curve({{0.0f, 0.0f}, {0.5f, 0.5f}, {1.0f, 0.8f}, {2.0f, 0.0f}}, CurveFlag::openCurve);
    curvetest::select(a, {1});
    moveSelectedPoints(a, MoveRipple, 0.2f, 0.0f);
    EXPECT_EQ(curvetest::xs(a), (std::vector<float>{0.0f, 0.7f, 1.2f, 2.2f}));

    // However far the drag goes, nothing passes x 128.
    moveSelectedPoints(a, MoveRipple, 500.0f, 0.0f);
    // Each point is limited by itself, so the spacing is lost. One shared cut of the delta would
    // have given 126.5, 127 and 128.
    EXPECT_EQ(curvetest::xs(a), (std::vector<float>{0.0f, 128.0f, 128.0f, 128.0f}));

    // Moving left stops at the unselected point in front of the selection, and the ripple follows.
    Array b = curvetest::curve({{0.0f, 0.0f}, {0.5f, 0.5f}, {1.0f, 0.8f}, {2.0f, 0.0f}}, CurveFlag::openCurve);
    curvetest::select(b, {2});
    // The point at 1.0 can go back only 0.5, and the later point follows by that shortened step:
    // 2.0 - 0.5 = 1.5, not 1.0.
    moveSelectedPoints(b, MoveRipple, -1.0f, 0.0f);
    EXPECT_EQ(curvetest::xs(b), (std::vector<float>{0.0f, 0.5f, 0.5f, 1.5f}));
}

TEST(CurveMove, OpenCurveLimitIsTheLastPointUnlessItIsSelected) {
    Array a = curvetest::curve({{0.0f, 0.0f}, {1.0f, 0.5f}, {3.0f, 0.0f}}, CurveFlag::openCurve);
    curvetest::select(a, {1});
    moveSelectedPoints(a, MoveInsideBox, 10.0f, 0.0f);
    EXPECT_FLOAT_EQ(a.Points[1].XY.x, 3.0f);

    Array b = curvetest::curve({{0.0f, 0.0f}, {1.0f, 0.5f}, {3.0f, 0.0f}}, CurveFlag::openCurve);
    curvetest::select(b, {2});
    moveSelectedPoints(b, MoveInsideBox, 10.0f, 0.0f);
    // With the last point itself selected, no later point bounds it and it takes the whole step, 3
    // + 10.
    EXPECT_FLOAT_EQ(b.Points[2].XY.x, 13.0f);
}

TEST(CurveMove, MovingAnOpenCurveRederivesTheLoopRegion) {
    Array a = curvetest::curve({{0.0f, 0.0f}, {0.3f, 0.5f}, {0.6f, 0.5f}, {2.0f, 0.0f}}, CurveFlag::openCurve);
    a.Points[1].flags |= PointFlag::loopStart;
    a.Points[2].flags |= PointFlag::loopEnd;
    curvetest::select(a, {2});
    // The point flagged as loop end goes from 0.6 to 0.8, and the stored loopEnd has to follow it.
    moveSelectedPoints(a, MoveInsideGaps, 0.2f, 0.0f);
    EXPECT_FLOAT_EQ(a.loopStart, 0.3f);
    EXPECT_FLOAT_EQ(a.loopEnd, 0.8f);
}

TEST(CurveLoopRegion, FlagsFollowTheirPositions) {
    struct Case {
        const char* what;
        uint16_t flagsAt04;
        uint16_t flagsAt06;
        // Positions held before the call. They count only for an edge that no point is flagged
        // for: a start flag at 0.6 with a stored end of 0.9 keeps 0.9, but a stored end of 0.2
        // lies in front of the start and is pulled onto 0.6.
        float storedStart;
        float storedEnd;
        uint16_t expect04;
        uint16_t expect06;
        float start;
        float end;
    } cases[] = {
        {"swapped", PointFlag::loopEnd, PointFlag::loopStart, 0, 0, PointFlag::loopStart, PointFlag::loopEnd, 0.4f,
         0.6f},
        {"in order", PointFlag::loopStart, PointFlag::loopEnd, 0, 0, PointFlag::loopStart, PointFlag::loopEnd, 0.4f,
         0.6f},
        {"start only, end behind it", 0, PointFlag::loopStart, 0, 0.9f, 0, PointFlag::loopStart, 0.6f, 0.9f},
        {"start only, end in front", 0, PointFlag::loopStart, 0, 0.2f, 0, PointFlag::loopStart | PointFlag::loopEnd,
         0.6f, 0.6f},
        {"end only, start in front", PointFlag::loopEnd, 0, 0.1f, 0, PointFlag::loopEnd, 0, 0.1f, 0.4f},
        {"end only, start behind", PointFlag::loopEnd, 0, 0.5f, 0, PointFlag::loopStart | PointFlag::loopEnd, 0, 0.4f,
         0.4f},
        {"no flags", 0, 0, 0.25f, 0.75f, 0, 0, 0.25f, 0.75f},
    };
    for (const Case& c : cases) {
        Array a = curvetest::curve({{0.0f, 0.0f}, {0.4f, 0.5f}, {0.6f, 0.5f}, {1.0f, 0.0f}}, CurveFlag::openCurve);
        // The selected flag rides along to show that the update rewrites the loop flags and leaves
        // other bits alone.
        a.Points[1].flags = c.flagsAt04 | PointFlag::selected;
        a.Points[2].flags = c.flagsAt06;
        a.loopStart = c.storedStart;
        a.loopEnd = c.storedEnd;
        updateLoopRegion(a);
        EXPECT_EQ(a.Points[1].flags, c.expect04 | PointFlag::selected) << c.what;
        EXPECT_EQ(a.Points[2].flags, c.expect06) << c.what;
        EXPECT_FLOAT_EQ(a.loopStart, c.start) << c.what;
        EXPECT_FLOAT_EQ(a.loopEnd, c.end) << c.what;
    }
}
