// The multi data graph at work: one "glow" frame of 256 x 256 at scale 2 with 8 series of 1,024 points each, once
// with a new version per frame and once with an unchanged version that skips the line pass.
#include <benchmark/benchmark.h>
#include <gtest/gtest.h>

#include <cmath>

#include "tests/QV_View/DataGraph/SceneAndMultiGraphFixtures.h"

// Inside the fixtures' namespace, so that nothing of them meets the names of other files of a unity batch.
namespace SceneGraphFixtures {

namespace {

void glowFrame(benchmark::State& state, bool newVersion) {
    GraphEditor editor;
    editor.host.setGUIScale(2.0f);
    auto* graph = editor.add<QV_View_MultiDataGraph>({0, 0, 256, 256});
    editor.bind(graph, 0, kSeries);
    for (int c = 0; c < 10; ++c) graph->setColour(editor.colour("c", 0x40608000u + uint32_t(c) * 0x10203000u + 0xFFu), c);
    graph->setColour(editor.colour("blur", 0xe0c0a0f0u), 14);
    SeriesWriter writer(editor.engine.series());
    for (int s = 0; s < 8; ++s) {
        std::vector<std::pair<float, float>> points;
        for (int k = 0; k < 1024; ++k)
            points.push_back({float(k) / 1023.0f, 0.5f + 0.4f * std::sin(float(k) * 0.02f * float(s + 1))});
        writer.add(points, uint32_t(s), uint32_t(s % 5));
    }
    QV_View_MultiDataGraph::graphMode() = QV_View_MultiDataGraph::kGlow;
    editor.host.preferences["MultiDataGraph/Graph Mode"] = "glow";
    graph->boundsChanged();
    uint32_t version = 1;
    writer.version(version);
    for (auto _ : state) {
        if (newVersion) writer.version(++version);
        graph->renderFrame();
        benchmark::ClobberMemory();
    }
    state.counters["line passes"] = double(graph->linePasses);
}

void BM_MultiDataGraphGlowFrame256Scale2NewVersion(benchmark::State& state) { glowFrame(state, true); }
BENCHMARK(BM_MultiDataGraphGlowFrame256Scale2NewVersion)->Unit(benchmark::kMicrosecond);

void BM_MultiDataGraphGlowFrame256Scale2SameVersion(benchmark::State& state) { glowFrame(state, false); }
BENCHMARK(BM_MultiDataGraphGlowFrame256Scale2SameVersion)->Unit(benchmark::kMicrosecond);

}  // namespace

}  // namespace SceneGraphFixtures
