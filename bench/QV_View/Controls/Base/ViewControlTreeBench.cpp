// Edit-mode tree walks over an editor of 2,000 controls in 40 panes: rebuilding the selection chain after a
// selection change (a quarter of the controls selected, one pane with its controls inside), and rebuilding the
// timer chain (every fourth control wants the timer).
#include <benchmark/benchmark.h>

#include "bench/QV_View/Controls/Base/BenchViewMan.h"
#include "QV_View/Controls/Base/QV_ViewControl.h"

namespace {

constexpr int kPanes = 40;
constexpr int kControlsPerPane = 50;  // 2,000 controls

class TreeBenchControl : public QV_ViewControl {
public:
    // The control has no ports, as the zero counts and null lists show. The timer request is the
    // last argument of initControl, so it is fixed when the control is built.
    TreeBenchControl(QV_ControlHost* host, const QV_Rect& bounds, bool wantsTimer) : QV_ViewControl(host, bounds) {
        initControl(0, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, wantsTimer);
    }
    const char* getTypeName() const override { return "TreeBench"; }
};

struct TreeBenchEditor {
    BenchViewMan host;
    QV_ViewControl* root = new TreeBenchControl(&host, {0, 0, 500, 400}, false);
    TreeBenchEditor() {
        root->setVisible(true, QV_ViewControl::kAllLayers, false);
        for (int pane = 0; pane < kPanes; ++pane) {
            auto* holder = new TreeBenchControl(&host, {0, float(pane) * 10, 500, 9}, false);
            root->addControl(holder, QV_ViewControl::kAllLayers, false);
            for (int column = 0; column < kControlsPerPane; ++column) {
                // The index runs through all panes, from 0 to 1999. Pane 3, column 7 gives 157,
                // and 157 % 4 is 1, so that control is selected. Remainder 0 asks for the timer
                // instead, so no control does both and each group has 500 members.
                const int index = pane * kControlsPerPane + column;
                auto* control = new TreeBenchControl(&host, {float(column) * 10, float(pane) * 10, 9, 9},
                                                     index % 4 == 0);
                holder->addControl(control, QV_ViewControl::kAllLayers, false);
                if (index % 4 == 1) control->setEditFlags(control->getEditFlags() | QV_ViewControl::kEditSelected);
            }
            // The first holder is selected on top of 13 of its own controls (indices 1, 5, up to
            // 49), so the walk meets a selected parent with selected descendants. That makes 501
            // selected controls in all.
            if (pane == 0) holder->setEditFlags(holder->getEditFlags() | QV_ViewControl::kEditSelected);
        }
        host.setRootControl(root);
    }
};

void BM_CollectSelection(benchmark::State& state) {
    TreeBenchEditor editor;
    for (auto _ : state) {
        // The head starts at null in each pass, so no pass continues from the chain of the one
        // before.
        QV_ViewControl* head = nullptr;
        editor.root->collectSelection(&head, nullptr, false, false);
        benchmark::DoNotOptimize(head);
    }
}
BENCHMARK(BM_CollectSelection)->Unit(benchmark::kMicrosecond);

void BM_CollectTimerChain(benchmark::State& state) {
    TreeBenchEditor editor;
    // Edit mode is switched off once, ahead of the loop, so its cost stays out of the measured
    // walk.
    editor.root->setEditMode(false);
    for (auto _ : state) {
        QV_ViewControl* first = nullptr;
        editor.root->collectTimerChain(&first);
        benchmark::DoNotOptimize(first);
    }
}
BENCHMARK(BM_CollectTimerChain)->Unit(benchmark::kMicrosecond);

}  // namespace
