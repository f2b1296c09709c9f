// The data graph's heavy paths: four 2048-sample graphs as outline polygons, the spectrum analyser's 1024 columns
// from an 8192-value record, and the grid layer of a spectrum with 31 labels at scale 2.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>

#include "QV_View/Drawing/QV_Colour.h"
#include "tests/QV_View/DataGraph/DataGraphFixtures.h"
#include "tests/QV_View/Drawing/SoftwareContext.h"

using namespace DataGraphFixture;
using DG = QV_View_DataGraph;

namespace {

// The port is connected and the settings are made once; the loop then calls calculatePath
// directly, so no drawing is timed.
void BM_OutlinePathOfFourGraphs(benchmark::State& state) {
    Rig rig;
    GraphRecord record(4, 2048);
    // The samples stay between 0.1 and 0.9, and graph g runs through its wave g + 1 times as fast
    // as the first, so the four outlines differ.
    for (int g = 0; g < 4; ++g)
        for (int k = 0; k < 2048; ++k)
            record.sample(g, k, 0.5f + 0.4f * std::sin(0.01f * float(k * (g + 1))));
    rig.publish(kBigPlot, record.bytes);
    auto graph = rig.graph({0, 0, 400, 200});
    graph->connectParameterPort(DG::kPortValue, rig.param(kBigPlot));
    graph->polygonLine = 4;
    graph->offsetFunction = 3;
    graph->offsetFunctionDepth = 50;
    for (auto _ : state) {
        graph->calculatePath();
        benchmark::DoNotOptimize(graph->numPoints[3]);
    }
}
BENCHMARK(BM_OutlinePathOfFourGraphs)->Unit(benchmark::kMicrosecond);

// Values 1 to 4095 fall as 1/i: 1, 0.5, 0.333 and so on. Starting at 1 avoids a division by zero;
// value 0 and those from 4096 up stay as spectrumRecord made them.
std::vector<uint8_t> fallingSpectrum() {
    std::vector<uint8_t> record = spectrumRecord(8192, 48000.0f, 0.0f);
    for (int i = 1; i < 4096; ++i) {
        const float m = 1.0f / float(i);
        // The record is a plain byte buffer, so each float is copied in bytewise, which needs no
        // alignment. Value i starts 4 * i bytes after kData.
        std::memcpy(record.data() + QV_SpectrumRecord::kData + 4 * size_t(i), &m, 4);
    }
    return record;
}

void BM_SpectrumOf1024Columns(benchmark::State& state) {
    Rig rig;
    rig.publish(kSpectrum, fallingSpectrum());
    auto graph = rig.graph({0, 0, 1024, 200});
    graph->connectParameterPort(DG::kPortSpectrum, rig.param(kSpectrum));
    for (auto _ : state) {
        graph->calculatePath();
        // Index 1023 is the last column of a graph 1024 wide.
        benchmark::DoNotOptimize(graph->spectrumLevel[1023]);
    }
}
BENCHMARK(BM_SpectrumOf1024Columns)->Unit(benchmark::kMicrosecond);

void BM_SpectrumGridAtScale2(benchmark::State& state) {
    Rig rig;
    rig.publish(kSpectrum, fallingSpectrum());
    auto graph = rig.graph({0, 0, 800, 200});
    QV_Colour marks{nullptr, "marks", 0xE8E8E8FFu}, grid{nullptr, "grid", 0x606060FFu};
    marks.setTemporary(false);
    grid.setTemporary(false);
    graph->setColour(&marks, DG::kColourMarks);
    graph->setColour(&grid, DG::kColourGrid);
    graph->connectParameterPort(DG::kPortSpectrum, rig.param(kSpectrum));
    // Called once, untimed, before the grid is drawn, so that the loop measures drawGrid alone on
    // a graph whose spectrum is already worked out.
    graph->calculatePath();
    SoftwareContext context;
    context.setScale(2.0f, 1600.0f, 400.0f);
    context.setSize(1600, 400);
    for (auto _ : state) graph->drawGrid(&context);
    // Reports how many labels the graph holds after the last draw, so that a change in time can be
    // told from a change in the amount of text.
    state.counters["labels"] = float(graph->numFrequencyLabels);
}
BENCHMARK(BM_SpectrumGridAtScale2)->Unit(benchmark::kMicrosecond);

}  // namespace
