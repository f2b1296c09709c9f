// The wave editor's costs: one drag step of the selection (the curve restored from its press copy, then 20 of 100
// points moved past their neighbours), and one draw at 600 x 200 and GUI scale 2.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "QV_View/Controls/WaveEditors/QV_SplineWaveEditor.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "QV_View/Drawing/QV_Context.h"

namespace {

class BenchContext : public QV_Context {
public:
    bool hasTarget() override { return true; }
};

using Segment = OrderedSpline::SplineSegment;

// 100 free records over x 0..100 with wavy handles; every fifth point selected.
void hundredRecords(QV_SplineWaveEditor& wave) {
    std::vector<Segment> records(100);
    for (int i = 0; i < 100; ++i) {
        Segment& s = records[size_t(i)];
        s.y0 = float(i % 7) / 7.0f, s.x1 = 0.3f, s.y1 = 0.9f, s.x2 = 0.7f, s.y2 = 0.1f, s.x3 = 1.0f;
        s.y3 = float((i + 1) % 7) / 7.0f;
        s.flags = Segment::kFree;
        if (i % 5 == 4) s.selection = Segment::kEndSelected;
        if (i % 5 == 0 && i > 0) s.selection |= Segment::kStartSelected;
    }
    wave.curves = OrderedSpline::SplineContainer();
    wave.curves.insertCurve(0, records.data(), 100);
}

void BM_MoveSelectedPoints(benchmark::State& state) {
    QV_SplineWaveEditor wave(nullptr, {0, 0, 600, 200});
    hundredRecords(wave);
    const OrderedSpline::SplineContainer pressed = wave.curves;
    const float dx = state.range(0) ? 2.7f : -2.7f;
    for (auto _ : state) {
        wave.curves = pressed;
        wave.moveSelectedPoints(dx, 0.05f);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MoveSelectedPoints)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_WaveEditorDraw(benchmark::State& state) {
    QV_SplineWaveEditor wave(nullptr, {0, 0, 600, 200});
    std::vector<std::unique_ptr<QV_Colour>> colours;
    for (int i = 0; i < 8; ++i) {
        colours.push_back(std::make_unique<QV_Colour>(nullptr, "c", 0x40A0E0FFu + uint32_t(i) * 0x01020300u));
        wave.setColour(colours.back().get(), i);
    }
    wave.curves.segments[1].selection = Segment::kEndSelected;
    wave.curves.segments[2].selection = Segment::kStartSelected;
    BenchContext context;
    context.setScale(2.0f, 1200.0f, 400.0f);
    context.setSize(1200, 400);
    for (auto _ : state) {
        wave.draw(&context);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_WaveEditorDraw)->Unit(benchmark::kMicrosecond);

}  // namespace
