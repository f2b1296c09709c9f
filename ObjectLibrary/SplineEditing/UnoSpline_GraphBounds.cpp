#include "ObjectLibrary/SplineEditing/UnoSpline_GraphBounds.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace UnoSpline {

namespace {

// Cells of the x span for finding the segment at an x: the samples lie unevenly in x, and a finer division leaves
// fewer of them to pass in a cell.
constexpr int kCellsPerSegment = 8;

using Lanes = float __attribute__((vector_size(16)));
using LaneBits = unsigned __attribute__((vector_size(16)));

// Each lane without its sign.
inline Lanes magnitude(const Lanes& v) {
    LaneBits bits;
    std::memcpy(&bits, &v, sizeof bits);
    bits &= 0x7fffffffu;
    Lanes out;
    std::memcpy(&out, &bits, sizeof out);
    return out;
}

#if defined(__x86_64__) || defined(__i386__)
// The bounds of rows of nine y values, as gridBounds makes them four at a time: the first eight of a row side by
// side, written eight wide into the row's place (the next row overwrites the tail), and the ninth alone.
__attribute__((target("avx2"))) void rowsOfNineWide(const float* f, int nx, const float* y, float factor,
                                                     float margin, float* out) {
    using Eight = float __attribute__((vector_size(32)));
    using EightBits = unsigned __attribute__((vector_size(32)));
    Eight ys;
    std::memcpy(&ys, y, sizeof ys);
    const Eight factors = Eight{} + factor;
    for (int a = 0; a < nx; ++a) {
        const Eight gap = ys - f[a];
        EightBits bits;
        std::memcpy(&bits, &gap, sizeof bits);
        bits &= 0x7fffffffu;
        Eight size;
        std::memcpy(&size, &bits, sizeof size);
        const Eight bound = size * factors - margin;
        const Eight above = bound > 0.0f ? bound : Eight{};
        const Eight clamped = above < 1.0f ? above : Eight{} + 1.0f;
        std::memcpy(out + 9 * a, &clamped, sizeof clamped);
        const float last = std::fabs(y[8] - f[a]) * factor - margin;
        const float lastAbove = last > 0.0f ? last : 0.0f;
        out[9 * a + 8] = lastAbove < 1.0f ? lastAbove : 1.0f;
    }
}
#endif

}  // namespace

void GraphBounds::reset(const std::vector<vecT<float>>& samples) {
    const int n = int(samples.size());
    x_.resize(size_t(n)), y_.resize(size_t(n));
    usable_ = n >= 2;
    float scale = 1.0f;
    for (int k = 0; k < n; ++k) {
        const vecT<float> s = samples[size_t(k)];
        x_[size_t(k)] = s.x, y_[size_t(k)] = s.y;
        usable_ = usable_ && std::isfinite(s.x) && std::isfinite(s.y) && (k == 0 || s.x > x_[size_t(k - 1)]);
        scale = std::max({scale, std::fabs(s.x), std::fabs(s.y)});
    }
    if (!usable_) return;
    // A measured distance is off the true one by a few float epsilons of the coordinates and of itself (the
    // projection onto a segment, its rounding and the distance's own); the margin takes that several times over.
    margin_ = 32.0f * FLT_EPSILON * scale;
    const int segments = n - 1;
    const int cells = kCellsPerSegment * segments;
    cellsPerX_ = float(double(cells) / (double(x_.back()) - double(x_.front())));
    // Sample by sample rather than cell by cell: the samples' places in cells rise with them, so each sample is
    // the first at or beyond every cell up to its own place not taken by one before it.
    firstOfCell_.resize(size_t(cells));
    int c = 0;
    for (int k = 0; k < n - 1 && c < cells; ++k) {
        const float place = (x_[size_t(k)] - x_.front()) * cellsPerX_;
        // The cells c with !(place < c): those up to place's whole part, all where place is NaN.
        const int upTo = std::isnan(place) || place >= float(cells) ? cells : std::max(c, int(std::floor(place)) + 1);
        std::fill(firstOfCell_.begin() + c, firstOfCell_.begin() + upTo, k);
        c = upTo;
    }
    std::fill(firstOfCell_.begin() + c, firstOfCell_.end(), n - 1);
    slope_.resize(size_t(segments));
    for (int k = 0; k < segments; ++k)
        slope_[size_t(k)] = float((double(y_[size_t(k + 1)]) - double(y_[size_t(k)])) /
                                  (double(x_[size_t(k + 1)]) - double(x_[size_t(k)])));
    int levels = 1;
    while ((2 << (levels - 1)) <= segments) ++levels;
    steepness_.resize(size_t(levels));
    steepness_[0].resize(size_t(segments));
    for (int k = 0; k < segments; ++k)
        steepness_[0][size_t(k)] = std::fabs(double(y_[size_t(k + 1)]) - double(y_[size_t(k)])) /
                                   (double(x_[size_t(k + 1)]) - double(x_[size_t(k)]));
    for (int level = 1; level < levels; ++level) {
        const std::vector<double>& below = steepness_[size_t(level - 1)];
        std::vector<double>& here = steepness_[size_t(level)];
        const int half = 1 << (level - 1);
        here.resize(size_t(segments - 2 * half + 1));
        for (size_t k = 0; k < here.size(); ++k) here[k] = std::max(below[k], below[k + size_t(half)]);
    }
}

