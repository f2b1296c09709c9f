// One view-timer tick of the keyboard-focus visualiser while its frame has settled on the focus.
#include <benchmark/benchmark.h>

#include "QV_View/Controls/Utilities/QV_KeyFocusVisualizer.h"
#include "bench/QV_View/Controls/Base/BenchPlainControl.h"
#include "bench/QV_View/Controls/Base/BenchViewMan.h"

namespace {

class FocusViewMan : public BenchViewMan {
public:
    using BenchViewMan::BenchViewMan;
    // Answers "YES" to every preference, whatever the key or default, so any option read through
    // here as a yes/no switch is on.
    const char* getPreferenceValue(const char*, const char*, int) override { return "YES"; }
};

void BM_KeyFocusTickSettled(benchmark::State& state) {
    FocusViewMan host(nullptr);
    auto* root = new BenchPlainControl(&host, {0, 0, 800, 600});
    host.setRootControl(root);
    auto* focused = new BenchPlainControl(&host, {100, 100, 40, 40});
    root->addControl(focused, QV_ViewControl::kAllLayers, false);
    auto* viz = new QV_KeyFocusVisualizer(&host, {700, 500, 64, 64});
    root->addControl(viz, QV_ViewControl::kAllLayers, false);
    host.setMouseControl(focused, false);
    // Twenty untimed ticks give the frame time to reach the focused control, so the loop measures
    // the settled state and not the movement towards it.
    for (int i = 0; i < 20; ++i) viz->timer();
    for (auto _ : state) {
        viz->timer();
        benchmark::DoNotOptimize(viz->getProgress());
    }
    // The host is made to let go of the focused control and then of the root before the root is
    // deleted, so that it is not left pointing at freed controls.
    host.setMouseControl(nullptr, false);
    host.setRootControl(nullptr);
    delete root;
}

}  // namespace

BENCHMARK(BM_KeyFocusTickSettled)->Unit(benchmark::kNanosecond);
