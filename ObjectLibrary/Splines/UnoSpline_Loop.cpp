#include "ObjectLibrary/Splines/UnoSpline_Loop.h"

#include "ObjectLibrary/SplineEditing/UnoSpline_Move.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace UnoSpline {
namespace {

// The last point of the range that carries the flag, or -1.
int lastInRangeWith(const Array& curve, uint16_t flag) {
    int found = -1;
    for (int i = curve.rangeBegin(); i < curve.rangeEnd(); ++i)
        if (curve.Points[i].has(flag)) found = i;
    return found;
}

void clearInRange(Array& curve, uint16_t flag) {
    for (int i = curve.rangeBegin(); i < curve.rangeEnd(); ++i) curve.Points[i].setFlag(flag, false);
}

// Gives the point the flag as the only one of the range. When the point lies on the wrong side of the range's
// point with the partner flag, the partner flag moves onto the point too (it becomes start and end).
void setLoopFlag(Array& curve, int index, uint16_t flag, uint16_t partner, bool partnerMustBeLeft) {
    if (index < 0 || index >= curve.validCount()) return;
    Point& point = curve.Points[index];
    if (curve.rangeBegin() < curve.rangeEnd()) {
        clearInRange(curve, flag);
        const int r = lastInRangeWith(curve, partner);
        point.setFlag(flag, true);
        if (r >= 0) {
            const Point& other = curve.Points[r];
            const bool wrongSide = partnerMustBeLeft
                                       ? point.XY.x > other.XY.x || other.indexUnsorted < point.indexUnsorted
                                       : other.XY.x > point.XY.x || other.indexUnsorted > point.indexUnsorted;
            if (wrongSide) {
                curve.Points[r].setFlag(partner, false);
                point.setFlag(partner, true);
            }
        }
    } else {
        point.setFlag(flag, true);
    }
    updateLoopRegion(curve);
}

}  // namespace

void setLoopStartPoint(Array& curve, int index) {
    setLoopFlag(curve, index, PointFlag::loopStart, PointFlag::loopEnd, true);
}

void setLoopEndPoint(Array& curve, int index) {
    QV_STD::printMessage("setLoopEndPoint");
    setLoopFlag(curve, index, PointFlag::loopEnd, PointFlag::loopStart, false);
}

float setLoopStartX(Array& curve, float x) {
    bool endCleared = false;
    int lastAtX = -1;
    for (int i = curve.rangeBegin(); i < curve.rangeEnd(); ++i) {
        Point& p = curve.Points[i];
        p.setFlag(PointFlag::loopStart, p.XY.x == x);
        if (p.XY.x < x && p.has(PointFlag::loopEnd)) {
            p.setFlag(PointFlag::loopEnd, false);
            endCleared = true;
        }
        if (endCleared && p.XY.x == x) lastAtX = i;
    }
    // A loop end that lay left of the new start moves onto the start.
    if (lastAtX >= 0) curve.Points[lastAtX].setFlag(PointFlag::loopEnd, true);
    curve.loopStart = x;
    return x;
}

void setLoopEndX(Array& curve, float x) {
    bool startCleared = false;
    int firstAtX = -1;
    int lastAtX = -1;
    for (int i = curve.rangeBegin(); i < curve.rangeEnd(); ++i) {
        Point& p = curve.Points[i];
        if (p.XY.x > x && p.has(PointFlag::loopStart)) {
            p.setFlag(PointFlag::loopStart, false);
            startCleared = true;
        }
        if (p.XY.x == x) {
            if (firstAtX < 0) firstAtX = i;
            lastAtX = i;
        } else {
            p.setFlag(PointFlag::loopEnd, false);
        }
    }
    if (lastAtX >= 0) {
        curve.Points[lastAtX].setFlag(PointFlag::loopEnd, true);
        // A loop start that lay right of the new end moves onto the end.
        if (startCleared) curve.Points[firstAtX].setFlag(PointFlag::loopStart, true);
    }
    curve.loopEnd = x;
}

}  // namespace UnoSpline
