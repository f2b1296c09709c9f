// The handle search stops most trials of its first rounds on bounds from the samples' graph alone, so a bound above
// the measured distance would stop a trial that could have won. Bounds must stay at or below the distances of the
// plain measure, for grids on and near the samples, far off (where they come closest), beyond the samples' ends, on
// steep and flat parts, and far from the unit square; and there must be none where the samples do not rise in x.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ObjectLibrary/SplineEditing/UnoSpline_GraphBounds.h"
#include "ObjectLibrary/SplineEditing/UnoSpline_Reduce.h"
#include "tests/ObjectLibrary/SplineEditing/EveryChordDistance.h"
#include "tests/ObjectLibrary/SplineEditing/SplineTrialPoints.h"

// Named rather than anonymous: the unity build joins this file with others that have helpers of the same names.
namespace graph_bounds_test {

using namespace UnoSpline;
using Samples = std::vector<vecT<float>>;
using spline_editing_test::everyChordDistance;
using spline_editing_test::pointAt;

Samples samplesOf(const Point& a, const Point& b, const Point& c) {
    Samples samples;
    sampleSegment(samples, a, b);
    sampleSegment(samples, b, c);
    return samples;
}

TEST(GraphBoundsTest, BoundsNeverExceedTheMeasuredDistances) {
    using Shape = spline_editing_test::ThreePoints;
    const Shape shapes[] = {
        spline_editing_test::aWavesNeighbours(),
        spline_editing_test::aFlatRun(),
        {"a steep rise beside a flat run", pointAt(0.0f, 0.0f, {0.6f, 0.0f}, {0.4f, 1.0f}),
         pointAt(0.02f, 0.9f, {0.5f, 0.5f}, {0.5f, 0.5f}), pointAt(0.6f, 0.95f, {0.3f, 0.0f}, {0.7f, 0.0f})},
        spline_editing_test::farFromTheUnitSquare(),
    };
    GraphBounds graph;
    for (const Shape& shape : shapes) {
        const Samples samples = samplesOf(shape.a, shape.b, shape.c);
        graph.reset(samples);  // in the room the shape before left
        ASSERT_TRUE(graph.usable()) << shape.what;
        int above = 0, checked = 0;
        // Grids around points near the samples, at their ends and beyond them, nine x by nine y values apart by
        // spreads from far below a sample's step to beyond the samples' span.
        for (int j = -4; j <= 132; j += 2) {
            const size_t at = size_t(std::clamp(j, 0, 128)) * (samples.size() - 1) / 128;
            const vecT<float> near = samples[at] + vecT<float>{float(j - std::clamp(j, 0, 128)) * 0.01f, 0.0f};
            for (const float spread : {1e-6f, 1e-4f, 3e-3f, 0.05f, 0.5f}) {
                float x[9], y[9], bounds[81 + 3];
                for (int k = 0; k < 9; ++k) {
                    const float offset = float((k + 1) / 2) * (k % 2 ? -0.25f : 0.25f) * spread;
                    x[k] = near.x + offset;
                    y[k] = near.y - 0.7f * offset + 0.3f * spread;
                }
                graph.gridBounds(x, 9, y, 9, bounds);
                for (int a = 0; a < 9; ++a)
                    for (int b = 0; b < 9; ++b) {
                        ++checked;
                        const float bound = bounds[a * 9 + b], distance = everyChordDistance(samples, {x[a], y[b]});
                        EXPECT_FALSE(bound < 0.0f) << shape.what;
                        if (!(bound <= distance) && above++ == 0)
                            ADD_FAILURE() << shape.what << ": point (" << x[a] << ", " << y[b] << "): bound " << bound
                                          << " above " << distance;
                    }
            }
        }
        EXPECT_EQ(0, above) << shape.what << ", of " << checked;
    }
}

TEST(GraphBoundsTest, NoneWhereTheSamplesDoNotRiseInX) {
    // A repeated point repeats samples; handles beyond the next point's x turn the samples back.
    const Samples repeated = samplesOf(pointAt(0.4f, 0.6f, {0.2f, 0.2f}, {0.8f, 0.8f}),
                                       pointAt(0.4f, 0.6f, {0.2f, 0.2f}, {0.8f, 0.8f}),
                                       pointAt(0.5f, 0.2f, {0.2f, 0.9f}, {0.8f, 0.1f}));
    const Samples turning = samplesOf(pointAt(0.1f, 0.2f, {2.5f, 0.3f}, {0.5f, 0.5f}),
                                      pointAt(0.2f, 0.6f, {0.5f, 0.5f}, {-1.5f, 0.5f}),
                                      pointAt(0.3f, 0.4f, {0.5f, 0.5f}, {0.5f, 0.5f}));
    GraphBounds graph;
    graph.reset(samplesOf(pointAt(0.2f, 0.3f, {0.3f, 0.1f}, {0.7f, 0.9f}),
                          pointAt(0.25f, 0.7f, {0.4f, 0.6f}, {0.6f, 0.4f}),
                          pointAt(0.3f, 0.35f, {0.5f, 0.5f}, {0.5f, 0.5f})));
    EXPECT_TRUE(graph.usable());
    graph.reset(repeated);
    EXPECT_FALSE(graph.usable());
    graph.reset(turning);
    EXPECT_FALSE(graph.usable());
    graph.reset(Samples{{0.5f, 0.5f}});
    EXPECT_FALSE(graph.usable());
}

}  // namespace graph_bounds_test
