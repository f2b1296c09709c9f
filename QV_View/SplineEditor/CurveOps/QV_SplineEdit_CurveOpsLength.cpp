/*
 * Changes the length and the loop of open curves in place; closed curves are returned untouched.
 * Lengthening is checked against the x limit before anything is written, so a refused command
 * leaves no partial change. Whatever moves the points also moves the loop values, so that the loop
 * keeps its place on the curve.
 */
#include "ObjectLibrary/Splines/UnoSpline_Extent.h"
#include "ObjectLibrary/Splines/UnoSpline_Loop.h"
#include "QV_View/SplineEditor/CurveOps/QV_SplineEdit_CurveOps.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Text/QV_FormattedLog.h"

namespace UNO_CurveOps {

using UnoSpline::Array;
namespace PointFlag = UnoSpline::PointFlag;

namespace {

// Scales the x of the range points and the loop region; refused when a point would pass the open-curve limit.
void scaleLengthBy(Array& curve, float factor, const char* what) {
    // Checks all range points before the second loop scales any. Doubling takes x 60 to 120, but x
    // 70 would give 140 and refuses the whole command. The negated comparison also refuses NaN.
    for (int i = curve.rangeBegin(); i < curve.rangeEnd(); ++i) {
        if (!(curve.Points[i].XY.x * factor <= kOpenCurveMaxX)) {
            QV_FormattedLog::print("{}: the curve would end beyond x {}, left unchanged", what, kOpenCurveMaxX);
            return;
        }
    }
    for (int i = curve.rangeBegin(); i < curve.rangeEnd(); ++i) curve.Points[i].XY.x *= factor;
    curve.loopStart *= factor;
    curve.loopEnd *= factor;
}

}  // namespace

void addLength(Array& curve, float amount) {
    const int n = curve.validCount();
    if (!curve.isOpen() || n == 0) return;
    // Only the last point moves, so the final segment alone is stretched. From x 126, adding 1
    // gives 127, while adding 4 would give 130 and is refused.
    UnoSpline::Point& last = curve.Points[n - 1];
    if (!(last.XY.x + amount <= kOpenCurveMaxX)) {
        QV_FormattedLog::print("Add {}: the curve would end beyond x {}, left unchanged", amount, kOpenCurveMaxX);
        return;
    }
    last.XY.x += amount;
    // A loop end or start sitting on the last point has to travel with it.
    if (last.has(PointFlag::loopEnd)) curve.loopEnd += amount;
    if (last.has(PointFlag::loopStart)) curve.loopStart += amount;
}

void doubleLength(Array& curve) {
    if (!curve.isOpen()) return;
    scaleLengthBy(curve, 2.0f, "Double");
}

void halveLength(Array& curve) {
    // An extent of 4 is halved to 2, and the next call then does nothing because the extent must
    // exceed 2.
    if (!curve.isOpen() || !(UnoSpline::xExtent(curve) > 2.0f)) return;
    scaleLengthBy(curve, 0.5f, "Half");
}

void setLoopStart(Array& curve, const UNO_CurveOpContext& context) {
    if (!curve.isOpen() || context.hitPointIndex < 0) return;
    UnoSpline::setLoopStartPoint(curve, context.hitPointIndex);
}

void setLoopEnd(Array& curve, const UNO_CurveOpContext& context) {
    if (!curve.isOpen() || context.hitPointIndex < 0) return;
    UnoSpline::setLoopEndPoint(curve, context.hitPointIndex);
}

void setLoopToSelection(Array& curve) {
    if (!curve.isOpen()) return;
    int first = -1;
    int last = -1;
    // Walks the whole curve, not the point range. With points 2, 3 and 6 selected the loop runs
    // from 2 to 6, gap included; a single selected point becomes both start and end.
    for (int i = 0; i < curve.validCount(); ++i) {
        curve.Points[i].setFlag(PointFlag::loopStart | PointFlag::loopEnd, false);
        if (curve.Points[i].has(PointFlag::selected)) {
            if (first < 0) first = i;
            last = i;
        }
    }
    if (first < 0) return;
    UnoSpline::setLoopStartPoint(curve, first);
    UnoSpline::setLoopEndPoint(curve, last);
}

}  // namespace UNO_CurveOps
