/*
 * Checks a fixed pool of 1024 spline records in which several curves lie one after another, the
 * last record of each marked by an end-of-curve bit. The tests insert and remove records, then
 * read back the spans, flags, links and handles to see that neighbouring records still join and
 * the end bits have moved along. Others work on a single record: fixing its handles, moving its
 * start and finding the curve parameter for a given x. Edits that must be refused are compared
 * with a copy taken beforehand, and their log lines are checked.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "support/LogCapture.h"
#include "tests/QV_View/Controls/WaveEditors/SplineCurves.h"

namespace WaveEditorFixtures {

namespace SplineContainerTests {
namespace {

// A free record one unit wide that ends at (1, 0), with both handles at (0, 1).
SplineSegment freeTemplate() {
    SplineSegment s;
    s.x1 = 0, s.y1 = 1, s.x2 = 0, s.y2 = 1, s.x3 = 1, s.y3 = 0;
    s.flags = SplineSegment::kFree;
    return s;
}

TEST(SplineContainer, NewContainerIsEmptyWithEndOfListOnFirstRecord) {
    SplineContainer c;
    EXPECT_EQ(c.maxSegments, 1024u);
    EXPECT_EQ(c.segmentsUsed(), 0);
    EXPECT_EQ(c.segments[0].flags, SplineSegment::kEndOfList);
    EXPECT_EQ(c.segments[1].flags, 0);
}

TEST(SplineContainer, InsertionsMoveTheEndBitAndChainTheRecords) {
    SplineContainer c;
    const SplineSegment t = freeTemplate();
    c.insertCurve(0, &t, 1);
    // It lies at x 5 to 6, so joining it to the first record's end at 1 shifts it by -4, to 1 to
    // 2.
    SplineSegment second = record(5, 0.2f, 6, 0.8f);
    c.insertSegments(0, 1, &second, 1);
    EXPECT_FALSE(c.segments[0].isEndOfCurve());
    EXPECT_TRUE(c.segments[1].isEndOfCurve());
    EXPECT_EQ(c.segmentsUsed(), 2);
    // The new record starts where the first one ends, at its height, and keeps its width.
    EXPECT_EQ(c.segments[1].x0, 1.0f);
    EXPECT_EQ(c.segments[1].y0, 0.0f);
    EXPECT_EQ(c.segments[1].x3, 2.0f);

    SplineSegment fourth = t;
    c = SplineContainer();
    c.insertCurve(0, &t, 1);
    // Each one goes in at position 1 and pushes the earlier insertions right, so these must be
    // shifted again for the four records to cover 0 to 4 without a gap.
    for (int i = 0; i < 3; ++i) c.insertSegments(0, 1, &fourth, 1);
    EXPECT_EQ(spans(c), (std::vector<Span>{{0, 1}, {1, 2}, {2, 3}, {3, 4}}));
    EXPECT_EQ(c.getCurveLength(0), 4.0f);
    EXPECT_EQ(c.getNumSegments(0), 4);
    // The handles moved with their records.
    EXPECT_EQ(c.segments[2].x1, 2.0f);
    EXPECT_EQ(c.segments[2].y1, 1.0f);
}

TEST(SplineContainer, SecondCurveInsertionsShiftLinksOfThePreviousCurve) {
    SplineContainer c;
    SplineSegment a[2] = {record(0, 0, 1, 1), record(1, 1, 2, 0)};
    c.insertCurve(0, a, 2);
    c.insertCurve(1, a, 2);
    EXPECT_EQ(c.getCurve(1), 2);
    // A link is a position within the following curve, not an index into the pool. Inserting at
    // position 1 of curve 1 therefore moves link 1 to 2, while link 0 lies before the insertion
    // and stays.
    c.segments[0].link = 1;
    c.segments[1].link = 0;
    SplineSegment extra = record(0, 0, 1, 0);
    extra.link = 77;
    c.insertSegments(1, 1, &extra, 1);
    EXPECT_EQ(c.segments[0].link, 2);
    EXPECT_EQ(c.segments[1].link, 0);
    EXPECT_EQ(c.segments[3].link, 0);  // inserted records start unlinked
    EXPECT_EQ(spans(c, 1), (std::vector<Span>{{0, 1}, {1, 2}, {2, 3}}));
}

TEST(SplineContainer, NormaliseFixesControlPointsByType) {
    SplineSegment straight = record(0, 0, 3, 0.9f);
    // These values are thrown away: a straight record gets its handles at one and two thirds of
    // the way, here 3 / 3 = 1 and 0.9 / 3 = 0.3 for the first.
    straight.x1 = straight.y1 = straight.x2 = straight.y2 = 7;
    straight.normalize();
    EXPECT_FLOAT_EQ(straight.x1, 1.0f);
    EXPECT_FLOAT_EQ(straight.y1, 0.3f);
    EXPECT_FLOAT_EQ(straight.x2, 2.0f);
    EXPECT_FLOAT_EQ(straight.y2, 0.6f);

    SplineSegment single = record(0, 0, 2, 0, SplineSegment::kSingleControl);
    // With a single control both handles move to their common midpoint: x (0.5 + 1.5) / 2 = 1 and
    // y (0.2 + 0.6) / 2 = 0.4.
    single.x1 = 0.5f, single.y1 = 0.2f, single.x2 = 1.5f, single.y2 = 0.6f;
    single.normalize();
    EXPECT_FLOAT_EQ(single.x1, 1.0f);
    EXPECT_FLOAT_EQ(single.x2, 1.0f);
    EXPECT_FLOAT_EQ(single.y1, 0.4f);

    SplineSegment free = record(1, 0.5f, 2, 1.5f, SplineSegment::kFree);
    // Free handles are held within the record's own x range, 1 to 2, and heights within 0 to 1.
    // That goes for the end point too, whose 1.5 becomes 1.
    free.x1 = 0.5f, free.x2 = 2.5f, free.y2 = -0.5f;
    free.normalize();
    EXPECT_EQ(free.x1, 1.0f);
    EXPECT_EQ(free.x2, 2.0f);
    EXPECT_EQ(free.y3, 1.0f);
    EXPECT_EQ(free.y2, 0.0f);
}

TEST(SplineContainer, SetStartPointShiftsAndMovesTheOutgoingHandle) {
    SplineSegment s = record(1, 0.5f, 2, 0.5f, SplineSegment::kFree);
    s.y1 = 0.9f;
    // Moving the start from 1 to 3 carries the end from 2 to 4, so the width stays. The start
    // height is unchanged, and so is the handle's.
    s.setStartPoint({3, 0.5f});
    EXPECT_EQ(s.x0, 3.0f);
    EXPECT_EQ(s.x3, 4.0f);
    EXPECT_EQ(s.y1, 0.9f);
    s.setStartPoint({3, 0.7f});
    EXPECT_EQ(s.y0, 0.7f);
    EXPECT_EQ(s.y1, 1.0f);  // moved by 0.2 and clamped
}

TEST(SplineContainer, SolveTEndsWithoutIteratingAndStaysFiniteOnAFlatSlope) {
    SplineSegment s = record(0, 0, 4, 1, SplineSegment::kFree);
    s.x1 = 1, s.x2 = 3;
    // An x inside the record sets the shared evaluation count, so the two end queries below can be
    // seen to leave it alone.
    s.solveT(2.2f, -1.0f);
    const int before = SplineSegment::lastEvaluations();
    EXPECT_EQ(s.solveT(0.0f, -1.0f), 0.0f);
    EXPECT_EQ(s.solveT(4.0f, -1.0f), 1.0f);
    EXPECT_EQ(SplineSegment::lastEvaluations(), before);
    const float t = s.solveT(2.5f, -1.0f);
    EXPECT_NEAR(s.xAt(t), 2.5f, 0.001f);

    // Both handles on the start point: the slope is flat at t = 0 and the x of the record never changes.
    SplineSegment flat = record(0, 0, 0, 1, SplineSegment::kFree);
    flat.x1 = flat.x2 = 0;
    // No t can give x 0.5 here, and dividing by the zero slope would give infinity or NaN, so only
    // a finite result is asked for.
    const float stuck = flat.solveT(0.5f, -1.0f);
    EXPECT_TRUE(std::isfinite(stuck));
    // Handles on the ends: the slope is zero at t = 1, where the iteration stops with the value it has.
    SplineSegment cusp = record(0, 0, 1, 1, SplineSegment::kFree);
    cusp.x1 = 0, cusp.x2 = 1;
    // The second argument is the t the search starts from. At 1 the slope is zero, so it stops
    // after one evaluation and returns 1, although x 0.5 is not reached there.
    EXPECT_EQ(cusp.solveT(0.5f, 1.0f), 1.0f);
    EXPECT_EQ(SplineSegment::lastEvaluations(), 1);
}

TEST(SplineContainer, RefusedRemovalsLogAndChangeNothing) {
    struct Case {
        std::vector<std::pair<float, float>> points;
        int point;
        const char* line;
    };
    // A curve of n records has points 0 to n. With one record neither point may go, and with two
    // records of width 1 removing either end would shorten the curve.
    const Case cases[] = {
        {{{0, 0}, {1, 1}}, 1, "Trying to remove end point from very last segment"},
        {{{0, 0}, {1, 1}}, 0, "Trying to remove start point from very last segment"},
        {{{0, 0}, {1, 1}, {2, 0}}, 0, "Trying to remove Point 0 of curve"},
        {{{0, 0}, {1, 1}, {2, 0}}, 2, "Trying to remove last Point of curve with fixed length"},
    };
    for (const Case& k : cases) {
        SplineContainer c;
        setCurve(c, k.points);
        // The copy is taken after the curve is set up, so any difference comes from the refused
        // removal.
        const SplineContainer before = c;
        LogCapture log;
        EXPECT_FALSE(c.removePoint(0, k.point)) << k.line;
        EXPECT_TRUE(log.contains(k.line)) << log.text();
        EXPECT_TRUE(sameRecords(before, c)) << k.line;
    }
}

TEST(SplineContainer, RemovalsKeepTheLengthAndFreeTheLastSlot) {
    SplineContainer c;
    setCurve(c, {{0, 0}, {1, 1}, {2, 0}, {3, 1}});
    // Removing an inner point joins its two records: 0-1 and 1-2 become 0-2, and the curve still
    // ends at 3.
    EXPECT_TRUE(c.removePoint(0, 1));
    EXPECT_EQ(spans(c), (std::vector<Span>{{0, 2}, {2, 3}}));
    EXPECT_EQ(c.segments[1023].flags, SplineSegment::kEndOfList);

    // Zero-width ends may go.
    setCurve(c, {{0, 0}, {0, 1}, {2, 0}, {2, 1}});
    EXPECT_TRUE(c.removePoint(0, 0));
    LogCapture log;
    // The first removal renumbered the points, so the last of the remaining three is 2, not 3.
    // Both removed records had no width, so the length stays 2.
    EXPECT_TRUE(c.removePoint(0, 2));
    EXPECT_TRUE(log.contains("Done trying to remove last point..."));
    EXPECT_EQ(spans(c), (std::vector<Span>{{0, 2}}));
    EXPECT_TRUE(c.segments[0].isEndOfCurve());
}

TEST(SplineContainer, SelectionQueriesReadTheMirrorBits) {
    SplineContainer c;
    setCurve(c, {{0, 0}, {1, 1}, {2, 0}, {3, 1}, {4, 0}});
    selectPoint(c, 2);
    // Point 2 is both the end of record 1 and the start of record 2, yet it must count once.
    EXPECT_EQ(c.countSelectedPoints(0), 1);
    EXPECT_TRUE(c.isPointSelected(0, 2));
    EXPECT_FALSE(c.isPointSelected(0, 3));
    selectPoint(c, 0);
    selectPoint(c, 4);
    // The outer points 0 and 4 belong to one record each and are counted as well.
    EXPECT_EQ(c.countSelectedPoints(0), 3);
}

TEST(SplineContainer, MissingCurvesAndEndsAreLogged) {
    SplineContainer c;
    setCurve(c, {{0, 0}, {1, 1}});
    LogCapture log;
    EXPECT_EQ(c.getCurve(5), -1);
    EXPECT_TRUE(log.contains("SplineContainer::getCurve( 5 ) called, but wasn't found!"));
    // With its only end bit gone the curve has no end, so the count runs through the pool and
    // gives the capacity, 1024.
    c.segments[0].flags &= uint8_t(~SplineSegment::kEndOfCurve);
    EXPECT_EQ(c.getNumSegments(0), 1024);
    EXPECT_TRUE(log.contains("SplineContainer::getNumSegments( 0 ) called, found no end!"));
}

TEST(SplineContainer, InsertionBeyondCapacityIsRefusedAndKeepsEveryCurve) {
    SplineContainer c;
    std::vector<SplineSegment> many;
    for (int i = 0; i < 1020; ++i) many.push_back(record(float(i), 0, float(i + 1), 1));
    c.insertCurve(0, many.data(), 1000);
    c.insertCurve(1, many.data(), 20);
    ASSERT_EQ(c.segmentsUsed(), 1020);
    const SplineContainer before = c;
    LogCapture log;
    // 1020 records are in use, so ten more would make 1030. Both calls must refuse the whole
    // batch, not insert the four that would fit.
    c.insertCurve(0, many.data(), 10);
    c.insertSegments(1, 3, many.data(), 10);
    EXPECT_TRUE(log.contains("insertCurve: (inNumSegments + segmentsUsed()) > maxSegments"));
    EXPECT_TRUE(log.contains("insertSegments: (inNumSegments + segmentsUsed()) > maxSegments"));
    EXPECT_TRUE(sameRecords(before, c));
    EXPECT_EQ(c.getNumSegments(1), 20);
    // Exactly full still fits.
    c.insertSegments(1, 20, many.data(), 4);
    // 1020 + 4 fills the pool to its last record, so the count and the curve's length must come
    // out right with no unused record behind them.
    EXPECT_EQ(c.segmentsUsed(), 1024);
    EXPECT_EQ(c.getNumSegments(1), 24);
}

}  // namespace

}  // namespace SplineContainerTests

}  // namespace WaveEditorFixtures
