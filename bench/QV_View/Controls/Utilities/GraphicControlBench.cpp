// The graphic control drawing a stack of ten plain-colour elements at 512 x 512 (offscreen contexts as the Linux
// editor makes them; the control also logs the time of each draw).
#include <benchmark/benchmark.h>

#include "QV_View/Controls/Utilities/QV_ViewGraphicControl.h"
#include "QV_View/Drawing/QV_CG_Context.h"
#include "QV_View/Graphics/QV_View_StackElement.h"
#include "QV_View/Graphics/QV_View_StackGraphic.h"
#include "bench/QV_View/Controls/Base/BenchPlainControl.h"
#include "bench/QV_View/Controls/Base/BenchViewMan.h"

namespace {

class CanvasBenchViewMan : public BenchViewMan {
public:
    using BenchViewMan::BenchViewMan;
    QV_Context* createDrawContext(QV_Rect* size) override {
        return new QV_CG_Context(size ? int(size->w) : 0, size ? int(size->h) : 0);
    }
};

class FillGraphic : public QV_Graphic {
public:
    FillGraphic(QV_ViewMan* host, uint32_t rgba) : QV_Graphic(host, 0), rgba_(rgba) {}
    const char* getTypeName() const override { return "fill"; }
    void paint(QV_Context* context, const QV_Rect* rect, int32_t, int32_t, float, float, float alpha) override {
        if (!context || !rect) return;
        context->setColour(float((rgba_ >> 24) & 0xFF) / 255.0f, float((rgba_ >> 16) & 0xFF) / 255.0f,
                           float((rgba_ >> 8) & 0xFF) / 255.0f, alpha);
        context->fillRect(*rect);
    }

private:
    uint32_t rgba_;
};

void BM_GraphicControlDrawTenElements(benchmark::State& state) {
    CanvasBenchViewMan host(nullptr);
    auto* root = new BenchPlainControl(&host, {0, 0, 600, 600});
    host.setRootControl(root);
    auto* control = new QV_ViewGraphicControl(&host, {0, 0, 512, 512});
    root->addControl(control, QV_ViewControl::kAllLayers, false);
    auto* stack = new QV_View_StackGraphic(&host, 0);
    stack->addElement(new QV_View_StackFolder());
    host.addGraphic(stack);
    for (int i = 0; i < 10; ++i) {
        // Unsigned arithmetic: i * 0x10000000 as an int overflows from i = 8, and the optimiser, entitled to assume
        // it never does, may drop the loop's end test.
        auto* graphic = new FillGraphic(&host, 0x30609000u + uint32_t(i) * 0x10000000u + 0xC0u);
        host.addGraphic(graphic);
        auto* element = new QV_View_StackImage();
        element->setGraphic(graphic, nullptr);
        element->getBounds() = {float(i * 40), float(i * 30), 200, 160};
        stack->getRoot()->add(element);
    }
    control->setStack(stack);
    stack->setSize({0, 0, 512, 512});
    control->opacity = 100.0f;
    QV_CG_Context target(512, 512);
    target.setScale(1.0f, 512.0f, 512.0f);
    for (auto _ : state) {
        control->draw(&target);
        benchmark::ClobberMemory();
    }
    host.setRootControl(nullptr);
    delete root;
}

}  // namespace

BENCHMARK(BM_GraphicControlDrawTenElements)->Unit(benchmark::kMicrosecond);
