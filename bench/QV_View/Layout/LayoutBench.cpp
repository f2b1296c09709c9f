// Layout and animation on the GUI thread: a stack of 200 children laid out again (with new flexible sizes, and
// unchanged), and one animation-manager tick over 50 running animations that move their controls.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "bench/QV_View/Controls/Base/BenchViewMan.h"
#include "QV_View/Controls/Base/QV_Animation.h"
#include "QV_View/Layout/QV_LayoutContainers.h"

namespace {

constexpr int kStackChildren = 200;
constexpr int kAnimations = 50;

class BenchBox : public QV_ViewControl {
public:
    using QV_ViewControl::QV_ViewControl;
    const char* getTypeName() const override { return "Box"; }
};

// A vertical stack holding fixed boxes and flexible spacers in turn, shown and out of edit mode.
struct StackEditor {
    BenchViewMan host;
    std::unique_ptr<QV_Layout::Stack> stack = std::make_unique<QV_Layout::Stack>(&host, QV_Rect{0, 0, 300, 8000});
    StackEditor() {
        stack->spacing = 2;
        stack->marginH = 4;
        stack->marginV = 4;
        for (int i = 0; i < kStackChildren; ++i) {
            if (i % 2 == 0) {
                stack->addControl(new BenchBox(&host, {0, 0, 100, 20}), QV_ViewControl::kAllLayers, false);
                continue;
            }
            auto* spacer = new QV_Layout::Spacer(&host, {0, 0, 100, 10});
            spacer->resizeTypeV = QV_Layout::ResizePolicy::kFlexible;
            spacer->resizeTypeH = i % 4 == 1 ? QV_Layout::ResizePolicy::kFlexible : QV_Layout::ResizePolicy::kFixed;
            spacer->weightV = float(100 + i % 3 * 50);
            stack->addControl(spacer, QV_ViewControl::kAllLayers, false);
        }
        stack->setVisible(true, QV_ViewControl::kAllLayers, false);
        stack->setEditMode(false);
        stack->layout(nullptr, nullptr);
    }
};

void BM_StackLayoutResized(benchmark::State& state) {
    StackEditor editor;
    int round = 0;
    for (auto _ : state) {
        // A new height every pass: every flexible child and everything after it moves.
        QV_Rect bounds = editor.stack->getBounds();
        bounds.h = 8000.0f + float(round++ % 2) * 100.0f;
        editor.stack->setBounds(bounds);
        benchmark::DoNotOptimize(editor.stack->layout(nullptr, nullptr));
    }
}
BENCHMARK(BM_StackLayoutResized)->Unit(benchmark::kMicrosecond);

void BM_StackLayoutUnchanged(benchmark::State& state) {
    StackEditor editor;
    for (auto _ : state) benchmark::DoNotOptimize(editor.stack->layout(nullptr, nullptr));
}
BENCHMARK(BM_StackLayoutUnchanged)->Unit(benchmark::kMicrosecond);

// 50 animations halfway through, on a clock that stands still so that they never end.
void BM_AnimationUpdate(benchmark::State& state) {
    BenchViewMan host;
    const auto start = QV::Animation::Clock::now();
    QV::Animation::Clock::time_point now = start;
    QV::Animation::Manager manager([&now] { return now; });
    std::vector<std::unique_ptr<BenchBox>> boxes;
    for (int i = 0; i < kAnimations; ++i) {
        boxes.push_back(std::make_unique<BenchBox>(&host, QV_Rect{0, float(i) * 10, 10, 10}));
        const vecT<float> from{0, float(i) * 10}, to{200, float(i) * 10};
        manager.start(manager.create(boxes.back().get(), QV::Animation::AnimFunc::createTranslateTo(from, to),
                                     QV::Animation::easeOut, nullptr, uint64_t(i)));
    }
    now = start + std::chrono::milliseconds(100);
    for (auto _ : state) manager.update();
}
BENCHMARK(BM_AnimationUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace
