// The control base's hot paths over an editor of 2,000 controls: finding the control under the pointer (in one flat
// list, the worst case, and in panes), the drawing pass's walk of the tree (controls that draw nothing), and a value
// from the engine reaching a control.
#include <benchmark/benchmark.h>

#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "QV_View/ViewMan/QV_ViewMan.h"
#include "bench/QV_View/Controls/Base/BenchViewMan.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

namespace {

constexpr int kColumns = 50;
constexpr int kRows = 40;  // 2,000 controls

class BenchContext : public QV_Context {
public:
    bool hasTarget() override { return false; }
};

const int32_t kFloatStyle[] = {1};
const QV_PortDescriptor kPorts[] = {{0, "value", 1, kFloatStyle}};

class BenchControl : public QV_ViewControl {
public:
    BenchControl(QV_ControlHost* host, const QV_Rect& bounds) : QV_ViewControl(host, bounds) {
        initControl(0, 1, kPorts, 0, nullptr, 0, nullptr, 0, nullptr, false);
    }
    const char* getTypeName() const override { return "Bench"; }
};

// A root of 500 x 400 holding a grid of 10 x 10 controls, visible and out of edit mode.
struct Editor {
    BenchViewMan host;
    QV_ViewControl* root = new BenchControl(&host, {0, 0, 500, 400});
    Editor() {
        root->setVisible(true, QV_ViewControl::kAllLayers, false);
        for (int row = 0; row < kRows; ++row)
            for (int column = 0; column < kColumns; ++column)
                root->addControl(new BenchControl(&host, {float(column) * 10, float(row) * 10, 9, 9}),
                                 QV_ViewControl::kAllLayers, false);
        root->setEditMode(false);
        host.setRootControl(root);
    }
};

void BM_ControlInPoint(benchmark::State& state) {
    Editor editor;
    // The first control: every later sibling is searched before it.
    const vecT<float> point{4, 4};
    for (auto _ : state) benchmark::DoNotOptimize(editor.root->getControlInPoint(point, false, nullptr));
}
BENCHMARK(BM_ControlInPoint)->Unit(benchmark::kMicrosecond);

// The same 2,000 controls as an editor holds them: 40 panes of 50 controls each.
void BM_ControlInPointNested(benchmark::State& state) {
    BenchViewMan host;
    QV_ViewControl* root = new BenchControl(&host, {0, 0, 500, 400});
    root->setVisible(true, QV_ViewControl::kAllLayers, false);
    for (int pane = 0; pane < kRows; ++pane) {
        auto* holder = new BenchControl(&host, {0, float(pane) * 10, 500, 9});
        root->addControl(holder, QV_ViewControl::kAllLayers, false);
        for (int column = 0; column < kColumns; ++column)
            holder->addControl(new BenchControl(&host, {float(column) * 10, float(pane) * 10, 9, 9}),
                               QV_ViewControl::kAllLayers, false);
    }
    root->setEditMode(false);
    host.setRootControl(root);
    const vecT<float> point{4, 4};
    for (auto _ : state) benchmark::DoNotOptimize(root->getControlInPoint(point, false, nullptr));
}
BENCHMARK(BM_ControlInPointNested)->Unit(benchmark::kMicrosecond);

void BM_PaintTreeWalk(benchmark::State& state) {
    Editor editor;
    BenchContext context;
    const QV_Rect clip{0, 0, 500, 400};
    for (auto _ : state) editor.root->paintInRect(&context, clip, true, true, false);
}
BENCHMARK(BM_PaintTreeWalk)->Unit(benchmark::kMicrosecond);

void BM_SetParameterValue(benchmark::State& state) {
    Editor editor;
    QV_ParameterInfo parameter = QV_ParameterInfo::make("Lvl", "Level", 1, 0, 0, 1, 0);
    auto* control = dynamic_cast<QV_ViewControl*>(editor.root->firstChild);
    control->connectParameterPort(0, &parameter);
    float value = 0.5f;
    for (auto _ : state) {
        value = 1.0f - value;
        control->setParameterValue(0, &value);
    }
}
BENCHMARK(BM_SetParameterValue);

}  // namespace
