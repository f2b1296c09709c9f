/*
 * Takes raw curve, guide and position-list bytes by parameter index, checks and cleans them, and
 * stores them where readers pick them up. storeComplex is the way in: the position list is copied
 * whole after a size check, while other records pass through acceptCurve into a heap copy and then
 * go to a double buffer or, for guides, in place. Data that re-pairs the morphs is written before
 * markChanged, so a reader that takes the flag finds the new values. dataFor maps the same indexes
 * back to the stored records.
 */
#include "ObjectLibrary/SplineMorphing/QV_UnorderedSpline_CurveSet.h"

#include <cstring>

#include "ObjectLibrary/Splines/UnoSpline_Extent.h"
#include "ObjectLibrary/SplineEditing/UnoSpline_Transforms.h"
#include "VoxarumFrame/Base/QV_STD.h"

QV_UnorderedSpline_CurveSet::QV_UnorderedSpline_CurveSet(int numCurves, int numGuides)
    : curves_(new CurveBuffer[size_t(numCurves)]),
      guides_(new UnoSpline::Array[size_t(numGuides)]),
      positions_(new QV_CurvePosition[size_t(numCurves)]),
      numCurves_(numCurves),
      numGuides_(numGuides) {}

// The bytes are copied into out before magic and count are tested, so out holds the refused record
// when either test fails; use it only after a true result.
bool QV_UnorderedSpline_CurveSet::acceptCurve(const void* data, int32_t length, UnoSpline::Array& out) {
    if (!data || length != kCurveBytes) {
        QV_STD::printMessage("QV_UnorderedSpline_Geometry: curve refused, %d bytes instead of %d", length,
                             kCurveBytes);
        return false;
    }
    memcpy(&out, data, sizeof(out));
    if (out.magic != UnoSpline::kMagic) {
        QV_STD::printMessage("QV_UnorderedSpline_Geometry: curve refused, magic %X", out.magic);
        return false;
    }
    if (out.count < 0 || out.count > UnoSpline::kMaxPoints) {
        QV_STD::printMessage("QV_UnorderedSpline_Geometry: curve refused, point count %d", out.count);
        return false;
    }
    sanitise(out);
    return true;
}

void QV_UnorderedSpline_CurveSet::sanitise(UnoSpline::Array& curve) {
    const int n = curve.validCount();
    float previousX = 0.0f;
    for (int i = 0; i < n; ++i) {
        vecT<float>& p = curve.Points[i].XY;
        // The negated comparison also catches NaN, for which >= is false. With x values 0.2, NaN,
        // 0.1 all three end up at 0.2. There is no upper limit on x here; storeGuide deals with
        // wide guides itself.
        if (!(p.x >= previousX)) p.x = previousX;
        previousX = p.x;
        if (!(p.y >= 0.0f)) p.y = 0.0f;
        if (p.y > 1.0f) p.y = 1.0f;
    }
    // All-zero bytes, not default points: stored records compare and persist byte for byte.
    if (n < UnoSpline::kMaxPoints)
        memset(static_cast<void*>(&curve.Points[n]), 0, sizeof(UnoSpline::Point) * size_t(UnoSpline::kMaxPoints - n));
}

bool QV_UnorderedSpline_CurveSet::storeComplex(int index, const void* data, int32_t length) {
    if (index == positionsIndex()) {
        const int32_t expected = int32_t(sizeof(QV_CurvePosition)) * numCurves_;
        if (!data || length != expected) {
            QV_STD::printMessage("QV_UnorderedSpline_Geometry: curve positions refused, %d bytes instead of %d",
                                 length, expected);
            return false;
        }
        memcpy(positions_.get(), data, size_t(expected));
        markChanged();
        return true;
    }
    // With 4 curves and 2 guides, 1 to 4 are curves, 5 and 6 guides, and 7 the position list
    // handled above; index 6 reaches storeGuide as guide 1.
    if (index < 0 || index > positionsIndex()) return false;

    // Copying out of the caller's bytes also keeps a record whose alignment nobody promised off the hot path.
    auto incoming = std::make_unique<UnoSpline::Array>();
    if (!acceptCurve(data, length, *incoming)) return false;
    if (index == 0) {
        // The pre-listen curve is heard at once but does not re-pair the morphs.
        preListen_.write(*incoming);
    } else if (index <= numCurves_) {
        curves_[index - 1].write(*incoming);
        markChanged();
    } else {
        storeGuide(index - guideIndexBase(), *incoming);
        markChanged();
    }
    return true;
}

void QV_UnorderedSpline_CurveSet::storeGuide(int guideIndex, const UnoSpline::Array& sanitised) {
    UnoSpline::Array& guide = guides_[guideIndex];
    guide = sanitised;
    guide.curveFlags &= ~UnoSpline::CurveFlag::openCurve;
    // Sanitising bounds y but not the width, so a guide wider than 1 is fitted into the unit
    // square; narrower ones keep their width.
    if (UnoSpline::xExtent(guide) > 1.0f) UnoSpline::fitIntoRect(guide, QV_Rect{0.0f, 0.0f, 1.0f, 1.0f});
}

// Hands out pointers into the set's own storage: the set keeps ownership, and a later store can
// change what they show.
const void* QV_UnorderedSpline_CurveSet::dataFor(int index) const {
    if (index == 0) return &preListen();
    if (index >= 1 && index <= numCurves_) return &curve(index - 1);
    if (index >= guideIndexBase() && index < positionsIndex()) return &guides_[index - guideIndexBase()];
    if (index == positionsIndex()) return positions_.get();
    return nullptr;
}
