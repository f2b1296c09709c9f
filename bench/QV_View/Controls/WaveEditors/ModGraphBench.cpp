// The graph view's cost: 64 cells, each feeding every other, laid out and drawn at GUI scale 2, in a control that
// shows the whole column (600 x 1960) and in one of the default size (64 x 64), where most of it lies outside.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "QV_View/Controls/WaveEditors/QV_View_ModGraphView.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "QV_View/Drawing/QV_Context.h"

// Inside a namespace of the file's own, so that nothing of it meets the names of other benchmarks' files in
// the sanitised build's unity batches.
namespace ModGraphBenches {

namespace {

class BenchContext : public QV_Context {
public:
    bool hasTarget() override { return true; }
};

void BM_ModGraphFullMasks(benchmark::State& state) {
    const float w = state.range(0) ? 600.0f : 64.0f, h = state.range(0) ? 1960.0f : 64.0f;
    QV_View_ModGraphView view(nullptr, {0, 0, w, h});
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
    view.mouseHover({view.columnLeft() + 5.0f, view.cellTop(20) + 5.0f}, 0);
    BenchContext context;
    context.setScale(2.0f, 2.0f * w, 2.0f * h);
    context.setSize(int(2.0f * w), int(2.0f * h));
    for (auto _ : state) {
        view.draw(&context);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ModGraphFullMasks)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace ModGraphBenches
