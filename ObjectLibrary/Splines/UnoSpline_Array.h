#pragma once
// The curve record: a fixed 9,328-byte value holding up to 256 Bezier points. It owns no memory and is copied
// byte for byte between editor, curve-set module, audio thread and stored patches, so its layout is a file format.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "VoxarumFrame/Geometry/vecT.h"

namespace UnoSpline {

inline constexpr uint32_t kMagic = 0x553a3a41;
inline constexpr uint32_t kVersion = 1;
inline constexpr int32_t kMaxPoints = 256;

// Straight-segment handles: fractions of the segment box, a third and two thirds along the chord.
inline constexpr float kStraightOut = 1.0f / 3.0f;
inline constexpr float kStraightIn = 2.0f / 3.0f;

namespace PointFlag {
inline constexpr uint16_t noInHandle = 0x01;       // exactly the first point
inline constexpr uint16_t noOutHandle = 0x02;      // exactly the last point
inline constexpr uint16_t hasMorphVector = 0x04;   // MV is where the point goes in a morph
inline constexpr uint16_t loopStart = 0x08;
inline constexpr uint16_t loopEnd = 0x10;
inline constexpr uint16_t selected = 0x20;
inline constexpr uint16_t selectedSegment = 0x40;  // the segment behind the point is selected
inline constexpr uint16_t marked = 0x80;           // scratch: set on points an operation is about to remove
}  // namespace PointFlag

namespace CurveFlag {
inline constexpr uint32_t wrapAtStart = 0x02;  // clean-up starts the curve at the level of its last point
inline constexpr uint32_t wrapAtEnd = 0x04;    // clean-up ends the curve at the level of its first point
inline constexpr uint32_t openCurve = 0x08;    // envelope curve: ends do not wrap, loop region counts
}  // namespace CurveFlag

struct Point {
    vecT<float> XY{0.0f, 0.0f};
    vecT<float> IV{kStraightIn, kStraightIn};    // in-handle, relative to the segment that ends here
    vecT<float> OV{kStraightOut, kStraightOut};  // out-handle, relative to the segment that starts here
    vecT<float> MV{0.0f, 0.0f};
    uint16_t flags = 0;
    int16_t indexUnsorted = 0;  // the point's index before the last sort

    bool has(uint16_t flag) const { return (flags & flag) != 0; }
    void setFlag(uint16_t flag, bool on) { flags = on ? uint16_t(flags | flag) : uint16_t(flags & ~flag); }
    int getIndexUnsorted() const { return indexUnsorted; }
};

struct Array {
    uint32_t magic = kMagic;
    uint32_t version = kVersion;
    uint64_t totalSize = 9328;
    uint64_t pointSize = 36;
    int32_t curveID = 0;
    int32_t count = 0;  // untrusted when the record comes from a patch, the clipboard or a file
    int32_t capacity = kMaxPoints;
    Point Points[kMaxPoints];
    char name[32] = {};
    int32_t MorphType = 4;  // 0 Crossfade, 1 Point By Point, 2 Closest X, 3 Closest XY, 4 Peaks And Valleys
    float easeIn = 0.0f;
    float easeOut = 0.0f;
    float loopStart = 0.0f;
    float loopEnd = 0.0f;
    uint8_t reserved[12] = {};
    uint32_t curveFlags = 0;
    int32_t pointRangeFirst = 0;
    int32_t pointRangeLast = -1;  // negative or below the first: through the last point

    // The number of slots an operation may touch: count limited to 0..256, whatever the record says.
    int validCount() const { return std::clamp(count, 0, kMaxPoints); }
    bool isOpen() const { return (curveFlags & CurveFlag::openCurve) != 0; }
    // The point range as a half-open index interval, kept inside the points in use.
    int rangeBegin() const { return std::clamp(pointRangeFirst, 0, validCount()); }
    int rangeEnd() const {
        const int n = validCount();
        if (pointRangeLast < 0 || pointRangeLast < pointRangeFirst) return n;
        return std::clamp(pointRangeLast + 1, rangeBegin(), n);
    }
};

// True when the two records differ in anything the sound depends on.
bool differs(const Array& a, const Array& b);

static_assert(std::endian::native == std::endian::little, "the curve record is stored little-endian");
static_assert(std::bit_cast<uint32_t>(kStraightOut) == 0x3eaaaaab);
static_assert(std::bit_cast<uint32_t>(kStraightIn) == 0x3f2aaaab);
static_assert(sizeof(Point) == 36);
static_assert(offsetof(Point, IV) == 8 && offsetof(Point, OV) == 16 && offsetof(Point, MV) == 24);
static_assert(offsetof(Point, flags) == 32 && offsetof(Point, indexUnsorted) == 34);
static_assert(sizeof(Array) == 9328);
static_assert(offsetof(Array, version) == 4 && offsetof(Array, totalSize) == 8 && offsetof(Array, pointSize) == 16);
static_assert(offsetof(Array, curveID) == 24 && offsetof(Array, count) == 28 && offsetof(Array, capacity) == 32);
static_assert(offsetof(Array, Points) == 36);
static_assert(offsetof(Array, name) == 9252 && offsetof(Array, MorphType) == 9284);
static_assert(offsetof(Array, easeIn) == 9288 && offsetof(Array, easeOut) == 9292);
static_assert(offsetof(Array, loopStart) == 9296 && offsetof(Array, loopEnd) == 9300);
static_assert(offsetof(Array, reserved) == 9304 && offsetof(Array, curveFlags) == 9316);
static_assert(offsetof(Array, pointRangeFirst) == 9320 && offsetof(Array, pointRangeLast) == 9324);
static_assert(std::is_trivially_copyable_v<Array>, "records travel as plain byte copies");

}  // namespace UnoSpline
