// The curve selector strip's work: a preview built from a 256-point curve, the layout of 32 overlapping previews
// (the 50 relaxation passes run), and a draw of the 600 x 140 strip with 16 previews at GUI scale 2.
#include <benchmark/benchmark.h>

#include <cmath>

#include "QV_View/Drawing/QV_CG_Context.h"
#include "QV_View/Fonts/QV_Font.h"
#include "support/TestFonts.h"
#include "tests/QV_View/SplineEditor/Selector/SelectorEditorFixture.h"

// Inside the fixtures' namespace, so that nothing of them meets the names of other files of a unity batch.
namespace SelectorFixtures {

namespace {

using BenchSelector = BasicSelectorEditor<SelectorEngine, ControlFixtures::ControlViewMan>;

void BM_CurveSelectorBuildPreview256(benchmark::State& state) {
    const UnoSpline::Array curve = wave(256, 0.3f);
    std::vector<vecT<float>> out;
    for (auto _ : state) {
        QV_View_UnoSplineSelect::buildPreview(curve, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["points"] = double(out.size());
}
BENCHMARK(BM_CurveSelectorBuildPreview256)->Unit(benchmark::kMicrosecond);

void BM_CurveSelectorLayout32(benchmark::State& state) {
    BenchSelector editor;
    QV_View_UnoSplineSelect& s = *editor.strip;
    // 32 curves crowded into the middle third: every pair overlaps, so all 50 passes run.
    s.numCurves = QV_View_UnoSplineSelect::kMaxCurves;
    s.maxPreviewsWidth = 50.0f;
    s.minPreviewsWidth = 10.0f;
    for (int i = 0; i < s.numCurves; ++i) s.entries[i] = {33.0f + float(i), QV_CurvePosition::kActive};
    s.layoutLine();
    const QV_Rect row{0, 50, 600, 50};
    for (auto _ : state) {
        s.layoutPreviews(row);
        benchmark::DoNotOptimize(s.targetX);
    }
}
BENCHMARK(BM_CurveSelectorLayout32)->Unit(benchmark::kMicrosecond);

void BM_CurveSelectorDraw16Scale2(benchmark::State& state) {
    BasicSelectorEditor<SixteenCurveEngine, ControlFixtures::ControlViewMan> editor;
    std::vector<float> at;
    for (int c = 0; c < 16; ++c) {
        editor.engine.store(editor.engine.curveIds[size_t(c)], wave(64, 0.4f * float(c)));
        at.push_back(float(c) * 100.0f / 15.0f);
    }
    editor.deliver(at, 5);
    editor.settle();
    editor.strip->frontCurve = 7;
    editor.strip->enlargeFront = true;
    if (editor.strip->previews.size() != 16) state.SkipWithError("the previews did not arrive");
    // The bitmap form of the host context, with the legend and slot texts in DejaVu Sans, as the editor draws.
    QV_Font font("DejaVuSans", kDejaVuSansPath);
    QV_CG_Context context(1200, 280);
    context.setScale(2.0f, 1200.0f, 280.0f);
    context.setFont(&font);
    for (auto _ : state) {
        editor.strip->draw(&context);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CurveSelectorDraw16Scale2)->Unit(benchmark::kMicrosecond);

}  // namespace

}  // namespace SelectorFixtures
