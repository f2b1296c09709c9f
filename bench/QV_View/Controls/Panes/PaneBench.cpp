// A pane of 800 x 600 points with 50 filled children at GUI scale 2: redrawing it from its cached offscreen image
// (composite only) against drawing it anew; and layer requests through the pane's ring, one producer against the
// timer and four producers at once.
#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>
#include <vector>

#include "QV_View/Controls/Panes/QV_LayerRequestRing.h"
#include "QV_View/Controls/Panes/QV_View_Pane.h"
#include "QV_View/Drawing/QV_CG_Context.h"
#include "bench/QV_View/Controls/Base/BenchViewMan.h"

namespace {

// Builds a host that hands out pixel contexts, a pane full of children and a screen, then repaints
// the whole pane in each timed pass. The cached and uncached runs share one loop and differ in a
// single pane flag. The ring benchmarks need neither host nor pane: each works on a ring of its
// own.
class PixelBenchViewMan : public BenchViewMan {
public:
    QV_Context* createDrawContext(QV_Rect* size) override {
        return new QV_CG_Context(size ? int(size->w) : 0, size ? int(size->h) : 0);
    }
};

class FilledChild : public QV_ViewControl {
public:
    FilledChild(QV_ControlHost* host, const QV_Rect& bounds) : QV_ViewControl(host, bounds) {
        initControl(0, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, false);
    }
    void draw(QV_Context* context) override {
        context->setColour(0x3366CCFFu);
        context->fillRect(bounds_);
    }
};

struct Scene {
    PixelBenchViewMan host;
    QV_View_Pane* pane = nullptr;
    QV_CG_Context screen{1600, 1200};
    explicit Scene(bool cached) {
        host.setGUIScale(2.0f);
        screen.setScale(2.0f, 1600, 1200);
        pane = new QV_View_Pane(&host, {0, 0, 800, 600});
        pane->useOffscreen = true;
        pane->keepOffscreenCached = cached;
        pane->setEditMode(false);
        pane->setVisible(true, QV_ViewControl::kAllLayers, false);
        for (int i = 0; i < 50; ++i) {
            // Ten columns of 80 by five rows of 120, with a gap of 10 after each child: child 23
            // sits at 240, 240, and the last one ends at 790, 590, inside the pane.
            auto* child = new FilledChild(&host, {float(i % 10) * 80, float(i / 10) * 120, 70, 110});
            child->setEditMode(false);
            pane->addControl(child, QV_ViewControl::kAllLayers, false);
        }
    }
    // The pane was built on the host, so it goes here, while the host member is still alive.
    ~Scene() { delete pane; }
};

void paintLoop(benchmark::State& state, bool cached) {
    Scene scene(cached);
    const QV_Rect all{0, 0, 800, 600};
    // An untimed first paint, so that the cached run already has its image when timing starts.
    scene.pane->paintInRect(&scene.screen, all, true, false, false);
    for (auto _ : state) {
        scene.pane->paintInRect(&scene.screen, all, true, false, false);
        benchmark::DoNotOptimize(scene.screen.getPixels());
    }
}

void BM_PaneRedrawCached(benchmark::State& state) { paintLoop(state, true); }
void BM_PaneRedrawUncached(benchmark::State& state) { paintLoop(state, false); }

void BM_LayerRingPushPop(benchmark::State& state) {
    QV_LayerRequestRing ring;
    int32_t layer = 0;
    for (auto _ : state) {
        ring.push(3);
        ring.pop(&layer);
        benchmark::DoNotOptimize(layer);
    }
    state.SetItemsProcessed(state.iterations());
}

// Four producers of the same count each against one consumer; per request.
void BM_LayerRingFourProducers(benchmark::State& state) {
    constexpr int kEach = 10000;
    for (auto _ : state) {
        QV_LayerRequestRing ring;
        std::atomic<int> taken{0};
        std::vector<std::thread> producers;
        for (int p = 0; p < 4; ++p)
            producers.emplace_back([&ring] {
                // A refused push leaves i as it is and the same request is tried again. Without
                // that the consumer would wait for requests that never come.
                for (int i = 0; i < kEach;)
                    if (ring.push(i % 32)) ++i;
            });
        int32_t layer = 0;
        // Only this thread touches the count, so relaxed order is enough. The loop ends after
        // 40,000 requests, and the joins must follow before the ring goes out of scope.
        while (taken.load(std::memory_order_relaxed) < 4 * kEach)
            if (ring.pop(&layer)) taken.fetch_add(1, std::memory_order_relaxed);
        for (std::thread& producer : producers) producer.join();
    }
    state.SetItemsProcessed(state.iterations() * 4 * kEach);
}

}  // namespace

BENCHMARK(BM_PaneRedrawCached)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaneRedrawUncached)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LayerRingPushPop);
// Wall time is used because the default CPU time covers the main thread and leaves out the
// producers.
BENCHMARK(BM_LayerRingFourProducers)->Unit(benchmark::kMillisecond)->UseRealTime();
