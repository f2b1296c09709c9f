#include "ObjectLibrary/Splines/UnoSpline_Guide.h"

#include <algorithm>
#include <cmath>
#include <limits>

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

// Bounds of the levels getValueAt can give anywhere in an x range, from the convex hull of the part of each
// segment in the range, so that the crossing search can pass over stretches where the two curves stay apart.
class LevelBounds {
public:
    explicit LevelBounds(const Array& curve) : curve_(curve) {
        const int n = curve.validCount();
        usable_ = n >= 2;
        for (int i = 1; i < n && usable_; ++i) usable_ = curve.Points[i - 1].XY.x <= curve.Points[i].XY.x;
        // A level that is not a number compares neither above nor below: such curves are sampled step by step.
        for (int i = 0; i < n && usable_; ++i) {
            const Point& p = curve.Points[i];
            usable_ = std::isfinite(p.XY.x) && std::isfinite(p.XY.y) && std::isfinite(p.IV.x) &&
                      std::isfinite(p.IV.y) && std::isfinite(p.OV.x) && std::isfinite(p.OV.y);
        }
    }
    bool usable() const { return usable_; }

    void bound(float x0, float x1, double& low, double& high) const {
        const int n = curve_.validCount();
        low = std::numeric_limits<double>::infinity();
        high = -low;
        // Off the curve getValueAt gives 1 for the lower and 0 for the upper level; on a point, the least of 1 and
        // the levels there or the largest of 0 and them.
        const bool offCurve = x0 < curve_.Points[0].XY.x || x1 > curve_.Points[n - 1].XY.x;
        int i = int(std::partition_point(curve_.Points, curve_.Points + (n - 1),
                                         [x0](const Point& p) { return p.XY.x < x0; }) -
                    curve_.Points);
        i = std::max(0, i - 1);
        for (; i + 1 < n && curve_.Points[i].XY.x <= x1; ++i) {
            const Point& p0 = curve_.Points[i];
            const Point& p1 = curve_.Points[i + 1];
            if (p1.XY.x < x0) continue;
            for (const Point* p : {&p0, &p1}) {
                if (p->XY.x >= x0 && p->XY.x <= x1) {
                    include(p->XY.y, low, high);
                    include(std::fmin(1.0, p->XY.y), low, high);
                    include(std::fmax(0.0, p->XY.y), low, high);
                }
            }
            if (p0.XY.x < x1 && p1.XY.x > x0) includeSegment(segmentBetween(p0, p1), x0, x1, low, high);
        }
        if (offCurve) {
            include(0.0, low, high);
            include(1.0, low, high);
        }
    }

private:
    static void include(double y, double& low, double& high) {
        if (y < low) low = y;
        if (y > high) high = y;
    }

    static double xAt(const BezierSegment& s, double t) {
        const double u = 1.0 - t;
        return u * u * u * s.start.x + 3.0 * u * u * t * s.c1.x + 3.0 * u * t * t * s.c2.x + t * t * t * s.end.x;
    }

    // True when x rises steeply enough everywhere on the segment for the curve evaluation's Newton search to land
    // within its tolerance of the wanted x; elsewhere the whole segment's hull is taken.
    static bool steep(const BezierSegment& s) {
        const double a = double(s.c1.x) - s.start.x;
        const double b = double(s.c2.x) - s.c1.x;
        const double c = double(s.end.x) - s.c2.x;
        const double width = double(s.end.x) - s.start.x;
        if (!(width > 0.0)) return false;
        double least = std::fmin(a, c);
        const double curvature = a - 2.0 * b + c;
        if (curvature != 0.0) {
            const double t = (a - b) / curvature;
            if (t > 0.0 && t < 1.0) least = std::fmin(least, (1 - t) * (1 - t) * a + 2 * t * (1 - t) * b + t * t * c);
        }
        return least >= 0.01 * width;
    }

    // Halves towards the parameter of x, keeping a parameter whose x lies beyond x by more than any evaluation
    // tolerance on the side given.
    static double parameterOutside(const BezierSegment& s, double x, bool before) {
        const double margin = 1e-9 * (1.0 + std::fabs(x));
        const double target = before ? x - margin : x + margin;
        // Newton steps from the chord usually land next to the parameter; a nudge outwards that checks out saves
        // the halving.
        const double width = double(s.end.x) - s.start.x;
        double t = std::clamp((target - s.start.x) / width, 0.0, 1.0);
        for (int k = 0; k < 4; ++k) {
            const double u = 1.0 - t;
            const double slope = 3.0 * u * u * (double(s.c1.x) - s.start.x) + 6.0 * u * t * (double(s.c2.x) - s.c1.x) +
                                 3.0 * t * t * (double(s.end.x) - s.c2.x);
            t = std::clamp(t - (xAt(s, t) - target) / slope, 0.0, 1.0);
        }
        t = std::clamp(before ? t - 1e-7 : t + 1e-7, 0.0, 1.0);
        if (before ? (t == 0.0 || xAt(s, t) < target) : (t == 1.0 || xAt(s, t) > target)) return t;
        double low = 0.0;
        double high = 1.0;
        // A parameter short of the closest only widens the hull a little.
        for (int k = 0; k < 24; ++k) {
            const double m = 0.5 * (low + high);
            const double xm = xAt(s, m);
            if (before) {
                if (xm < x - margin) low = m;
                else high = m;
            } else {
                if (xm > x + margin) high = m;
                else low = m;
            }
        }
        return before ? low : high;
    }

