#include "ObjectLibrary/SplineEditing/UnoSpline_HandleSearch.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>

#include "ObjectLibrary/SplineEditing/UnoSpline_SamplePolyline.h"
#include "ObjectLibrary/Splines/UnoSpline_Evaluation.h"

namespace UnoSpline {

namespace {

constexpr int kPlaces = 127;
constexpr int kTrials = 81;

const std::array<BezierWeights, kPlaces + 1>& placeWeights() {
    static const std::array<BezierWeights, kPlaces + 1> weights = [] {
        std::array<BezierWeights, kPlaces + 1> w{};
        for (int j = 1; j <= kPlaces; ++j) w[size_t(j)] = BezierWeights(float(j) / 128.0f);
        return w;
    }();
    return weights;
}

uint32_t bitsOf(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

// Where each trial's points lie in one round. A point's x depends only on the x parts of the two handles, its y
// only on their y parts, so at each place the 81 trials share 9 x values and 9 y values: their points form a grid
// of at most 81 points, and fewer where small steps make values equal. Every distinct point is measured once;
// a trial then reads its distance at each place from the grid.
class TrialGrid {
public:
    // Measures the grid of every place for the trials around base with this step.
    void measure(const Point& p, const Point& q, const float base[4], float step, SamplePolyline& polyline,
                 const float* reach) {
        // Digits 0, 1, 2 stand for one step down, kept, one step up; combination k = 3 a + b takes digit a for
        // p's out-handle and b for q's in-handle, in x for the x values and in y for the y values.
        BezierSegment segments[9];
        Point from = p, to = q;
        for (int k = 0; k < 9; ++k) {
            const float outHandle = float(k / 3 - 1) * step, inHandle = float(k % 3 - 1) * step;
            from.OV = {base[0] + outHandle, base[1] + outHandle};
            to.IV = {base[2] + inHandle, base[3] + inHandle};
            segments[k] = segmentBetween(from, to);
        }
        const auto& weights = placeWeights();
        for (int j = 1; j <= kPlaces; ++j) {
            float xs[9], ys[9];
            for (int k = 0; k < 9; ++k) {
                const vecT<float> point = weights[size_t(j)].at(segments[k]);
                xs[k] = point.x, ys[k] = point.y;
            }
            int xIndex[9], yIndex[9];
            float distinctX[9], distinctY[9];
            const int nx = distinct(xs, distinctX, xIndex), ny = distinct(ys, distinctY, yIndex);
            polyline.distances(distinctX, nx, distinctY, ny, j, reach[j], distance_ + j * kTrials);
            for (int k = 0; k < 9; ++k) {
                xOffset_[k][j] = int16_t(j * kTrials + xIndex[k] * ny);
                yOffset_[k][j] = int16_t(yIndex[k]);
            }
        }
    }

    // The root-mean-square distance of trial c, whose digits for the four handle values are c in base 3 (the
    // first value's the highest); a measure that can no longer come out below `below` stops early and returns
    // `below`.
    float error(int c, float below) const {
        const int xCombination = c / 27 * 3 + c / 3 % 3, yCombination = c / 9 % 3 * 3 + c % 3;
        const int16_t *xOffset = xOffset_[xCombination], *yOffset = yOffset_[yCombination];
        const double limit = double(below) * double(below) * 127.0 * (1.0 + 1e-9);
        double sum = 0.0;
        for (int j = 1; j <= kPlaces; ++j) {
            const float d = distance_[xOffset[j] + yOffset[j]];
            sum += double(d) * double(d);
            if (sum > limit) return below;
        }
        return float(std::sqrt(sum / 127.0));
    }

private:
    // The distinct values (bit for bit) of the nine, the kept-kept one (4) first, and each one's place among them.
    static int distinct(const float values[9], float out[9], int index[9]) {
        int n = 0;
        for (int i = 0; i < 9; ++i) {
            const int k = i == 0 ? 4 : i <= 4 ? i - 1 : i;
            int at = 0;
            while (at < n && bitsOf(out[at]) != bitsOf(values[k])) ++at;
            if (at == n) out[n++] = values[k];
            index[k] = at;
        }
        return n;
    }

    float distance_[(kPlaces + 1) * kTrials];
    int16_t xOffset_[9][kPlaces + 1];
    int16_t yOffset_[9][kPlaces + 1];
};

}  // namespace

float fitHandles(const Point& p, const Point& q, const std::vector<vecT<float>>& samples, float best[4]) {
    SamplePolyline polyline(samples);
    const auto grid = std::make_unique<TrialGrid>();
    float parameters[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    float bestError = 1.0f;
    float step = 0.25f;
    // A change of the handles by the step moves the point at t by at most 3 t (1 - t) times the step and the box;
    // the trials of this and all later rounds stay within three such moves of each other.
    const float box = std::fabs(q.XY.x - p.XY.x) + std::fabs(q.XY.y - p.XY.y);
    float reach[kPlaces + 1];
    for (int round = 0; round < 20; ++round, step *= 0.5f) {
        for (int j = 1; j <= kPlaces; ++j) {
            const float t = float(j) / 128.0f;
            reach[j] = 9.0f * t * (1.0f - t) * step * box;
        }
        float base[4];
        std::copy(parameters, parameters + 4, base);
        grid->measure(p, q, base, step, polyline, reach);
        for (int c = 0; c < kTrials; ++c) {
            const float error = grid->error(c, bestError);
            if (error < bestError) {
                bestError = error;
                for (int digit = 0, rest = c, weight = 27; digit < 4; ++digit, rest %= weight, weight /= 3)
                    parameters[digit] = base[digit] + float(rest / weight - 1) * step;
            }
        }
    }
    std::copy(parameters, parameters + 4, best);
    return bestError;
}

}  // namespace UnoSpline
