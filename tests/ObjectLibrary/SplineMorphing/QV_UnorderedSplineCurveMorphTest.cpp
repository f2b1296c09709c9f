/*
 * Tests the chain that blends a set of curves along a position axis. Curves are stored in the set,
 * activated at positions and taken over by updateMorphs; getMorphedCurve then returns a blend of
 * the two neighbours or a working copy. Blends are compared with a morph made directly by the
 * expected logic, and the ring counter tells whether a blend was made at all. The store helper
 * counts curves from 1, while activate, workingCurve and the set's curve() count from 0, so a
 * curve stored as 2 is read back as 1.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "tests/ObjectLibrary/Splines/CurveSetTestSupport.h"
#include "tests/ObjectLibrary/Splines/CurveTestSupport.h"
#include "tests/ObjectLibrary/SplineMorphing/MorphTestSupport.h"
#include "ObjectLibrary/SplineMorphing/QV_UnorderedSpline_CurveMorph.h"
#include "support/LogCapture.h"

using curvetest::curve;
using curvetest::hasPositions;

namespace {

using Chain = QV_UnorderedSpline_CurveMorph<16>;

// Compares bytes without a tolerance, so the chain has to do the same float arithmetic as the
// direct morph. The counts are compared first, and only the points in use are looked at.
bool samePoints(const UnoSpline::Array& a, const UnoSpline::Array& b) {
    return a.count == b.count && memcmp(a.Points, b.Points, sizeof(UnoSpline::Point) * size_t(a.validCount())) == 0;
}

// The pair's morph made directly with the given logic, as the chain must reproduce it.
template <typename Logic>
std::unique_ptr<UnoSpline::Array> direct(const UnoSpline::Array& source, const UnoSpline::Array& target, float t) {
    // Calls morphEased itself, because the helper's at() uses the plain morph and would not match
    // the chain between the ends.
    morphtest::Morph<Logic> m(source, target);
    auto out = std::make_unique<UnoSpline::Array>();
    m.logic.morphEased(*out, t);
    return out;
}

// Tests that never call activate rely on the default set having curves 0 and 1 active at positions
// 0 and 100.
struct Fixture {
    std::unique_ptr<QV_UnorderedSpline_CurveSet> set = curvesettest::defaultSet();
    std::unique_ptr<Chain> chain = std::make_unique<Chain>();
};

}  // namespace

TEST(CurveMorphChain, SortedActiveCurvesAreStable) {
    // Entries are position first, then the active value, the reverse of the index and position
    // pairs given to activate.
    const QV_CurvePosition list[6] = {{50, 1}, {10, 0}, {20, 1}, {50, 3}, {-5, 1}, {20, 1}};
    int out[6] = {};
    ASSERT_EQ(QV_CurveMorphChain::getSortedActiveCurves(list, 6, out), 5);
    // Entry 1 has active value 0 and drops out, while 3 counts as active. Equal positions keep
    // their list order: 2 before 5 at position 20, and 0 before 3 at position 50.
    EXPECT_EQ(std::vector<int>(out, out + 5), (std::vector<int>{4, 2, 5, 0, 3}));
}

TEST(CurveMorphChain, MidpointOfTwoCurvesUsesTheLeftCurvesLogic) {
    Fixture f;
    UnoSpline::Array left = curve({{0, 0}, {0.3f, 1}, {1, 0}});
    // The right curve keeps the default type, so picking the logic from the wrong side of the pair
    // would give a PeaksAndValleys_Morph.
    left.MorphType = 1;
    const UnoSpline::Array right = curve({{0, 1}, {0.5f, 0}, {0.7f, 0.2f}, {1, 1}});
    curvesettest::store(*f.set, 1, left);
    curvesettest::store(*f.set, 2, right);
    curvesettest::activate(*f.set, {{0, 0}, {1, 100}});
    f.chain->updateMorphs(*f.set);

    EXPECT_EQ(f.chain->currentNumCurves, 2);
    EXPECT_NE(dynamic_cast<const UnoSpline::PointByPoint_Morph*>(f.chain->selectedLogic(0)), nullptr);
    const UnoSpline::Array* result = f.chain->getMorphedCurve(50);
    EXPECT_TRUE(samePoints(*result, *direct<UnoSpline::PointByPoint_Morph>(left, right, 0.5f)));
    EXPECT_EQ(f.chain->ringCounter(), 1u);
}

TEST(CurveMorphChain, PositionOfTheMiddleCurveStartsTheSecondPair) {
    Fixture f;
    const UnoSpline::Array a = curve({{0, 0}, {1, 1}});
    UnoSpline::Array b = curve({{0, 0.5f}, {0.5f, 0}, {1, 0.5f}});
    b.MorphType = 2;
    const UnoSpline::Array c = curve({{0, 1}, {0.2f, 0.1f}, {1, 0}});
    curvesettest::store(*f.set, 3, a);
    curvesettest::store(*f.set, 5, b);
    curvesettest::store(*f.set, 9, c);
    // Given out of order on purpose. Sorted by position the chain is curve 2 at 0, curve 4 at 30
    // and curve 8 at 100, which are a, b and c.
    curvesettest::activate(*f.set, {{8, 100}, {2, 0}, {4, 30}});
    f.chain->updateMorphs(*f.set);

    ASSERT_EQ(f.chain->currentNumCurves, 3);
    EXPECT_EQ(f.chain->chainIndex(1), 4);
    const UnoSpline::Array* at30 = f.chain->getMorphedCurve(30);
    EXPECT_EQ(f.chain->ringCounter(), 1u);  // a morph, not the working copy
    // A position equal to a middle curve belongs to the pair on its right, with blend 0 and b's
    // logic. Just below 30 the first pair and a's logic still apply.
    EXPECT_TRUE(samePoints(*at30, *direct<UnoSpline::ClosestX_Morph>(b, c, 0.0f)));
    EXPECT_TRUE(samePoints(*f.chain->getMorphedCurve(29.999f),
                           *direct<UnoSpline::PeaksAndValleys_Morph>(a, b, 29.999f / 30)));
}

TEST(CurveMorphChain, EndsGiveWorkingCopiesWithoutARingEntry) {
    Fixture f;
    curvesettest::activate(*f.set, {{0, 20}, {1, 80}});
    f.chain->updateMorphs(*f.set);
    // Pointers are compared, not contents: at or beyond either end the chain hands out the working
    // curve itself.
    EXPECT_EQ(f.chain->getMorphedCurve(10), &f.chain->workingCurve(0));
    EXPECT_EQ(f.chain->getMorphedCurve(20), &f.chain->workingCurve(0));
    EXPECT_EQ(f.chain->getMorphedCurve(80), &f.chain->workingCurve(1));
    EXPECT_EQ(f.chain->getMorphedCurve(1000), &f.chain->workingCurve(1));
    EXPECT_EQ(f.chain->ringCounter(), 0u);
    EXPECT_TRUE(hasPositions(*f.chain->getMorphedCurve(0), {{0, 1}, {1, 0}}));
}

TEST(CurveMorphChain, SixtyFifthMorphReusesTheFirstResult) {
    Fixture f;
    f.chain->updateMorphs(*f.set);
    // Starts at 1 because position 0 would return a working copy and use no ring entry.
    const UnoSpline::Array* first = f.chain->getMorphedCurve(1);
    std::vector<const UnoSpline::Array*> seen{first};
    for (int i = 2; i <= 64; ++i) seen.push_back(f.chain->getMorphedCurve(float(i)));
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(std::unique(seen.begin(), seen.end()), seen.end());
    // The ring holds 64 results, so a returned pointer keeps its contents only until 64 further
    // morphs have been made. The array behind first now holds the blend for position 65.
    EXPECT_EQ(f.chain->getMorphedCurve(65), first);
    EXPECT_TRUE(samePoints(*first, *direct<UnoSpline::PeaksAndValleys_Morph>(f.set->curve(0), f.set->curve(1), 0.65f)));
}

TEST(CurveMorphChain, ShortChainsAndNonNumbersAreLogged) {
    Fixture f;
    {
        LogCapture log;
        curvesettest::activate(*f.set, {});
        f.chain->updateMorphs(*f.set);
        EXPECT_TRUE(log.contains("currentNumCurves < 2"));
        // With nothing active the read falls back to working curve 0 and logs it.
        EXPECT_EQ(f.chain->getMorphedCurve(50), &f.chain->workingCurve(0));
        EXPECT_TRUE(log.contains("Why am I here?"));
    }
    {
        LogCapture log;
        curvesettest::activate(*f.set, {{3, 40}});
        f.chain->updateMorphs(*f.set);
        EXPECT_TRUE(log.contains("currentNumCurves < 2"));
        // A single curve is both ends of the chain, so positions on either side of 40 return it
        // without the fallback's message.
        EXPECT_EQ(f.chain->getMorphedCurve(10), &f.chain->workingCurve(3));
        EXPECT_EQ(f.chain->getMorphedCurve(90), &f.chain->workingCurve(3));
        EXPECT_FALSE(log.contains("Why am I here?"));
    }
    {
        LogCapture log;
        curvesettest::activate(*f.set, {{0, 0}, {1, 100}});
        f.chain->updateMorphs(*f.set);
        // Every ordered comparison with NaN is false, so it matches neither an end nor a pair and
        // takes the fallback.
        EXPECT_EQ(f.chain->getMorphedCurve(NAN), &f.chain->workingCurve(0));
        EXPECT_TRUE(log.contains("Why am I here?"));
        EXPECT_EQ(f.chain->ringCounter(), 0u);
    }
}

TEST(CurveMorphChain, UnknownMorphTypeKeepsThePreviousLogic) {
    Fixture f;
    f.chain->updateMorphs(*f.set);
    EXPECT_NE(dynamic_cast<const UnoSpline::PeaksAndValleys_Morph*>(f.chain->selectedLogic(0)), nullptr);

    UnoSpline::Array odd = f.set->curve(0);
    odd.MorphType = 9;
    curvesettest::store(*f.set, 1, odd);
    LogCapture log;
    f.chain->updateMorphs(*f.set);
    EXPECT_TRUE(log.contains("unknown MorphLogic 9"));
    EXPECT_NE(dynamic_cast<const UnoSpline::PeaksAndValleys_Morph*>(f.chain->selectedLogic(0)), nullptr);
    // The new curve is taken with its unknown type; only the choice of logic stays as it was.
    EXPECT_EQ(f.chain->workingCurve(0).MorphType, 9);
    // A fresh capture, so that the message must come from update and not from the earlier
    // updateMorphs.
    LogCapture again;
    f.chain->update(*f.set);
    EXPECT_TRUE(again.contains("unknown MorphLogic 9"));
    EXPECT_NE(dynamic_cast<const UnoSpline::PeaksAndValleys_Morph*>(f.chain->selectedLogic(0)), nullptr);

    // A chain whose first pair never had a known type has nothing to blend with.
    Fixture fresh;
    curvesettest::store(*fresh.set, 1, odd);
    fresh.chain->updateMorphs(*fresh.set);
    LogCapture log2;
    // Position 50 lies between two active curves, yet without a logic for the pair the fallback is
    // returned.
    EXPECT_EQ(fresh.chain->getMorphedCurve(50), &fresh.chain->workingCurve(0));
    EXPECT_TRUE(log2.contains("Why am I here?"));
}

TEST(CurveMorphChain, UpdateTakesChangedCurvesOnly) {
    Fixture f;
    f.chain->updateMorphs(*f.set);
    curvesettest::store(*f.set, 2, curve({{0, 0.4f}, {1, 0.6f}}));
    // An inactive curve is not part of the chain and is not taken.
    curvesettest::store(*f.set, 5, curve({{0, 0.1f}, {1, 0.1f}}));
    f.chain->updateMorphs(*f.set);
    EXPECT_TRUE(hasPositions(f.chain->workingCurve(1), {{0, 0.4f}, {1, 0.6f}}));
    // Stored as 5, so index 4. Its working copy is still the empty one it started with.
    EXPECT_EQ(f.chain->workingCurve(4).count, 0);
    EXPECT_TRUE(hasPositions(*f.chain->getMorphedCurve(100), {{0, 0.4f}, {1, 0.6f}}));
}

TEST(CurveMorphChain, PairsFollowChangedCurvesAndNewOrder) {
    Fixture f;
    const UnoSpline::Array a = curve({{0, 0}, {0.5f, 1}, {1, 0}});
    UnoSpline::Array b = curve({{0, 1}, {0.5f, 0}, {1, 1}});
    b.MorphType = 1;
    curvesettest::store(*f.set, 1, a);
    curvesettest::store(*f.set, 2, b);
    curvesettest::store(*f.set, 3, curve({{0, 0.5f}, {1, 0.5f}}));
    curvesettest::activate(*f.set, {{0, 0}, {1, 50}, {2, 100}});
    f.chain->updateMorphs(*f.set);

    // The first pair's target changes: its morph must use the new target.
    const UnoSpline::Array b2 = curve({{0, 0.8f}, {0.3f, 0.1f}, {0.6f, 0.7f}, {1, 0.8f}});
    curvesettest::store(*f.set, 2, b2);
    f.chain->updateMorphs(*f.set);
    // Position 25 is halfway from a at 0 to the changed curve at 50. Pairs made for the old
    // three-point target would not fit the new four points.
    EXPECT_TRUE(samePoints(*f.chain->getMorphedCurve(25), *direct<UnoSpline::PeaksAndValleys_Morph>(a, b2, 0.5f)));

    // New order without new curves: the pairs follow the positions.
    curvesettest::activate(*f.set, {{0, 100}, {1, 0}, {2, 50}});
    // The chain now runs through curve 1 at 0, curve 2 at 50 and curve 0 at 100, so position 75 is
    // halfway from c to a.
    f.chain->updateMorphs(*f.set);
    const UnoSpline::Array c = f.set->curve(2);
    EXPECT_TRUE(samePoints(*f.chain->getMorphedCurve(75), *direct<UnoSpline::PeaksAndValleys_Morph>(c, a, 0.5f)));
    EXPECT_TRUE(samePoints(*f.chain->getMorphedCurve(20), *direct<UnoSpline::PointByPoint_Morph>(b2, c, 0.4f)));
}
