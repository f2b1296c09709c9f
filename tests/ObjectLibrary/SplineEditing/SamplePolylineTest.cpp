// The sample polyline of point reduction measures whole grids of trial points, or a few of their points, side by
// side through anchors it keeps between calls, or a few points in full without them. Every value must be exactly the
// one of measuring every chord and every segment of the nearest chord, however the grids wander, spread and shrink
// from call to call.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "ObjectLibrary/SplineEditing/UnoSpline_Reduce.h"
#include "ObjectLibrary/SplineEditing/UnoSpline_SamplePolyline.h"
#include "VoxarumFrame/Geometry/QV_Geometry.h"
#include "tests/ObjectLibrary/SplineEditing/EveryChordDistance.h"
#include "tests/ObjectLibrary/SplineEditing/SplineTrialPoints.h"

namespace {

using namespace UnoSpline;
using Samples = std::vector<vecT<float>>;
using spline_editing_test::everyChordDistance;
using spline_editing_test::pointAt;
using spline_editing_test::sameBits;

TEST(SamplePolylineTest, GridsMeasureExactlyAsEveryChordAndSegment) {
    struct Shape {
        const char* what;
        Point a, b, c;
        float spread;  // how far the first round's grid reaches on each side
    };
    const Shape shapes[] = {
        {"a wave's neighbours", pointAt(0.2f, 0.3f, {0.3f, 0.1f}, {0.7f, 0.9f}), pointAt(0.25f, 0.7f, {0.4f, 0.6f},
                                                                                      {0.6f, 0.4f}),
         pointAt(0.3f, 0.35f, {0.5f, 0.5f}, {0.5f, 0.5f}), 0.02f},
        {"a flat run, grids wider than the run", pointAt(0.1f, 0.5f, {0.3f, 0.0f}, {0.7f, 0.0f}),
         pointAt(0.2f, 0.5f, {0.3f, 0.0f}, {0.7f, 0.0f}), pointAt(0.3f, 0.5f, {0.3f, 0.0f}, {0.7f, 0.0f}), 0.3f},
        {"a repeated point: segments of length 0", pointAt(0.4f, 0.6f, {0.2f, 0.2f}, {0.8f, 0.8f}),
         pointAt(0.4f, 0.6f, {0.2f, 0.2f}, {0.8f, 0.8f}), pointAt(0.5f, 0.2f, {0.2f, 0.9f}, {0.8f, 0.1f}), 0.05f},
        {"a steep step", pointAt(0.0f, 0.0f, {0.9f, 0.0f}, {0.1f, 1.0f}), pointAt(0.01f, 1.0f, {0.9f, 0.0f},
                                                                                    {0.1f, 1.0f}),
         pointAt(1.0f, 0.9f, {0.5f, 0.5f}, {0.5f, 0.5f}), 0.1f},
        {"far from the unit square, distances clamped to 1", pointAt(3.0f, -2.0f, {0.3f, 0.3f}, {0.7f, 0.7f}),
         pointAt(5.0f, 4.0f, {0.3f, 0.3f}, {0.7f, 0.7f}), pointAt(9.0f, 1.0f, {0.3f, 0.3f}, {0.7f, 0.7f}), 2.0f},
    };
    // One polyline for all the shapes, as a search keeps it from fit to fit: each is made in the room the last
    // shape's anchors left.
    SamplePolyline polyline;
    for (const Shape& shape : shapes) {
        Samples samples;
        sampleSegment(samples, shape.a, shape.b);
        sampleSegment(samples, shape.b, shape.c);
        polyline.reset(samples);
        int mismatches = 0, measured = 0;
        // Each place's grid starts at a sample near it and follows one of its own points from round to round, the
        // step halving, until its values round together.
        for (int j = 1; j <= 127; j += 3) {
            const size_t at = size_t(j) * (samples.size() - 1) / 128;
            vecT<float> centre = samples[at] + vecT<float>{0.3f, -0.2f} * shape.spread;
            float step = shape.spread;
            for (int round = 0; round < 24; ++round, step *= 0.5f) {
                // The centre first, then four values each side (x and y moved apart unevenly).
                float x[9], y[9];
                for (int k = 0; k < 9; ++k) {
                    const float offset = float((k + 1) / 2) * (k % 2 ? -0.25f : 0.25f);
                    x[k] = centre.x + offset * step;
                    y[k] = centre.y + offset * step * 0.7f;
                }
                const int nx = round % 5 == 4 ? 1 : 9, ny = round % 7 == 6 ? 2 : 9;
                float out[81];
                polyline.distances(x, nx, y, ny, j, 3.0f * step, out);
                for (int a = 0; a < nx; ++a)
                    for (int b = 0; b < ny; ++b) {
                        ++measured;
                        const float expected = everyChordDistance(samples, {x[a], y[b]});
                        if (!sameBits(out[a * ny + b], expected) && mismatches++ == 0)
                            ADD_FAILURE() << shape.what << ": place " << j << ", round " << round << ", point ("
                                          << x[a] << ", " << y[b] << "): " << out[a * ny + b] << " instead of "
                                          << expected;
                    }
                // A few of the same points on their own, as a search asks for those its trials reach.
                const int few = 1 + (round + j) % 5;
                float px[5], py[5], found[5];
                for (int k = 0; k < few; ++k) px[k] = x[(4 * k + round) % nx], py[k] = y[(2 * k + j) % ny];
                const bool served = polyline.readyAnchor(x, nx, y, ny, j, 3.0f * step);
                polyline.pointDistances(px, py, few, j, served, found);
                for (int k = 0; k < few; ++k) {
                    ++measured;
                    const float expected = everyChordDistance(samples, {px[k], py[k]});
                    if (!sameBits(found[k], expected) && mismatches++ == 0)
                        ADD_FAILURE() << shape.what << ": place " << j << ", round " << round << ", one of " << few
                                      << " points (" << px[k] << ", " << py[k] << "): " << found[k] << " instead of "
                                      << expected;
                }
                // And measured in full, without the anchor, as the first rounds of a search measure a few points.
                polyline.directDistances(px, py, few, found);
                for (int k = 0; k < few; ++k) {
                    ++measured;
                    const float expected = everyChordDistance(samples, {px[k], py[k]});
                    if (!sameBits(found[k], expected) && mismatches++ == 0)
                        ADD_FAILURE() << shape.what << ": place " << j << ", round " << round << ", point (" << px[k]
                                      << ", " << py[k] << ") measured in full: " << found[k] << " instead of "
                                      << expected;
                }
                centre = {x[(round * 5 + j) % nx], y[(round * 3 + j) % ny]};
            }
        }
        EXPECT_EQ(0, mismatches) << shape.what << ", of " << measured;
    }
}

// The handle search settles most trials on lower bounds alone, so a bound above the measured distance would change
// which trials stop. Bounds must stay at or below the distances, bit for bit, for points on and near the samples,
// far off (where bounds come closest), with and without an anchor that serves them, on runs with zero-length
// segments and far from the unit square.
TEST(SamplePolylineTest, BoundsNeverExceedTheDistances) {
    using Shape = spline_editing_test::ThreePoints;
    const Shape shapes[] = {
        spline_editing_test::aWavesNeighbours(),
        spline_editing_test::aFlatRun(),
        {"a repeated point", pointAt(0.4f, 0.6f, {0.2f, 0.2f}, {0.8f, 0.8f}),
         pointAt(0.4f, 0.6f, {0.2f, 0.2f}, {0.8f, 0.8f}), pointAt(0.5f, 0.2f, {0.2f, 0.9f}, {0.8f, 0.1f})},
        spline_editing_test::farFromTheUnitSquare(),
    };
    for (const Shape& shape : shapes) {
        Samples samples;
        sampleSegment(samples, shape.a, shape.b);
        sampleSegment(samples, shape.b, shape.c);
        SamplePolyline polyline(samples);
        int above = 0, checked = 0;
        for (int j = 1; j <= 127; j += 2) {
            const vecT<float> near = samples[size_t(j) * (samples.size() - 1) / 128];
            for (const float spread : {1e-6f, 1e-3f, 0.02f, 0.3f}) {
                float x[9], y[9];
                for (int k = 0; k < 9; ++k) {
                    const float offset = float((k + 1) / 2) * (k % 2 ? -0.25f : 0.25f) * spread;
                    x[k] = near.x + offset + 0.5f * spread;
                    y[k] = near.y - 0.7f * offset;
                }
                float px[81], py[81], bounds[81], distances[81];
                for (int k = 0; k < 81; ++k) px[k] = x[k / 9], py[k] = y[k % 9];
                for (const bool anchored : {true, false}) {
                    const bool served = anchored && polyline.readyAnchor(x, 9, y, 9, j, 3.0f * spread);
                    polyline.pointBounds(px, py, 81, j, served, bounds);
                    polyline.pointDistances(px, py, 81, j, served, distances);
                    for (int k = 0; k < 81; ++k) {
                        ++checked;
                        EXPECT_FALSE(bounds[k] < 0.0f) << shape.what;
                        if (bounds[k] > distances[k] && above++ == 0)
                            ADD_FAILURE() << shape.what << ": place " << j << ", point (" << px[k] << ", " << py[k]
                                          << "): bound " << bounds[k] << " above " << distances[k];
                    }
                }
            }
        }
        EXPECT_EQ(0, above) << shape.what << ", of " << checked;
    }
}

}  // namespace
