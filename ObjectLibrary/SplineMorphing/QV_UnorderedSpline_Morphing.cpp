/*
 * Holds the shared core of the morph logics: the curve pair's data, the blend, the easing and the
 * shift of points by morph vectors. setCurves copies both curves and derives their absolute-handle
 * forms; a logic then fills the interconnection table, and morph walks that table to build a curve
 * for a position. The table is not rebuilt by setCurves, so pairing has to follow it before the
 * next blend. getEasedPosition and getLoopRegion read the same copies and need no pairs.
 */
#include "ObjectLibrary/SplineMorphing/QV_UnorderedSpline_Morphing.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "ObjectLibrary/Splines/UnoSpline_Extent.h"
#include "ObjectLibrary/Splines/UnoSpline_Points.h"
#include "ObjectLibrary/Splines/UnoSpline_Sort.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace UnoSpline {
namespace {

// Limits for the solve in evaluateEaseCurve: at most 20 Newton steps, ending early once the error
// in x is below 0.001.
constexpr int kEaseSteps = 20;
constexpr float kEaseTolerance = 0.001f;

// One coordinate of a cubic Bezier whose end points are fixed at 0 and 1, which removes the first
// term and the factor of the last.
float cubic(float p1, float p2, float t) {
    const float u = 1.0f - t;
    return 3.0f * u * u * t * p1 + 3.0f * u * t * t * p2 + t * t * t;
}

// What addPoint with index -1 does to a curve already in x order (the point goes behind any of equal x, the end
// flags follow), without re-sorting the whole curve for each point; the caller renumbers the unsorted indexes once.
void addInOrder(Array& curve, const Point& point) {
    const int n = curve.validCount();
    if (n >= kMaxPoints) return;
    Point* p = curve.Points;
    if (n == 0) {
        p[0] = point;
        p[0].flags |= PointFlag::noInHandle;
    } else if (point.XY.x >= p[n - 1].XY.x) {
        p[n - 1].setFlag(PointFlag::noOutHandle, false);
        p[n] = point;
        p[n].flags |= PointFlag::noOutHandle;
    } else {
        // The new x is known to be below the last point's, so the search starts in front of that
        // one. Inserting 0.5 into 0, 0.5, 0.5, 1 stops at slot 3, behind the equal points, and
        // keeps the order in which pairs were added.
        int j = n - 1;
        while (j > 0 && point.XY.x < p[j - 1].XY.x) --j;
        std::memmove(&p[j + 1], &p[j], sizeof(Point) * size_t(n - j));
        p[j] = point;
    }
    curve.count = n + 1;
}

}  // namespace

UNO_MorphLogic::morphData::morphData() = default;

// The curves are copied, so the caller may change its own afterwards without disturbing a morph.
// Converting the handles here once spares morph the conversion on each call.
void UNO_MorphLogic::morphData::setCurves(const Array& sourceCurve, const Array& targetCurve) {
    sourceCopy = sourceCurve;
    targetCopy = targetCurve;
    sourceWidth = xExtent(sourceCopy);
    targetWidth = xExtent(targetCopy);
    source = &sourceCopy;
    target = &targetCopy;
    absoluteSource = sourceCopy;
    absoluteTarget = targetCopy;
    toAbsoluteHandles(absoluteSource);
    toAbsoluteHandles(absoluteTarget);
}

// Also re-arms the overflow message, so each rebuild of the table can log it once.
void UNO_MorphLogic::morphData::clearInterConnects() {
    numInterConnects = 0;
    overflowLogged_ = false;
}

void UNO_MorphLogic::morphData::addInterConnect(int sourceIndex, int targetIndex) {
    int slot = numInterConnects;
    if (slot >= kMaxInterConnects) {
        // When the table is full, the newest pair replaces the last one. Logics that add the end
        // pair last therefore keep it, at the cost of an earlier pair.
        slot = kMaxInterConnects - 1;
        if (!overflowLogged_) QV_STD::printMessage("ALERT! interconnection table full: %d pairs", kMaxInterConnects);
        overflowLogged_ = true;
    } else {
        ++numInterConnects;
    }
    interConnects[slot] = InterConnect{sourceIndex, targetIndex, 0, 0};
}

void UNO_MorphLogic::morph(Array& out, float position) {
    if (!data_) return;
    // The exact ends return plain copies, because blending would repeat shared points: a source
    // point in three pairs would come out three times at position 0.
    if (position == 0.0f) {
        out = data_->sourceCopy;
        return;
    }
    if (position == 1.0f) {
        out = data_->targetCopy;
        return;
    }
    const Array& s = absoluteHandles_ ? data_->absoluteSource : data_->sourceCopy;
    const Array& t = absoluteHandles_ ? data_->absoluteTarget : data_->targetCopy;
    out.count = 0;
    const int pairs = std::clamp(data_->numInterConnects, 0, kMaxInterConnects);
    for (int i = 0; i < pairs; ++i) {
        const InterConnect& c = data_->interConnects[i];
        // Pairs index the copies' fixed point arrays; an index outside them cannot come from a logic here.
        if (c.sourceIndex < 0 || c.sourceIndex >= kMaxPoints || c.targetIndex < 0 || c.targetIndex >= kMaxPoints)
            continue;
        addInOrder(out, interpolatePoint(s.Points[c.sourceIndex], t.Points[c.targetIndex], c.sourceKind,
                                         c.targetKind, position, absoluteHandles_));
    }
    // Order matters from here on: the points are in x order by now, the limiting needs absolute
    // handles, and the relative form must be computed from the limited ones.
    renumberUnsorted(out);
    if (absoluteHandles_) {
        limitHandlesToSegments(out);
        toRelativeHandles(out);
    }
}

