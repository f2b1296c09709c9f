#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "ObjectLibrary/Splines/UnoSpline_CurveText.h"
#include "ObjectLibrary/Splines/UnoSpline_Points.h"
#include "ObjectLibrary/SplineEditing/UnoSpline_Reduce.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "ObjectLibrary/WaveFiles/QV_WavLoader.h"

namespace {

void silentLog(void*, const char*) {}

// A module file of the usual kind: about fifty lines building 256 frames from formulas, moves and normalising.
std::string typicalModuleFile() {
    std::string text = "// a morphing pad\nInfo 'Bench Pad'\nNumFrames = 256\nSeed = 77\n";
    text += "Wave Value='sin(2*pi*phase)' \n";
    text += "Wave Value='0.3*sin(2*pi*3*phase + table)' Blend=Add\n";
    for (int i = 0; i < 20; ++i) {
        text += "Wave Start=" + std::to_string(i * 12) + " End=" + std::to_string(i * 12 + 11) +
                " Value='x*(1-table) + 0.1*sin(2*pi*" + std::to_string(i + 2) + "*phase)' Blend=Add\n";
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

void BM_ReducePoints256(benchmark::State& state) {
    const UnoSpline::Array curve = wavyCurve(256, true);
    for (auto _ : state) {
        UnoSpline::Array work = curve;
        benchmark::DoNotOptimize(UnoSpline::reducePoints(work));
    }
}
BENCHMARK(BM_ReducePoints256)->Unit(benchmark::kMillisecond);

}  // namespace
