// Patch cables: building and thinning a 64-point path, painting a slim cable across 800 px at scale 2, rendering
// a natural-weight job of 800 x 300 px through the per-pixel shader (the worker's share), and painting a cached
// cable image on the GUI thread.
#include <benchmark/benchmark.h>

#include "QV_View/Controls/Cables/QV_WireGeometry.h"
#include "QV_View/Controls/Cables/QV_WirePaint.h"
#include "tests/QV_View/Controls/Cables/WireFixtures.h"

namespace WireFixtures {

namespace {

void BM_CableBuildPath64Points(benchmark::State& state) {
    vecT<float> points[QV_WireGeometry::kMaxPoints];
    int count = 0;
    float x = 900.0f;
    for (auto _ : state) {
        // The end point moves in whole pixels from 900 to 1001 and then starts again at 900, so
        // successive iterations build paths of different lengths.
        x = x > 1000.0f ? 900.0f : x + 1.0f;
        QV_WireGeometry::buildWirePath(points, {10.0f, 20.0f}, {x, 300.0f}, &count);
        benchmark::DoNotOptimize(count);
    }
}
BENCHMARK(BM_CableBuildPath64Points)->Unit(benchmark::kMicrosecond);

void BM_CablePaintSlim800Scale2(benchmark::State& state) {
    SharedScope scope;
    QV_WireStyle::current().weight = QV_WireStyle::kSlim;
    vecT<float> points[QV_WireGeometry::kMaxPoints];
    int count = 0;
    // The path is built once before the loop, so the measurement covers painting only.
    QV_WireGeometry::buildWirePath(points, {10.0f, 50.0f}, {810.0f, 250.0f}, &count);
    QV_Colour colour(nullptr, "c", 0x43A047FFu);
    SoftwareContext context;
    context.setScale(2.0f, 1640.0f, 800.0f);
    context.setSize(1640, 800);
    for (auto _ : state) {
        // The clip of 820 x 400 at scale 2 matches the 1640 x 800 target exactly, and the cable
        // from x 10 to 810 lies inside it.
        QV_WirePaint::paintWireInStyle({0, 0, 820, 400}, &context, points, count, &colour);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CablePaintSlim800Scale2)->Unit(benchmark::kMicrosecond);

// A cable whose paint bounds are about 800 x 300.
struct LongCable {
    LongCable() {
        // Manual mode is set before the first cable control is created, and the drain at the end
        // finishes the work that the set-up caused, so it does not run into a measured loop.
        QV_WirePaintWorker::setManualForTests(true);
        QV_WireStyle::current().weight = QV_WireStyle::kNatural;
        editor.output("LFO1", 0, 0);
        boss = editor.input(kSlot4, 0, 500, true);
        a = editor.input(kSlot1, 776, 230);
        editor.initialize();
        editor.engineSets(kSlot1, 1);
        QV_WirePaintWorker::drainForTests();
    }
    // The destructor body runs before the members are destroyed, so manual mode is already off
    // when the editor goes. The editor is then destroyed before the scope, in reverse order of
    // declaration.
    ~LongCable() { QV_WirePaintWorker::setManualForTests(false); }
    SharedScope scope;
    WireEditor editor;
    QV_View_WireIn* boss = nullptr;
    QV_View_WireIn* a = nullptr;
};

void BM_CableShadedJob800x300(benchmark::State& state) {
    LongCable c;
    QV_Rect r;
    c.a->getPaintBounds(&r);
    // The fixture meets 800 x 300 only roughly, so the label reports the real bounds, cut to whole
    // numbers.
    state.SetLabel(std::to_string(int(r.w)) + "x" + std::to_string(int(r.h)));
    for (auto _ : state) {
        c.a->requestCacheUpdate();
        // The drain belongs to the measured work; without it the loop would time little more than
        // the request.
        QV_WirePaintWorker::drainForTests();
    }
}
BENCHMARK(BM_CableShadedJob800x300)->Unit(benchmark::kMicrosecond);

void BM_CablePaintCachedImage(benchmark::State& state) {
    LongCable c;
    c.a->requestCacheUpdate();
    // The image is rendered before the loop starts, so the passes below paint a finished one.
    QV_WirePaintWorker::drainForTests();
    SoftwareContext screen;
    screen.setSize(820, 540);
    for (auto _ : state) {
        c.a->drawAsOverlay(&screen);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CablePaintCachedImage)->Unit(benchmark::kMicrosecond);

}  // namespace

}  // namespace WireFixtures
