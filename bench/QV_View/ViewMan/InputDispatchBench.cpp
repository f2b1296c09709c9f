// The view manager's input paths over an editor of 1,000 controls: a pointer move (hit test, hover bookkeeping) and
// a press; and the menu table filled with up to 16,384 entries.
#include <benchmark/benchmark.h>

#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "QV_View/ViewMan/QV_ViewMan.h"
#include "bench/QV_View/Controls/Base/BenchViewMan.h"

// Inside a namespace of the file's own, so that nothing of it meets the names of other benchmarks' files in
// the sanitised build's unity batches.
namespace InputDispatchBenches {

namespace {

constexpr int kInputColumns = 40;
constexpr int kInputRows = 25;  // 1,000 controls

class InputBenchControl : public QV_ViewControl {
public:
    InputBenchControl(QV_ControlHost* host, const QV_Rect& bounds) : QV_ViewControl(host, bounds) {
        initControl(0, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, false);
    }
    bool mouseEnter(vecT<float>, uint32_t) override { return true; }
    bool mouseDown(vecT<float>, uint32_t) override { return true; }
};

struct InputBenchEditor {
    BenchViewMan host{nullptr};
    QV_ViewControl* root = new InputBenchControl(&host, {0, 0, 800, 500});
    InputBenchEditor() {
        root->setVisible(true, QV_ViewControl::kAllLayers, false);
        root->setEditMode(false);
        host.setRootControl(root);
        for (int row = 0; row < kInputRows; ++row)
            for (int column = 0; column < kInputColumns; ++column) {
                auto* control = new InputBenchControl(&host, {column * 20.0f, row * 20.0f, 18.0f, 18.0f});
                control->setEditMode(false);
                root->addControl(control, QV_ViewControl::kAllLayers, false);
            }
    }
};

void BM_PointerMoveOver1000Controls(benchmark::State& state) {
    InputBenchEditor editor;
    float x = 0;
    for (auto _ : state) {
        vecT<float> point{x, 250.0f};
        editor.host.handleMouseMoved(&point);
        x = x >= 799.0f ? 0.0f : x + 7.0f;
    }
}
BENCHMARK(BM_PointerMoveOver1000Controls);

void BM_PressAndReleaseOver1000Controls(benchmark::State& state) {
    InputBenchEditor editor;
    for (auto _ : state) {
        vecT<float> point{795.0f, 495.0f};
        benchmark::DoNotOptimize(editor.host.handleMouseDown(&point, 0));
        point = {795.0f, 495.0f};
        editor.host.handleMouseUp(&point);
    }
}
BENCHMARK(BM_PressAndReleaseOver1000Controls);

void BM_MenuTableFill(benchmark::State& state) {
    QV_MenuTable table;
    const int entries = int(state.range(0));
    for (auto _ : state) {
        table.begin(0);
        for (int i = 0; i < entries; ++i)
            table.addItem(0, i, "entry", nullptr, (i & 7) == 0 ? QV_MenuTable::kCopiedText : 0, 0);
        table.end();
    }
    state.SetComplexityN(entries);
}
BENCHMARK(BM_MenuTableFill)->RangeMultiplier(4)->Range(256, 16383)->Complexity(benchmark::oN);

}  // namespace

}  // namespace InputDispatchBenches
