#pragma once
// The data of the ordered-spline wave editor: a fixed array of 1024 cubic Bezier records holding one or more
// curves one after another. Each curve is a chain of records whose x runs from 0 to the curve's length, closed by
// a record with the end-of-curve bit; the used run is closed by a record with the end-of-list bit. A point's
// selection is kept twice, as the end bit of the record before it and the start bit of the record after it.
// Main thread only. In a namespace of its own: the geometry layer has a plain Bezier of the same name.
#include <cstdint>

#include "VoxarumFrame/Geometry/vecT.h"

namespace OrderedSpline {

struct SplineSegment {
    static constexpr uint8_t kTypeMask = 0x07;
    static constexpr uint8_t kEndOfCurve = 0x40;
    static constexpr uint8_t kEndOfList = 0x80;
    static constexpr uint8_t kStartSelected = 0x01;
    static constexpr uint8_t kEndSelected = 0x02;
    // Straight line, one shared control point, free cubic; types 3-7 are free cubics drawn without handles.
    enum Type : uint8_t { kStraight = 0, kSingleControl = 1, kFree = 2 };

    float x0 = 0, y0 = 0;  // P0, the start point
    float x1 = 0, y1 = 0;  // P1, the start point's outgoing handle
    float x2 = 0, y2 = 0;  // P2, the end point's incoming handle
    float x3 = 0, y3 = 0;  // P3, the end point
    uint8_t flags = 0;
    uint8_t reserved = 0;  // carried along, never read
    uint16_t link = 0;     // a record of the following curve; only shifted by insertions
    uint8_t selection = 0;

    int type() const { return flags & kTypeMask; }
    bool isEndOfCurve() const { return (flags & kEndOfCurve) != 0; }
    bool isEndOfList() const { return (flags & kEndOfList) != 0; }
    bool operator==(const SplineSegment&) const = default;

    // Clamps the y values to 0..1 and fixes the control points by type.
    void normalize();
    // Shifts the record so that it starts at p.x; a new start height moves P0 and its handle and normalises.
    void setStartPoint(vecT<float> p);
    // The Bezier parameter at which the record's x is x, by Newton's method from startT (> 0) or the linear
    // guess. Stops where the slope is flat and answers the linear guess instead of a value that is not finite.
    float solveT(float x, float startT) const;
    float xAt(float t) const;
    vecT<float> pointAt(float t) const;
    // Evaluations of the last iterating solveT in the process (the constructor self-test of the editor logs it).
    static int lastEvaluations();
};

struct SplineContainer {
    static constexpr int kMaxSegments = 1024;

    uint32_t maxSegments = kMaxSegments;
    SplineSegment segments[kMaxSegments];

    // All records zero, the end-of-list bit on record 0.
    SplineContainer();

    // The index of the curve's first record; -1, logged with a backtrace, when there is no such curve.
    int getCurve(int curve) const;
    int getNumSegments(int curve) const;
    // The index of the first record with the end-of-list bit; 1024 when none has it.
    int segmentsUsed() const;
    float getCurveLength(int curve) const;
    // Inserts a new curve in front of `curve` (the number of curves appends it). Refused, after the log line,
    // when the records would not fit.
    void insertCurve(int curve, const SplineSegment* records, int count);
    // Inserts records into the curve in front of its record `position` (its record count appends them).
    void insertSegments(int curve, int position, const SplineSegment* records, int count);
    // False, with a log line and nothing changed, where the removal would change the curve's length.
    bool removePoint(int curve, int point);
    bool isPointSelected(int curve, int point) const;
    int countSelectedPoints(int curve) const;

    // Each curve's first record starts at x 0, every other one where its predecessor ends.
    void chainSegments();
    // Moves the records behind `index` down one slot; the array's last record becomes a free end-of-list record.
    void removeRecord(int index);

private:
    // Whether count more records fit; logs the caller's line when not.
    bool fits(const char* caller, int count) const;
    bool insertRecords(int at, const SplineSegment* records, int count);
};

}  // namespace OrderedSpline
