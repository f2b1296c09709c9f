#include "ObjectLibrary/Splines/UnoSpline_SegmentSampler.h"

#include <cmath>
#include <cstring>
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

// Solves side by side, each lane with the steps of solve() on its own values, so every t comes out as solve()
// gives it: the same operations in the same order, lane by lane (a lane that has arrived keeps its t while the
// others go on). Sixteen at once, four vectors of four lanes, so that the divisions of one vector overlap the
// others' (a vector is one wide register where the processor has them, two plain ones elsewhere).
typedef double SamplerLanes __attribute__((vector_size(4 * sizeof(double))));
typedef long long SamplerLaneMask __attribute__((vector_size(4 * sizeof(long long))));
constexpr int kSamplerVectors = 4;
constexpr int kSolvedSideBySide = 4 * kSamplerVectors;

__attribute__((always_inline)) inline void solveSideBySideBody(const Cubic& x, const double* targets, double* t) {
    using D = SamplerLanes;
    using M = SamplerLaneMask;
    const M rising = M{} - (x.at(1.0) >= x.at(0.0) ? 1 : 0);
    D at[kSamplerVectors], target[kSamplerVectors], low[kSamplerVectors], high[kSamplerVectors];
    M open[kSamplerVectors];
    for (int v = 0; v < kSamplerVectors; ++v) low[v] = D{}, high[v] = D{} + 1.0, open[v] = M{} - 1;
    std::memcpy(at, t, sizeof at);
    std::memcpy(target, targets, sizeof target);
    // The last step of most lanes only finds them arrived: a step whose lanes have all arrived ends before the
    // slopes and divisions, and a vector whose lanes have all arrived keeps its values.
    for (int step = 0; step < kMaxSteps; ++step) {
        D f[kSamplerVectors];
        M anyOpen = M{};
        for (int v = 0; v < kSamplerVectors; ++v) {
            f[v] = ((x.a * at[v] + x.b) * at[v] + x.c) * at[v] + x.d - target[v];
            open[v] &= ~((f[v] < kTolerance) & (f[v] > -kTolerance));
            anyOpen |= open[v];
        }
        if ((anyOpen[0] | anyOpen[1] | anyOpen[2] | anyOpen[3]) == 0) break;
        for (int v = 0; v < kSamplerVectors; ++v) {
            if ((open[v][0] | open[v][1] | open[v][2] | open[v][3]) == 0) continue;
            const M below = (f[v] < 0.0) == rising;
            low[v] = (open[v] & below) ? at[v] : low[v];
            high[v] = (open[v] & ~below) ? at[v] : high[v];
            const D d = (3.0 * x.a * at[v] + 2.0 * x.b) * at[v] + x.c;
            D next = d != 0.0 ? at[v] - f[v] / d : D{} - 1.0;
            next = ((next > low[v]) & (next < high[v])) ? next : 0.5 * (low[v] + high[v]);
            at[v] = open[v] ? next : at[v];
        }
    }
    std::memcpy(t, at, sizeof at);
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
__attribute__((target("avx2"))) void solveSideBySideWide(const Cubic& x, const double* targets, double* t) {
    solveSideBySideBody(x, targets, t);
}
#endif

void solveSideBySidePlain(const Cubic& x, const double* targets, double* t) { solveSideBySideBody(x, targets, t); }

// kSolvedSideBySide solves at once.
void solveSideBySide(const Cubic& x, const double* targets, double* t) {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    static const bool wide = __builtin_cpu_supports("avx2");
    if (wide) return solveSideBySideWide(x, targets, t);
#endif
    solveSideBySidePlain(x, targets, t);
}

}  // namespace

SegmentSampler::SegmentSampler(vecT<float> start, vecT<float> end, const std::vector<vecT<float>>& samples) {
    reset(start, end, samples);
}

