// One view-timer tick of an editor with 1,000 controls, 50 of them in the timer chain and nothing to redraw, and a
// full offscreen redraw of the same tree through the portable redraw pass.
#include <benchmark/benchmark.h>

#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "QV_View/ViewMan/QV_ViewMan.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {

class TickBenchContext : public QV_Context {
public:
    bool hasTarget() override { return false; }
};

class TickBenchViewMan : public QV_ViewMan {
public:
    TickBenchViewMan() : QV_ViewMan(nullptr, 0, nullptr) {}
    QV_Context* createDrawContext(QV_Rect*) override { return nullptr; }
    QV_Context* getDrawContext() override { return drawing ? &context : nullptr; }
    void cancelTextInput() override {}
    void confirmTextInput() override {}
    int runModalAlert(const AlertRequest&) override { return 0; }

    TickBenchContext context;
    bool drawing = false;
};

// A control that fills its bounds, as a plain panel does.
class TickBenchControl : public QV_ViewControl {
public:
    using QV_ViewControl::QV_ViewControl;
    void draw(QV_Context* context) override {
        context->setColour(0x30363cffu);
        const QV_Rect& b = getBounds();
        const vecT<float> corners[] = {{b.x, b.y}, {b.x + b.w, b.y}, {b.x + b.w, b.y + b.h}, {b.x, b.y + b.h}};
        context->strokePath(corners, 4, true, 1.0f);
    }
    void timer() override { ++ticks; }
    int ticks = 0;
};

class QuietTickLog {
public:
    QuietTickLog() { QV_STD::setLogSink([](void*, const char*) {}, nullptr); }
    ~QuietTickLog() { QV_STD::setLogSink(nullptr, nullptr); }
};

// 1,000 controls in rows of 40 under one root of 1200 x 600; every 20th takes part in the timer chain.
void buildTickBenchTree(TickBenchViewMan& editor) {
    auto* root = new TickBenchControl(&editor, {0, 0, 1200, 600});
    editor.addControlToTree(root, nullptr);
    root->setVisible(true, QV_ViewControl::kAllLayers, false);
    for (int i = 0; i < 1000; ++i) {
        auto* control = new TickBenchControl(&editor, {float(i % 40) * 30, float(i / 40) * 24, 28, 22});
        root->addControl(control, QV_ViewControl::kAllLayers, false);
        control->setVisible(true, QV_ViewControl::kAllLayers, false);
        if (i % 20 == 0) control->setTimerEnabled(true);
    }
}

void BM_TickWithoutDirtyRegion(benchmark::State& state) {
    QuietTickLog quiet;
    TickBenchViewMan editor;
    buildTickBenchTree(editor);
    editor.onTimer();  // builds the timer chain and takes the first-draw log
    for (auto _ : state) editor.onTimer();
    editor.beforeDelete();
}
BENCHMARK(BM_TickWithoutDirtyRegion)->Unit(benchmark::kMicrosecond);

void BM_FullOffscreenRedraw(benchmark::State& state) {
    QuietTickLog quiet;
    TickBenchViewMan editor;
    editor.context.setSize(1200, 600);
    buildTickBenchTree(editor);
    editor.drawing = true;
    editor.onTimer();
    for (auto _ : state) {
        editor.invalidateView();
        editor.redrawRegion(nullptr);
    }
    editor.beforeDelete();
}
BENCHMARK(BM_FullOffscreenRedraw)->Unit(benchmark::kMicrosecond);

}  // namespace
