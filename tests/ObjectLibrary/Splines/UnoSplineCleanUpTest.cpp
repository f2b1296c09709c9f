/*
 * Covers the two steps that bring a curve into the form other curve code relies on:
 * removeBadPoints() and sortPoints(). Clean-up works in place, dropping unusable and surplus
 * points, adding missing ends, then leaving the handle flags and loop region in agreement with the
 * new ends. Its log messages are part of the tested behaviour. Sorting is by x and keeps the order
 * of equal x, while its mode decides what happens to each point's unsorted index.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ObjectLibrary/SplineEditing/UnoSpline_CleanUp.h"
#include "ObjectLibrary/Splines/UnoSpline_Sort.h"
#include "support/LogCapture.h"
#include "tests/ObjectLibrary/Splines/CurveTestSupport.h"

using namespace UnoSpline;
using Positions = std::vector<std::pair<float, float>>;

namespace {

// Checks both directions: the first point has no in-handle, the last no out-handle, and no point
// between carries either mark. A former end that became an inner point must therefore lose its
// flag. The curve must hold at least one point, because slot count - 1 is read.
void checkEndFlags(const Array& a) {
    for (int i = 0; i < a.count; ++i) {
        EXPECT_EQ(a.Points[i].has(PointFlag::noInHandle), i == 0) << i;
        EXPECT_EQ(a.Points[i].has(PointFlag::noOutHandle), i == a.count - 1) << i;
    }
    EXPECT_EQ(a.Points[a.count - 1].OV, (vecT<float>{kStraightOut, kStraightOut}));
}

}  // namespace

TEST(CurveCleanUp, RestoresTheInvariants) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The rows show the rules. Of several points at one x, the first and last survive as a jump,
    // so 0.2, 0.5, 0.8 becomes 0.2, 0.8; at the curve's ends just the one facing the curve stays.
    // Too short a curve is given a falling end or the default pair. An open curve must finish at
    // level 0, so one ending at 0.4 gains a point. Wrapping adds the opposite end's level: with
    // levels 0.2 and 0.7, wrap at start puts 0.7 in front.
    struct Case {
        const char* what;
        Array input;
        Positions expected;
    } cases[] = {
        {"empty", Array{}, {{0.0f, 1.0f}, {1.0f, 0.0f}}},
        {"one point", curvetest::curve({{0.5f, 0.3f}}), {{0.5f, 0.3f}, {1.0f, 0.0f}}},
        {"triple", curvetest::curve({{0.0f, 0.0f}, {0.5f, 0.2f}, {0.5f, 0.5f}, {0.5f, 0.8f}, {1.0f, 1.0f}}),
         {{0.0f, 0.0f}, {0.5f, 0.2f}, {0.5f, 0.8f}, {1.0f, 1.0f}}},
        {"leading duplicates", curvetest::curve({{0.0f, 0.1f}, {0.0f, 0.2f}, {0.0f, 0.3f}, {1.0f, 1.0f}}),
         {{0.0f, 0.3f}, {1.0f, 1.0f}}},
        {"trailing duplicates", curvetest::curve({{0.0f, 0.0f}, {1.0f, 0.2f}, {1.0f, 0.3f}, {1.0f, 0.4f}}),
         {{0.0f, 0.0f}, {1.0f, 0.2f}}},
        {"equal positions", curvetest::curve({{0.0f, 0.0f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {1.0f, 1.0f}}),
         {{0.0f, 0.0f}, {0.5f, 0.5f}, {1.0f, 1.0f}}},
        {"NaN", curvetest::curve({{0.0f, 0.0f}, {0.5f, nan}, {1.0f, 1.0f}}), {{0.0f, 0.0f}, {1.0f, 1.0f}}},
        {"infinite x", curvetest::curve({{0.0f, 0.0f}, {0.5f, 0.5f}, {inf, 1.0f}}), {{0.0f, 0.0f}, {0.5f, 0.5f}}},
        {"open curve", curvetest::curve({{0.0f, 0.0f}, {0.5f, 1.0f}, {0.8f, 0.4f}}, CurveFlag::openCurve),
         {{0.0f, 0.0f}, {0.5f, 1.0f}, {0.8f, 0.4f}, {1.0f, 0.0f}}},
        {"open curve ending at 0", curvetest::curve({{0.0f, 0.0f}, {2.0f, 0.0f}}, CurveFlag::openCurve),
         {{0.0f, 0.0f}, {2.0f, 0.0f}}},
        {"wrap at start", curvetest::curve({{0.1f, 0.2f}, {0.9f, 0.7f}}, CurveFlag::wrapAtStart),
         {{0.1f, 0.7f}, {0.1f, 0.2f}, {0.9f, 0.7f}}},
        {"wrap at end", curvetest::curve({{0.1f, 0.2f}, {0.9f, 0.7f}}, CurveFlag::wrapAtEnd),
         {{0.1f, 0.2f}, {0.9f, 0.7f}, {0.9f, 0.2f}}},
    };
    // Not const, because the input is repaired in place.
    for (Case& c : cases) {
        LogCapture log;
        removeBadPoints(c.input);
        EXPECT_TRUE(curvetest::hasPositions(c.input, c.expected)) << c.what;
        checkEndFlags(c.input);
    }
}

TEST(CurveCleanUp, LogsWhatItRepairs) {
    LogCapture log;
    Array bad = curvetest::curve({{0.0f, 0.0f}, {0.5f, 0.5f}, {0.7f, 0.5f}, {1.0f, 1.0f}});
    bad.Points[2].OV.y = std::numeric_limits<float>::quiet_NaN();
    bad.Points[1].MV.x = std::numeric_limits<float>::quiet_NaN();  // the morph vector is not checked
    removeBadPoints(bad);
    // The whole text is compared, so this also proves that the NaN in point 1's morph vector
    // caused no message. The number is the point's index before removal.
    EXPECT_EQ(log.text(), "removing a bad point 2\n");
    EXPECT_EQ(bad.count, 3);

    log.clear();
    Array single = curvetest::curve({{0.5f, 0.3f}});
    removeBadPoints(single);
    EXPECT_TRUE(log.contains("less than 2 points...\n"));
    // After the warning the points themselves are logged as well.
    EXPECT_TRUE(log.contains("Point ")) << log.text();
}

TEST(CurveCleanUp, OpenCurveKeepsItsLoopInside) {
    Array a = curvetest::curve({{0.0f, 0.0f}, {0.5f, 1.0f}, {0.8f, 0.4f}}, CurveFlag::openCurve);
    a.Points[2].flags |= PointFlag::loopEnd | PointFlag::selected | 0x1000;
    // The drawn curve ends at 0.8, but clean-up appends an end at x 1. A start of 0.9 survives
    // only if the loop is limited after that point is added; done earlier, it would be pulled back
    // to 0.8. The loop end, 1.5, comes down to 1.
    a.loopStart = 0.9f;
    a.loopEnd = 1.5f;
    removeBadPoints(a);
    ASSERT_EQ(a.count, 4);
    EXPECT_FLOAT_EQ(a.loopStart, 0.9f);
    EXPECT_FLOAT_EQ(a.loopEnd, 1.0f);
    // The appended end copies the old last point but not its loop or selection marks.
    EXPECT_EQ(a.Points[2].flags, PointFlag::loopEnd | PointFlag::selected | 0x1000);
    // The bit 0x1000 is neither a loop nor a selection mark, so it is carried over. The old last
    // point in turn must not keep noOutHandle.
    EXPECT_EQ(a.Points[3].flags, PointFlag::noOutHandle | 0x1000);

    // This curve already ends at level 0, so nothing is appended. Both loop ends lie left of the
    // first x and are raised to 0.2, leaving a loop of no length.
    Array left = curvetest::curve({{0.2f, 0.0f}, {2.0f, 0.0f}}, CurveFlag::openCurve);
    left.loopStart = -1.0f;
    left.loopEnd = 0.1f;
    removeBadPoints(left);
    EXPECT_FLOAT_EQ(left.loopStart, 0.2f);
    EXPECT_FLOAT_EQ(left.loopEnd, 0.2f);
}

TEST(CurveSort, ModesHandleTheUnsortedIndexes) {
    // The points start as 0.5, 0.9, 0.1 with indexes 5, 7, 8, and sorting takes them from slots 2,
    // 0, 1. Mode 0 therefore yields 2, 0, 1, mode 1 yields 0, 1, 2, and modes 2 and 3 carry the
    // old numbers along as 8, 5, 7.
    struct Case {
        int mode;
        std::vector<int> unsorted;
        bool logs;
    } cases[] = {
        {0, {2, 0, 1}, false},  // numbered before: the old positions travel with the points
        {1, {0, 1, 2}, false},  // numbered after
        {2, {8, 5, 7}, false},  // untouched
        {3, {8, 5, 7}, true},   // checked, complained about, sorted anyway
    };
    for (const Case& c : cases) {
        Array a = curvetest::curve({{0.5f, 0.0f}, {0.9f, 0.0f}, {0.1f, 0.0f}});
        a.Points[0].indexUnsorted = 5;
        a.Points[1].indexUnsorted = 7;
        a.Points[2].indexUnsorted = 8;
        LogCapture log;
        sortPoints(a, c.mode);
        EXPECT_EQ(curvetest::xs(a), (std::vector<float>{0.1f, 0.5f, 0.9f})) << c.mode;
        for (int i = 0; i < 3; ++i) EXPECT_EQ(a.Points[i].indexUnsorted, c.unsorted[i]) << c.mode << " " << i;
        EXPECT_EQ(log.contains("UNO SPline Points[ i ].getIndexUnsorted() != i\n"), c.logs) << c.mode;
    }
    // Fresh indexes pass the check quietly, and equal x keep their order.
    Array a = curvetest::curve({{0.5f, 0.1f}, {0.5f, 0.2f}, {0.2f, 0.3f}});
    LogCapture log;
    sortPoints(a, 3);
    EXPECT_TRUE(log.text().empty());
    // Two points at one x form a jump, so exchanging them would reverse its direction.
    EXPECT_TRUE(curvetest::hasPositions(a, {{0.2f, 0.3f}, {0.5f, 0.1f}, {0.5f, 0.2f}}));
}
