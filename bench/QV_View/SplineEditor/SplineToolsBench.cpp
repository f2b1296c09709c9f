// The editing tools' drag steps as the controller runs them: the press curve restored, then one step.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "QV_View/SplineEditor/QV_SplineEdit_ToolPaint.h"

namespace {

// A paint stroke of 200 samples across a flat curve, extended by one sample per step; the thinning that runs
// every 30 new samples is left out so that every step costs the same.
void BM_PaintDragStep200Samples(benchmark::State& state) {
    UnoSpline::Array pressed;
    pressed.count = 2;
    pressed.Points[0].XY = {0.0f, 0.2f};
    pressed.Points[1].XY = {1.0f, 0.2f};
    UnoSpline::Array curve = pressed;
    UNO_Paint_Tool tool;
    tool.curve = &curve;
    std::vector<vecT<float>> stroke;
    for (int i = 0; i < 199; ++i) {
        const float x = 0.05f + 0.8f * float(i) / 199.0f;
        stroke.push_back({x, 0.5f + 0.3f * std::sin(x * 9.0f)});
    }
    tool.mouseDown(stroke.front());
    tool.samples.reserve(256);
    for (auto _ : state) {
        curve = pressed;
        tool.samples.assign(stroke.begin(), stroke.end());
        tool.simplifiedCount = 199;
        tool.mouseDrag({0.9f, 0.6f});
        benchmark::DoNotOptimize(curve.count);
    }
    state.counters["points"] = double(curve.count);
}
BENCHMARK(BM_PaintDragStep200Samples)->Unit(benchmark::kMicrosecond);

}  // namespace
