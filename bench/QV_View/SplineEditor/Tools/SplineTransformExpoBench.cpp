// Drag steps of the bias warp and the exponential-form tool as the controller runs them (the press curve restored,
// then one step), the exponential form's precise release, and its one-off guide computation.
#include <benchmark/benchmark.h>

#include <cmath>

#include "QV_View/SplineEditor/Tools/QV_SplineEdit_ToolExpo.h"
#include "QV_View/SplineEditor/Tools/QV_SplineEdit_ToolTransform.h"

namespace {

UnoSpline::Array wave(int count) {
    UnoSpline::Array curve;
    curve.count = count;
    for (int i = 0; i < count; ++i) {
        const float x = float(i) / float(count - 1);
        curve.Points[i].XY = {x, 0.5f + 0.4f * std::sin(x * 12.0f)};
    }
    curve.Points[0].flags = UnoSpline::PointFlag::noInHandle;
    curve.Points[count - 1].flags = UnoSpline::PointFlag::noOutHandle;
    return curve;
}

void BM_BiasWarpStep256Points(benchmark::State& state) {
    // Only the grabbed point selected: the span is the whole curve.
    UnoSpline::Array pressed = wave(UnoSpline::kMaxPoints);
    pressed.Points[100].setFlag(UnoSpline::PointFlag::selected, true);
    UnoSpline::Array curve = pressed;
    UNO_WarpTool tool;
    tool.curve = &curve;
    tool.setPointIndex(100);
    tool.mouseDown({});
    float y = 0.1f;
    for (auto _ : state) {
        curve = pressed;
        y = y > 0.9f ? 0.1f : y + 0.01f;  // a new target every step: the bisection runs each time
        tool.mouseDrag({0.6f, y});
        benchmark::DoNotOptimize(curve.Points[50].XY.y);
    }
}
BENCHMARK(BM_BiasWarpStep256Points)->Unit(benchmark::kMicrosecond);

// A rising run of 12 selected points inside a 14-point curve, pressed on a segment of the run.
UnoSpline::Array risingRun() {
    UnoSpline::Array curve;
    curve.count = 14;
    for (int i = 0; i < 14; ++i) curve.Points[i].XY = {float(i) / 13.0f, 0.1f + 0.8f * float(i) / 13.0f};
    curve.Points[0].flags = UnoSpline::PointFlag::noInHandle;
    curve.Points[13].flags = UnoSpline::PointFlag::noOutHandle;
    for (int i = 1; i <= 12; ++i) curve.Points[i].setFlag(UnoSpline::PointFlag::selected, true);
    return curve;
}

void BM_ExpoForm(benchmark::State& state, bool precise) {
    UnoSpline::Array curve = risingRun();
    UNO_ExpoFormTool tool;
    tool.curve = &curve;
    tool.setSegment(5, 6, 0.5f);
    tool.mouseDown({0.4f, 0.3f});
    const UnoSpline::Array pressed = risingRun();
    for (auto _ : state) {
        curve = pressed;
        if (precise) tool.mouseUp({0.3f, 0.7f});
        else tool.mouseDrag({0.3f, 0.7f});
        benchmark::DoNotOptimize(curve.Points[6].XY.y);
    }
}
BENCHMARK_CAPTURE(BM_ExpoForm, CoarseStep12Points, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ExpoForm, PreciseRelease12Points, true)->Unit(benchmark::kMillisecond);

void BM_ExpoGuideMidpoints(benchmark::State& state) {
    UNO_ExpoFormTool tool;
    for (auto _ : state) {
        benchmark::DoNotOptimize(tool.guideMidpoint({0.01f, 0.99f}));
        benchmark::DoNotOptimize(tool.guideMidpoint({0.99f, 0.01f}));
    }
}
BENCHMARK(BM_ExpoGuideMidpoints)->Unit(benchmark::kMillisecond);

}  // namespace
