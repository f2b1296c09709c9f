// The whole test skin painted into the harness's offscreen window, as one view-timer tick after a full
// invalidation (target at most 16 ms a frame), at GUI scale 1 and 2.
#include <benchmark/benchmark.h>

#include <string>

#include "EditorHarness/Harness.h"
#include "QV_View/Linux/QV_Linux_ViewMan.h"

namespace {

void BM_OffscreenFullPaint(benchmark::State& state) {
    EditorHarness::HarnessOptions options;
    options.scale = double(state.range(0));
    EditorHarness::Harness harness(options);
    std::string error;
    if (!harness.open(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    // The editor collects what it must redraw and paints it at its next timer tick.
    for (auto _ : state) {
        harness.host()->redrawAll();
        harness.tick();
    }
    const EditorHarness::Picture shot = harness.picture();
    state.counters["pixels"] = double(shot.width) * double(shot.height);
}
BENCHMARK(BM_OffscreenFullPaint)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
