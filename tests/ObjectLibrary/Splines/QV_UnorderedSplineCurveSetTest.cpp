/*
 * Checks how a curve set keeps its records when they are written by index and read back through
 * typed accessors. With 16 curves and 3 guides, index 0 is the pre-listen curve, 1 to 16 are the
 * curves, 17 to 19 the guides and 20 the position table. Values go in through storeDefault() or
 * storeComplex(), are repaired or refused on the way, and are then compared with curve(), guide(),
 * preListen() and positions(). takeChanged() runs alongside as the signal that a stored value
 * matters to the consumer, and reading it clears it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "tests/ObjectLibrary/Splines/CurveSetTestSupport.h"
#include "tests/ObjectLibrary/Splines/CurveTestSupport.h"
#include "support/LogCapture.h"

using curvetest::curve;
using curvetest::hasPositions;
using curvetest::positions;

namespace {

// Looks at raw bytes rather than point positions, so leftover flags, handles or unsorted indexes
// count as well. A default-constructed point has non-zero handles and would fail here: the slots
// must really be cleared. The argument must be a valid slot number, since the size is computed as
// unsigned; for 3 it covers 253 points.
bool slotsZeroFrom(const UnoSpline::Array& a, int first) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&a.Points[first]);
    const size_t n = sizeof(UnoSpline::Point) * size_t(UnoSpline::kMaxPoints - first);
    for (size_t i = 0; i < n; ++i)
        if (bytes[i] != 0) return false;
    return true;
}

}  // namespace

TEST(CurveSet, DefaultsAfterConstruction) {
    auto set = curvesettest::defaultSet(16, 3);

    EXPECT_TRUE(hasPositions(set->curve(0), {{0, 1}, {1, 0}}));
    // The first curve falls from 1 to 0, while the other 15 are triangles with their peak at 0.5.
    for (int c = 1; c < 16; ++c) EXPECT_TRUE(hasPositions(set->curve(c), {{0, 0}, {0.5f, 1}, {1, 0}})) << c;
    EXPECT_EQ(set->curve(0).MorphType, 4);
    EXPECT_EQ(set->curve(0).curveFlags, 0u);
    EXPECT_EQ(set->curve(0).Points[0].flags, UnoSpline::PointFlag::noInHandle);
    EXPECT_EQ(set->curve(0).Points[1].flags, UnoSpline::PointFlag::noOutHandle);
    EXPECT_FLOAT_EQ(set->curve(2).Points[1].IV.x, 1.0f / 3.0f);
    EXPECT_EQ(set->curve(2).Points[2].indexUnsorted, 2);

    EXPECT_STREQ(set->preListen().name, "PreListen");
    EXPECT_TRUE(hasPositions(set->preListen(), {{0, 1}, {1, 0}}));
    for (int g = 0; g < 3; ++g) {
        EXPECT_EQ(std::string(set->guide(g).name), "Guide " + std::to_string(g + 1));
        EXPECT_TRUE(hasPositions(set->guide(g), {{0, 1}, {1, 0}}));
        EXPECT_FALSE(set->guide(g).isOpen());
    }

    // Slots 0 and 1 hold the two ends, 0 and 100, with non-zero flags. From slot 2 on the position
    // is just the slot number and the flags are 0.
    const QV_CurvePosition* p = set->positions();
    EXPECT_EQ(p[0].position, 0.0f);
    EXPECT_EQ(p[0].flags, 3);
    EXPECT_EQ(p[1].position, 100.0f);
    EXPECT_EQ(p[1].flags, 1);
    for (int i = 2; i < 16; ++i) {
        EXPECT_EQ(p[i].position, float(i));
        EXPECT_EQ(p[i].flags, 0);
    }
}

TEST(CurveSet, DefaultResultsAndPublishedData) {
    QV_UnorderedSpline_CurveSet set(16, 3);
    EXPECT_TRUE(set.storeDefault(0));
    EXPECT_TRUE(set.storeDefault(16));
    EXPECT_TRUE(set.storeDefault(19));
    // Index 20 is 1 + 16 + 3, the position table. It is a valid index for dataFor() below, yet it
    // has no default to store, so the call reports false just as it does for 21 and -1.
    EXPECT_FALSE(set.storeDefault(20));
    EXPECT_FALSE(set.storeDefault(21));
    EXPECT_FALSE(set.storeDefault(-1));

    EXPECT_EQ(set.dataFor(0), &set.preListen());
    // The pre-listen curve takes index 0, so a curve's index is one above its number: index 16 is
    // curve(15), and guides start at 17.
    EXPECT_EQ(set.dataFor(16), &set.curve(15));
    EXPECT_EQ(set.dataFor(17), &set.guide(0));
    EXPECT_EQ(set.dataFor(20), set.positions());
    EXPECT_EQ(set.dataFor(21), nullptr);
    EXPECT_EQ(set.dataFor(-1), nullptr);
}

TEST(CurveSet, StoredCurveIsSanitised) {
    auto set = curvesettest::defaultSet();
    // Each point breaks a different rule. Levels are clamped to 0..1, so 1.5 becomes 1 and -0.2
    // becomes 0. The first x is moved to 0, and the third x, 0.4, is raised to its predecessor's
    // 0.6 so that x never runs backwards. The last x is not stretched to 1.
    UnoSpline::Array c = curve({{-0.5f, 1.5f}, {0.6f, -0.2f}, {0.4f, 0.5f}});
    c.Points[5].XY = {9, 9};  // junk behind the count must not survive
    ASSERT_TRUE(curvesettest::store(*set, 1, c));

    const UnoSpline::Array& stored = set->curve(0);
    EXPECT_TRUE(hasPositions(stored, {{0, 1}, {0.6f, 0}, {0.6f, 0.5f}}));
    EXPECT_TRUE(slotsZeroFrom(stored, 3));
    EXPECT_TRUE(set->takeChanged());
    // The first call consumed the flag, so a second call without a new store reports nothing.
    EXPECT_FALSE(set->takeChanged());
}

TEST(CurveSet, NotANumberLevelsAndPositionsAreHeldInRange) {
    auto set = curvesettest::defaultSet();
    // A NaN level becomes 0 and a NaN x falls back to the smallest x allowed at that place: 0 for
    // the first point, the predecessor's 0.5 for the third. The level 2 is clamped to 1 as usual.
    UnoSpline::Array c = curve({{NAN, NAN}, {0.5f, 0.5f}, {NAN, 2}});
    ASSERT_TRUE(curvesettest::store(*set, 2, c));
    EXPECT_TRUE(hasPositions(set->curve(1), {{0, 0}, {0.5f, 0.5f}, {0.5f, 1}}));
}

TEST(CurveSet, GuideIsFittedAndClosed) {
    auto set = curvesettest::defaultSet();
    // The guide is 2 wide, so x is halved and the middle point moves from 1 to 0.5. The open flag
    // is dropped in the same store, because guides are kept closed.
    UnoSpline::Array g = curve({{0, 0}, {1, 1}, {2, 0}}, UnoSpline::CurveFlag::openCurve);
    ASSERT_TRUE(curvesettest::store(*set, 17, g));
    EXPECT_TRUE(hasPositions(set->guide(0), {{0, 0}, {0.5f, 1}, {1, 0}}));
    EXPECT_FALSE(set->guide(0).isOpen());
    EXPECT_TRUE(set->takeChanged());

    // Within one unit of width the guide stays as drawn.
    UnoSpline::Array narrow = curve({{0, 0.2f}, {1, 0.4f}});
    // The width is exactly 1, the limit at which no scaling happens. The levels 0.2 and 0.4 also
    // show that fitting does not stretch a guide vertically.
    ASSERT_TRUE(curvesettest::store(*set, 18, narrow));
    EXPECT_TRUE(hasPositions(set->guide(1), {{0, 0.2f}, {1, 0.4f}}));
}

TEST(CurveSet, PreListenDoesNotRaiseTheChangedFlag) {
    auto set = curvesettest::defaultSet();
    ASSERT_TRUE(curvesettest::store(*set, 0, curve({{0, 0.25f}, {1, 0.75f}})));
    EXPECT_TRUE(hasPositions(set->preListen(), {{0, 0.25f}, {1, 0.75f}}));
    // Relies on the set starting with a clear flag, so a true result could come only from the
    // store above. The position table below does raise it.
    EXPECT_FALSE(set->takeChanged());

    curvesettest::activate(*set, {{0, 0}, {3, 50}});
    EXPECT_TRUE(set->takeChanged());
    EXPECT_EQ(set->positions()[3].position, 50.0f);
}

TEST(CurveSet, EnvelopeDefaultsEverywhere) {
    QV_UnorderedSpline_CurveSet set(8, 3);
    // Must come before the loop, because the setting picks the shape that storeDefault() writes.
    set.setEnvelopeDefaults(true);
    for (int i = 0; i < set.numIndexes(); ++i) set.storeDefault(i);

    const std::vector<std::pair<float, float>> envelope{{0, 0}, {1, 1}, {3, 0.5f}, {4, 0}};
    for (int c = 0; c < 8; ++c) {
        EXPECT_TRUE(hasPositions(set.curve(c), envelope)) << c;
        EXPECT_TRUE(set.curve(c).isOpen());
        // Start and end are both 3, the x of the third point, so the default loop has no length.
        EXPECT_EQ(set.curve(c).loopStart, 3.0f);
        EXPECT_EQ(set.curve(c).loopEnd, 3.0f);
    }
    for (int g = 0; g < 3; ++g) {
        // The envelope is 4 wide and stays so here: a guide's default is not fitted to one unit
        // the way a guide given to storeComplex() is. It is still closed, unlike the curves.
        EXPECT_TRUE(hasPositions(set.guide(g), envelope)) << g;
        EXPECT_FALSE(set.guide(g).isOpen());
    }
    EXPECT_TRUE(hasPositions(set.preListen(), envelope));
    const UnoSpline::Point& second = set.curve(0).Points[1];
    EXPECT_FLOAT_EQ(second.IV.x, 0.53f);
    EXPECT_FLOAT_EQ(second.OV.y, 0.79f);
}

TEST(CurveSet, BadValuesAreRefusedAndTheOldValueStays) {
    struct Case {
        const char* what;
        int32_t length;
        uint32_t magic;
        int32_t count;
        const char* log;
    };
    // Each row breaks one property and leaves the others valid, so the logged text shows which
    // check refused the record.
    const Case cases[] = {
        {"short", 9327, UnoSpline::kMagic, 3, "9327 bytes instead of 9328"},
        {"long", 9329, UnoSpline::kMagic, 3, "9329 bytes instead of 9328"},
        {"magic", 9328, 0x12345678, 3, "magic 12345678"},
        {"negative count", 9328, UnoSpline::kMagic, -1, "point count -1"},
        {"count too large", 9328, UnoSpline::kMagic, 257, "point count 257"},
    };
    for (const Case& k : cases) {
        auto set = curvesettest::defaultSet();
        // The 8 spare bytes keep the buffer longer than the largest length claimed below, 9329.
        std::vector<unsigned char> bytes(sizeof(UnoSpline::Array) + 8);
        // Flat at 0.3, unlike the defaults, so a record accepted by mistake would show in the
        // comparisons after the loop.
        UnoSpline::Array c = curve({{0, 0.3f}, {1, 0.3f}});
        c.magic = k.magic;
        c.count = k.count;
        memcpy(bytes.data(), &c, sizeof(c));
        // One index each for the pre-listen curve, a curve and a guide. The log capture is renewed
        // for each, so every one of them has to produce the message itself.
        for (int index : {0, 1, 17}) {
            LogCapture log;
            EXPECT_FALSE(set->storeComplex(index, bytes.data(), k.length)) << k.what;
            EXPECT_TRUE(log.contains(k.log)) << k.what << ": " << log.text();
        }
        EXPECT_TRUE(hasPositions(set->curve(0), {{0, 1}, {1, 0}})) << k.what;
        EXPECT_TRUE(hasPositions(set->guide(0), {{0, 1}, {1, 0}})) << k.what;
        EXPECT_STREQ(set->preListen().name, "PreListen");
        EXPECT_FALSE(set->takeChanged()) << k.what;
    }

    auto set = curvesettest::defaultSet();
    LogCapture log;
    EXPECT_FALSE(set->storeComplex(1, nullptr, 9328));
    QV_CurvePosition list[16] = {};
    // The table is 16 entries of 8 bytes, 128 in all, and must arrive whole; 15 entries are
    // refused rather than stored in part. The list is all zeros, so the 100 still found in slot 1
    // proves nothing was copied.
    EXPECT_FALSE(set->storeComplex(20, list, 15 * 8));
    EXPECT_TRUE(log.contains("curve positions refused, 120 bytes instead of 128"));
    EXPECT_EQ(set->positions()[1].position, 100.0f);
    EXPECT_FALSE(set->storeComplex(21, list, 128));
    EXPECT_FALSE(set->takeChanged());
}
