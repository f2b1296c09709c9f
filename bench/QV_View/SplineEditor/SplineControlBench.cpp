// The spline editor's work on every palette draw and every tenth timer tick: the states of its 112 palette items,
// and the guide check with three unchanged guides of 256 points.
#include <benchmark/benchmark.h>

#include "tests/QV_View/SplineEditor/SplineEditorFixtures.h"

// Inside the fixtures' namespace, so that nothing of them meets the names of other files of a unity batch.
namespace SplineEditorFixtures {

namespace {

// With the editor's own controllers (its curve edit controller and two that bind nothing).
struct BenchEditor : BasicSplineEditor<ControlFixtures::ControlViewMan> {
    BenchEditor() { editor->setControllers(nullptr, nullptr, nullptr, nullptr); }
};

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
    // Full guides: the comparison with the shadows has every point to look at.
    for (UnoSpline::Array* guide : scene.editor->guideList) {
        guide->count = UnoSpline::kMaxPoints;
        for (int i = 0; i < UnoSpline::kMaxPoints; ++i)
            guide->Points[i].XY = {float(i) / float(UnoSpline::kMaxPoints - 1), 0.5f};
    }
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
