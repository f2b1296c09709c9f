/*
 * Keeps curves as runs of cubic Bezier records packed in one fixed array and edits them in place.
 * Curve boundaries are found by scanning for end bits, so an array index from getCurve can be
 * stale after an insertion or removal. An insertion passes fits, then insertRecords, then sets the
 * end bits, and ends in chainSegments, which restores the x positions. removePoint joins the
 * neighbouring records itself and leaves closing the gap to removeRecord.
 */
#include "QV_View/Controls/WaveEditors/QV_SplineContainer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "VoxarumFrame/Base/QV_STD.h"

namespace OrderedSpline {
namespace {

// Written by solveT after its loop; the early returns for an x equal to x0 or x3 leave the older
// count in place. A value of 21 means that 20 evaluations ran without meeting the tolerance.
int gSolveEvaluations = 0;  // main thread only

float clampUnit(float v) { return std::clamp(v, 0.0f, 1.0f); }

}  // namespace

// Heights are clamped first because the straight case derives its handles from y0 and y3. A
// straight record from (0, 0) to (3, 0.6) gets handles at (1, 0.2) and (2, 0.4), so x and y both
// run linearly in t.
void SplineSegment::normalize() {
    y0 = clampUnit(y0);
    y1 = clampUnit(y1);
    y2 = clampUnit(y2);
    y3 = clampUnit(y3);
    switch (type()) {
        case kStraight: {
            const float dx = (x3 - x0) / 3.0f, dy = (y3 - y0) / 3.0f;
            x1 = x0 + dx;
            y1 = y0 + dy;
            x2 = x3 - dx;
            y2 = y3 - dy;
            break;
        }
        case kSingleControl: {
            const float mx = (x1 + x2) / 2.0f, my = (y1 + y2) / 2.0f;
            x1 = x2 = mx;
            y1 = y2 = my;
            break;
        }
        // With both handles between x0 and x3, x does not run backwards along t, so solveT has one
        // answer for an x.
        default:
            if (x1 < x0) x1 = x0;
            if (x2 < x0) x2 = x0;
            if (x1 > x3) x1 = x3;
            if (x2 > x3) x2 = x3;
            break;
    }
}

void SplineSegment::setStartPoint(vecT<float> p) {
    const float dx = p.x - x0;
    x0 += dx;
    x1 += dx;
    x2 += dx;
    x3 += dx;
    // At an unchanged height the record is only shifted and not normalised. Otherwise P1 keeps its
    // offset from P0 until the clamp: on a free record, y0 0.2 and y1 0.9 moved to a start of 0.5
    // give y1 1.2, which normalize cuts to 1.
    if (p.y == y0) return;
    const float dy = p.y - y0;
    y0 = p.y;
    y1 += dy;
    normalize();
}

float SplineSegment::xAt(float t) const {
    const float u = 1.0f - t;
    return x0 * u * u * u + 3.0f * x1 * t * u * u + 3.0f * x2 * t * t * u + x3 * t * t * t;
}

vecT<float> SplineSegment::pointAt(float t) const {
    const float u = 1.0f - t;
    const float a = u * u * u, b = 3.0f * t * u * u, c = 3.0f * t * t * u, d = t * t * t;
    return {a * x0 + b * x1 + c * x2 + d * x3, a * y0 + b * y1 + c * y2 + d * y3};
}

float SplineSegment::solveT(float x, float startT) const {
    if (x == x0) return 0.0f;
    // For a straight record this is already the answer. If x3 equals x0 it is infinite, and
    // without a start value the check at the end then answers 0.
    const float guess = (x - x0) / (x3 - x0);
    float t = startT > 0.0f ? startT : guess;
    if (x == x3) return 1.0f;
    int evaluations = 0;
    while (++evaluations <= 20) {
        const float e = xAt(t) - x;
        if (std::fabs(e) < 0.001f) break;
        const float u = 1.0f - t;
        // The derivative of xAt. Steps may leave 0..1 on the way: with control x values 0, 0, 0, 1
        // and x 0.1, the guess 0.1 has error -0.099 and slope 0.03, so t jumps to 3.4 and then
        // works its way back.
        const float slope = 3.0f * u * u * (x1 - x0) + 6.0f * u * t * (x2 - x1) + 3.0f * t * t * (x3 - x2);
        // A flat slope would divide by zero: the parameter found so far is the answer.
        if (slope == 0.0f) break;
        t -= e / slope;
    }
    gSolveEvaluations = evaluations;
    if (!std::isfinite(t)) t = std::isfinite(guess) ? guess : 0.0f;
    return t;
}

int SplineSegment::lastEvaluations() { return gSolveEvaluations; }

SplineContainer::SplineContainer() {
    std::memset(static_cast<void*>(segments), 0, sizeof segments);
    segments[0].flags = SplineSegment::kEndOfList;
}

// Counts end-of-curve bits: with curves of 3 and 2 records the bits sit on records 2 and 4, so
// curve 1 starts at 3. Curve 2 answers 5, the free slot behind the last curve, which is how
// insertCurve appends. Curve 0 needs no scan, so it is found in an empty container too.
int SplineContainer::getCurve(int curve) const {
    if (curve == 0) return 0;
    int ends = 0;
    for (int i = 0; curve > 0 && i + 1 < kMaxSegments; ++i) {
        if (segments[i].isEndOfCurve() && ++ends == curve) return i + 1;
    }
    QV_STD::printMessage("SplineContainer::getCurve( %d ) called, but wasn't found!", curve);
    QV_STD::printBacktrace();
    return -1;
}

int SplineContainer::getNumSegments(int curve) const {
    const int first = getCurve(curve);
    if (first < 0) return 0;
    for (int i = first; i < kMaxSegments; ++i)
        if (segments[i].isEndOfCurve()) return i - first + 1;
    QV_STD::printMessage("SplineContainer::getNumSegments( %d ) called, found no end!", curve);
    QV_STD::printBacktrace();
    // Without an end bit the run is taken to reach the end of the array, so loops over the answer
    // stay inside it.
    return kMaxSegments - first;
}

int SplineContainer::segmentsUsed() const {
    for (int i = 0; i < kMaxSegments; ++i)
        if (segments[i].isEndOfList()) return i;
    return kMaxSegments;
}

float SplineContainer::getCurveLength(int curve) const {
    const int first = getCurve(curve);
    if (first < 0) return 0.0f;
    const int count = getNumSegments(curve);
    return segments[std::min(first + count, kMaxSegments) - 1].x3;
}

bool SplineContainer::fits(const char* caller, int count) const {
    // Records pushed off the end would belong to existing curves: the insertion is refused instead.
    if (count + segmentsUsed() <= int(maxSegments)) return true;
    QV_STD::printMessage("%s: (inNumSegments + segmentsUsed()) > maxSegments", caller);
    return false;
}

// Opens a gap and fills it. The last count records of the array drop out, which is why callers ask
// fits first; a -1 from getCurve is turned away here. The caller still has to set the end-of-curve
// bit and chain the records.
bool SplineContainer::insertRecords(int at, const SplineSegment* records, int count) {
    if (at < 0 || count <= 0 || !records || at + count > kMaxSegments) return false;
    std::memmove(static_cast<void*>(&segments[at + count]), &segments[at],
                 size_t(kMaxSegments - at - count) * sizeof(SplineSegment));
    for (int i = 0; i < count; ++i) {
        SplineSegment& made = segments[at + i];
        made = records[i];
        // End bits copied from the source would split the curve or cut the used run short here;
        // the type bits stay.
        made.flags &= uint8_t(~(SplineSegment::kEndOfCurve | SplineSegment::kEndOfList));
        made.link = 0;
    }
    return true;
}

void SplineContainer::insertCurve(int curve, const SplineSegment* records, int count) {
    if (!fits("insertCurve", count)) return;
    const int at = getCurve(curve);
    if (!insertRecords(at, records, count)) return;
    // Must be set before chainSegments, which uses the bit to see where the next curve restarts at
    // x 0.
    segments[at + count - 1].flags |= SplineSegment::kEndOfCurve;
    chainSegments();
}

void SplineContainer::insertSegments(int curve, int position, const SplineSegment* records, int count) {
    if (!fits("insertSegments", count)) return;
    const int first = getCurve(curve);
    if (first < 0 || position < 0 || position > getNumSegments(curve)) return;
    const int at = first + position;
    if (!insertRecords(at, records, count)) return;
    if (position > 0 && segments[at - 1].isEndOfCurve()) {
        // Appending moves the curve's end onto the last new record.
        segments[at - 1].flags &= uint8_t(~(SplineSegment::kEndOfCurve | SplineSegment::kEndOfList));
        segments[at + count - 1].flags |= SplineSegment::kEndOfCurve;
    }
    // Links in the curve before this one that point at or behind the gap move with the records:
    // inserting 2 records at position 1 turns a link of 1 into 3 and leaves 0 alone.
    if (curve > 0) {
        const int previous = getCurve(curve - 1);
        for (int i = previous; i >= 0 && i < first; ++i)
            if (segments[i].link >= position) segments[i].link = uint16_t(segments[i].link + count);
    }
    chainSegments();
}

// Runs from left to right because a start is taken from a predecessor that has already moved.
// Widths are kept, so records of width 1, 1 and 2 end at x 1, 2 and 4.
void SplineContainer::chainSegments() {
    bool curveStart = true;
    for (int i = 0; i < kMaxSegments && !segments[i].isEndOfList(); ++i) {
        SplineSegment& s = segments[i];
        if (curveStart) s.setStartPoint({0.0f, s.y0});
        else s.setStartPoint({segments[i - 1].x3, segments[i - 1].y3});
        curveStart = s.isEndOfCurve();
    }
}

void SplineContainer::removeRecord(int index) {
    if (index < 0 || index >= kMaxSegments) return;
    std::memmove(static_cast<void*>(&segments[index]), &segments[index + 1],
                 size_t(kMaxSegments - 1 - index) * sizeof(SplineSegment));
    SplineSegment& last = segments[kMaxSegments - 1];
    std::memset(static_cast<void*>(&last), 0, sizeof last);
    last.flags = SplineSegment::kEndOfList;
}

bool SplineContainer::removePoint(int curve, int point) {
    auto refuse = [](const char* reason) {
        QV_STD::printMessage("%s", reason);
        return false;
    };
    const int first = getCurve(curve);
    if (first < 0) return false;
    const int count = getNumSegments(curve);
    if (point < 0 || point > count) return false;
    if (point == 0) {
        if (count == 1) return refuse("Trying to remove start point from very last segment");
        // A first record without width can go, because the next one already starts at the same x.
        if (segments[first].x3 != segments[first].x0) return refuse("Trying to remove Point 0 of curve");
        removeRecord(first);
        return true;
    }
    const int e = first + point - 1;
    // The records on both sides of the point merge into the right one, which keeps its own P2, P3,
    // type and end bit. Records from x 0 to 1 and from 1 to 3 become one from 0 to 3.
    if (point < count) {
        SplineSegment& next = segments[e + 1];
        next.x0 = segments[e].x0;
        next.y0 = segments[e].y0;
        next.x1 = segments[e].x1;
        next.y1 = segments[e].y1;
        removeRecord(e);
        return true;
    }
    QV_STD::printMessage("Trying to remove last point...");
    if (point == 1) return refuse("Trying to remove end point from very last segment");
    if (segments[e].x0 != segments[e].x3) return refuse("Trying to remove last Point of curve with fixed length");
    removeRecord(e);
    // The end bit went with the removed record; without this the curve would run on into the next
    // one.
    segments[e - 1].flags |= SplineSegment::kEndOfCurve;
    QV_STD::printMessage("Done trying to remove last point...");
    return true;
}

bool SplineContainer::isPointSelected(int curve, int point) const {
    const int first = getCurve(curve);
    if (first < 0 || point < 0 || first + point > kMaxSegments) return false;
    if (point == 0) return (segments[first].selection & SplineSegment::kStartSelected) != 0;
    return (segments[first + point - 1].selection & SplineSegment::kEndSelected) != 0;
}

int SplineContainer::countSelectedPoints(int curve) const {
    const int first = getCurve(curve);
    if (first < 0) return 0;
    const int count = getNumSegments(curve);
    // The start bit is worth 1 and the end bit is shifted down to 1, so they add up as counts.
    // Reading the start bit of the first record alone keeps shared points from counting twice.
    int selected = segments[first].selection & SplineSegment::kStartSelected;
    for (int i = first; i < first + count; ++i) selected += (segments[i].selection & SplineSegment::kEndSelected) >> 1;
    return selected;
}

}  // namespace OrderedSpline
