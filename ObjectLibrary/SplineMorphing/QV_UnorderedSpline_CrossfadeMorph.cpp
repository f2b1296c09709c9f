// Crossfade: both curves first get each other's x positions (at scaled x, keeping their shapes), so that point k
// of one meets point k of the other; the in-between curve then slides the points and turns the handles.
#include <algorithm>
#include <cmath>

#include "ObjectLibrary/SplineMorphing/QV_UnorderedSpline_MorphHandles.h"
#include "ObjectLibrary/SplineMorphing/QV_UnorderedSpline_Morphing.h"
#include "ObjectLibrary/Splines/UnoSpline_Evaluation.h"
#include "ObjectLibrary/Splines/UnoSpline_Points.h"
#include "ObjectLibrary/Splines/UnoSpline_Segments.h"

namespace UnoSpline {
namespace {

constexpr int kLastHandleLine = 125;

// A copy of a point placed inside a curve, where neither end flag belongs.
Point interiorCopy(const Point& p) {
    Point copy = p;
    copy.setFlag(PointFlag::noInHandle, false);
    copy.setFlag(PointFlag::noOutHandle, false);
    return copy;
}

void sampleRow(const Array& curve, float width, float* row) {
    for (int i = 0; i < kMorphSampleRow; ++i)
        row[i] = getValueAt(curve, true, width * float(i) / float(kMorphSampleRow - 1));
}

// A handle turned from the source's direction to the target's and grown from its length to the target's.
// vs and vt point from the point to the handle (out) or from the handle to the point (in; sign -1).
bool turnHandle(vecT<float> vs, vecT<float> vt, float t, vecT<float> anchor, float sign, vecT<float>& handle) {
    if (vs.x == 0.0f || vt.x == 0.0f) return false;
    const float ls = std::sqrt(vs.x * vs.x + vs.y * vs.y);
    const float lt = std::sqrt(vt.x * vt.x + vt.y * vt.y);
    const float length = ls + t * (lt - ls);
    if (length == 0.0f) return false;
    const float as = std::atan2(vs.x, -vs.y);
    const float at = std::atan2(vt.x, -vt.y);
    const float angle = as + t * (at - as);
    const vecT<float> turned = anchor + vecT<float>{std::sin(angle), -std::cos(angle)} * (sign * length);
    // The slid handle's x is as far as the handle may reach.
    vecT<float> limited = turned;
    shortenToVertical(anchor, limited, handle.x);
    handle = limited;
    return true;
}

}  // namespace

void Crossfade_Morph::createInterconnections() {
    if (!data_) return;
    morphData& data = *data_;
    Array& cs = data.crossfadeSource;
    Array& ct = data.crossfadeTarget;
    cs = data.sourceCopy;
    ct = data.targetCopy;
    const float wS = data.sourceWidth;
    const float wT = data.targetWidth;

    sampleRow(data.sourceCopy, wS, data.sourceSamples);
    sampleRow(data.targetCopy, wT, data.targetSamples);

    const Array& source = data.sourceCopy;
    const Array& target = data.targetCopy;
    for (int i = source.rangeBegin(); i < source.rangeEnd(); ++i) splitSegmentAt(ct, source.Points[i].XY.x * wT / wS);
    for (int i = target.rangeBegin(); i < target.rangeEnd(); ++i) splitSegmentAt(cs, target.Points[i].XY.x * wS / wT);

    // A vertical jump on one curve gets a partner point on the other.
    for (int i = 0; i + 2 < cs.validCount() && i + 1 < ct.validCount(); ++i) {
        if (cs.Points[i + 1].XY.x == ct.Points[i + 1].XY.x * wS / wT) continue;
        if (cs.Points[i].XY.x == cs.Points[i + 1].XY.x) addPoint(ct, interiorCopy(ct.Points[i]), i);
        else if (ct.Points[i].XY.x == ct.Points[i + 1].XY.x) addPoint(cs, interiorCopy(cs.Points[i]), i);
    }

    data.clearInterConnects();
    data.addInterConnect(0, 0);
    data.addInterConnect(std::max(source.validCount() - 1, 0), std::max(target.validCount() - 1, 0));
    createMatches(data.interConnects, data.numInterConnects);

    toAbsoluteHandles(cs);
    toAbsoluteHandles(ct);

    data.numHandleLines = 0;
    const int lines = std::min(cs.validCount() - 2, kLastHandleLine);
    for (int k = 0; k <= lines; ++k) {
        data.handleLines[data.numHandleLines++] = cs.Points[k].OV;
        data.handleLines[data.numHandleLines++] = ct.Points[k].OV;
    }
}

void Crossfade_Morph::morph(Array& out, float t) {
    if (!data_) return;
    const Array& cs = data_->crossfadeSource;
    const Array& ct = data_->crossfadeTarget;
    out = cs;
    const int n = out.validCount();
    // A partner missing on a full curve stands in with the target's last point.
    const int lastTarget = std::max(ct.validCount() - 1, 0);
    auto partner = [&](int k) -> const Point& { return ct.Points[std::min(k, lastTarget)]; };
    for (int k = 0; k < n; ++k) {
        const Point& s = cs.Points[k];
        const Point& d = partner(k);
        Point& o = out.Points[k];
        o.XY = s.XY + (d.XY - s.XY) * t;
        o.IV = s.IV + (d.IV - s.IV) * t;
        o.OV = s.OV + (d.OV - s.OV) * t;
    }
    for (int k = 0; k + 1 < n; ++k) {
        const Point& s0 = cs.Points[k];
        const Point& s1 = cs.Points[k + 1];
        const Point& d0 = partner(k);
        const Point& d1 = partner(k + 1);
        turnHandle(s0.OV - s0.XY, d0.OV - d0.XY, t, out.Points[k].XY, 1.0f, out.Points[k].OV);
        turnHandle(s1.XY - s1.IV, d1.XY - d1.IV, t, out.Points[k + 1].XY, -1.0f, out.Points[k + 1].IV);
    }
    toRelativeHandles(out);
}

}  // namespace UnoSpline
