// Pair kinds, handle limits, and the two logics that do more than pair indexes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "ObjectLibrary/SplineMorphing/QV_UnorderedSpline_Morphing.h"
#include "support/LogCapture.h"
#include "tests/ObjectLibrary/Splines/CurveTestSupport.h"
#include "tests/ObjectLibrary/SplineMorphing/MorphTestSupport.h"

using namespace UnoSpline;
using curvetest::curve;
using curvetest::hasPositions;
using morphtest::Morph;
using morphtest::Pairs;

namespace {

std::vector<std::pair<int, int>> kinds(const InterConnect* list, int n) {
    std::vector<std::pair<int, int>> out;
    for (int i = 0; i < n; ++i) out.emplace_back(list[i].sourceKind, list[i].targetKind);
    return out;
}

// A sine-like curve: n points over one period, shifted by phase.
Array wave(int n, float phase, float width = 1.0f) {
    Array a;
    a.count = n;
    for (int i = 0; i < n; ++i) {
        const float x = width * float(i) / float(n - 1);
        a.Points[i].XY = {x, 0.5f + 0.4f * std::sin(6.2831853f * float(i) / float(n - 1) * 3.0f + phase)};
        a.Points[i].indexUnsorted = int16_t(i);
    }
    a.Points[0].flags = PointFlag::noInHandle;
    a.Points[n - 1].flags = PointFlag::noOutHandle;
    return a;
}

::testing::AssertionResult sameCurve(const Array& a, const Array& b, float tolerance) {
    if (a.count != b.count) return ::testing::AssertionFailure() << "count " << a.count << " vs " << b.count;
    for (int i = 0; i < a.count; ++i) {
        const Point& p = a.Points[i];
        const Point& q = b.Points[i];
        const float d[] = {p.XY.x - q.XY.x, p.XY.y - q.XY.y, p.IV.x - q.IV.x,
                           p.IV.y - q.IV.y, p.OV.x - q.OV.x, p.OV.y - q.OV.y};
        for (float v : d)
            if (!(std::fabs(v) <= tolerance)) return ::testing::AssertionFailure() << "point " << i;
    }
    return ::testing::AssertionSuccess();
}

}  // namespace

TEST(MorphMatches, KindsTellThePlaceAmongAPointsPairs) {
    // Source 0 fans out to targets 0..2; targets 3 and 4 both come from sources 1 and 2.
    InterConnect list[] = {{0, 0}, {0, 1}, {0, 2}, {1, 3}, {2, 3}, {3, 3}, {4, 4}};
    LogCapture log;
    createMatches(list, 7);
    EXPECT_EQ(kinds(list, 7), (std::vector<std::pair<int, int>>{{1, 0}, {2, 0}, {3, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 0}}));
    EXPECT_EQ(log.text(), "");

    // Out-of-order sources of one target are reported, and nothing else changes.
    InterConnect bad[] = {{2, 0}, {1, 0}, {1, 1}, {1, 1}, {1, 1}};
    createMatches(bad, 5);
    EXPECT_TRUE(log.contains("createMatches error 2\n"));
    EXPECT_TRUE(log.contains("createMatches error 3\n"));
    EXPECT_TRUE(log.contains("createMatches error 4\n"));
    EXPECT_EQ(bad[0].sourceIndex, 2);
}

TEST(MorphMatches, InterpolatedHandlesFaceTheirPartners) {
    Point s = curvetest::point(0.0f, 0.0f);
    s.OV = {0.1f, 0.1f};
    s.IV = {0.9f, 0.9f};
    s.MV = {0.5f, 0.5f};
    s.flags = PointFlag::hasMorphVector;
    Point t = curvetest::point(1.0f, 1.0f);
    t.OV = {0.3f, 0.3f};
    t.IV = {0.7f, 0.7f};
    struct Case {
        int sourceKind, targetKind;
        bool absolute;
        vecT<float> in, out;
    };
    const Case cases[] = {
        {0, 0, false, {0.8f, 0.8f}, {0.2f, 0.2f}},
        {1, 0, false, {0.8f, 0.8f}, {0.3f, 0.3f}},  // source out-handle replaced by the target's
        {3, 0, false, {0.7f, 0.7f}, {0.2f, 0.2f}},
        {2, 0, false, {0.7f, 0.7f}, {0.3f, 0.3f}},
        {0, 1, false, {0.8f, 0.8f}, {0.1f, 0.1f}},  // target out-handle replaced by the source's
        {1, 0, true, {0.8f, 0.8f}, {0.15f, 0.15f}},  // absolute: the source's out-handle shrinks onto its point
        {0, 3, true, {0.95f, 0.95f}, {0.2f, 0.2f}},
    };
    for (const Case& c : cases) {
        const Point p = interpolatePoint(s, t, c.sourceKind, c.targetKind, 0.5f, c.absolute);
        EXPECT_EQ(p.XY, (vecT<float>{0.5f, 0.5f}));
        EXPECT_NEAR(p.IV.x, c.in.x, 1e-6f) << c.sourceKind << c.targetKind;
        EXPECT_NEAR(p.OV.x, c.out.x, 1e-6f) << c.sourceKind << c.targetKind;
        EXPECT_EQ(p.MV, s.MV);
        EXPECT_EQ(p.flags, s.flags);
    }
}

