// The step editor at work: 128 steps drawn as bars with caps at scale 2, one freehand drag event across all 128
// steps with the values sent, and "Spectralize".
#include <benchmark/benchmark.h>

#include <cmath>

#include "tests/QV_View/Controls/StepEditor/StepFixtures.h"

namespace StepFixtures {

namespace {

void colourAll(StepEditor& editor, QV_ViewControl& control) {
    for (int i = 0; i < 12; ++i) control.setColour(editor.colour("c", 0x40608000u + uint32_t(i) * 0x10203000u + 0xFFu), i);
}

void BM_StepEditorDraw128BarsWithCapsScale2(benchmark::State& state) {
    StepEditor editor;
    // Wide enough that each bar is wider than a dot: caps, not dots.
    QV_View_GenericStep* c = editor.control(1024, 200);
    colourAll(editor, *c);
    c->numSteps = 128;
    c->stepMode = 2;
    c->dotShape = 1;
    c->dotSize = 3;
    SoftwareContext context;
    StepEditor::paint(*c, context, 2);
    for (auto _ : state) {
        c->draw(&context);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_StepEditorDraw128BarsWithCapsScale2)->Unit(benchmark::kMicrosecond);

void BM_StepEditorFreehandDragAcross128StepsWithSend(benchmark::State& state) {
    StepEditor editor;
    QV_View_GenericStep* c = editor.control(512, 100);
    c->numSteps = 128;
    c->gridSnap = 0;
    c->stepMode = 0;
    QV_View_GenericStep::drawMode = QV_View_GenericStep::kFreehand;
    c->mouseDown({6, 20}, 0);
    bool right = true;
    float y = 20.0f;
    for (auto _ : state) {
        y = y > 90.0f ? 20.0f : y + 3.0f;
        c->mouseDrag({right ? 515.0f : 6.0f, y}, 0);
        right = !right;
        if (editor.engine.sentTexts.size() > 1000) editor.engine.sentTexts.clear();
    }
}
BENCHMARK(BM_StepEditorFreehandDragAcross128StepsWithSend)->Unit(benchmark::kMicrosecond);

void BM_StepEditorSpectralize(benchmark::State& state) {
    StepEditor editor;
    QV_View_GenericStep* c = editor.control();
    editor.bind(c, QV_View_GenericStep::kNumStepsPort, kCountIndex);
    for (auto _ : state) {
        for (int i = 0; i < 64; ++i) c->stepValues[i] = std::sin(float(i));
        c->valueOperation(56);
        if (editor.engine.sentTexts.size() > 1000) editor.engine.sentTexts.clear();
        if (editor.host.steps.size() > 1000) editor.host.steps.clear();
    }
}
BENCHMARK(BM_StepEditorSpectralize)->Unit(benchmark::kMicrosecond);

}  // namespace

}  // namespace StepFixtures
