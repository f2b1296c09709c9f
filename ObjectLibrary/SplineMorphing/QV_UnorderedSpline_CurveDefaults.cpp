// The default curves of a curve set: what a fresh module and a reset patch hold.
#include <cstring>
#include <initializer_list>

#include "ObjectLibrary/SplineMorphing/QV_UnorderedSpline_CurveSet.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {

// One row of a default curve: the position, then the in-handle and out-handle in units of their
// segment's box.
struct DefaultPoint {
    float x, y;
    float inX, inY;
    float outX, outY;
};

// Equal x and y put a handle on the diagonal of its segment's box, so segments using this for both
// handles run straight.
constexpr float kThird = 1.0f / 3.0f;

// Rows must come in ascending x, because they are stored in list order with matching unsorted
// indexes. The list must not be empty: the last point is addressed as i - 1.
void setPoints(UnoSpline::Array& curve, std::initializer_list<DefaultPoint> points) {
    int i = 0;
    for (const DefaultPoint& p : points) {
        UnoSpline::Point& point = curve.Points[i];
        point.XY = {p.x, p.y};
        point.IV = {p.inX, p.inY};
        point.OV = {p.outX, p.outY};
        point.indexUnsorted = int16_t(i);
        ++i;
    }
    curve.count = i;
    curve.Points[0].flags |= UnoSpline::PointFlag::noInHandle;
    curve.Points[i - 1].flags |= UnoSpline::PointFlag::noOutHandle;
}

}  // namespace

// Envelope defaults ignore the index. Otherwise, with 4 curves, indexes 2 to 4 get a triangle
// peaking at x = 0.5, and all others a line falling from 1 to 0.
UnoSpline::Array QV_UnorderedSpline_CurveSet::defaultCurve(int index) const {
    UnoSpline::Array curve;
    if (envelopeDefaults_) {
        setPoints(curve, {{0.0f, 0.0f, 0.5f, 0.5f, 0.15f, 0.47f},
                          {1.0f, 1.0f, 0.53f, 0.85f, 0.02f, 0.79f},
                          {3.0f, 0.5f, 0.21f, 0.98f, 0.1f, 0.57f},
                          {4.0f, 0.0f, 0.43f, 0.9f, 0.33f, 0.33f}});
        curve.curveFlags = UnoSpline::CurveFlag::openCurve;
        // Both loop ends sit on the third point, so the loop starts with no length.
        curve.loopStart = 3.0f;
        curve.loopEnd = 3.0f;
    } else if (index <= 1 || index > numCurves_) {
        setPoints(curve, {{0.0f, 1.0f, kThird, kThird, kThird, kThird}, {1.0f, 0.0f, kThird, kThird, kThird, kThird}});
    } else {
        setPoints(curve, {{0.0f, 0.0f, kThird, kThird, kThird, kThird},
                          {0.5f, 1.0f, kThird, kThird, kThird, kThird},
                          {1.0f, 0.0f, kThird, kThird, kThird, kThird}});
    }
    return curve;
}

// The index selects the storage: 0 is the pre-listen curve, 1 to numCurves_ the curves, then the
// guides, and positionsIndex() the position table. True means a curve was written, so resetting
// the positions returns false although it changes them.
bool QV_UnorderedSpline_CurveSet::storeDefault(int index) {
    if (index == positionsIndex()) {
        // With 4 curves the positions become 0, 100, 2, 3. Only the first two are active, and
        // getSortedActiveCurves skips the rest, so 2 and 3 do not land inside the chain.
        for (int i = 0; i < numCurves_; ++i) positions_[i] = {float(i), 0};
        positions_[0] = {0.0f, QV_CurvePosition::kActive | QV_CurvePosition::kFirst};
        if (numCurves_ > 1) positions_[1] = {100.0f, QV_CurvePosition::kActive};
        markChanged();
        return false;
    }
    if (index < 0 || index > positionsIndex()) return false;

    auto curve = std::make_unique<UnoSpline::Array>(defaultCurve(index));
    if (index == 0) {
        strcpy(curve->name, "PreListen");
        preListen_.write(*curve);
        return true;
    }
    if (index <= numCurves_) {
        CurveBuffer& buffer = curves_[index - 1];
        buffer.write(*curve);
        // A mismatch is only reported; the curve is already stored and the result stays true.
        if (curve->magic != UnoSpline::kMagic || buffer.read().magic != UnoSpline::kMagic)
            QV_STD::printMessage("QV_UnorderedSpline_Geometry::setComplexParameterDefault Magic mismatch %X %X",
                                 curve->magic, buffer.read().magic);
        markChanged();
        return true;
    }
    const int guideIndex = index - guideIndexBase();
    QV_STD::sprintf(curve->name, "Guide %d", guideIndex + 1);
    // Guides are closed even when the envelope defaults have just set the open flag.
    curve->curveFlags &= ~UnoSpline::CurveFlag::openCurve;
    guides_[guideIndex] = *curve;
    markChanged();
    return true;
}