    static double blossom(double y0, double y1, double y2, double y3, double u, double v, double w) {
        const double a0 = y0 + u * (y1 - y0), a1 = y1 + u * (y2 - y1), a2 = y2 + u * (y3 - y2);
        const double b0 = a0 + v * (a1 - a0), b1 = a1 + v * (a2 - a1);
        return b0 + w * (b1 - b0);
    }

    static void includeSegment(const BezierSegment& s, float x0, float x1, double& low, double& high) {
        const double y0 = s.start.y, y1 = s.c1.y, y2 = s.c2.y, y3 = s.end.y;
        const bool whole = s.start.x >= x0 && s.end.x <= x1;
        if (whole || !steep(s)) {
            for (double y : {y0, y1, y2, y3}) include(y, low, high);
            return;
        }
        const double t0 = s.start.x >= x0 ? 0.0 : parameterOutside(s, x0, true);
        const double t1 = s.end.x <= x1 ? 1.0 : parameterOutside(s, x1, false);
        include(blossom(y0, y1, y2, y3, t0, t0, t0), low, high);
        include(blossom(y0, y1, y2, y3, t0, t0, t1), low, high);
        include(blossom(y0, y1, y2, y3, t0, t1, t1), low, high);
        include(blossom(y0, y1, y2, y3, t1, t1, t1), low, high);
    }

    const Array& curve_;
    bool usable_ = false;
};

// Walks the sampling grid of the dense search in order, but tests a whole stretch of it at once where the two
// curves' bounds keep one clearly above the other; only the rest is sampled step by step, so the crossings and
// the brackets their searches start from are the dense search's own.
class CrossingScan {
public:
    CrossingScan(const Array& a, const Array& b, bool upper, double xs, double span, int n,
                 std::vector<float>& crossings)
        : difference_{a, b, upper}, levelA_(a, upper), levelB_(b, upper), boundsA_(a), boundsB_(b), xs_(xs),
          span_(span), n_(n), crossings_(crossings) {
        above_ = difference_(xs) > 0.0;
        lastAbove_ = lastBelow_ = xs;
    }

    void run() {
        if (!boundsA_.usable() || !boundsB_.usable()) {
            for (int k = 1; k < n_; ++k) sample(k);
            return;
        }
        // Stretches as wide as the segments of a full curve: wider ones would mostly hold both curves' whole range.
        const int chunk = std::max(kLeafSteps, n_ / kChunks);
        for (int k = 1; k < n_; k += chunk) scan(k, std::min(n_ - 1, k + chunk - 1));
    }

private:
    static constexpr int kLeafSteps = 16;
    static constexpr int kChunks = kMaxPoints;

    double xAt(int k) const { return xs_ + double(k) * span_ / double(n_); }

    void sample(int k) {
        const double x = xAt(k);
        const float fx = float(x);
        const double d = double(levelA_.at(fx) - levelB_.at(fx));
        if (d > kAboveBand) markAbove(x, x);
        else if (d < kBelowBand) markBelow(x, x);
    }

    void markAbove(double first, double last) {
        if (!above_) crossings_.push_back(searchCrossing(difference_, first, lastBelow_));
        above_ = true;
        lastAbove_ = last;
    }

    void markBelow(double first, double last) {
        if (above_) crossings_.push_back(searchCrossing(difference_, lastAbove_, first));
        above_ = false;
        lastBelow_ = last;
    }

    void scan(int k0, int k1) {
        if (k1 - k0 < kLeafSteps) {
            for (int k = k0; k <= k1; ++k) sample(k);
            return;
        }
        const double first = xAt(k0);
        const double last = xAt(k1);
        double lowA, highA, lowB, highB;
        boundsA_.bound(float(first), float(last), lowA, highA);
        boundsB_.bound(float(first), float(last), lowB, highB);
        // Covers the single-precision weights and sums of the evaluation.
        const double margin =
            1e-5 * (1.0 + std::fmax(std::fmax(std::fabs(lowA), std::fabs(highA)),
                                    std::fmax(std::fabs(lowB), std::fabs(highB))));
        if (lowA - highB - margin > kAboveBand) {
            markAbove(first, last);
            return;
        }
        if (highA - lowB + margin < kBelowBand) {
            markBelow(first, last);
            return;
        }
        const int middle = k0 + (k1 - k0) / 2;
        scan(k0, middle);
        scan(middle + 1, k1);
    }

    const Difference difference_;
    AscendingLevel levelA_;
    AscendingLevel levelB_;
    LevelBounds boundsA_;
    LevelBounds boundsB_;
    double xs_;
    double span_;
    int n_;
    std::vector<float>& crossings_;
    bool above_ = false;
    double lastAbove_ = 0.0;
    double lastBelow_ = 0.0;
};

}  // namespace

std::vector<float> findCrossingsEverywhere(const Array& a, const Array& b, bool upper) {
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

std::vector<float> findCrossings(const Array& a, const Array& b, bool upper) {
    std::vector<float> crossings;
    if (a.validCount() == 0 || b.validCount() == 0) return crossings;
    const double xs = std::fmax(a.Points[0].XY.x, b.Points[0].XY.x);
    const double xe = std::fmax(lastX(a), lastX(b));
    const double span = double(float(xe - xs));
    if (!(span * kSamplesPerUnit >= 2.0) || !std::isfinite(span)) return crossings;
    const int n = int(std::fmin(std::trunc(span * kSamplesPerUnit), kMaxSamples));
    CrossingScan(a, b, upper, xs, span, n, crossings).run();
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
