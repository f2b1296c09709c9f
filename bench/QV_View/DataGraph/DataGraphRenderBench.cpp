// The data graph's per-tick costs: one glow frame of the oscilloscope at scale 2 (trail effect, smear and path),
// a "fast" redraw of a 2048-sample record with area fill, 120 standby ticks, and the hover search over four graphs.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>

#include "QV_View/Drawing/QV_Colour.h"
#include "tests/QV_View/DataGraph/DataGraphEditorFixture.h"

using namespace DataGraphEditorFixture;

namespace {

std::vector<uint8_t> scopeLevels() {
    std::vector<uint8_t> levels(512);
    // The sine keeps the levels between 28 and 228, so the conversion to a byte cannot overflow.
    // One wave takes about 126 samples, which gives roughly four over the 512.
    for (size_t k = 0; k < levels.size(); ++k) levels[k] = uint8_t(128 + 100 * std::sin(0.05 * double(k)));
    return levels;
}

void BM_GlowFrameOfTheScopeAtScale2(benchmark::State& state) {
    EditorRig rig;
    rig.host->setGUIScale(2.0f);
    rig.useMode(DG::kModeGlow);
    rig.publish(kScope, scopeLevels());
    auto graph = rig.graph({0, 0, 600, 300});
    graph->connectParameterPort(DG::kPortOscilloscope, rig.param(kScope));
    QV_Colour value{nullptr, "value", 0x40FF40FFu};
    value.setTemporary(false);
    graph->setColour(&value, DG::kColourValue);
    for (auto _ : state) {
        // Renders into the graph's own image without a draw to a context. The pixel is read
        // afterwards, so the image must exist once this call returns.
        graph->renderGraphImage(true);
        benchmark::DoNotOptimize(graph->graphImage->getPixels()[0]);
    }
    // The mode is reached without a graph object, so it is shared and outlives this rig. It is put
    // back to fast here so that glow does not carry over into later benchmarks.
    DG::graphMode() = DG::kModeFast;
}
BENCHMARK(BM_GlowFrameOfTheScopeAtScale2)->Unit(benchmark::kMillisecond);

void BM_FastRedrawOfA2048SampleRecordWithAreaFill(benchmark::State& state) {
    EditorRig rig;
    rig.useMode(DG::kModeFast);
    GraphRecord record(1, 2048);
    // These samples swing around zero, from -0.4 to 0.4, so the filled area has parts on both
    // sides of it.
    for (int k = 0; k < 2048; ++k) record.sample(0, k, 0.4f * std::sin(0.01f * float(k)));
    rig.publish(kBigPlot, record.bytes);
    auto graph = rig.graph({0, 0, 600, 300});
    graph->connectParameterPort(DG::kPortValue, rig.param(kBigPlot));
    graph->polygonLine = 4;
    QV_Colour value{nullptr, "value", 0x40FF40FFu};
    value.setTemporary(false);
    graph->setColour(&value, DG::kColourValue);
    TextRecordingContext context(600, 300);
    for (auto _ : state) {
        // Without this the recorded calls would pile up over the iterations, and the size read
        // below would no longer be that of one draw.
        context.calls.clear();
        graph->draw(&context);
        benchmark::DoNotOptimize(context.calls.size());
    }
}
BENCHMARK(BM_FastRedrawOfA2048SampleRecordWithAreaFill)->Unit(benchmark::kMillisecond);

void BM_120StandbyTicks(benchmark::State& state) {
    EditorRig rig;
    rig.useMode(DG::kModeGlow);
    GraphRecord record(1, 2048);
    rig.publish(kBigPlot, record.bytes);
    auto graph = rig.graph({0, 0, 600, 300});
    graph->connectParameterPort(DG::kPortValue, rig.param(kBigPlot));
    graph->connectParameterPort(DG::kPortDoUpdate, rig.param(kDoUpdate));
    graph->setVisible(true, ~0u, false);
    // Ten ticks let the first renders happen outside the timing. They do not enter the count
    // either, since the loop takes only differences of renderCount.
    for (int t = 0; t < 10; ++t) graph->timer();
    int renders = 0;
    for (auto _ : state) {
        const int before = graph->renderCount;
        for (int t = 0; t < 120; ++t) graph->timer();
        renders += graph->renderCount - before;
    }
    // An average over the iterations: 6 renders in 3 iterations would be shown as 2. The shared
    // mode is then put back to fast, as it outlives the rig.
    state.counters["renders per 120 ticks"] = double(renders) / double(state.iterations());
    DG::graphMode() = DG::kModeFast;
}
BENCHMARK(BM_120StandbyTicks)->Unit(benchmark::kMicrosecond);

void BM_HoverOverFourGraphsOf2048Points(benchmark::State& state) {
    EditorRig rig;
    rig.useMode(DG::kModeFast);
    auto graph = rig.graph({0, 0, 1000, 500});
    graph->connectParameterPort(DG::kPortValue, rig.param(kBigPlot));
    // The path points are written straight into the graph and calculatePath is not called, so only
    // the search is measured. They lie about 0.49 apart in x, up to 999.5, and between 150 and 350
    // in y, inside the 1000 x 500 control.
    for (int g = 0; g < 4; ++g) {
        graph->zeroLine[g] = 0.5f;
        graph->yScale[g] = 0.25f;
        for (int k = 0; k < 2048; ++k)
            graph->pathVectors[g].push_back(
                {float(k) * 1000.0f / 2048.0f, 250.0f + 100.0f * std::sin(0.05f * float(k * (g + 1)))});
    }
    float x = 0.0f;
    for (auto _ : state) {
        // The pointer sweeps to the right in steps of 7 up to 994 and then starts again at 0, so
        // the search is timed over the whole width. Its height of 200 lies within the band the
        // curves cover.
        x = x > 990.0f ? 0.0f : x + 7.0f;
        benchmark::DoNotOptimize(graph->updateHover(nullptr, {x, 200.0f}));
    }
}
BENCHMARK(BM_HoverOverFourGraphsOf2048Points)->Unit(benchmark::kMicrosecond);

}  // namespace
