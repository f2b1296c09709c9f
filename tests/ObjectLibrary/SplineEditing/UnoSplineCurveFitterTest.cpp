/*
 * Checks a fitter that lays a curve of few points through many samples, one step at a time. Most
 * tests fill the fitter's public samples, curve and switches by hand, call a single step and then
 * read the curve back, so no full fit has to run first. Log text is compared too where it shows
 * which branch was taken or which numbers it used. The last tests cover input too short to fit and
 * compare whole fits byte for byte, so changes that only alter rounding can show there as well.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>

#include "ObjectLibrary/SplineEditing/UnoSpline_CurveFitter.h"
#include "support/LogCapture.h"
#include "tests/ObjectLibrary/Splines/CurveTestSupport.h"

using namespace UnoSpline;
using V = vecT<float>;
using Samples = CurveFitter::Samples;

namespace {

// Needs n of at least 2, as the spacing divides by n - 1. The first x is exactly 0 and the last
// exactly 1, and y stays between 0.1 and 0.9.
Samples sineCycle(int n) {
    Samples s;
    for (int i = 0; i < n; ++i) {
        const float x = float(i) / float(n - 1);
        s.push_back({x, 0.5f + 0.4f * std::sin(2.0f * std::numbers::pi_v<float> * x)});
    }
    return s;
}

Samples level(int n, float y) {
    Samples s;
    for (int i = 0; i < n; ++i) s.push_back({float(i) / float(n - 1), y});
    return s;
}

// Looks at the vertical gap at the samples' own x only, so a bulge between two samples goes
// unseen; use it with dense samples.
float largestMiss(const Array& curve, const Samples& samples) {
    float worst = 0.0f;
    for (V s : samples) worst = std::max(worst, std::fabs(getValueAt(curve, false, s.x) - s.y));
    return worst;
}

float length(V v) { return std::hypot(v.x, v.y); }

}  // namespace

TEST(CurveFitter, SimplifyPathCopiesAndLogs) {
    LogCapture log;
    // The old entry must be gone afterwards: the result replaces what the vector held rather than
    // being appended to it.
    Samples out{{9.0f, 9.0f}};
    CurveFitter::simplifyPath(out, sineCycle(7));
    EXPECT_EQ(out, sineCycle(7));
    EXPECT_TRUE(log.contains("simplifyPath 7 -> 7\n"));
}

TEST(CurveFitter, AutomaticBudgetIsAThirdOfTheSamples) {
    struct Case {
        int samples;
        int least;
        int most;
    };
    // A third of 5 is 1, raised to the 2 points a curve needs; 8 gives 2 and 30 gives 10. The last
    // case accepts fewer because a fit may end before its budget is spent.
    for (Case c : {Case{5, 2, 2}, Case{8, 2, 2}, Case{30, 3, 10}}) {
        CurveFitter fitter;
        fitter.samples = sineCycle(c.samples);
        fitter.fitCurve(0, false, 0.0f);
        EXPECT_GE(fitter.curve.count, c.least) << c.samples;
        EXPECT_LE(fitter.curve.count, c.most) << c.samples;
        // Compared exactly, without a tolerance: the curve's ends are the first and last sample
        // themselves.
        EXPECT_EQ(fitter.curve.Points[0].XY, fitter.samples.front());
        EXPECT_EQ(fitter.curve.Points[fitter.curve.count - 1].XY, fitter.samples.back());
    }
}

TEST(CurveFitter, FollowsASampledWave) {
    for (bool rescale : {false, true}) {
        CurveFitter fitter;
        fitter.samples = sineCycle(400);
        fitter.fitCurve(9, rescale, 0.0f);
        EXPECT_EQ(fitter.curve.count, 9) << rescale;
        EXPECT_LT(largestMiss(fitter.curve, fitter.samples), 0.01f) << rescale;
    }
}

TEST(CurveFitter, EarlyExitSkipsTheFinalSmoothing) {
    // A level line fits at once. With the budget reached the final pass smooths the sparse segment's ends flat;
    // ending on the error bound first leaves the starting handles.
    CurveFitter reached;
    reached.samples = level(3, 0.5f);
    reached.fitCurve(2, false, 0.0f);
    EXPECT_EQ(reached.curve.Points[0].OV, (V{0.5f, 0.0f}));

    // The budget allows a third point, but the two ends already meet the error bound of 0, so the
    // count stays 2.
    CurveFitter early;
    early.samples = level(3, 0.5f);
    early.fitCurve(3, false, 0.0f);
    EXPECT_EQ(early.curve.count, 2);
    EXPECT_EQ(early.curve.Points[0].OV, (V{0.5f, 0.5f}));
}

TEST(CurveFitter, SparseSegmentTakesItsHandlesFromTheNeighbours) {
    LogCapture log;
    CurveFitter fitter;
    // Segment 1 spans x from 0.35 to 0.6. Its subset starts with the sample before it, 0.3, and
    // adds 0.5, which makes the 2 in the log: too few to optimise, so the handles are derived
    // instead and the error returned is 0.
    fitter.curve = curvetest::curve({{0.0f, 0.1f}, {0.35f, 0.3f}, {0.6f, 0.6f}, {1.0f, 0.7f}});
    fitter.samples = {{0.0f, 0.1f}, {0.3f, 0.2f}, {0.5f, 0.5f}, {0.7f, 0.6f}, {1.0f, 0.7f}};
    EXPECT_EQ(fitter.runApproximate(1, 0.0f), 0.0f);
    EXPECT_TRUE(log.contains("runApproximate 1 has only 2 subsamples\n"));
    // Neighbours reflected through the segment's ends: (0.7, 0.5) and (0.2, 0.5), relative and clamped (1, 2/3) and
    // (0, 2/3), then shortened to length 0.5 (the in-handle measured from (1, 1)).
    const V out = V{1.0f, 2.0f / 3.0f} * (0.5f / length(V{1.0f, 2.0f / 3.0f}));
    // The in-handle (0, 2/3) seen from (1, 1) is (1, 1/3) away, of length 1.054. Shortened to 0.5
    // that is about (0.474, 0.158), so IV ends near (0.526, 0.842).
    const V fromEnd = V{1.0f, 1.0f / 3.0f} * (0.5f / length(V{1.0f, 1.0f / 3.0f}));
    EXPECT_NEAR(fitter.curve.Points[1].OV.x, out.x, 1e-6f);
    EXPECT_NEAR(fitter.curve.Points[1].OV.y, out.y, 1e-6f);
    EXPECT_NEAR(fitter.curve.Points[2].IV.x, 1.0f - fromEnd.x, 1e-6f);
    EXPECT_NEAR(fitter.curve.Points[2].IV.y, 1.0f - fromEnd.y, 1e-6f);
}

TEST(CurveFitter, SampleSubsetPrefersTheFarthestSamples) {
    LogCapture log;
    CurveFitter fitter;
    fitter.samples = level(11, 0.5f);
    fitter.samples[7].y = 0.9f;
    fitter.samples[3].y = 0.6f;
    // Both ends are kept, which leaves room for one more: sample 7 lies 0.4 off the level line and
    // sample 3 only 0.1, so 7 wins.
    EXPECT_EQ(fitter.getSampleSubset(0.0f, 1.0f, 3), (Samples{fitter.samples[0], fitter.samples[7], fitter.samples[10]}));
    EXPECT_TRUE(log.contains("getSampleSubset 11 -> 3, 0.00 - 1.00 -> 0 - 10\n")) << log.text();
    EXPECT_EQ(fitter.getSampleSubset(0.0f, 1.0f, 4).size(), 4u);
    // Below the limit every sample of the span, starting with the one at or before x0.
    EXPECT_EQ(fitter.getSampleSubset(0.25f, 0.5f, 2048),
              (Samples(fitter.samples.begin() + 2, fitter.samples.begin() + 6)));
}

TEST(CurveFitter, TestSetsOfAHandle) {
    LogCapture log;
    const V h{0.3f, 0.4f};  // length 0.5
    const V u{0.6f, 0.8f};
    EXPECT_EQ(CurveFitter::testSet(h, u, 0.1f, 0), (Samples{h}));
    // One step back and one step on along u: (0.24, 0.32) and (0.36, 0.48). The handle itself is
    // not in this set.
    const Samples along = CurveFitter::testSet(h, u, 0.1f, 1);
    ASSERT_EQ(along.size(), 2u);
    EXPECT_NEAR(along[0].x, 0.24f, 1e-6f);
    EXPECT_NEAR(along[1].y, 0.48f, 1e-6f);

    // A step back of 0.9 is longer than the handle's 0.5, so it stops at the origin instead of
    // coming out on the other side. The step outwards leaves the unit box and is scaled down as a
    // whole, which keeps its direction.
    const Samples longRadius = CurveFitter::testSet(h, u, 0.9f, 1);
    EXPECT_EQ(longRadius[0], (V{0.0f, 0.0f}));
    EXPECT_NEAR(longRadius[1].y, 1.0f, 1e-6f);  // (0.84, 1.12) divided by 1.12
    EXPECT_TRUE(log.contains("Tangent length 0.50000 y resolution 0.90000\n")) << log.text();
    EXPECT_TRUE(log.contains("biggestExtent 1.12000 y resolution 0.90000\n")) << log.text();

    // The square's corners are clamped into the unit box, the handle itself is not.
    const V high{0.3f, 0.8f};
    // Before clamping, x runs from -0.05 to 0.65 and y from 0.45 to 1.15. The order matters to the
    // loop below: four corners, then the handle.
    const Samples around{{0.0f, 0.45f}, {0.0f, 1.0f}, {0.65f, 0.45f}, {0.65f, 1.0f}, high};
    const Samples square = CurveFitter::testSet(high, u, 0.35f, 2);
    ASSERT_EQ(square.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_NEAR(square[i].x, around[i].x, 1e-6f) << i;
        EXPECT_NEAR(square[i].y, around[i].y, 1e-6f) << i;
    }
    EXPECT_EQ(CurveFitter::testSet(h, {0.0f, 0.0f}, 0.3f, 1).size(), 5u);  // no direction: the square
    EXPECT_TRUE(CurveFitter::testSet(h, u, 0.3f, 7).empty());
}

TEST(CurveFitter, SampleErrorMeasures) {
    LogCapture log;
    CurveFitter fitter;
    fitter.curve = curvetest::curve({{0.0f, 0.0f}, {1.0f, 1.0f}});
    EXPECT_NEAR(fitter.sampleError({0.5f, 0.7f}), 0.2f, 1e-6f);
    fitter.chordDistance = true;
    EXPECT_NEAR(fitter.sampleError({0.5f, 0.7f}), 0.2f / std::sqrt(2.0f), 1e-6f);
    // chordDistance is still on here, so this also shows that knotDistance takes precedence. The
    // nearest knot to (0.9, 0.7) is (1, 1).
    fitter.knotDistance = true;
    EXPECT_NEAR(fitter.sampleError({0.9f, 0.7f}), length({0.1f, 0.3f}), 1e-6f);
    // A sample outside the curve's span counts as no error and is only logged.
    EXPECT_EQ(fitter.sampleError({5000.0f, 1.0f}), 0.0f);
    EXPECT_TRUE(log.contains("Oi, no spline for this!\n"));

    // Both points share one x, so the curve has no single height to compare there. The error is
    // how far y lies outside 0.2 to 0.6: 0.9 misses by 0.3, and 0.4 lies inside.
    CurveFitter vertical;
    vertical.curve = curvetest::curve({{0.5f, 0.2f}, {0.5f, 0.6f}});
    for (auto [y, expected] : {std::pair{0.1f, 0.1f}, {0.4f, 0.0f}, {0.9f, 0.3f}})
        EXPECT_NEAR(vertical.sampleError({0.5f, y}), expected, 1e-6f) << y;
}

TEST(CurveFitter, PlacingPointsByLengthSpacesThemEvenly) {
    LogCapture log;
    CurveFitter fitter;
    fitter.samples = level(1001, 0.5f);
    fitter.placeByLength = true;
    // Five points make four gaps of 0.25 over a length of 1, and the call returns 4, not the
    // number of points. Only the three inner points log a "point after" line.
    EXPECT_EQ(fitter.placePointsByLength(5, 0.001f), 4);
    ASSERT_EQ(fitter.curve.count, 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(fitter.curve.Points[i].XY.x, 0.25f * float(i), 1e-5f) << i;
        EXPECT_EQ(fitter.curve.Points[i].XY.y, 0.5f) << i;
    }
    EXPECT_TRUE(log.contains("Length = 1.00000\n"));
    EXPECT_TRUE(log.contains("singleDist = 0.25000\n"));
    EXPECT_EQ(log.count("point after "), 3u);
}

TEST(CurveFitter, PlacingPointsBySimplifyingKeepsTheCorners) {
    CurveFitter fitter;
    // With i = 150 a sample falls exactly on the peak (0.5, 0.5), so the one inner point can land
    // on it. placeByLength stays off, which selects placement by simplifying.
    for (int i = 0; i <= 300; ++i) {
        const float x = float(i) / 300.0f;
        fitter.samples.push_back({x, x < 0.5f ? x : 1.0f - x});
    }
    fitter.placePointsByLength(3, 0.0001f);
    EXPECT_TRUE(curvetest::hasPositions(fitter.curve, {{0.0f, 0.0f}, {0.5f, 0.5f}, {1.0f, 0.0f}}));

    // Disabled placement places nothing.
    fitter.placementDisabled = true;
    // The three points placed above are cleared, not kept, when placement is disabled.
    EXPECT_EQ(fitter.placePointsByLength(3, 0.0001f), -1);
    EXPECT_EQ(fitter.curve.count, 0);
}

TEST(CurveFitter, FitByLengthSmoothsThePlacedPoints) {
    CurveFitter fitter;
    fitter.samples = sineCycle(200);
    fitter.placeByLength = true;
    fitter.fitByLength(6, 0.001f);
    ASSERT_EQ(fitter.curve.count, 6);
    // An inner handle still at (1/3, 1/3) would mean the smoothing had passed over that point.
    for (int i = 1; i < 5; ++i) EXPECT_NE(fitter.curve.Points[i].OV, (V{1.0f / 3.0f, 1.0f / 3.0f})) << i;
}

TEST(CurveFitter, AnchorsStartTheCurve) {
    CurveFitter fitter;
    fitter.curve = curvetest::curve({{0.0f, 0.0f}, {0.5f, 0.5f}, {1.0f, 1.0f}});
    // Without anchor points the existing curve is emptied; with two, they become its only points.
    fitter.setAnchors(nullptr, nullptr, 2, 2);
    EXPECT_EQ(fitter.curve.count, 0);
    const Point first = curvetest::point(0.0f, 0.3f);
    const Point second = curvetest::point(1.0f, 0.3f);
    fitter.setAnchors(&first, &second, 0, 1);
    EXPECT_EQ(fitter.curve.count, 2);
    EXPECT_EQ(fitter.startKind, 0);
    EXPECT_EQ(fitter.endKind, 1);
}

TEST(CurveFitter, BadInputEndsWithoutReadingOutsideTheSamples) {
    for (int n : {0, 1}) {
        LogCapture log;
        CurveFitter fitter;
        // Made with two samples and then cut, because level(1, y) would divide 0 by 0 and give a
        // NaN x.
        fitter.samples = level(2, 0.5f);
        fitter.samples.resize(size_t(n));
        fitter.curve = curvetest::curve({{0.0f, 0.2f}, {0.5f, 0.5f}, {1.0f, 0.2f}});
        const Array before = fitter.curve;
        fitter.fitCurve(0, true, 0.0f);
        EXPECT_EQ(0, std::memcmp(&fitter.curve, &before, sizeof before)) << n;
        EXPECT_TRUE(log.contains("fitCurve needs at least 2 samples")) << n;
        EXPECT_EQ(fitter.runApproximate(0, 0.0f), 0.0f) << n;  // too few samples: the sparse fallback
        // Three points make two segments, so index 7 names none and returns -1, unlike the sparse
        // fallback's 0.
        EXPECT_EQ(fitter.runApproximate(7, 0.0f), -1.0f) << n;
        fitter.placePointsByLength(4, 0.01f);
        EXPECT_LE(fitter.curve.count, n) << n;
    }
    // A step limit below 1 runs no step.
    CurveFitter fitter;
    // Fifty samples keep this segment clear of the sparse fallback, which would return 0 instead
    // of -1.
    fitter.samples = sineCycle(50);
    fitter.curve = curvetest::curve({{0.0f, 0.5f}, {1.0f, 0.5f}});
    fitter.stepLimit = 0;
    EXPECT_EQ(fitter.runApproximate(0, 0.0f), -1.0f);
}

// The fit of imported audio keeps exactly the points it has always given: the whole curve record afterwards, byte
// for byte, for cycles of a few harmonic colours with the import's long optimisation runs.
TEST(CurveFitter, ImportFitsStayBitIdentical) {
    // Takes in every byte of the record, not just the points within count, so a changed layout of
    // Array changes the expected hashes too.
    const auto recordHash = [](const Array& curve) {
        unsigned char bytes[sizeof(Array)];
        std::memcpy(bytes, &curve, sizeof bytes);
        uint64_t hash = 1469598103934665603ull;
        for (const unsigned char b : bytes) hash = (hash ^ b) * 1099511628211ull;
        return hash;
    };
    struct Case {
        double colour;
        int count;
        uint64_t hash;
    };
    const Case cases[] = {{0.2, 8, 0x636bae9e8fa575cbull}, {0.5, 8, 0x95f7d7943ad27f74ull}, {0.9, 8, 0x6c2a3da8c13b8c31ull}};
    for (const Case& c : cases) {
        const int n = 256;
        Samples samples;
        for (int i = 0; i < n; ++i) {
            const double phase = double(i) / double(n);
            double value = 0.0;
            // Harmonic h has the strength colour^(h - 1) / h: for 0.2 that is 1, 0.1, 0.013 and so
            // on, while 0.9 keeps the upper ones much stronger.
            for (int h = 1; h <= 8; ++h)
                value += std::sin(2.0 * std::numbers::pi * h * phase) * std::pow(c.colour, h - 1) / h;
            samples.push_back({float(i) / float(n), 0.5f + 0.3f * float(value)});
        }
        // The loop ends at x = 255/256; this 257th sample closes the cycle at 1 with the height it
        // started from.
        samples.push_back({1.0f, samples.front().y});
        CurveFitter fitter;
        fitter.samples = samples;
        fitter.stepLimit = 1000;
        fitter.subsetSize = 1000;
        fitter.fitCurve(8, false, 0.000243f);
        // Checked apart from the hash, so a failure tells a different number of points from points
        // that merely moved.
        EXPECT_EQ(c.count, fitter.curve.count) << c.colour;
        EXPECT_EQ(c.hash, recordHash(fitter.curve)) << c.colour;
    }
}
