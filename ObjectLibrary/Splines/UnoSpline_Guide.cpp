#include "ObjectLibrary/Splines/UnoSpline_Guide.h"

#include <cmath>

#include "ObjectLibrary/Splines/UnoSpline_Evaluation.h"
#include "ObjectLibrary/Splines/UnoSpline_Segments.h"
#include "ObjectLibrary/Splines/UnoSpline_Sort.h"
#include "ObjectLibrary/SplineEditing/UnoSpline_Transforms.h"

namespace UnoSpline {
namespace {

constexpr double kSamplesPerUnit = 1000000.0;
// An envelope curve may reach x 128, which at full density would take minutes on the main thread: one call
// evaluates the two curves at most 10^7 times while sampling, and takes coarser steps beyond that.
constexpr double kMaxSamples = 5000000.0;
constexpr double kAboveBand = 1e-10;
constexpr double kBelowBand = -1e-9;
constexpr int kMaxHalvings = 100;

// A curve's level at ascending x, equal to getValueAt's, found from the segment of the previous x instead of a
// search over the whole curve.
class AscendingLevel {
public:
    AscendingLevel(const Array& curve, bool upper) : curve_(curve), upper_(upper) {
        for (int i = 1; i < curve.validCount() && sorted_; ++i)
            sorted_ = curve.Points[i - 1].XY.x <= curve.Points[i].XY.x;
    }
    float at(float x) {
        const int n = curve_.validCount();
        if (!sorted_ || n < 2) return getValueAt(curve_, upper_, x);
        while (segment_ + 2 < n && curve_.Points[segment_ + 1].XY.x < x) ++segment_;
        const Point& p0 = curve_.Points[segment_];
        const Point& p1 = curve_.Points[segment_ + 1];
        if (p0.XY.x < x && x < p1.XY.x) return evaluateBezierSegment(segmentBetween(p0, p1), x).y;
        return getValueAt(curve_, upper_, x);  // on a point, where a jump takes the upper or lower level
    }

private:
    const Array& curve_;
    bool upper_;
    bool sorted_ = true;
    int segment_ = 0;
};

struct Difference {
    const Array& a;
    const Array& b;
    bool upper;
    double operator()(double x) const {
        const float fx = float(x);
        return double(getValueAt(a, upper, fx) - getValueAt(b, upper, fx));
    }
};

// Halves the interval between a position where a lay above b and one where it lay below.
float searchCrossing(const Difference& difference, double above, double below) {
    double m = 0.5 * (above + below);
    for (int k = 0; k < kMaxHalvings; ++k) {
        m = 0.5 * (above + below);
        if (m == above || m == below) break;
        const double d = difference(m);
        if (d == 0.0) break;
        if (d < 0.0) below = m;
        else above = m;
    }
    return float(m);
}

float lastX(const Array& curve) { return curve.Points[curve.validCount() - 1].XY.x; }

}  // namespace

std::vector<float> findCrossings(const Array& a, const Array& b, bool upper) {
    std::vector<float> crossings;
    if (a.validCount() == 0 || b.validCount() == 0) return crossings;
    const double xs = std::fmax(a.Points[0].XY.x, b.Points[0].XY.x);
    const double xe = std::fmax(lastX(a), lastX(b));
    const double span = double(float(xe - xs));
    if (!(span * kSamplesPerUnit >= 2.0) || !std::isfinite(span)) return crossings;
    const int n = int(std::fmin(std::trunc(span * kSamplesPerUnit), kMaxSamples));

    const Difference difference{a, b, upper};
    AscendingLevel levelA(a, upper);
    AscendingLevel levelB(b, upper);
    bool above = difference(xs) > 0.0;
    // Searches start at the curves' common start, so that a crossing in the first step is never looked for
    // outside the curves.
    double lastAbove = xs;
    double lastBelow = xs;
    for (int k = 1; k < n; ++k) {
        const double x = xs + double(k) * span / double(n);
        const float fx = float(x);
        const double d = double(levelA.at(fx) - levelB.at(fx));
        if (d > kAboveBand) {
            if (!above) crossings.push_back(searchCrossing(difference, x, lastBelow));
            above = true;
            lastAbove = x;
        } else if (d < kBelowBand) {
            if (above) crossings.push_back(searchCrossing(difference, lastAbove, x));
            above = false;
            lastBelow = x;
        }
    }
    return crossings;
}

void combineWithGuide(Array& curve, Array guide, bool keepUpper) {
    if (curve.validCount() == 0 || guide.validCount() == 0) return;
    matchXRange(guide, curve);
    std::vector<float> crossings = findCrossings(curve, guide, !keepUpper);
    if (crossings.empty()) return;
    const float end = lastX(curve);
    if (end > crossings.back()) crossings.push_back(end);

    const bool upper = !keepUpper;
    float p = curve.Points[0].XY.x;
    for (float c : crossings) {
        const float m = 0.5f * (p + c);
        if (m == p) continue;  // a crossing on the start leaves no interval
        const bool guideWins = (getValueAt(curve, upper, m) - getValueAt(guide, upper, m) <= 0.0f) == keepUpper;
        if (guideWins) {
            Array piece = guide;
            cropToRange(piece, p, c);
            insertPoint(curve, piece, true);
            sortPoints(curve, 1);
        }
        p = c;
    }
}

}  // namespace UnoSpline
