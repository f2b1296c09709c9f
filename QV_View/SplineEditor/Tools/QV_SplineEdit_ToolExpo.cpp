/*
 * Bends a run of spline points into an exponential arc that passes through the mouse. mouseDown
 * settles the run and prepare its box and direction, which form relies on at each later call. form
 * works on a scratch curve in the unit square: it derives the exponent from the mouse, places the
 * interior points, fits the segments to samples of the arc and lets writeBack carry the result
 * into the edited curve. The fitter and samples_ are shared scratch state, overwritten by both
 * guideMidpoint and form.
 */
#include "QV_View/SplineEditor/Tools/QV_SplineEdit_ToolExpo.h"

#include <algorithm>
#include <cmath>

#include "ObjectLibrary/SplineEditing/UnoSpline_Transforms.h"
#include "ObjectLibrary/Splines/UnoSpline_Points.h"
#include "QV_View/SplineEditor/QV_SplineEdit_ToolHelpers.h"
#include "VoxarumFrame/Geometry/QV_Geometry.h"
#include "VoxarumFrame/Geometry/QV_GeometryMath.h"

namespace {

constexpr int kGuideSamples = 1000000;
// Twenty halvings of the range 0 to 1 leave an interval of about one millionth.
constexpr int kBisectionSteps = 20;
constexpr double kSteepEnd = 0.999;

// For a positive p the arc runs from (0, 0) to (1, 1). p = 1 is the straight diagonal, a larger p
// rises early and a smaller one late.
struct Arc {
    double p;
    double operator()(double t) const { return 1.0 - std::pow(1.0 - t, p); }
};

// Where the vertical segment through x from y + 1 down to y - 1 meets the guide line; (0, 0) when they are
// parallel or do not meet.
vecT<float> meetVertical(float x, float y, vecT<float> from, vecT<float> to) {
    using QV_Geometry::cross;
    const vecT<float> start{x, y + 1.0f};
    const vecT<float> r{0.0f, -2.0f};
    const vecT<float> s = to - from;
    const vecT<float> between = from - start;
    const float rxs = cross(r, s);
    const float betweenXr = cross(between, r);
    if (std::fabs(rxs) < 0.00001f) {
        // A guide lying on the vertical itself counts as a meeting at (x, y); a parallel one
        // beside it does not.
        return std::fabs(betweenXr) < 0.00001f ? vecT<float>{x, y} : vecT<float>{0.0f, 0.0f};
    }
    const float t = cross(between, s) / rxs;
    const float u = betweenXr / rxs;
    if (t < 0.0f || t > 1.0f || u < 0.0f || u > 1.0f) return {0.0f, 0.0f};
    // t is the share of the way down from y + 1. With y = 0.5 and a guide crossing at 0.9, t is
    // 0.3 and the result 1.5 - 0.6 = 0.9.
    return start + r * t;
}

void addWorkPoint(UnoSpline::Array& work, vecT<float> position) {
    UnoSpline::Point point;
    point.XY = position;
    UnoSpline::addPoint(work, point, -1);
}

}  // namespace

bool UNO_ExpoFormTool::mouseDown(vecT<float> position) {
    if (!curve) return false;
    UnoSpline::Array& c = *curve;
    const int n = c.validCount();
    if (n < 2) return false;
    // The arc needs a segment, so an end point is paired with its only neighbour: with five
    // points, 4 and 4 becomes 3 and 4.
    if (firstIndex == 0) lastIndex = 1;
    if (lastIndex == n - 1) firstIndex = lastIndex - 1;
    const bool validFirst = firstIndex >= 0 && firstIndex < n;
    if (!validFirst || firstIndex == lastIndex || !c.Points[firstIndex].has(UnoSpline::PointFlag::selected)) {
        if (!validFirst || lastIndex < 0 || lastIndex >= n) return false;
        UNO_ToolHelpers::clearFlags(c, UNO_ToolHelpers::kSelectionFlags);
        UNO_ToolHelpers::selectLinked(c, firstIndex);
        if (firstIndex == lastIndex) {
            // Equal indices at this point mean an interior point, as the ends were paired above,
            // so both neighbours exist.
            firstIndex = lastIndex - 1;
            lastIndex = lastIndex + 1;
        }
        UNO_ToolHelpers::selectLinked(c, firstIndex);
        UNO_ToolHelpers::selectLinked(c, lastIndex);
    }
    const bool prepared = prepare();
    if (prepared) form(false, position);
    return prepared;
}

