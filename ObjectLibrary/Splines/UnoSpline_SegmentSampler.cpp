#include "ObjectLibrary/Splines/UnoSpline_SegmentSampler.h"

#include <cmath>
#include <limits>

namespace UnoSpline {
namespace {

constexpr double kTolerance = 1e-10;  // in x, as the curve evaluation solves
constexpr int kMaxSteps = 100;
// A trial list that outgrows this has no shared x left to gain from; the cache then starts over.
constexpr size_t kMostSolved = 32;

// One coordinate of a cubic Bezier as a polynomial in t.
struct Cubic {
    double a, b, c, d;
    Cubic(double p0, double p1, double p2, double p3)
        : a(p3 - p0 - 3.0 * (p1 - p0) - 3.0 * (p2 - 2.0 * p1 + p0)),
          b(3.0 * (p2 - 2.0 * p1 + p0)),
          c(3.0 * (p1 - p0)),
          d(p0) {}
    double at(double t) const { return ((a * t + b) * t + c) * t + d; }
    double slope(double t) const { return (3.0 * a * t + 2.0 * b) * t + c; }
};

// The t in [0, 1] whose x is target. Newton steps stay inside a bracket that halves whenever a step would leave
// it: a handle on the edge of its box gives an end a zero slope, where plain Newton only crawls.
double solve(const Cubic& x, double target, double t) {
    double low = 0.0;
    double high = 1.0;
    const bool rising = x.at(1.0) >= x.at(0.0);
    for (int step = 0; step < kMaxSteps; ++step) {
        const double f = x.at(t) - target;
        if (std::fabs(f) < kTolerance) break;
        if ((f < 0.0) == rising) low = t;
        else high = t;
        const double d = x.slope(t);
        double next = d != 0.0 ? t - f / d : -1.0;
        if (!(next > low && next < high)) next = 0.5 * (low + high);
        t = next;
    }
    return t;
}

}  // namespace

SegmentSampler::SegmentSampler(vecT<float> start, vecT<float> end, const std::vector<vecT<float>>& samples)
    : start_(start), end_(end) {
    for (const vecT<float>& s : samples)
        if (s.x >= start.x && s.x <= end.x) inSpan_.push_back(s);
}

const std::vector<double>& SegmentSampler::parametersFor(float c1x, float c2x) {
    for (const Solved& solved : solved_)
        if (solved.c1x == c1x && solved.c2x == c2x) return solved.t;
    if (solved_.size() >= kMostSolved) solved_.clear();

    const Cubic x(start_.x, c1x, c2x, end_.x);
    const double width = double(end_.x) - start_.x;
    // Parameters solved for other handles are close: they start the search, else the chord's fraction does.
    const std::vector<double>* near = solved_.empty() ? nullptr : &solved_.front().t;
    std::vector<double> t(inSpan_.size());
    for (size_t i = 0; i < inSpan_.size(); ++i) {
        const float sx = inSpan_[i].x;
        if (sx == start_.x) t[i] = 0.0;
        else if (sx == end_.x) t[i] = 1.0;
        else t[i] = solve(x, sx, near ? (*near)[i] : (sx - start_.x) / width);
    }
    solved_.push_back({c1x, c2x, std::move(t)});
    return solved_.back().t;
}

float SegmentSampler::error(vecT<float> c1, vecT<float> c2, float best) {
    if (inSpan_.empty()) return 0.0f;
    const double used = double(inSpan_.size());
    // Past this sum the root mean square cannot round to below best, whatever the remaining samples add.
    const double giveUp =
        best >= 0.0f ? double(best) * double(best) * used * (1.0 + 1e-9) : std::numeric_limits<double>::infinity();
    const std::vector<double>& t = parametersFor(c1.x, c2.x);
    const Cubic y(start_.y, c1.y, c2.y, end_.y);
    double sum = 0.0;
    for (size_t i = 0; i < inSpan_.size(); ++i) {
        const double miss = y.at(t[i]) - inSpan_[i].y;
        sum += miss * miss;
        if (sum > giveUp) return best;
    }
    return float(std::sqrt(sum / used));
}

}  // namespace UnoSpline