// Finds the t at which the Bezier's x equals position, by Newton's method, and returns its y
// there. The control points are (easeIn, 0) and (1 - easeOut, 1). With easeIn 0.5, easeOut 0 and
// position 0.5, t goes from 0.5 over 0.333 to 0.347, and the result is about 0.278. Positions 0
// and 1 have no error at the start and map to themselves.
float evaluateEaseCurve(float easeIn, float easeOut, float position) {
    const float c1 = easeIn;
    const float c2 = 1.0f - easeOut;
    float t = position;
    for (int step = 0; step < kEaseSteps; ++step) {
        const float error = cubic(c1, c2, t) - position;
        if (std::fabs(error) < kEaseTolerance) break;
        const float u = 1.0f - t;
        const float slope = 3.0f * u * u * c1 + 6.0f * u * t * (c2 - c1) + 3.0f * t * t * (1.0f - c2);
        // A flat spot gives no direction for a step and would divide by zero; the t reached so far
        // is used.
        if (slope == 0.0f) break;
        t -= error / slope;
        // An overshooting step is pulled back to just inside the range rather than onto its end,
        // where the slope is 0 if the ease on that side is 0.
        if (t < 0.0f) t = 0.001f;
        else if (t > 1.0f) t = 0.999f;
    }
    return cubic(0.0f, 1.0f, t);
}

// The easing comes from the source curve alone; the target's values play no part in this pair.
float UNO_MorphLogic::getEasedPosition(float position) {
    if (!data_) return position;
    const float e1 = data_->sourceCopy.easeIn;
    const float e2 = data_->sourceCopy.easeOut;
    // Without easing the curve's x and y coincide; skip the solve, whose tolerance would blur the position.
    if (e1 == 0.0f && e2 == 0.0f) return position;
    return evaluateEaseCurve(e1, e2, position);
}

// Blends the loop points linearly at the eased position: starts of 0.2 and 0.6 give 0.4 at an
// eased 0.5. Without data, start and end are left untouched.
void UNO_MorphLogic::getLoopRegion(float position, float& start, float& end) {
    if (!data_) return;
    const float e = getEasedPosition(position);
    const Array& s = data_->sourceCopy;
    const Array& t = data_->targetCopy;
    start = s.loopStart + e * (t.loopStart - s.loopStart);
    end = s.loopEnd + e * (t.loopEnd - s.loopEnd);
}

// Builds preparedSource by moving each point with a morph vector to its MV and spreading the
// points between such anchors. Point 0 is the first anchor and stays put, even if it has a vector.
// Without vectors the result is a plain copy.
void UNO_MorphLogic::prepare() {
    if (!data_) return;
    Array& source = data_->sourceCopy;
    Array& prepared = data_->preparedSource;
    prepared = source;
    const int n = source.validCount();
    if (n < 2) return;
    // Points in x order; the walk always ends on the last point.
    int walk[kMaxPoints];
    int steps = 0;
    walk[steps++] = 0;
    // The body advances i itself; the bound on steps keeps the walk within n entries.
    for (int i = 0; i != n - 1 && steps < n;) walk[steps++] = i = nextPointByX(source, i);

    int anchor = 0;      // the previous anchor's walk position
    bool metVector = false;
    for (int w = 1; w < steps; ++w) {
        const int i = walk[w];
        Point& point = source.Points[i];
        bool isAnchor = point.has(PointFlag::hasMorphVector);
        // Once a vector has been met, the last point becomes an anchor too, so the points behind
        // the last vector are spread towards a fixed end. This writes MV into sourceCopy.
        if (!isAnchor && metVector && point.has(PointFlag::noOutHandle)) {
            isAnchor = true;
            point.MV = point.XY;  // the last point stays where it is
        }
        metVector |= point.has(PointFlag::hasMorphVector);
        if (!isAnchor) continue;
        const int a = walk[anchor];
        const float fromX = source.Points[a].XY.x;
        // The old spacing is read from the source and the new start from the prepared curve, where
        // the previous round already moved the anchor.
        const float preparedX = prepared.Points[a].XY.x;
        const float span = point.XY.x - fromX;
        // Points between the anchors keep their proportional spacing; over no span they stay on the previous one.
        const float scale = span != 0.0f ? (point.MV.x - preparedX) / span : 0.0f;
        for (int b = anchor + 1; b < w; ++b) {
            const int j = walk[b];
            // Only x moves; y is kept. If a point at 0.4 moves to 0.6 with the previous anchor at
            // 0, the scale is 1.5 and a point at 0.2 lands on 0.3.
            prepared.Points[j].XY.x = preparedX + (source.Points[j].XY.x - fromX) * scale;
        }
        prepared.Points[i].XY = point.MV;
        anchor = w;
    }
}

}  // namespace UnoSpline