bool UNO_ExpoFormTool::prepare() {
    UnoSpline::Array& c = *curve;
    // The loops below widen the run over adjoining selected points: 2 to 3 with points 1 to 5
    // selected becomes 1 to 5.
    const int last = c.validCount() - 1;
    const auto isSelected = [&c](int i) { return c.Points[i].has(UnoSpline::PointFlag::selected); };
    while (firstIndex > 0 && isSelected(firstIndex - 1)) --firstIndex;
    while (lastIndex < last && isSelected(lastIndex + 1)) ++lastIndex;
    formBox = QV_Rect::fromPoints(c.Points[firstIndex].XY, c.Points[lastIndex].XY);
    // form divides by the width and height of this box, so a run without either is refused and its
    // selection dropped.
    if (formBox.w == 0.0f || formBox.h == 0.0f) {
        UNO_ToolHelpers::clearFlags(c, UNO_ToolHelpers::kSelectionFlags);
        return false;
    }
    // A one-segment run keeps its two points: its handles alone take the arc.
    descending = c.Points[firstIndex].XY.y > c.Points[lastIndex].XY.y;
    return true;
}

vecT<float> UNO_ExpoFormTool::guideMidpoint(vecT<float> target) {
    // Solves arc(x) = y for the exponent. A target of (0.5, 0.75) gives log 0.25 / log 0.5 = 2,
    // and 1 - 0.5² is 0.75 again.
    const Arc arc{double(std::log(1.0f - target.y) / std::log(1.0f - target.x))};
    samples_.clear();
    samples_.reserve(kGuideSamples);
    for (int i = 0; i < kGuideSamples; ++i) {
        const double t = double(i) / double(kGuideSamples - 1);
        samples_.push_back({float(t), float(arc(t))});
    }
    UnoSpline::CurveFitter::simplifyPath(fitter.samples, samples_);
    const bool byLength = fitter.placeByLength;
    fitter.placeByLength = true;
    // Three points spaced by length put the middle one halfway along the arc. The caller's
    // placeByLength setting is put back afterwards.
    fitter.placePointsByLength(3, 0.000001f);
    fitter.placeByLength = byLength;
    const vecT<float> middle = fitter.curve.validCount() >= 3 ? fitter.curve.Points[1].XY : vecT<float>{0.5f, 0.5f};
    samples_.clear();
    return middle;
}

void UNO_ExpoFormTool::form(bool precise, vecT<float> mouse) {
    if (!curve) return;
    UnoSpline::Array& c = *curve;
    const int a = firstIndex;
    const int b = lastIndex;
    if (a < 0 || b >= c.validCount() || a >= b) return;
    const int n = b - a;
    if (c.Points[a].XY.y == c.Points[b].XY.y) {
        for (int i = a + 1; i < b; ++i) c.Points[i].XY.y = c.Points[a].XY.y;
        return;
    }
    if (c.Points[a].XY.x == c.Points[b].XY.x) {
        for (int i = a + 1; i < b; ++i) c.Points[i].XY.x = c.Points[a].XY.x;
        return;
    }
    vecT<float> v{(mouse.x - formBox.x) / formBox.w, (mouse.y - formBox.y) / formBox.h};
    // A falling run is mirrored so that the same rising arc serves both directions; writeBack
    // mirrors it back.
    if (descending) v.y = 1.0f - v.y;
    // At 0 or 1 the logarithms below would give a zero divisor or an infinity. These limits keep
    // the exponent between about 0.002 and 458.
    v.x = std::clamp(v.x, 0.01f, 0.99f);
    v.y = std::clamp(v.y, 0.01f, 0.99f);

    // Done once per tool, as each midpoint takes a million samples, and before fitter.curve is
    // filled below, because guideMidpoint overwrites it.
    if (!extremesReady) {
        upperMid = guideMidpoint({0.01f, 0.99f});
        lowerMid = guideMidpoint({0.99f, 0.01f});
        extremesReady = true;
    }

    const Arc arc{double(std::log(1.0f - v.y) / std::log(1.0f - v.x))};
    fitter.curve = UnoSpline::Array{};
    addWorkPoint(fitter.curve, {0.0f, 0.0f});
    placeInteriorPoints(n, arc.p);
    addWorkPoint(fitter.curve, {1.0f, 1.0f});

    const int perSegment = precise ? 256 : (n < 3 ? 10 : 5);
    const UnoSpline::Array& work = fitter.curve;
    samples_.clear();
    for (int k = 0; k + 1 < work.validCount(); ++k) {
        const double x0 = work.Points[k].XY.x;
        if (x0 >= kSteepEnd) break;
        const double step = (double(work.Points[k + 1].XY.x) - x0) / perSegment;
        // Only points strictly inside a segment are sampled: 9 for a count of 10, 4 for a count of
        // 5.
        for (int i = 1; i < perSegment; ++i) {
            const double t = x0 + i * step;
            samples_.push_back({float(t), float(arc(t))});
        }
    }
    UnoSpline::CurveFitter::simplifyPath(fitter.samples, samples_);
    const float tolerance = precise ? 0.00001f : 0.001f;
    for (int k = 0; k < n; ++k) fitter.runApproximate(k, tolerance);
    writeBack(a, b);
}

