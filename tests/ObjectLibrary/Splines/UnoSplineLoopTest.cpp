#include <gtest/gtest.h>

#include <cstring>

#include "ObjectLibrary/Splines/UnoSpline_Loop.h"
#include "support/LogCapture.h"
#include "tests/ObjectLibrary/Splines/CurveTestSupport.h"

using namespace UnoSpline;

namespace {

constexpr uint16_t kStart = PointFlag::loopStart;
constexpr uint16_t kEnd = PointFlag::loopEnd;

// An envelope of five points at x 0, 0.25, 0.5, 0.75, 1 with the loop over points 1 to 2.
Array envelope() {
    Array a = curvetest::curve({{0.0f, 0.0f}, {0.25f, 1.0f}, {0.5f, 0.5f}, {0.75f, 0.5f}, {1.0f, 0.0f}},
                               CurveFlag::openCurve);
    a.Points[1].flags |= kStart;
    a.Points[2].flags |= kEnd;
    a.loopStart = 0.25f;
    a.loopEnd = 0.5f;
    return a;
}

uint16_t loopFlags(const Array& a, int i) { return a.Points[i].flags & (kStart | kEnd); }

}  // namespace

TEST(CurveLoop, StartRightOfTheEndCarriesBothFlags) {
    Array a = envelope();
    setLoopStartPoint(a, 3);
    EXPECT_EQ(loopFlags(a, 1), 0);
    EXPECT_EQ(loopFlags(a, 2), 0);
    EXPECT_EQ(loopFlags(a, 3), kStart | kEnd);
    EXPECT_FLOAT_EQ(a.loopStart, 0.75f);
    EXPECT_FLOAT_EQ(a.loopEnd, 0.75f);

    // Left of the end the start moves alone.
    Array b = envelope();
    setLoopStartPoint(b, 0);
    EXPECT_EQ(loopFlags(b, 0), kStart);
    EXPECT_EQ(loopFlags(b, 1), 0);
    EXPECT_EQ(loopFlags(b, 2), kEnd);
    EXPECT_FLOAT_EQ(b.loopStart, 0.0f);
    EXPECT_FLOAT_EQ(b.loopEnd, 0.5f);
}

TEST(CurveLoop, EndLeftOfTheStartCarriesBothFlagsAndLogs) {
    LogCapture log;
    Array a = envelope();
    setLoopEndPoint(a, 0);
    EXPECT_TRUE(log.contains("setLoopEndPoint\n"));
    EXPECT_EQ(loopFlags(a, 0), kStart | kEnd);
    EXPECT_EQ(loopFlags(a, 1), 0);
    EXPECT_EQ(loopFlags(a, 2), 0);
    EXPECT_FLOAT_EQ(a.loopStart, 0.0f);
    EXPECT_FLOAT_EQ(a.loopEnd, 0.0f);

    Array b = envelope();
    setLoopEndPoint(b, 4);
    EXPECT_EQ(loopFlags(b, 1), kStart);
    EXPECT_EQ(loopFlags(b, 2), 0);
    EXPECT_EQ(loopFlags(b, 4), kEnd);
    EXPECT_FLOAT_EQ(b.loopEnd, 1.0f);
}

TEST(CurveLoop, PointOutsideTheCurveChangesNothing) {
    for (int index : {-1, 5, 300}) {
        Array a = envelope();
        const Array before = a;
        setLoopStartPoint(a, index);
        setLoopEndPoint(a, index);
        EXPECT_EQ(0, std::memcmp(&a, &before, sizeof a)) << index;
    }
}

TEST(CurveLoop, StartAtXTakesOverALoopEndLeftOfIt) {
    Array a = envelope();
    EXPECT_EQ(setLoopStartX(a, 0.75f), 0.75f);
    EXPECT_EQ(loopFlags(a, 1), 0);
    EXPECT_EQ(loopFlags(a, 2), 0);
    EXPECT_EQ(loopFlags(a, 3), kStart | kEnd);
    EXPECT_FLOAT_EQ(a.loopStart, 0.75f);

    // Where no point lies the flags only clear; the region start is stored all the same.
    Array b = envelope();
    EXPECT_EQ(setLoopStartX(b, 0.1f), 0.1f);
    EXPECT_EQ(loopFlags(b, 1), 0);
    EXPECT_EQ(loopFlags(b, 2), kEnd);
    EXPECT_FLOAT_EQ(b.loopStart, 0.1f);

    Array empty;
    EXPECT_EQ(setLoopStartX(empty, 0.3f), 0.3f);
    EXPECT_FLOAT_EQ(empty.loopStart, 0.3f);
}

TEST(CurveLoop, EndAtX) {
    // At an empty x every loop end goes, yet the region end is stored.
    Array a = envelope();
    setLoopEndX(a, 0.6f);
    for (int i = 0; i < a.count; ++i) EXPECT_FALSE(a.Points[i].has(kEnd)) << i;
    EXPECT_EQ(loopFlags(a, 1), kStart);
    EXPECT_FLOAT_EQ(a.loopEnd, 0.6f);

    // On a point left of the loop start, the point takes the start too.
    Array b = envelope();
    setLoopEndX(b, 0.0f);
    EXPECT_EQ(loopFlags(b, 0), kStart | kEnd);
    EXPECT_EQ(loopFlags(b, 1), 0);
    EXPECT_EQ(loopFlags(b, 2), 0);
    EXPECT_FLOAT_EQ(b.loopEnd, 0.0f);

    // Of two points at x the last one carries the end.
    Array c = curvetest::curve({{0.0f, 0.0f}, {0.5f, 1.0f}, {0.5f, 0.2f}, {1.0f, 0.0f}}, CurveFlag::openCurve);
    setLoopEndX(c, 0.5f);
    EXPECT_EQ(loopFlags(c, 1), 0);
    EXPECT_EQ(loopFlags(c, 2), kEnd);
}
