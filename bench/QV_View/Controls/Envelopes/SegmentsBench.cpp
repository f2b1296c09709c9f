// The segment envelope and the segment selector at work: the main envelope drawn with 32 one-cell segments at
// ratchet 4 and hexagon clip at scale 2, one level drag step with the record sent, and the selector drawn with
// its soft fade at scale 2.
#include <benchmark/benchmark.h>

#include "tests/QV_View/Controls/Envelopes/SegmentFixtures.h"

// Inside the fixtures' namespace, so that nothing of them meets the names of other files of a unity batch.
namespace SegmentFixtures {

namespace {

void colourAll(SegmentEditor& editor, QV_ViewControl& control, int count) {
    for (int i = 0; i < count; ++i)
        control.setColour(editor.colour("c", 0x40608000u + uint32_t(i) * 0x10203000u + 0xFFu), i);
}

void BM_SegmentEnvelopeDraw32SegmentsRatchet4HexagonScale2(benchmark::State& state) {
    SegmentEditor editor;
    QV_View_SegmentEnvelope* env = editor.envelope("main");
    colourAll(editor, *env, 9);
    for (int i = 0; i < 32; ++i) {
        env->record.active[i] = 1;
        env->record.shape[i] = i % 3;
        env->record.curve[i] = float(i % 5) * 0.4f - 0.8f;
        env->record.ratchet[i] = 4.0f;
    }
    env->hexagonClip = 10.0f;
    const QV_Rect hovered = env->getSegmentRect(9);
    env->mouseHover({hovered.x + hovered.w / 2.0f, hovered.y + hovered.h / 2.0f}, 0);
    SoftwareContext context;
    paint(*env, context, 2);
    for (auto _ : state) {
        env->draw(&context);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SegmentEnvelopeDraw32SegmentsRatchet4HexagonScale2)->Unit(benchmark::kMicrosecond);

void BM_SegmentEnvelopeLevelDragStepWithSend(benchmark::State& state) {
    SegmentEditor editor;
    QV_View_SegmentEnvelope* env = editor.envelope("main");
    env->usageProfile = 2;
    env->applyUsageProfile();
    env->mouseDown({2, 2}, 0);
    float y = 2.0f;
    float step = 1.0f;
    for (auto _ : state) {
        y += step;
        if (y > 60.0f || y < 2.0f) step = -step;
        env->mouseDrag({2, y}, 0);
        if (editor.engine.sentTexts.size() > 1000) editor.engine.sentTexts.clear();
    }
}
BENCHMARK(BM_SegmentEnvelopeLevelDragStepWithSend)->Unit(benchmark::kMicrosecond);

void BM_SegmentSelectorDrawSoftFadeScale2(benchmark::State& state) {
    SegmentEditor editor;
    QV_View_SegmentSelector* sel = editor.selector();
    colourAll(editor, *sel, 7);
    const float masks[4] = {0x55, 0x0F, 0xF0, 0x81};
    for (int r = 0; r < 4; ++r) sel->setParameterValue(r, &masks[r]);
    SoftwareContext context;
    paint(*sel, context, 2);
    int tick = 0;
    for (auto _ : state) {
        sel->meterStep[0] = (tick++ / 4) % 8;
        sel->stepFade();
        sel->draw(&context);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SegmentSelectorDrawSoftFadeScale2)->Unit(benchmark::kMicrosecond);

}  // namespace

}  // namespace SegmentFixtures
