// Records from patches, the clipboard or files carry a count that nothing has checked. Every operation must stay
// inside the 256 point slots: the record is heap-allocated at its exact size, so AddressSanitizer reports any read
// beyond it, and the trailer that follows the last slot must come out unchanged.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "ObjectLibrary/SplineEditing/UnoSpline_CleanUp.h"
#include "ObjectLibrary/Splines/UnoSpline_Evaluation.h"
#include "ObjectLibrary/SplineEditing/UnoSpline_Move.h"
#include "ObjectLibrary/Splines/UnoSpline_Points.h"
#include "ObjectLibrary/Splines/UnoSpline_Segments.h"
#include "ObjectLibrary/Splines/UnoSpline_Sort.h"
#include "ObjectLibrary/SplineEditing/UnoSpline_Transforms.h"
#include "support/LogCapture.h"
#include "tests/ObjectLibrary/Splines/CurveTestSupport.h"

using namespace UnoSpline;

namespace {

// The name directly follows the last point slot, so the trailer starts at byte 9252 and covers the
// remaining 76 bytes of the record.
constexpr size_t kTrailer = offsetof(Array, name);

// Builds a record whose slots are all filled with ascending x, from 0 to 1 in steps of 1/255, and
// whose count is a lie. Each slot is selected, so operations on the selection have a reason to
// visit whatever the count claims. The last point of the range, 400, is out of bounds too.
std::unique_ptr<Array> hostileRecord(int32_t count) {
    auto a = std::make_unique<Array>();
    for (int i = 0; i < kMaxPoints; ++i) {
        a->Points[i].XY = {float(i) / 255.0f, float(i % 7) / 7.0f};
        a->Points[i].flags = PointFlag::selected;
    }
    a->count = count;
    a->pointRangeLast = 400;
    // Filling the trailer with non-zero bytes makes a stray write of zeros visible. The last byte
    // keeps its default 0, so the name stays terminated.
    std::memset(a->name, 'n', sizeof a->name - 1);
    a->MorphType = 2;
    a->curveFlags = 0x1;
    return a;
}

}  // namespace

TEST(CurveBadCount, NoOperationLeavesThePointSlots) {
    // Where an operation takes a point index, 299 is used as well: it is below a count of 300 but
    // behind the last slot, so checking against the count alone would not be enough. Index 255 is
    // the last real slot.
    const std::vector<std::pair<const char*, std::function<void(Array&)>>> operations = {
        {"getValueAt", [](Array& a) { getValueAt(a, false, 0.5f); getValueAt(a, true, 2.0f); }},
        {"differs", [](Array& a) { const Array b = a; differs(a, b); }},
        {"addPoint", [](Array& a) { addPoint(a, curvetest::point(0.3f, 0.3f), -1); addPoint(a, curvetest::point(0.3f, 0.3f), 5); }},
        {"removePoint", [](Array& a) { removePoint(a, 255); removePoint(a, 299); }},
        {"neighbours", [](Array& a) { previousPointByX(a, 299); nextPointByX(a, 299); previousPointByX(a, 5); nextPointByX(a, 5); }},
        {"moveSelectedPoints", [](Array& a) { for (int m = 0; m < 4; ++m) moveSelectedPoints(a, m, 0.01f, 0.01f); }},
        {"updateLoopRegion", [](Array& a) { updateLoopRegion(a); }},
        {"moveRangeEnds", [](Array& a) { moveRangeEnds(a, 0, 299, 0.1f, 0.1f); mapRangeX(a, 0, 299, 0.0f, 1.0f); }},
        {"bounds", [](Array& a) { fitIntoRect(a, getBounds(a)); matchXRange(a, a); }},
        {"flips", [](Array& a) { flipVertical(a); flipHorizontal(a); }},
        {"sortPoints", [](Array& a) { for (int m = 0; m < 4; ++m) sortPoints(a, m); }},
        {"splitSegmentAt", [](Array& a) { splitSegmentAt(a, 0.5f / 255.0f); }},
        {"clearRange", [](Array& a) { clearRange(a, 0.2f, 0.3f); }},
        {"cropToRange", [](Array& a) { cropToRange(a, 0.2f, 0.3f); }},
        {"insertPoint", [](Array& a) { Array piece = curvetest::curve({{-0.5f, 0.1f}, {0.5f, 0.2f}}); insertPoint(a, piece, true); }},
        {"insertPoint into", [](Array& a) { Array piece = a; insertPoint(a, piece, false); }},
        {"removeBadPoints", [](Array& a) { removeBadPoints(a); }},
        {"collectCurveBounds", [](Array& a) { std::vector<float> lo, hi; collectCurveBounds(&a, &a + 1, lo, hi); }},
    };
    // Takes in whatever the operations log while they work on bad records. The text is not
    // examined.
    LogCapture log;
    // A negative count, one slightly above the 256 slots, and the largest 32-bit value, where even
    // count + 1 would overflow.
    for (int32_t count : {-5, 300, 0x7fffffff}) {
        for (const auto& [what, operation] : operations) {
            // A new record for each run, because an operation may repair the count and would leave
            // the next one nothing hostile to face.
            auto a = hostileRecord(count);
            unsigned char trailer[sizeof(Array) - kTrailer];
            std::memcpy(trailer, reinterpret_cast<const unsigned char*>(a.get()) + kTrailer, sizeof trailer);
            operation(*a);
            // Only the loop region may change, and only through its own fields.
            a->loopStart = 0.0f;
            // Both loop ends were 0 when the trailer was saved, so putting them back removes the
            // permitted change and any remaining difference is a stray write. The count lies in
            // front of the points, outside this comparison, and may change freely.
            a->loopEnd = 0.0f;
            EXPECT_EQ(0, std::memcmp(trailer, reinterpret_cast<const unsigned char*>(a.get()) + kTrailer, sizeof trailer))
                << what << " with count " << count;
        }
    }
}

TEST(CurveBadCount, EditsNormaliseTheCount) {
    auto a = hostileRecord(300);
    // -1 reports that nothing was inserted; a caller must not use it as an index.
    EXPECT_EQ(addPoint(*a, curvetest::point(0.5f, 0.5f), -1), -1);  // a count above 256 is a full curve
    removeBadPoints(*a);
    EXPECT_LE(a->count, 256);
    auto b = hostileRecord(-5);
    // The point lands in slot 0 and the count becomes 1. Adding one to the raw count would have
    // given -4.
    EXPECT_EQ(addPoint(*b, curvetest::point(0.5f, 0.5f), -1), 0);  // a negative count is an empty curve
    EXPECT_EQ(b->count, 1);
}
