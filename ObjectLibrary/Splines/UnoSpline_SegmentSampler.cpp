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

// Four solves side by side, each with the steps of solve() on its own values, so every t comes out as solve()
// gives it; the processor overlaps the four chains where a single one waits on every division.
void solveFour(const Cubic& x, const double* targets, double* t) {
    double low[4] = {0.0, 0.0, 0.0, 0.0};
    double high[4] = {1.0, 1.0, 1.0, 1.0};
    bool done[4] = {false, false, false, false};
    const bool rising = x.at(1.0) >= x.at(0.0);
    int open = 4;
    for (int step = 0; step < kMaxSteps && open > 0; ++step) {
        for (int j = 0; j < 4; ++j) {
            if (done[j]) continue;
            const double f = x.at(t[j]) - targets[j];
            if (std::fabs(f) < kTolerance) {
                done[j] = true;
                --open;
                continue;
            }
            if ((f < 0.0) == rising) low[j] = t[j];
            else high[j] = t[j];
            const double d = x.slope(t[j]);
            double next = d != 0.0 ? t[j] - f / d : -1.0;
            if (!(next > low[j] && next < high[j])) next = 0.5 * (low[j] + high[j]);
            t[j] = next;
        }
    }
}

}  // namespace

SegmentSampler::SegmentSampler(vecT<float> start, vecT<float> end, const std::vector<vecT<float>>& samples) {
    reset(start, end, samples);
}

void SegmentSampler::reset(vecT<float> start, vecT<float> end, const std::vector<vecT<float>>& samples) {
    start_ = start;
    end_ = end;
    inSpan_.clear();
    for (const vecT<float>& s : samples)
        if (s.x >= start.x && s.x <= end.x) inSpan_.push_back(s);
    solvedCount_ = 0;
}

const std::vector<double>& SegmentSampler::parametersFor(float c1x, float c2x) {
    for (size_t i = 0; i < solvedCount_; ++i)
        if (solved_[i].c1x == c1x && solved_[i].c2x == c2x) return solved_[i].t;
    if (solvedCount_ >= kMostSolved) solvedCount_ = 0;
    if (solvedCount_ == solved_.size()) solved_.emplace_back();

    const Cubic x(start_.x, c1x, c2x, end_.x);
    const double width = double(end_.x) - start_.x;
    // Parameters solved for other handles are close: they start the search, else the chord's fraction does.
    const std::vector<double>* near = solvedCount_ == 0 ? nullptr : &solved_.front().t;
    Solved& solved = solved_[solvedCount_++];
    solved.c1x = c1x;
    solved.c2x = c2x;
    std::vector<double>& t = solved.t;
    t.resize(inSpan_.size());
    // Samples at the ends need no solving; the others are solved four at a time, the rest one by one.
    double targets[4];
    double found[4];
    size_t pending[4];
    int waiting = 0;
    for (size_t i = 0; i < inSpan_.size(); ++i) {
        const float sx = inSpan_[i].x;
        if (sx == start_.x) {
            t[i] = 0.0;
            continue;
        }
        if (sx == end_.x) {
            t[i] = 1.0;
            continue;
        }
        targets[waiting] = sx;
        found[waiting] = near ? (*near)[i] : (sx - start_.x) / width;
        pending[waiting++] = i;
        if (waiting < 4) continue;
        solveFour(x, targets, found);
        for (int j = 0; j < 4; ++j) t[pending[j]] = found[j];
        waiting = 0;
    }
    for (int j = 0; j < waiting; ++j) t[pending[j]] = solve(x, targets[j], found[j]);
    return t;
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