void SegmentSampler::reset(vecT<float> start, vecT<float> end, const std::vector<vecT<float>>& samples) {
    // An optimisation run starts over on the same segment and samples at every step: then only the solved
    // parameters go, since each step's solves start from that step's first.
    solvedCount_ = 0;
    if (std::memcmp(&start, &start_, sizeof start) == 0 && std::memcmp(&end, &end_, sizeof end) == 0 &&
        samples.size() == samples_.size() &&
        (samples.empty() || std::memcmp(samples.data(), samples_.data(), samples.size() * sizeof(samples[0])) == 0))
        return;
    samples_ = samples;
    start_ = start;
    end_ = end;
    inSpan_.clear();
    levels_.clear();
    for (const vecT<float>& s : samples) {
        if (!(s.x >= start.x && s.x <= end.x)) continue;
        inSpan_.push_back(s);
        levels_.push_back(double(s.y));
    }
    // Ascending samples put those on the ends before and after all others: the others are then one run, solved
    // straight from columns of their x and their chord fractions.
    const double width = double(end_.x) - start_.x;
    endParameters_.assign(inSpan_.size(), 0.0);
    targets_.clear();
    fractions_.clear();
    interiorFrom_ = 0;
    interiorRun_ = true;
    size_t interiorTo = 0;
    for (size_t i = 0; i < inSpan_.size(); ++i) {
        const float sx = inSpan_[i].x;
        if (sx == start_.x || sx == end_.x) {
            endParameters_[i] = sx == start_.x ? 0.0 : 1.0;
            continue;
        }
        if (targets_.empty()) interiorFrom_ = i;
        else if (interiorTo != i) interiorRun_ = false;
        interiorTo = i + 1;
        targets_.push_back(sx);
        fractions_.push_back((sx - start_.x) / width);
    }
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
    if (interiorRun_) {
        // Samples at the ends need no solving; the others are solved side by side, the rest one by one.
        std::memcpy(t.data(), endParameters_.data(), t.size() * sizeof(double));
        const size_t count = targets_.size();
        const double* starts = near ? near->data() + interiorFrom_ : fractions_.data();
        double* out = t.data() + interiorFrom_;
        size_t k = 0;
        for (; k + kSolvedSideBySide <= count; k += kSolvedSideBySide) {
            std::memcpy(out + k, starts + k, kSolvedSideBySide * sizeof(double));
            solveSideBySide(x, targets_.data() + k, out + k);
        }
        for (; k < count; ++k) out[k] = solve(x, targets_[k], starts[k]);
        return t;
    }
    double targets[kSolvedSideBySide];
    double found[kSolvedSideBySide];
    size_t pending[kSolvedSideBySide];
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
        if (waiting < kSolvedSideBySide) continue;
        solveSideBySide(x, targets, found);
        for (int j = 0; j < kSolvedSideBySide; ++j) t[pending[j]] = found[j];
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
    // The misses of four samples at a time in vector lanes, with the arithmetic of Cubic::at; the squares are
    // still summed one after the other, in the samples' order. The sum only grows, so asking after every fourth
    // square whether it has passed giveUp gives up exactly when asking after each would (unless one is not a
    // number).
    const size_t count = inSpan_.size();
    const double* levels = levels_.data();
    double sum = 0.0;
    size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        SamplerLanes at, level;
        std::memcpy(&at, t.data() + i, sizeof at);
        std::memcpy(&level, levels + i, sizeof level);
        const SamplerLanes miss = ((y.a * at + y.b) * at + y.c) * at + y.d - level;
        const SamplerLanes squared = miss * miss;
        const double before = sum;
        sum += squared[0];
        sum += squared[1];
        sum += squared[2];
        sum += squared[3];
        if (sum <= giveUp) continue;
        if (sum > giveUp) return best;
        // A square that is not a number stops the growing: the four are asked one by one.
        sum = before;
        for (int lane = 0; lane < 4; ++lane) {
            sum += squared[lane];
            if (sum > giveUp) return best;
        }
    }
    for (; i < count; ++i) {
        const double miss = y.at(t[i]) - levels[i];
        sum += miss * miss;
        if (sum > giveUp) return best;
    }
    return float(std::sqrt(sum / used));
}

}  // namespace UnoSpline