inline int GraphBounds::segmentAt(float x) const {
    const int last = int(x_.size()) - 2;
    const int cell = std::clamp(int((x - x_.front()) * cellsPerX_), 0, int(firstOfCell_.size()) - 1);
    int k = std::max(0, firstOfCell_[size_t(cell)] - 1);
    while (k > 0 && x_[size_t(k)] > x) --k;
    while (k < last && x_[size_t(k + 1)] <= x) ++k;
    return k;
}

double GraphBounds::steepest(int from, int to) const {
    int level = 0;
    while ((2 << level) <= to - from + 1) ++level;
    const std::vector<double>& row = steepness_[size_t(level)];
    return std::max(row[size_t(from)], row[size_t(to - (1 << level) + 1)]);
}

void GraphBounds::gridBounds(const float* x, int nx, const float* y, int ny, float* out) const {
    const float first = x_.front(), last = x_.back();
    // f at each x within the samples' span, NaN elsewhere, where then there is no bound. A float f from the
    // segment's slope is off by a few float epsilons of the samples' scale at most, which the margin covers.
    float f[9];
    float lowest = INFINITY, highest = -INFINITY, fLow = INFINITY, fHigh = -INFINITY;
    for (int a = 0; a < nx; ++a) {
        const float at = x[a];
        f[a] = NAN;
        if (!(at > first && at < last)) continue;
        const int k = segmentAt(at);
        f[a] = y_[size_t(k)] + slope_[size_t(k)] * (at - x_[size_t(k)]);
        lowest = std::min(lowest, at), highest = std::max(highest, at);
        fLow = std::min(fLow, f[a]), fHigh = std::max(fHigh, f[a]);
    }
    // The largest gap of the grid's points to f, from the extremes of both (the rounded differences rise with
    // them); NaN values are passed over, and their bounds are 0.
    float yLow = INFINITY, yHigh = -INFINITY;
    for (int b = 0; b < ny; ++b) yLow = std::min(yLow, y[b]), yHigh = std::max(yHigh, y[b]);
    // The steepest slope of the segments that reach into the span of every x within the largest gap, a little wider
    // for the rounding of its ends.
    double steepest = 0.0;
    if (lowest <= highest && yLow <= yHigh) {
        const double reach = double(std::max(yHigh - fLow, fHigh - yLow)) * (1.0 + 1e-6);
        const int from = lowest - reach <= first ? 0 : segmentAt(float(lowest - reach));
        const int to = highest + reach >= last ? int(x_.size()) - 2 : segmentAt(float(highest + reach));
        steepest = this->steepest(from, to);
    }
    // The float factor rounds up by half an epsilon at most; the bound takes that and more off. Row by row four at
    // a time, each row written twelve wide, its tail overwritten by the next row.
    const float scaled = float(1.0 / std::sqrt(1.0 + steepest * steepest)) * (1.0f - 8.0f * FLT_EPSILON);
#if defined(__x86_64__) || defined(__i386__)
    static const bool wide = __builtin_cpu_supports("avx2");
    if (wide && ny == 9) return rowsOfNineWide(f, nx, y, scaled, margin_, out);
#endif
    const Lanes factor = Lanes{} + scaled;
    Lanes ys[3];
    float padded[12];
    std::memcpy(padded, y, size_t(ny) * sizeof(float));
    for (int b = ny; b < 12; ++b) padded[b] = y[ny - 1];
    std::memcpy(ys, padded, sizeof ys);
    float bounds[9 * 9 + 12];
    for (int a = 0; a < nx; ++a) {
        const Lanes at = Lanes{} + f[a];
        for (int k = 0; k < 3; ++k) {
            const Lanes bound = magnitude(ys[k] - at) * factor - margin_;
            const Lanes above = bound > 0.0f ? bound : Lanes{};
            const Lanes clamped = above < 1.0f ? above : Lanes{} + 1.0f;
            std::memcpy(bounds + a * ny + 4 * k, &clamped, sizeof clamped);
        }
    }
    std::memcpy(out, bounds, size_t(nx * ny) * sizeof(float));
}

}  // namespace UnoSpline