void UNO_ExpoFormTool::placeInteriorPoints(int n, double p) {
    const Arc arc{p};
    const vecT<float> across = (lowerMid - upperMid) * 2.0f;
    const auto guide = [n, across](int k, vecT<float>& from, vecT<float>& to) {
        // The guide for point k crosses the diagonal at k/n, along the direction between the
        // midpoints of the two extreme arcs. For n = 2 it goes through (0.5, 0.5).
        const vecT<float> centre{float(k) / float(n), float(k) / float(n)};
        from = centre - across;
        to = centre + across;
    };
    for (int k = 1; k < n; ++k) {
        vecT<float> from, to;
        guide(k, from, to);
        double lo = 0.0, hi = 1.0, t = 0.5;
        for (int step = 0; step < kBisectionSteps; ++step) {
            t = (lo + hi) / 2.0;
            const vecT<float> onArc{float(t), float(arc(t))};
            vecT<float> offGuide{};  // the arc point minus its nearest point on the guide line
            QV_Geometry::closestPointOnSegment(onArc, from, to, &offGuide);
            // Left of the crossing the arc lies below the guide, right of it above. With p = 2 and
            // a guide falling at 45 degrees through the centre, t goes 0.5, 0.25, 0.375 and closes
            // in on 0.382.
            if (offGuide.y > 0.0f) hi = t;
            else lo = t;
        }
        if (t <= kSteepEnd) {
            addWorkPoint(fitter.curve, {float(t), float(arc(t))});
            continue;
        }
        // Too steep at its end for the remaining points: they go on their guide lines just short of x 1.
        const int remaining = n - k;
        float y = float(arc(t));
        for (int j = 1; j <= remaining; ++j) {
            // Three remaining points get x 0.999, 0.99933 and 0.99967, so they stay in order and
            // short of the end point at 1. Each looks for its guide within 1 of the previous
            // point's y.
            const float x = float(kSteepEnd) + float(j - 1) * 0.001f / float(remaining);
            guide(k + j - 1, from, to);
            const vecT<float> placed = meetVertical(x, y, from, to);
            addWorkPoint(fitter.curve, placed);
            y = placed.y;
        }
        break;
    }
}

void UNO_ExpoFormTool::writeBack(int a, int b) {
    UnoSpline::Array& work = fitter.curve;
    UnoSpline::Array& c = *curve;
    const int n = b - a;
    if (descending) UnoSpline::flipVertical(work);
    UnoSpline::fitIntoRect(work, formBox);
    const int count = std::min(work.validCount(), n + 1);
    if (count == 0) return;
    // With fewer points than the run has, the last work point's OV is copied to the collapsed
    // ones, b among them. Taking b's own value first keeps it unchanged there.
    if (count <= n) work.Points[count - 1].OV = c.Points[b].OV;
    for (int j = 0; j < count; ++j) {
        UnoSpline::Point& target = c.Points[a + j];
        target.XY = work.Points[j].XY;
        // The run's first point keeps its own IV, and in a full run the last point keeps its own
        // OV.
        if (j > 0) target.IV = work.Points[j].IV;
        if (j < n) target.OV = work.Points[j].OV;
    }
    // Points the arc lost collapse onto its end; the controller removes them as bad points.
    const UnoSpline::Point& end = work.Points[count - 1];
    for (int i = a + count; i <= b; ++i) {
        c.Points[i].XY = end.XY;
        c.Points[i].IV = end.IV;
        c.Points[i].OV = end.OV;
    }
}
