// The spline editor's work on every palette draw and every tenth timer tick: the states of its 112 palette items,
// and the guide check with three unchanged guides.
#include <benchmark/benchmark.h>

#include "tests/QV_View/SplineEditor/SplineEditorFixtures.h"

// Inside the fixtures' namespace, so that nothing of them meets the names of other files of a unity batch.
namespace SplineEditorFixtures {

namespace {

using BenchEditor = BasicSplineEditor<ControlFixtures::ControlViewMan>;

void BM_SplineUpdatePaletteItems112(benchmark::State& state) {
    BenchEditor scene;
    scene.deliverPositions({0, 30, 60, 90});
    if (scene.editor->items.size() != 112) state.SkipWithError("the palette does not hold 112 items");
    for (auto _ : state) {
        scene.editor->updatePaletteItems();
        benchmark::DoNotOptimize(scene.editor->items.data());
    }
}
BENCHMARK(BM_SplineUpdatePaletteItems112)->Unit(benchmark::kMicrosecond);

void BM_SplineSyncGuidesUnchanged(benchmark::State& state) {
    BenchEditor scene;
    scene.editor->syncGuides();  // the shadows take the guides once
    const int sent = scene.engine.sent(scene.engine.guideIds[0]);
    for (auto _ : state) {
        scene.editor->syncGuides();
        benchmark::ClobberMemory();
    }
    if (scene.engine.sent(scene.engine.guideIds[0]) != sent) state.SkipWithError("an unchanged guide was sent");
}
BENCHMARK(BM_SplineSyncGuidesUnchanged)->Unit(benchmark::kMicrosecond);

}  // namespace

}  // namespace SplineEditorFixtures
