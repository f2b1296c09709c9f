/*
 * Exercises the operations that cut and join curves: splitting a segment, clearing a range,
 * cropping to a range and inserting a piece. Shape is checked by evaluating the curve before and
 * after the edit, structure by the x positions, flags and handles of the points. Refusals are
 * checked by comparing whole arrays byte for byte or by the captured log. Insertion builds on the
 * other rules: it frees the piece's range, crops a piece that starts too far left, and settles
 * which points stay selected.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "ObjectLibrary/Splines/UnoSpline_Evaluation.h"
#include "ObjectLibrary/Splines/UnoSpline_Segments.h"
#include "support/LogCapture.h"
#include "tests/ObjectLibrary/Splines/CurveTestSupport.h"

using namespace UnoSpline;

namespace {

Array curvedCurve() {
    Array a = curvetest::curve({{0.0f, 0.2f}, {0.4f, 0.9f}, {1.0f, 0.1f}});
    a.Points[0].OV = {0.1f, 0.8f};
    a.Points[1].IV = {0.7f, 1.2f};
    a.Points[1].OV = {0.5f, -0.3f};
    a.Points[2].IV = {0.9f, 0.4f};
    return a;
}

// Uses all 256 slots, with point i at x i / 255, so that the next added point has no room. The
// level is 0.5 throughout.
Array fullCurve() {
    Array a;
    a.count = 256;
    for (int i = 0; i < 256; ++i) a.Points[i].XY = {float(i) / 255.0f, 0.5f};
    return a;
}

}  // namespace

TEST(CurveSplit, RefusesWherePointsAreOrNoSegmentIs) {
    const Array base = curvetest::curve({{0.0f, 0.0f}, {0.5f, 1.0f}, {1.0f, 0.0f}});
    // The first three x values lie exactly on points; -0.5 and 2 lie outside the curve, where
    // there is no segment to split.
    for (float x : {0.0f, 0.5f, 1.0f, -0.5f, 2.0f}) {
        Array a = base;
        EXPECT_FALSE(splitSegmentAt(a, x)) << x;
        EXPECT_EQ(0, std::memcmp(&a, &base, sizeof a)) << x;
    }
    Array one = curvetest::curve({{0.0f, 0.0f}});
    EXPECT_FALSE(splitSegmentAt(one, 0.5f));
}

TEST(CurveSplit, CurvedSegmentKeepsItsShape) {
    const Array before = curvedCurve();
    for (float x : {0.1f, 0.3f, 0.55f, 0.9f}) {
        Array a = before;
        ASSERT_TRUE(splitSegmentAt(a, x)) << x;
        ASSERT_EQ(a.count, 4);
        // A split left of the middle point at 0.4 puts the new point in slot 1, a split right of
        // it in slot 2. Its x must be the requested float itself, not a rounded solution of the
        // curve equation.
        EXPECT_EQ(a.Points[x < 0.4f ? 1 : 2].XY.x, x);
        for (int k = 1; k < 100; ++k) {
            const float probe = float(k) / 100.0f;
            EXPECT_NEAR(getValueAt(a, false, probe), getValueAt(before, false, probe), 2e-6) << x << " at " << probe;
        }
    }
}

TEST(CurveSplit, StraightSegmentKeepsDefaultHandles) {
    for (auto [x, y] : std::vector<std::pair<float, float>>{{0.3f, 0.7f}, {0.3f, 0.1f}}) {
        Array a = curvetest::curve({{0.1f, 0.1f}, {0.9f, y}});
        // The exact float comparison works because y comes from the same literal, 0.1f, as the
        // first point's level.
        if (y == 0.1f) {
            // A level segment counts as straight whatever its handles say.
            a.Points[0].OV = {0.2f, 0.9f};
            a.Points[1].IV = {0.6f, 0.1f};
        }
        ASSERT_TRUE(splitSegmentAt(a, x));
        ASSERT_EQ(a.count, 3);
        for (int i = 0; i < 3; ++i) {
            // Handles are checked just where they shape a segment; the last point's out-handle and
            // the first point's in-handle have no segment. In the level case the uneven handles
            // set above must have been replaced by the straight defaults.
            if (i < 2) {
                EXPECT_EQ(a.Points[i].OV, (vecT<float>{kStraightOut, kStraightOut})) << i;
            }
            if (i > 0) {
                EXPECT_EQ(a.Points[i].IV, (vecT<float>{kStraightIn, kStraightIn})) << i;
            }
        }
        // x 0.3 lies a quarter of the way from 0.1 to 0.9, so the rising case expects 0.1 + 0.6 *
        // 0.25 = 0.25 and the level case 0.1.
        EXPECT_NEAR(a.Points[1].XY.y, 0.1f + (y - 0.1f) * 0.25f, 1e-6);
        EXPECT_EQ(a.Points[1].flags, 0);
    }
}

TEST(CurveSplit, FullCurveIsLeftAlone) {
    Array a = fullCurve();
    // The split position falls halfway between points 3 and 4. This uneven handle lets the byte
    // comparison reveal a split that rewrites handles before it finds out that there is no room.
    a.Points[3].OV = {0.1f, 0.9f};
    const Array before = a;
    EXPECT_FALSE(splitSegmentAt(a, 3.5f / 255.0f));
    EXPECT_EQ(0, std::memcmp(&a, &before, sizeof a));
}

TEST(CurveRange, ClearLeavesPointsAtBothEndsOnly) {
    Array a = curvetest::curve({{0.0f, 0.0f}, {0.2f, 0.4f}, {0.4f, 0.8f}, {0.6f, 0.4f}, {0.8f, 0.6f}, {1.0f, 1.0f}});
    const Array before = a;
    // The points at 0.4 and 0.6 go, and cut points take the old curve's values at the ends: 0.6 at
    // x 0.3 and 0.5 at x 0.7.
    clearRange(a, 0.3f, 0.7f);
    EXPECT_EQ(curvetest::xs(a), (std::vector<float>{0.0f, 0.2f, 0.3f, 0.7f, 0.8f, 1.0f}));
    EXPECT_NEAR(a.Points[2].XY.y, getValueAt(before, false, 0.3f), 1e-6);
    EXPECT_NEAR(a.Points[3].XY.y, getValueAt(before, false, 0.7f), 1e-6);

    // Points already on the ends stay; of several at x1 only the last one.
    Array b = curvetest::curve({{0.0f, 0.0f}, {0.2f, 0.1f}, {0.2f, 0.2f}, {0.5f, 0.3f}, {0.8f, 0.4f}, {0.8f, 0.5f},
                                {0.8f, 0.6f}, {1.0f, 1.0f}});
    // At the left end it is the first of the two points that stays, (0.2, 0.1). No cut points are
    // added, since both ends already have a point.
    clearRange(b, 0.2f, 0.8f);
    EXPECT_TRUE(curvetest::hasPositions(b, {{0.0f, 0.0f}, {0.2f, 0.1f}, {0.8f, 0.6f}, {1.0f, 1.0f}}));
}

TEST(CurveRange, CropCutsSplitsAndCleansUp) {
    const Array before = curvedCurve();
    Array a = before;
    // Both ends fall inside segments, so each is split there. The x values are not rescaled, which
    // is why old and new curve can be probed at the same positions.
    cropToRange(a, 0.2f, 0.7f);
    ASSERT_EQ(curvetest::xs(a), (std::vector<float>{0.2f, 0.4f, 0.7f}));
    for (float probe : {0.25f, 0.5f, 0.65f}) EXPECT_NEAR(getValueAt(a, false, probe), getValueAt(before, false, probe), 2e-6);
    // The points that carried the end flags were cut away, so the new outer points must have
    // received them.
    EXPECT_TRUE(a.Points[0].has(PointFlag::noInHandle));
    EXPECT_TRUE(a.Points[2].has(PointFlag::noOutHandle));
    EXPECT_FALSE(a.Points[1].has(PointFlag::noInHandle | PointFlag::noOutHandle));
}

TEST(CurveInsert, PieceReplacesItsRangeAndIsSelected) {
    for (bool clearFirst : {false, true}) {
        Array dest = curvetest::curve({{0.0f, 0.0f}, {0.3f, 0.5f}, {0.5f, 0.9f}, {0.7f, 0.5f}, {1.0f, 1.0f}});
        dest.Points[0].flags |= PointFlag::selected;
        dest.Points[4].flags |= PointFlag::selected;
        Array piece = curvetest::curve({{0.4f, 0.1f}, {0.5f, 0.2f}, {0.6f, 0.1f}});
        insertPoint(dest, piece, clearFirst);

        for (int i = 0; i < 3; ++i) EXPECT_TRUE(piece.Points[i].has(PointFlag::selected));
        if (clearFirst) {
            // Cut points on the curve at both ends of the piece keep the shape there.
            EXPECT_EQ(curvetest::xs(dest), (std::vector<float>{0.0f, 0.3f, 0.4f, 0.4f, 0.5f, 0.6f, 0.6f, 0.7f, 1.0f}))
                << clearFirst;
        } else {
            // Of the five old points the one at 0.5 lies in the piece's range and goes: 5 - 1 + 3
            // = 7. Clearing first adds two cut points, hence nine above.
            EXPECT_EQ(curvetest::xs(dest), (std::vector<float>{0.0f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 1.0f})) << clearFirst;
        }
        for (int i = 0; i < dest.count; ++i) {
            const float x = dest.Points[i].XY.x;
            // Position is enough to tell the points apart: the old point at 0.5 had y 0.9, and the
            // cut points at 0.4 and 0.6 have y 0.7, so they must be unselected.
            const bool fromPiece = dest.Points[i].XY == vecT<float>{0.4f, 0.1f} ||
                                   dest.Points[i].XY == vecT<float>{0.5f, 0.2f} ||
                                   dest.Points[i].XY == vecT<float>{0.6f, 0.1f};
            EXPECT_EQ(dest.Points[i].has(PointFlag::selected), fromPiece || x == 0.0f || x == 1.0f)
                << clearFirst << " point " << i;
        }
        EXPECT_TRUE(dest.Points[0].has(PointFlag::noInHandle));
        EXPECT_TRUE(dest.Points[dest.count - 1].has(PointFlag::noOutHandle));
    }
}

TEST(CurveInsert, NeighboursLoseTheirSelectionAcrossTheSeam) {
    for (uint32_t wrap : {0u, CurveFlag::wrapAtEnd}) {
        Array dest = curvetest::curve({{0.0f, 0.5f}, {0.5f, 0.2f}, {0.7f, 0.8f}, {1.0f, 0.5f}}, wrap);
        for (int i = 0; i < 4; ++i) dest.Points[i].flags |= PointFlag::selected | PointFlag::selectedSegment;
        Array piece = curvetest::curve({{0.2f, 0.3f}, {0.3f, 0.3f}});
        insertPoint(dest, piece, false);
        EXPECT_TRUE(curvetest::hasPositions(dest, {{0.0f, 0.5f}, {0.2f, 0.3f}, {0.3f, 0.3f}, {0.5f, 0.2f}, {0.7f, 0.8f},
                                                   {1.0f, 0.5f}}));
        // The piece lands in slots 1 and 2. Its direct neighbours, slots 0 and 3, lose their
        // selection, while slot 4 is one step further away and keeps it.
        const bool selected[6] = {false, true, true, false, true, wrap == 0};  // the last point neighbours point 0
        for (int i = 0; i < 6; ++i) EXPECT_EQ(dest.Points[i].has(PointFlag::selected), selected[i]) << wrap << " " << i;
        EXPECT_FALSE(dest.Points[3].has(PointFlag::selectedSegment));
    }
}

TEST(CurveInsert, PieceOutsideChangesOnlyThePiece) {
    const Array before = curvetest::curve({{0.0f, 0.0f}, {1.0f, 1.0f}});
    Array dest = before;
    Array piece = curvetest::curve({{1.5f, 0.1f}, {2.0f, 0.2f}});
    // The piece starts at 1.5, right of the curve's end at 1. It is marked as selected although
    // none of it is inserted.
    insertPoint(dest, piece, true);
    EXPECT_EQ(0, std::memcmp(&dest, &before, sizeof dest));
    EXPECT_TRUE(piece.Points[0].has(PointFlag::selected));
    EXPECT_TRUE(piece.Points[1].has(PointFlag::selected));
}

TEST(CurveInsert, PieceStartingLeftIsCroppedToTheCurve) {
    Array dest = curvetest::curve({{0.2f, 0.0f}, {0.6f, 0.6f}, {1.0f, 1.0f}});
    Array piece = curvetest::curve({{0.0f, 0.3f}, {0.4f, 0.3f}});
    // The piece is cut at the curve's start, x 0.2, where its level is 0.3. That cut point
    // replaces the curve's own first point, (0.2, 0.0).
    insertPoint(dest, piece, false);
    EXPECT_TRUE(curvetest::hasPositions(dest, {{0.2f, 0.3f}, {0.4f, 0.3f}, {0.6f, 0.6f}, {1.0f, 1.0f}}));
}

namespace {
size_t occurrences(const std::string& text, const std::string& piece) {
    size_t n = 0;
    // Continues one character after each hit, so overlapping hits count too: "aa" occurs twice in
    // "aaa". The count proves that a line was logged once, which a plain contains check could not.
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
    return n;
}
}  // namespace

TEST(CurveInsert, FullCurveRefusesWhatDoesNotFit) {
    LogCapture log;
    // Starting left of a full curve: the shift that would make room in front is refused, not overflowed.
    Array dest = fullCurve();
    Array left = curvetest::curve({{-1.0f, 0.1f}, {0.5f, 0.2f}});
    insertPoint(dest, left, false);
    EXPECT_EQ(occurrences(log.text(), "ALERT: Can't insert point because it's too many?\n"), 1u);
    EXPECT_EQ(dest.Points[0].XY.x, 0.0f);
    EXPECT_EQ(dest.Points[dest.count - 1].XY.x, 1.0f);

    // The piece's range frees one slot for two points: the second is refused with its own line.
    log.clear();
    dest = fullCurve();
    // Computed like the x of point 100 in fullCurve, so both floats are equal and the piece's
    // zero-width range covers exactly that point.
    const float x = 100.0f / 255.0f;
    Array jump = curvetest::curve({{x, 0.1f}, {x, 0.9f}});
    insertPoint(dest, jump, false);
    EXPECT_EQ(occurrences(log.text(), "ALERT: Can't insert point because it's too many?\n"), 1u);
    // Removing point 100 leaves 255 points; the first piece point fills slot 100 again and brings
    // the count back to 256, so the second finds no room.
    EXPECT_EQ(dest.count, 256);
    EXPECT_EQ(dest.Points[100].XY, (vecT<float>{x, 0.1f}));
    EXPECT_TRUE(dest.Points[100].has(PointFlag::selected));
}

TEST(CurveInsert, LogsThePointOnThePieceStart) {
    Array dest = curvetest::curve({{0.0f, 0.0f}, {0.4f, 0.1f}, {1.0f, 1.0f}});
    Array piece = curvetest::curve({{0.4f, 0.1f}, {0.6f, 0.3f}});
    LogCapture log;
    insertPoint(dest, piece, true);
    EXPECT_TRUE(log.contains("insertionPoint 1 index 1\n")) << log.text();
}
