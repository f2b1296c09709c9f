/*
 * Pins down the curve record as a block of bytes and the comparison that works on it. The first
 * test reads a default record at fixed offsets, so moving, resizing or reordering a field fails
 * here even if the code using it still compiles. The second requires that copying keeps the whole
 * block, and the last two settle which fields differs() looks at and how the order of its
 * arguments matters. Data written with this layout depends on the offsets, so they must not shift.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>

#include "ObjectLibrary/Splines/UnoSpline_Array.h"
#include "tests/ObjectLibrary/Splines/CurveTestSupport.h"

using namespace UnoSpline;

namespace {

// Copies the bytes out instead of casting the pointer, which would break the aliasing rules and
// could read at an unsuitable alignment. The offset plus the size of T must stay inside the
// record.
template <typename T>
T readAt(const Array& a, size_t offset) {
    T value;
    std::memcpy(&value, reinterpret_cast<const unsigned char*>(&a) + offset, sizeof value);
    return value;
}

}  // namespace

TEST(CurveRecord, DefaultRecordBytes) {
    const auto a = std::make_unique<Array>();
    const auto* bytes = reinterpret_cast<const unsigned char*>(a.get());
    const unsigned char header[20] = {0x41, 0x3a, 0x3a, 0x55, 0x01, 0x00, 0x00, 0x00, 0x70, 0x24,
                                      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x24, 0x00, 0x00, 0x00};
    // Compared as bytes rather than through the fields, so the byte order is fixed along with the
    // values.
    EXPECT_EQ(0, std::memcmp(bytes, header, sizeof header));
    EXPECT_EQ(readAt<uint32_t>(*a, 20), 0u);    // high half of the point size
    EXPECT_EQ(readAt<int32_t>(*a, 24), 0);      // curve ID
    EXPECT_EQ(readAt<int32_t>(*a, 28), 0);      // count
    EXPECT_EQ(readAt<int32_t>(*a, 32), 256);    // capacity

    // Every slot is a full default point although none is in use.
    for (int i = 0; i < 256; ++i) {
        // The points start after 36 bytes and take 36 bytes each. Slot 255 therefore starts at
        // 9216 and ends at 9252, exactly where the name begins.
        const size_t p = 36 + 36 * size_t(i);
        // ASSERT stops at the first wrong slot, where EXPECT could repeat the same failure 256
        // times.
        ASSERT_EQ(readAt<float>(*a, p), 0.0f) << i;
        ASSERT_EQ(readAt<float>(*a, p + 4), 0.0f) << i;
        // The handles are compared as bit patterns, the nearest floats to 2/3 and 1/3, so even a
        // difference in the last bit is noticed.
        ASSERT_EQ(readAt<uint32_t>(*a, p + 8), 0x3f2aaaabu) << i;
        ASSERT_EQ(readAt<uint32_t>(*a, p + 12), 0x3f2aaaabu) << i;
        ASSERT_EQ(readAt<uint32_t>(*a, p + 16), 0x3eaaaaabu) << i;
        ASSERT_EQ(readAt<uint32_t>(*a, p + 20), 0x3eaaaaabu) << i;
        ASSERT_EQ(readAt<uint64_t>(*a, p + 24), 0u) << i;
        ASSERT_EQ(readAt<uint32_t>(*a, p + 32), 0u) << i;  // flags and unsorted index
    }

    for (size_t i = 9252; i < 9284; ++i) EXPECT_EQ(bytes[i], 0) << "name byte " << i;
    EXPECT_EQ(readAt<int32_t>(*a, 9284), 4);
    // Read as raw bits, so a negative zero would not pass for 0 as it would in a float comparison.
    for (size_t offset : {9288u, 9292u, 9296u, 9300u}) EXPECT_EQ(readAt<uint32_t>(*a, offset), 0u) << offset;
    for (size_t i = 9304; i < 9316; ++i) EXPECT_EQ(bytes[i], 0) << "reserved byte " << i;
    EXPECT_EQ(readAt<uint32_t>(*a, 9316), 0u);
    EXPECT_EQ(readAt<int32_t>(*a, 9320), 0);
    // The last field: 9324 plus 4 bytes gives 9328, the full record length that the curve set
    // demands.
    EXPECT_EQ(readAt<int32_t>(*a, 9324), -1);
}

TEST(CurveRecord, CopyIsAByteCopy) {
    Array a = curvetest::curve({{0.0f, 0.5f}, {0.25f, 1.0f}, {1.0f, 0.0f}});
    std::strcpy(a.name, "PreListen");
    a.curveID = 7;
    // Fields that do not affect the shape are given unusual values here and below, so a copy that
    // carried over just the points and the count would be caught.
    a.Points[1].flags |= 0x8100;
    a.reserved[3] = 9;
    const Array copy = a;
    EXPECT_EQ(0, std::memcmp(&a, &copy, sizeof(Array)));
}

TEST(CurveRecord, DiffersComparesWhatTheSoundDependsOn) {
    const Array base = curvetest::curve({{0.0f, 0.0f}, {0.5f, 0.7f}, {1.0f, 1.0f}});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each row changes one thing in a copy of a closed curve with three points. Slot 3 is
    // therefore the first one behind the count, and changing it makes no difference. The loop row
    // is false because the base is closed; the next test covers open curves.
    struct Case {
        const char* what;
        std::function<void(Array&)> change;
        bool differs;
    } cases[] = {
        {"nothing", [](Array&) {}, false},
        {"point flags", [](Array& a) { a.Points[1].flags ^= 0xffff; }, false},
        {"unsorted index", [](Array& a) { a.Points[1].indexUnsorted = 9; }, false},
        {"name", [](Array& a) { std::strcpy(a.name, "Guide 1"); }, false},
        {"curve ID", [](Array& a) { a.curveID = 3; }, false},
        {"point range", [](Array& a) { a.pointRangeFirst = 1; }, false},
        {"curve flags", [](Array& a) { a.curveFlags = CurveFlag::wrapAtEnd; }, false},
        {"slot beyond count", [](Array& a) { a.Points[3].XY = {0.3f, 0.3f}; }, false},
        {"loop region, closed", [](Array& a) { a.loopEnd = 0.5f; }, false},
        {"count", [](Array& a) { a.count = 2; }, true},
        {"x", [](Array& a) { a.Points[1].XY.x = 0.51f; }, true},
        {"y", [](Array& a) { a.Points[2].XY.y = 0.9f; }, true},
        {"in-handle", [](Array& a) { a.Points[1].IV.y = 0.1f; }, true},
        {"out-handle", [](Array& a) { a.Points[0].OV.x = 0.1f; }, true},
        {"morph vector", [](Array& a) { a.Points[2].MV.y = 0.1f; }, true},
        {"morph type", [](Array& a) { a.MorphType = 1; }, true},
        {"ease-in", [](Array& a) { a.easeIn = 0.2f; }, true},
        {"ease-out", [](Array& a) { a.easeOut = 0.2f; }, true},
    };
    for (const Case& c : cases) {
        Array other = base;
        c.change(other);
        EXPECT_EQ(differs(base, other), c.differs) << c.what;
        // Swapping the arguments must give the same answer here, since both records are closed.
        // That symmetry does not hold in general, as the next test shows.
        EXPECT_EQ(differs(other, base), c.differs) << c.what;
    }

    // A NaN differs even from an identical copy.
    Array withNan = base;
    // NaN is unequal to itself, and the morph vector is one of the compared fields. A true result
    // from differs() therefore does not prove that the bytes are different.
    withNan.Points[1].MV.x = nan;
    const Array nanCopy = withNan;
    EXPECT_TRUE(differs(withNan, nanCopy));
}

// The first argument alone decides whether the loop region is compared, so differs() is not
// symmetric when one record is open and the other closed. closedMoved and openMoved differ in both
// loop ends, yet the answer is false with the closed one first and true with the open one first.
TEST(CurveRecord, LoopRegionCountsOnlyWhenTheFirstRecordIsOpen) {
    Array open = curvetest::curve({{0.0f, 0.0f}, {1.0f, 0.0f}}, CurveFlag::openCurve);
    Array closed = open;
    closed.curveFlags = 0;
    Array openMoved = open;
    openMoved.loopStart = 0.25f;
    Array closedMoved = closed;
    closedMoved.loopEnd = 0.75f;

    EXPECT_TRUE(differs(open, openMoved));
    EXPECT_FALSE(differs(closed, closedMoved));
    EXPECT_FALSE(differs(closedMoved, openMoved));  // curve flags themselves are not compared
    EXPECT_TRUE(differs(openMoved, closedMoved));
}
