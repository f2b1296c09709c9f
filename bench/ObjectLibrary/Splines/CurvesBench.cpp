// Curve evaluation runs per voice on the audio thread; these measure a lookup at a varying x.
#include <benchmark/benchmark.h>

#include <cmath>

#include "ObjectLibrary/Splines/UnoSpline_Evaluation.h"
#include "ObjectLibrary/Splines/UnoSpline_Points.h"

namespace {

UnoSpline::Array curveWithPoints(int n) {
    UnoSpline::Array a;
    for (int i = 0; i < n; ++i) {
        UnoSpline::Point p;
        p.XY = {float(i) / float(n - 1), 0.5f + 0.4f * std::sin(float(i))};
        p.OV = {0.2f, 0.7f};  // curved segments, so the solver iterates
        p.IV = {0.6f, 0.1f};
        UnoSpline::addPoint(a, p, -1);
    }
    return a;
}

void BM_GetValueAt(benchmark::State& state) {
    const UnoSpline::Array curve = curveWithPoints(int(state.range(0)));
    float x = 0.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(UnoSpline::getValueAt(curve, false, x));
        // A golden-ratio walk visits every part of the curve, near the end and near the start alike.
        x += 0.6180339887f;
        if (x >= 1.0f) x -= 1.0f;
    }
}
BENCHMARK(BM_GetValueAt)->Arg(4)->Arg(256);

void BM_SolveBezierT(benchmark::State& state) {
    const UnoSpline::BezierSegment segment{{0.0f, 0.0f}, {0.9f, 0.1f}, {0.95f, 0.2f}, {1.0f, 1.0f}};
    double x = 0.01;
    for (auto _ : state) {
        benchmark::DoNotOptimize(UnoSpline::solveBezierT(segment, nullptr, nullptr, x, -1.0, 1e-10));
        x += 0.6180339887;
        if (x >= 1.0) x -= 1.0;
    }
}
BENCHMARK(BM_SolveBezierT);

}  // namespace
