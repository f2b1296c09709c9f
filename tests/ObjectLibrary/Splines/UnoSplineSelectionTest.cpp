/*
 * Exercises the selection commands, the search for similar points and runs, the listing of
 * selected segments, and the value lookup limited to the selection. Most tests build a zigzag
 * curve, set the selection by slot index, run one operation and read the selection back as a set.
 * Two flags take part: one marks a selected point, the other a segment whose two ends are
 * selected. findSelectedSegments writes the segment flag, which the run search of the
 * SelectSimilar command relies on.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "ObjectLibrary/Splines/UnoSpline_Evaluation.h"
#include "ObjectLibrary/SplineEditing/UnoSpline_Selection.h"
#include "support/LogCapture.h"
#include "tests/ObjectLibrary/Splines/CurveTestSupport.h"

using namespace UnoSpline;
using Indexes = std::set<int>;

namespace {

constexpr uint32_t kWrap = CurveFlag::wrapAtEnd;

// n points evenly over 0..1 with a level that alternates, so that neighbours differ in direction.
Array zigzag(int n, uint32_t curveFlags = 0) {
    // Needs n of at least 2, since the spacing divides by n - 1. Even slots become valleys at 0.2
    // and odd slots peaks at 0.8.
    Array a;
    a.count = n;
    for (int i = 0; i < n; ++i) {
        a.Points[i] = curvetest::point(float(i) / float(n - 1), i % 2 ? 0.8f : 0.2f);
        a.Points[i].indexUnsorted = int16_t(i);
    }
    a.Points[0].flags |= PointFlag::noInHandle;
    a.Points[n - 1].flags |= PointFlag::noOutHandle;
    a.curveFlags = curveFlags;
    return a;
}

Indexes selected(const Array& a) {
    Indexes out;
    for (int i = 0; i < a.validCount(); ++i)
        if (a.Points[i].has(PointFlag::selected)) out.insert(i);
    return out;
}

void selectOnly(Array& a, const Indexes& indexes) {
    // Touches the point flag alone; segment flags already set stay as they are.
    for (int i = 0; i < a.validCount(); ++i) a.Points[i].setFlag(PointFlag::selected, indexes.count(i) != 0);
}

}  // namespace

TEST(CurveSelection, MoveAndExtendCommands) {
    // The curve has ten points, so slot 9 is the last. With wrapping, slots 0 and 9 act as one
    // place: they become selected together, and moving left from the pair gives slot 8 alone.
    // Extending left with nothing selected starts at the right end.
    struct Case {
        int command;
        uint32_t flags;
        Indexes before;
        Indexes after;
    };
    const Case cases[] = {
        {MoveSelectionLeft, 0, {0}, {9}},  // pushed off the left end: the last point comes back
        {MoveSelectionLeft, 0, {3, 4}, {2, 3}},
        {MoveSelectionLeft, kWrap, {1}, {0, 9}},
        {MoveSelectionLeft, kWrap, {0, 9}, {8}},  // the seam moves to the point left of it
        {MoveSelectionRight, 0, {1}, {2}},
        {MoveSelectionRight, 0, {9}, {0}},
        {MoveSelectionRight, kWrap, {8}, {0, 9}},
        {MoveSelectionRight, kWrap, {0, 9}, {1}},
        {ExtendSelectionLeft, 0, {2}, {1, 2}},
        {ExtendSelectionLeft, 0, {}, {9}},
        {ExtendSelectionLeft, kWrap, {1}, {0, 1, 8, 9}},
        {ExtendSelectionLeft, kWrap, {}, {0, 9}},
        {ExtendSelectionRight, 0, {2}, {2, 3}},
        {ExtendSelectionRight, 0, {9}, {9}},
        {ExtendSelectionRight, kWrap, {}, {0, 9}},
    };
    for (const Case& c : cases) {
        Array a = zigzag(10, c.flags);
        selectOnly(a, c.before);
        applySelectionCommand(a, c.command);
        EXPECT_EQ(selected(a), c.after) << "command " << c.command << " wrap " << c.flags << " from "
                                        << c.before.size() << " points";
    }
}

TEST(CurveSelection, UnselectingClearsTheSegmentFlagSelectingKeepsIt) {
    Array a = zigzag(10);
    a.Points[3].flags |= PointFlag::selected | PointFlag::selectedSegment;
    a.Points[4].flags |= PointFlag::selected | PointFlag::selectedSegment;
    a.Points[2].flags |= PointFlag::selectedSegment;
    applySelectionCommand(a, MoveSelectionLeft);
    // The selection moves from slots 3 and 4 to 2 and 3. Slot 2 had its segment flag before and
    // must keep it on gaining the selection; slot 4 is dropped and must lose both flags.
    EXPECT_EQ(a.Points[2].flags & 0x60, 0x60);
    EXPECT_EQ(a.Points[3].flags & 0x60, 0x60);
    EXPECT_EQ(a.Points[4].flags & 0x60, 0);
}

TEST(CurveSelection, EmptyCurveOrUnknownCommandChangesNothing) {
    Array empty;
    const Array emptyBefore = empty;
    applySelectionCommand(empty, MoveSelectionLeft);
    EXPECT_EQ(0, std::memcmp(&empty, &emptyBefore, sizeof empty));
    for (int command : {-1, 5, 99}) {
        Array a = zigzag(10);
        selectOnly(a, {3});
        const Array before = a;
        applySelectionCommand(a, command);
        EXPECT_EQ(0, std::memcmp(&a, &before, sizeof a)) << command;
    }
}

TEST(CurveSelection, SelectSimilarSinglePointsByHandlesAndDirections) {
    LogCapture log;
    Array a = zigzag(6);
    selectOnly(a, {2});
    applySelectionCommand(a, SelectSimilar);
    // The valleys match; the first point has no in-handle, so only its out side is compared.
    EXPECT_EQ(selected(a), (Indexes{0, 2, 4}));
    EXPECT_TRUE(log.contains("SELECTING 0\n"));
    EXPECT_TRUE(log.contains("SELECTING 4\n"));
    EXPECT_FALSE(log.contains("SELECTING 1\n"));

    Array b = zigzag(6);
    // Point 4 is still a valley with the same directions, so the handle alone has to exclude it.
    // Point 0 still matches, as its in side is not compared.
    b.Points[4].IV = {0.5f, 0.5f};  // a different in-handle
    selectOnly(b, {2});
    applySelectionCommand(b, SelectSimilar);
    EXPECT_EQ(selected(b), (Indexes{0, 2}));
}

TEST(CurveSelection, SelectSimilarRunsOfTheSameShape) {
    Array a = zigzag(9);
    // As a valley the point would be at 0.2. At 0.5 the steps on both sides change by 0.3 instead
    // of 0.6.
    a.Points[4].XY.y = 0.5f;  // breaks the pattern of windows 3-4 and 4-5
    // Reverses the unsorted indexes, so slot i is named 8 - i. This shows that the run is read as
    // unsorted indexes and handed back as slot indexes.
    for (int i = 0; i < 9; ++i) a.Points[i].indexUnsorted = int16_t(8 - i);
    std::vector<int> run{8, 7};  // points 0 and 1 by unsorted index
    selectSimilarRuns(a, run);
    EXPECT_EQ(run, (std::vector<int>{0, 1}));
    // Windows of a rising step: 0-1, 2-3, 6-7; the last point is never part of a window.
    EXPECT_EQ(selected(a), (Indexes{0, 1, 2, 3, 6, 7}));

    // Through the command: a selected segment starts a run, the first point without one ends it.
    Array b = zigzag(5);
    selectOnly(b, {2, 3});
    std::vector<int32_t> spans;
    // Has to run before the command, because it sets the segment flags from which the run is read.
    // Here slot 2 gets the flag and slot 3 does not, so the run is 2 to 3 and matches the rising
    // step 0 to 1.
    findSelectedSegments(b, spans);
    applySelectionCommand(b, SelectSimilar);
    EXPECT_EQ(selected(b), (Indexes{0, 1, 2, 3}));
}

TEST(CurveSelection, FindSelectedSegments) {
    // Spans hold pairs of first and last index, so {0, 1, 5, 7} means two runs. Without a selected
    // segment the result is the whole curve and the return value is true, the same as when
    // everything is selected.
    struct Case {
        Indexes selection;
        std::vector<int32_t> spans;
        bool whole;
    };
    const Case cases[] = {
        {{2, 3, 4, 7}, {2, 4}, false},
        {{0, 1, 5, 6, 7}, {0, 1, 5, 7}, false},
        {{}, {0, 9}, true},
        {{2, 5}, {0, 9}, true},  // single points make no segment
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {0, 9}, true},
    };
    for (const Case& c : cases) {
        Array a = zigzag(10);
        selectOnly(a, c.selection);
        std::vector<int32_t> spans;
        EXPECT_EQ(findSelectedSegments(a, spans), c.whole) << c.selection.size();
        EXPECT_EQ(spans, c.spans) << c.selection.size();
        // The segment flag sits on the left point of a segment: selecting 2, 3, 4 and 7 flags
        // slots 2 and 3, but neither 4 nor 7.
        for (int i = 0; i + 1 < 10; ++i)
            EXPECT_EQ(a.Points[i].has(PointFlag::selectedSegment),
                      c.selection.count(i) != 0 && c.selection.count(i + 1) != 0) << i;
    }

    // Runs are named by unsorted index.
    Array renamed = zigzag(10);
    // The offset of 20 separates the names from the slots, so slots 2 and 3 must be reported as 22
    // and 23.
    for (int i = 0; i < 10; ++i) renamed.Points[i].indexUnsorted = int16_t(20 + i);
    selectOnly(renamed, {2, 3});
    std::vector<int32_t> spans;
    EXPECT_FALSE(findSelectedSegments(renamed, spans));
    EXPECT_EQ(spans, (std::vector<int32_t>{22, 23}));

    Array single = curvetest::curve({{0.0f, 0.0f}});
    // The vector still holds the run found above, which would spoil the check for an empty result.
    spans.clear();
    EXPECT_TRUE(findSelectedSegments(single, spans));
    EXPECT_TRUE(spans.empty());
}

TEST(CurveSelection, SelectedValueAt) {
    Array a = zigzag(5);
    // No curve value here is negative, so -1 shows whether the call wrote to y.
    float y = -1.0f;
    EXPECT_TRUE(getSelectedValueAt(a, &y, 0.3f));  // nothing selected
    EXPECT_EQ(y, 0.0f);

    selectOnly(a, {1, 2});
    EXPECT_TRUE(getSelectedValueAt(a, &y, 0.25f));
    EXPECT_FLOAT_EQ(y, 0.8f);
    EXPECT_TRUE(getSelectedValueAt(a, &y, 0.4f));
    EXPECT_FLOAT_EQ(y, getValueAt(a, true, 0.4f));
    EXPECT_TRUE(getSelectedValueAt(a, nullptr, 0.4f));

    y = -1.0f;
    // x 0.6 lies between slot 2 at 0.5, which is selected, and slot 3 at 0.75, which is not. The
    // lookup fails and must leave y alone.
    EXPECT_FALSE(getSelectedValueAt(a, &y, 0.6f));  // one end of that segment is unselected
    EXPECT_EQ(y, -1.0f);
}