TEST(MorphMatches, HandlesAreLimitedToTheirSegments) {
    Array a = curve({{0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.0f}});
    a.Points[0].OV = {2.0f, 2.0f};     // reaches past point 1: shortened onto x = 1
    a.Points[1].IV = {-1.0f, 0.0f};    // reaches left of point 0: shortened onto x = 0
    a.Points[0].IV = {5.0f, 5.0f};     // no segment ends at point 0: untouched
    LogCapture log;
    limitHandlesToSegments(a);
    EXPECT_EQ(a.Points[0].OV, (vecT<float>{1.0f, 1.0f}));
    EXPECT_EQ(a.Points[1].IV, (vecT<float>{0.0f, 0.5f}));
    EXPECT_EQ(a.Points[0].IV, (vecT<float>{5.0f, 5.0f}));
    EXPECT_EQ(log.text(), "order issue\n");
}

TEST(PeaksAndValleys, ExtremaOfACycle) {
    PeaksAndValleys_Morph::ExtremumList list;
    // A flat top over points 1 and 2, a valley at 3; the rise at the end is still open and not recorded.
    PeaksAndValleys_Morph::findExtrema(curve({{0, 0.5f}, {1, 0.9f}, {2, 0.9f}, {3, 0.1f}, {4, 0.5f}}), list);
    ASSERT_EQ(list.size, 2);
    EXPECT_TRUE(list.items[0].isPeak);
    EXPECT_EQ(list.items[0].first, 1);
    EXPECT_EQ(list.items[0].last, 2);
    EXPECT_FLOAT_EQ(list.items[0].level, 0.9f);
    EXPECT_FALSE(list.items[1].isPeak);
    EXPECT_EQ(list.items[1].first, 3);

    // A flat curve has no extremum: a peak at the first point and a valley at the last stand in.
    PeaksAndValleys_Morph::findExtrema(curve({{0, 0.5f}, {1, 0.5f}, {2, 0.5f}}), list);
    ASSERT_EQ(list.size, 2);
    EXPECT_TRUE(list.items[0].isPeak && list.items[0].first == 0);
    EXPECT_TRUE(!list.items[1].isPeak && list.items[1].first == 2);
}

TEST(PeaksAndValleys, TheWeakestExtremumGoes) {
    using E = PeaksAndValleys_Morph::Extremum;
    PeaksAndValleys_Morph::ExtremumList list;
    // valley 0.1, peak 0.9, valley 0.45, peak 0.5, valley 0.1: the small bump (peak 0.5) is weakest; removing the
    // interior peak merges its valleys into the lower one.
    const E items[] = {{0, 0, 0.1f, false}, {1, 1, 0.9f, true}, {2, 2, 0.45f, false}, {3, 4, 0.5f, true},
                       {5, 5, 0.1f, false}};
    for (const E& e : items) list.push(e);
    PeaksAndValleys_Morph::removeWeakestExtremum(list);
    ASSERT_EQ(list.size, 3);
    EXPECT_EQ(list.items[2].first, 2);
    EXPECT_EQ(list.items[2].last, 5);
    EXPECT_FLOAT_EQ(list.items[2].level, 0.1f);
    EXPECT_EQ(list.peaks(), 1);
}

TEST(PeaksAndValleys, IdenticalCurvesPairEveryPointWithItselfWithoutALogLine) {
    // The pairing runs on the audio thread, so it never logs, also not past 200 pairs.
    for (int points : {40, 220}) {
        const Array a = wave(points, 0.3f);
        LogCapture log;
        Morph<PeaksAndValleys_Morph> m(a, a);
        Pairs expected;
        for (int i = 0; i < points; ++i) expected.emplace_back(i, i);
        EXPECT_EQ(morphtest::pairs(*m.data), expected) << points;
        EXPECT_EQ(log.text(), "") << points;
        EXPECT_TRUE(sameCurve(*m.at(0.5f), a, 1e-6f)) << points;
    }
}

TEST(PeaksAndValleys, PeaksMeetPeaks) {
    // Same number of peaks, shifted: the source peak (1) meets the target peak (3), the valleys (4) meet, and
    // the points between are walked in step, one pair per step of the longer walk.
    const Array s = curve({{0, 0.5f}, {1, 0.9f}, {2, 0.5f}, {3, 0.5f}, {4, 0.1f}, {5, 0.5f}});
    const Array t = curve({{0, 0.5f}, {1, 0.5f}, {2, 0.5f}, {3, 0.9f}, {4, 0.1f}, {5, 0.5f}});
    Morph<PeaksAndValleys_Morph> m(s, t);
    EXPECT_EQ(morphtest::pairs(*m.data), (Pairs{{0, 0}, {0, 1}, {1, 2}, {1, 3}, {2, 3}, {3, 4}, {4, 4}, {5, 5}}));

    // Two peaks against one: the shallow valley between them goes, merging both peaks into one over points 1..3,
    // whose end is walked to as well.
    const Array two = curve({{0, 0.5f}, {1, 0.9f}, {2, 0.4f}, {3, 0.6f}, {4, 0.1f}, {5, 0.5f}});
    Morph<PeaksAndValleys_Morph> fewer(two, t);
    EXPECT_EQ(morphtest::pairs(*fewer.data), (Pairs{{0, 0}, {0, 1}, {1, 2}, {1, 3}, {2, 3}, {3, 3}, {4, 4}, {5, 5}}));
}

