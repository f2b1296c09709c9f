// Compositing, the Gaussian blur, compressed image data and the graphic filter controls on editor-sized buffers.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>

#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/Graphics/QV_ViewCompressedImageData.h"
#include "QV_View/Controls/Filters/QV_ViewGraphicFilters.h"
#include "QV_View/Controls/Filters/QV_View_Shadow.h"
#include "bench/QV_View/Controls/Base/BenchViewMan.h"

// Inside a namespace of the file's own, so that nothing of it meets the names of other benchmarks' files in
// the sanitised build's unity batches.
namespace CompositingBenches {

namespace {

class BenchContext : public QV_Context {
public:
    bool hasTarget() override { return true; }
};

// Shapes over a transparent ground, as a pane paints them.
void paintScene(QV_Context& c, int w, int h) {
    c.setScale(1.0f, float(w), float(h));
    c.setSize(w, h);
    c.clear();
    c.setColour(0x3366CCFFu);
    c.fillRect({float(w) * 0.1f, float(h) * 0.1f, float(w) * 0.5f, float(h) * 0.4f});
    c.setColour(0xE0702080u);
    c.fillCircle({float(w) * 0.6f, float(h) * 0.6f}, float(h) * 0.25f);
}

// 1024 x 768 "normal" from a source of the same size (the straight copy) or of 700 x 500 (bilinear).
void BM_CompositeNormal(benchmark::State& state) {
    BenchContext source, target;
    paintScene(source, int(state.range(0)), int(state.range(1)));
    paintScene(target, 1024, 768);
    const QV_Rect destination{0, 0, 1024, 768};
    for (auto _ : state) source.compositeInto(&target, &destination, 1);
}
BENCHMARK(BM_CompositeNormal)->Args({1024, 768})->Args({700, 500})->Unit(benchmark::kMillisecond);

void BM_GaussianBlur10(benchmark::State& state) {
    BenchContext c;
    paintScene(c, 512, 512);
    for (auto _ : state) c.gaussianBlur(10.0f);
}
BENCHMARK(BM_GaussianBlur10)->Unit(benchmark::kMillisecond);

// A cable image: thin diagonal strokes covering about 5 % of 1000 x 600.
void paintCables(QV_Context& c) {
    c.setScale(1.0f, 1000.0f, 600.0f);
    c.setSize(1000, 600);
    c.clear();
    c.setColour(0x40C0FFFFu);
    for (int i = 0; i < 6; ++i) c.drawLine({float(i * 150), 20.0f}, {float(i * 150 + 300), 580.0f}, 5.0f);
}

void BM_CompressCableImage(benchmark::State& state) {
    BenchContext c;
    paintCables(c);
    QV_ViewCompressedImageData data;
    for (auto _ : state) {
        data.clear();
        data.compress(&c);
    }
}
BENCHMARK(BM_CompressCableImage)->Unit(benchmark::kMillisecond);

void BM_PaintCableImage(benchmark::State& state) {
    BenchContext c, target;
    paintCables(c);
    paintScene(target, 1000, 600);
    QV_ViewCompressedImageData data;
    data.compress(&c);
    for (auto _ : state) data.paint(&target, 3, 2);
}
BENCHMARK(BM_PaintCableImage)->Unit(benchmark::kMillisecond);

class BenchPane : public QV_ViewControl {
public:
    BenchPane(QV_ControlHost* host, const QV_Rect& bounds) : QV_ViewControl(host, bounds) {}
    QV_Context* getOffscreenContext() override { return &offscreen; }
    BenchContext offscreen;
};

void BM_ShadowFilter800x600(benchmark::State& state) {
    BenchViewMan host;
    BenchPane pane(&host, {0, 0, 800, 600});
    auto* shadow = new QV_View_Shadow(&host, {0, 0, 100, 100});
    pane.addControl(shadow, QV_ViewControl::kAllLayers, false);
    pane.setVisible(true, QV_ViewControl::kAllLayers, false);
    pane.setEditMode(false);
    for (auto _ : state) {
        state.PauseTiming();
        paintScene(pane.offscreen, 800, 600);
        state.ResumeTiming();
        shadow->paintShadow(&pane.offscreen);
    }
}
BENCHMARK(BM_ShadowFilter800x600)->Unit(benchmark::kMillisecond);

// A pane's chain: a standard filter with tone, blur and noise, a bump filter and a shadow.
void BM_PaneFilterChain(benchmark::State& state) {
    BenchViewMan host;
    BenchPane pane(&host, {0, 0, 400, 300});
    auto* standard = new QV_View_StandardFilter(&host, {0, 0, 100, 100});
    standard->contrast = 0.2f;
    standard->gauss = 2.0f;
    standard->noise = 0.3f;
    auto* bump = new QV_View_BumpFilter(&host, {0, 0, 100, 100});
    auto* shadow = new QV_View_Shadow(&host, {0, 0, 100, 100});
    for (QV_ViewControl* c : {static_cast<QV_ViewControl*>(standard), static_cast<QV_ViewControl*>(bump),
                              static_cast<QV_ViewControl*>(shadow)})
        pane.addControl(c, QV_ViewControl::kAllLayers, false);
    pane.setVisible(true, QV_ViewControl::kAllLayers, false);
    pane.setEditMode(false);
    const QV_Rect clip{0, 0, 400, 300};
    BenchContext screen;  // without pixels: the filters take the pane's offscreen context
    for (auto _ : state) {
        state.PauseTiming();
        paintScene(pane.offscreen, 400, 300);
        state.ResumeTiming();
        standard->paintInRect(&screen, clip, true, true, false);
        bump->paintInRect(&screen, clip, true, true, false);
        shadow->paintInRect(&screen, clip, true, true, false);
    }
}
BENCHMARK(BM_PaneFilterChain)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace CompositingBenches
