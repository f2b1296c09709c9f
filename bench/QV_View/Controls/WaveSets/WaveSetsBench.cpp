// The wave-set editor at work: drawn at scale 2 with 32 smooth points, the morphed curve and the fill, and the
// 20-value summary the order strip asks for per wave.
#include <benchmark/benchmark.h>
#include <gtest/gtest.h>

#include <cmath>

#include "tests/QV_View/Controls/WaveSets/WaveSetFixtures.h"

// Inside the fixtures' namespace, so that nothing of them meets the names of other files of a unity batch.
namespace WaveSetFixtures {

namespace {

QV_View_Multipoint* fullSet(WaveSetEditor& editor) {
    QV_View_Multipoint* mp = editor.multipoint();
    for (int i = 0; i < 8; ++i) mp->setColour(editor.colour("c", 0x30507000u + uint32_t(i) * 0x18203000u + 0xFFu), i);
    for (int w = 0; w < 16; ++w)
        for (int i = 0; i < 32; ++i) {
            mp->waveSet.x[w][i] = float(i) / 32.0f;
            mp->waveSet.y[w][i] = 0.8f * std::sin(float(i + w) * 0.4f);
            mp->waveSet.inShape[w][i] = mp->waveSet.outShape[w][i] = 1.0f / 3.0f;
        }
    mp->waveSet.pointCount = 32;
    mp->wavePosition = 4.5f;
    mp->selected[3] = mp->selected[7] = 1;
    mp->selectedCount = 2;
    return mp;
}

void BM_MultipointDraw32PointsMorphFillScale2(benchmark::State& state) {
    WaveSetEditor editor;
    QV_View_Multipoint* mp = fullSet(editor);
    SoftwareContext context;
    paint(*mp, context, 2);
    for (auto _ : state) {
        mp->draw(&context);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MultipointDraw32PointsMorphFillScale2)->Unit(benchmark::kMicrosecond);

void BM_MultipointWaveSummary20(benchmark::State& state) {
    WaveSetEditor editor;
    QV_View_Multipoint* mp = fullSet(editor);
    int wave = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(mp->getWaveSummary(wave, 20));
        wave = (wave + 1) & 15;
    }
}
BENCHMARK(BM_MultipointWaveSummary20)->Unit(benchmark::kMicrosecond);

}  // namespace

}  // namespace WaveSetFixtures
