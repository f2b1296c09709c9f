// The wave-set editor at work: drawn at scale 2 with 32 smooth points, the morphed curve and the fill, and the
// 20-value summary the order strip asks for per wave.
#include <benchmark/benchmark.h>
#include <gtest/gtest.h>

#include "tests/QV_View/Controls/WaveSets/WaveSetFixtures.h"

// Inside the fixtures' namespace, so that nothing of them meets the names of other files of a unity batch.
namespace WaveSetFixtures {

namespace {

QV_View_Multipoint* fullSet(WaveSetEditor& editor) {
    QV_View_Multipoint* mp = editor.multipoint();
    fillSmoothWaveSet(editor, mp);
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
