// The multi-stage envelope editor at work: a 32-segment current envelope drawn with seven shadows and fill at
// scale 2, one point-drag step with the record sent, and the segment hit test over 32 segments.
#include <benchmark/benchmark.h>

#include <cmath>

#include "tests/QV_View/Controls/Envelopes/MultiStageFixtures.h"

// Inside the fixtures' namespace, so that nothing of them meets the names of other files of a unity batch.
namespace MultiStageFixtures {

namespace {

void fillThirtyTwoSegments(QV_MultiStageEnvelope& r, int e) {
    r.numSegments = 32;
    for (int i = 0; i <= 32; ++i) {
        r.points[i].time = float(i) * 0.5f;
        r.points[i].level = 0.5f + 0.45f * std::sin(float(i + e) * 0.7f);
        r.points[i].sCurve = i % 3 == 0 ? 0.6f : 0.0f;
        r.points[i].bend = -0.3f;
    }
}

TestStage* busyStage(StageEditor& editor) {
    for (int e = 0; e < 8; ++e) fillThirtyTwoSegments(editor.engine.record(e), e);
    TestStage* stage = editor.stage({0, 1, 2, 3, 4, 5, 6, 7}, {0, 0, 200, 100});  // the default size
    for (int e = 0; e < 8; ++e) stage->moduleOn[e] = 1;
    for (int i = 0; i < stage->getNumColours(); ++i)
        stage->setColour(editor.colour(stage->getColourName(i), 0x40608000u + uint32_t(i) * 0x10203000u + 0xFFu), i);
    return stage;
}

void BM_MultiStageDraw32SegmentsSevenShadowsFillScale2(benchmark::State& state) {
    StageEditor editor;
    TestStage* stage = busyStage(editor);
    SoftwareContext context;
    paint(*stage, context, 2);
    for (auto _ : state) {
        stage->draw(&context);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MultiStageDraw32SegmentsSevenShadowsFillScale2)->Unit(benchmark::kMicrosecond);

void BM_MultiStagePointDragStepWithSend(benchmark::State& state) {
    StageEditor editor;
    TestStage* stage = busyStage(editor);
    const QV_MultiStagePoint& p = stage->envelopes[0].points[10];
    const vecT<float> press{stage->xOfTime(p.time), stage->yOfLevel(p.level)};
    stage->mouseDown(press, 0);
    float y = press.y;
    float step = 1.0f;
    for (auto _ : state) {
        y += step;
        if (y > 80.0f || y < 16.0f) step = -step;
        stage->mouseDrag({press.x, y}, 0);
        if (editor.engine.sentTexts.size() > 1000) editor.engine.sentTexts.clear();
    }
}
BENCHMARK(BM_MultiStagePointDragStepWithSend)->Unit(benchmark::kMicrosecond);

void BM_MultiStageSegmentHitTest32Segments(benchmark::State& state) {
    StageEditor editor;
    TestStage* stage = busyStage(editor);
    stage->updateGraphRect();
    float x = 5.0f;
    for (auto _ : state) {
        x = x > 195.0f ? 5.0f : x + 1.7f;
        benchmark::DoNotOptimize(stage->segmentAt({x, 50.0f}));
    }
}
BENCHMARK(BM_MultiStageSegmentHitTest32Segments)->Unit(benchmark::kMicrosecond);

}  // namespace

}  // namespace MultiStageFixtures
