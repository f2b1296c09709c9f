// The graph view's cost: 64 cells, each feeding every other, laid out and drawn at GUI scale 2.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "QV_View/Controls/WaveEditors/QV_View_ModGraphView.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "QV_View/Drawing/QV_Context.h"

namespace {

class BenchContext : public QV_Context {
public:
    bool hasTarget() override { return true; }
};

void BM_ModGraphFullMasks(benchmark::State& state) {
    QV_View_ModGraphView view(nullptr, {0, 0, 600, 1960});
    std::vector<std::unique_ptr<QV_Colour>> colours;
    for (int i = 0; i < 6; ++i) {
        colours.push_back(std::make_unique<QV_Colour>(nullptr, "c", 0x30405080u + uint32_t(i) * 0x20100800u));
        view.setColour(colours.back().get(), i);
    }
    view.record.count = 64;
    for (int i = 0; i < 64; ++i) {
        std::snprintf(view.record.cells[i].name, sizeof view.record.cells[i].name, "Source %d", i);
        view.record.cells[i].id = i;
        view.record.cells[i].mask = ~uint64_t(0);
    }
    view.hoveredCell = 20;
    BenchContext context;
    context.setScale(2.0f, 1200.0f, 3920.0f);
    context.setSize(1200, 3920);
    for (auto _ : state) {
        view.draw(&context);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ModGraphFullMasks)->Unit(benchmark::kMillisecond);

}  // namespace
