/*
 * Times three jobs around wave modules and their curves: running a whole module script, writing a
 * curve to text and reading it back, and reducing the points of a 256-point curve. The first two
 * are plain loops that install an empty log sink before timing and remove it afterwards. The third
 * goes through runAgainstReference, which receives both the real reduction and plainReductionPass,
 * a hand-written pass over the same curve. The script and the curves are built from fixed
 * formulas, so each run gets the same input.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ObjectLibrary/Splines/UnoSpline_CurveText.h"
#include "ObjectLibrary/Splines/UnoSpline_Points.h"
#include "ObjectLibrary/SplineEditing/UnoSpline_Reduce.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "ObjectLibrary/WaveFiles/QV_WavLoader.h"
#include "ObjectLibrary/Splines/UnoSpline_Evaluation.h"
#include "VoxarumFrame/Geometry/QV_Geometry.h"
#include "bench/ReferenceRatio.h"

// Inside a namespace of the file's own, so that nothing of it meets the names of other benchmarks' files in
// the sanitised build's unity batches.
namespace ModuleScriptBenches {

namespace {

void silentLog(void*, const char*) {}

// A module file of the usual kind: about fifty lines building 256 frames from formulas, moves and normalising.
std::string typicalModuleFile() {
    std::string text = "// a morphing pad\nInfo 'Bench Pad'\nNumFrames = 256\nSeed = 77\n";
    text += "Wave Value='sin(2*pi*phase)' \n";
    text += "Wave Value='0.3*sin(2*pi*3*phase + table)' Blend=Add\n";
    for (int i = 0; i < 20; ++i) {
        // The ranges run 0 to 11, 12 to 23 and so on up to 228 to 239 for i = 19. They touch
        // without overlapping, and none of them reaches 240 to 255.
        text += "Wave Start=" + std::to_string(i * 12) + " End=" + std::to_string(i * 12 + 11) +
                " Value='x*(1-table) + 0.1*sin(2*pi*" + std::to_string(i + 2) + "*phase)' Blend=Add\n";
        // The sources are 0 to 19 and the targets 255 down to 236, so no move reads what another
        // one wrote.
        text += "Move Start=" + std::to_string(i) + " End=" + std::to_string(i) + " To=" + std::to_string(255 - i) +
                " Blend=Max\n";
    }
    text += "Normalize Metric=peak Base=All\n";
    text += "Curve ID=1\nPX XY='0/0'\nPX XY='3F000000/3F800000'\nPX XY='3F800000/0'\n";
    return text;
}

void BM_TypicalModuleFile(benchmark::State& state) {
    QV_STD::setLogSink(silentLog, nullptr);
    const std::string text = typicalModuleFile();
    for (auto _ : state) {
        // A fresh loader per iteration keeps one run's frames out of the next. Its construction
        // and destruction are therefore part of the measured time.
        auto loader = std::make_unique<QV_WavLoader>();
        benchmark::DoNotOptimize(loader->runScript(256, 2048, text.c_str(), nullptr));
    }
    QV_STD::setLogSink(nullptr, nullptr);
}
BENCHMARK(BM_TypicalModuleFile)->Unit(benchmark::kMillisecond);

// A wavy curve of n points.
UnoSpline::Array wavyCurve(int n, bool selected) {
    UnoSpline::Array curve;
    for (int i = 0; i < n; ++i) {
        UnoSpline::Point p;
        // Dividing by n - 1 puts the last point at x = 1. It needs n of at least 2, since a single
        // point would give 0/0.
        const float x = float(i) / float(n - 1);
        p.XY = {x, 0.5f + 0.4f * std::sin(6.2831853f * 3.0f * x)};
        const int at = UnoSpline::addPoint(curve, p, -1);
        curve.Points[at].setFlag(UnoSpline::PointFlag::selected, selected);
    }
    return curve;
}

void BM_CurveTextRoundTrip(benchmark::State& state) {
    QV_STD::setLogSink(silentLog, nullptr);
    const UnoSpline::Array curve = wavyCurve(64, false);
    UnoSpline::Array back;
    for (auto _ : state) {
        const std::string text = UnoSpline::curveToText(curve, false, 1);
        benchmark::DoNotOptimize(UnoSpline::curveFromText(text.c_str(), back));
    }
    QV_STD::setLogSink(nullptr, nullptr);
}
BENCHMARK(BM_CurveTextRoundTrip)->Unit(benchmark::kMicrosecond);

// The reference: one plain pass over the same curve that measures every candidate point once, its neighbours'
// segment with middle handles against its samples, every chord and every sample segment of the nearest chord.
float plainDistance(const std::vector<vecT<float>>& samples, vecT<float> p) {
    // The search is coarse, then fine. With 200 samples the step is 6, so 34 chords are measured
    // first and then at most 7 sample segments.
    const int n = int(samples.size()), step = std::max(4, n / 32);
    float nearestSq = INFINITY;
    int nearest = 0;
    for (int from = 0; from < n - 1; from += step) {
        const float d = QV_Geometry::squaredDistanceToSegment(p, samples[size_t(from)],
                                                             samples[size_t(std::min(from + step + 1, n - 1))]);
        if (d < nearestSq) nearestSq = d, nearest = from;
    }
    // Starting at 1 caps the result, which is also what comes back when there are fewer than two
    // samples.
    float best = 1.0f;
    for (int j = nearest; j < std::min(nearest + step + 1, n - 1); ++j)
        best = std::min(best, std::sqrt(QV_Geometry::squaredDistanceToSegment(p, samples[size_t(j)], samples[size_t(j + 1)])));
    return best;
}

double plainReductionPass(const UnoSpline::Array& curve) {
    double total = 0.0;
    std::vector<vecT<float>> samples;
    // The end points are skipped because a candidate needs a neighbour on both sides. For 256
    // points that leaves 254 candidates with 127 distances each, 32,258 calls of plainDistance.
    for (int i = 1; i + 1 < curve.count; ++i) {
        samples.clear();
        UnoSpline::sampleSegment(samples, curve.Points[i - 1], curve.Points[i]);
        UnoSpline::sampleSegment(samples, curve.Points[i], curve.Points[i + 1]);
        // Copies, so that setting the middle handles leaves the curve itself unchanged for the
        // next candidate.
        UnoSpline::Point from = curve.Points[i - 1], to = curve.Points[i + 1];
        from.OV = {0.5f, 0.5f};
        to.IV = {0.5f, 0.5f};
        const UnoSpline::BezierSegment segment = UnoSpline::segmentBetween(from, to);
        double sum = 0.0;
        for (int j = 1; j <= 127; ++j) {
            // t runs from 1/128 to 127/128, leaving out the ends, which the segment shares with
            // the curve. At t = 0.5 the four weights are 0.125, 0.375, 0.375 and 0.125.
            const float t = float(j) / 128.0f, u = 1.0f - t;
            const float a = u * u * u, b = 3.0f * u * u * t, c = 3.0f * u * t * t, d = t * t * t;
            const vecT<float> p{a * segment.start.x + b * segment.c1.x + c * segment.c2.x + d * segment.end.x,
                                a * segment.start.y + b * segment.c1.y + c * segment.c2.y + d * segment.end.y};
            const float distance = plainDistance(samples, p);
            sum += double(distance) * double(distance);
        }
        total += std::sqrt(sum / 127.0);
    }
    return total;
}

void BM_ReducePoints256(benchmark::State& state) {
    const UnoSpline::Array curve = wavyCurve(256, true);
    runAgainstReference(
        state,
        [&] {
            // The copy belongs inside the lambda: reducePoints works on the array it is given, and
            // a second run must start from all 256 points again.
            UnoSpline::Array work = curve;
            benchmark::DoNotOptimize(UnoSpline::reducePoints(work));
        },
        [&] { benchmark::DoNotOptimize(plainReductionPass(curve)); });
}
BENCHMARK(BM_ReducePoints256)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace ModuleScriptBenches
