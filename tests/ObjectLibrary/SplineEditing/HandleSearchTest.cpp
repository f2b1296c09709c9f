// The handle search settles most of its trials on lower bounds and measures only the points that decide, the
// first rounds one way and the later ones another. Its fits must be exactly those of the plain search: every trial
// in turn, every point measured over every chord and the nearest chord's segments, the same early stop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "ObjectLibrary/SplineEditing/UnoSpline_HandleSearch.h"
#include "ObjectLibrary/SplineEditing/UnoSpline_Reduce.h"
#include "ObjectLibrary/Splines/UnoSpline_Evaluation.h"
#include "VoxarumFrame/Geometry/QV_Geometry.h"
#include "tests/ObjectLibrary/SplineEditing/EveryChordDistance.h"
#include "tests/ObjectLibrary/SplineEditing/SplineTrialPoints.h"

// Named rather than anonymous: the unity build joins this file with others that have helpers of the same names.
namespace handle_search_test {

using namespace UnoSpline;
using Samples = std::vector<vecT<float>>;
using spline_editing_test::everyChordDistance;
using spline_editing_test::pointAt;
using spline_editing_test::sameBits;

// 20 rounds of 81 trials, each trial measured on its own; the first to lower the error wins.
float plainFit(const Point& p, const Point& q, const Samples& samples, float best[4]) {
    float parameters[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    float bestError = 1.0f, step = 0.25f;
    for (int round = 0; round < 20; ++round, step *= 0.5f) {
        float base[4];
        std::copy(parameters, parameters + 4, base);
        for (int c = 0; c < 81; ++c) {
            const int digits[4] = {c / 27, c / 9 % 3, c / 3 % 3, c % 3};
            float trial[4];
            for (int k = 0; k < 4; ++k) trial[k] = base[k] + float(digits[k] - 1) * step;
            Point from = p, to = q;
            from.OV = {trial[0], trial[1]};
            to.IV = {trial[2], trial[3]};
            const BezierSegment segment = segmentBetween(from, to);
            const double limit = double(bestError) * double(bestError) * 127.0 * (1.0 + 1e-9);
            double sum = 0.0;
            bool stopped = false;
            for (int j = 1; j <= 127 && !stopped; ++j) {
                const float d = everyChordDistance(samples, BezierWeights(float(j) / 128.0f).at(segment));
                sum += double(d) * double(d);
                stopped = sum > limit;
            }
            const float error = stopped ? bestError : float(std::sqrt(sum / 127.0));
            if (error < bestError) bestError = error, std::copy(trial, trial + 4, parameters);
        }
    }
    std::copy(parameters, parameters + 4, best);
    return bestError;
}

TEST(HandleSearchTest, FitsExactlyAsThePlainSearch) {
    struct Case {
        const char* what;
        Point a, b, c;
    };
    const Case cases[] = {
        {"a wave's neighbours, a close fit", pointAt(0.2f, 0.3f, {0.3f, 0.1f}, {0.7f, 0.9f}),
         pointAt(0.25f, 0.7f, {0.4f, 0.6f}, {0.6f, 0.4f}), pointAt(0.3f, 0.35f, {0.5f, 0.5f}, {0.5f, 0.5f})},
        {"nearly straight: most trials reach far before they stop", pointAt(0.1f, 0.5f, {0.3f, 0.3f}, {0.7f, 0.7f}),
         pointAt(0.2f, 0.52f, {0.3f, 0.3f}, {0.7f, 0.7f}), pointAt(0.3f, 0.5f, {0.3f, 0.3f}, {0.7f, 0.7f})},
        {"a steep step, a poor fit", pointAt(0.0f, 0.0f, {0.9f, 0.0f}, {0.1f, 1.0f}),
         pointAt(0.01f, 1.0f, {0.9f, 0.0f}, {0.1f, 1.0f}), pointAt(1.0f, 0.9f, {0.5f, 0.5f}, {0.5f, 0.5f})},
        {"a repeated point: segments of length 0", pointAt(0.4f, 0.6f, {0.2f, 0.2f}, {0.8f, 0.8f}),
         pointAt(0.4f, 0.6f, {0.2f, 0.2f}, {0.8f, 0.8f}), pointAt(0.5f, 0.2f, {0.2f, 0.9f}, {0.8f, 0.1f})},
        {"a straight run: the first round's kept trial fits it best", pointAt(0.1f, 0.2f, {0.5f, 0.5f}, {0.5f, 0.5f}),
         pointAt(0.3f, 0.5f, {0.5f, 0.5f}, {0.5f, 0.5f}), pointAt(0.5f, 0.8f, {0.5f, 0.5f}, {0.5f, 0.5f})},
        {"both ends on one place: every trial ties, and the first wins whichever the search measures first",
         pointAt(0.4f, 0.4f, {0.3f, 0.3f}, {0.7f, 0.7f}), pointAt(0.5f, 0.6f, {0.3f, 0.3f}, {0.7f, 0.7f}),
         pointAt(0.4f, 0.4f, {0.3f, 0.3f}, {0.7f, 0.7f})},
        {"far from the unit square: no trial below 1", pointAt(3.0f, -2.0f, {0.3f, 0.3f}, {0.7f, 0.7f}),
         pointAt(5.0f, 4.0f, {0.3f, 0.3f}, {0.7f, 0.7f}), pointAt(9.0f, 1.0f, {0.3f, 0.3f}, {0.7f, 0.7f})},
    };
    // A search that keeps its room from one fit to the next must fit each as a new one does: the anchors and
    // grids the case before left (other samples, another scale) must not leak into the next.
    HandleSearch reused;
    for (const Case& c : cases) {
        Samples samples;
        sampleSegment(samples, c.a, c.b);
        sampleSegment(samples, c.b, c.c);
        float expectedHandles[4];
        const float expected = plainFit(c.a, c.c, samples, expectedHandles);
        for (const bool reusing : {false, true}) {
            const char* how = reusing ? " (room kept from the case before)" : "";
            float handles[4];
            const float error =
                reusing ? reused.fit(c.a, c.c, samples, handles) : fitHandles(c.a, c.c, samples, handles);
            EXPECT_TRUE(sameBits(expected, error)) << c.what << how << ": " << error << " instead of " << expected;
            for (int k = 0; k < 4; ++k)
                EXPECT_TRUE(sameBits(expectedHandles[k], handles[k]))
                    << c.what << how << ", handle value " << k << ": " << handles[k] << " instead of "
                    << expectedHandles[k];
        }
    }
}

}  // namespace handle_search_test