TEST(PeaksAndValleys, MissingOrEmptyCurvesArePairedAtTheirEndsWithoutALogLine) {
    LogCapture log;
    auto data = std::make_unique<UNO_MorphLogic::morphData>();
    PeaksAndValleys_Morph logic;
    logic.createInterconnections();
    logic.set(data.get());
    logic.createInterconnections();
    EXPECT_EQ(morphtest::pairs(*data), (Pairs{{0, 0}}));
    EXPECT_EQ(log.text(), "");
}

TEST(CrossfadeMorph, ACurveWithItselfComesBack) {
    Array a = wave(12, 0.0f);
    for (int i = 0; i < 12; ++i) a.Points[i].OV = {0.2f, 0.6f}, a.Points[i].IV = {0.7f, 0.3f};
    Morph<Crossfade_Morph> m(a, a);
    EXPECT_EQ(morphtest::pairs(*m.data), (Pairs{{0, 0}, {11, 11}}));
    EXPECT_EQ(m.data->numHandleLines, 2 * 11);
    EXPECT_FLOAT_EQ(m.data->sourceSamples[127], a.Points[11].XY.y);
    for (float t : {0.0f, 0.3f, 1.0f}) EXPECT_TRUE(sameCurve(*m.at(t), a, 2e-6f)) << t;
}

TEST(CrossfadeMorph, CurvesMeetAtEachOthersPointsAndJumpsGetPartners) {
    const Array jump = curve({{0.0f, 0.2f}, {0.5f, 0.2f}, {0.5f, 0.8f}, {1.0f, 0.8f}});
    const Array slope = curve({{0.0f, 0.0f}, {0.25f, 0.5f}, {1.0f, 1.0f}});
    Morph<Crossfade_Morph> m(jump, slope);
    EXPECT_EQ(m.data->crossfadeSource.count, m.data->crossfadeTarget.count);
    EXPECT_TRUE(hasPositions(m.data->crossfadeSource, {{0.0f, 0.2f}, {0.25f, 0.2f}, {0.5f, 0.2f}, {0.5f, 0.8f},
                                                       {1.0f, 0.8f}}));
    // The slope gains a point at 0.5 and a partner copy of it for the jump.
    const Array& t = m.data->crossfadeTarget;
    EXPECT_EQ(t.Points[2].XY, t.Points[3].XY);
    EXPECT_FLOAT_EQ(t.Points[2].XY.x, 0.5f);
    // Halfway, the jump is half as high and the ends are the blend of both curves.
    const auto half = m.at(0.5f);
    EXPECT_FLOAT_EQ(half->Points[3].XY.y - half->Points[2].XY.y, 0.3f);
    EXPECT_FLOAT_EQ(half->Points[0].XY.y, 0.1f);
    EXPECT_FLOAT_EQ(half->Points[4].XY.y, 0.9f);
}

TEST(MorphTable, LargeCurvesNeverOverflowThePairTable) {
    // Out-of-step extrema and unpaired points on both sides ask for far more than 256 pairs.
    const Array s = wave(256, 0.0f);
    const Array t = wave(256, 1.7f, 0.37f);
    LogCapture log;
    auto check = [&](auto&& morph, const char* name) {
        EXPECT_TRUE(log.contains("ALERT! interconnection table full: 256 pairs")) << name;
        log.clear();
        EXPECT_LE(morph.data->numInterConnects, kMaxInterConnects) << name;
        EXPECT_EQ(morph.data->numHandleLines, 0) << name;  // the field right behind the table
        const InterConnect& last = morph.data->interConnects[morph.data->numInterConnects - 1];
        EXPECT_EQ(last.sourceIndex, 255) << name;
        EXPECT_EQ(last.targetIndex, 255) << name;
        EXPECT_EQ(morph.at(0.5f)->count, morph.data->numInterConnects) << name;
    };
    Array sparse = wave(256, 0.0f);
    for (int i = 0; i < 256; ++i) sparse.Points[i].XY.x = float(i * i) / 65025.0f;  // crowded near the start
    check(Morph<ClosestX_Morph>(sparse, t), "closest x");
    check(Morph<ClosestXY_Morph>(sparse, t), "closest xy");
    check(Morph<PeaksAndValleys_Morph>(s, t), "peaks and valleys");
}
