// One dial drawn at scale 2 (the RGB encoder as a ring and as a pad, the radius dial with background, meter and
// ball graphics, the snapshot dial and the direction pad); the pad's menu buttons built for a 6 x 12 table; one
// snapshot alias step over an editor of 500 controls.
#include <benchmark/benchmark.h>

#include <initializer_list>

#include "QV_View/Controls/Dials/QV_View_EncoderRGB.h"
#include "QV_View/Controls/Dials/QV_View_RadiusDial.h"
#include "tests/QV_View/Controls/Knobs/KnobViewManBench.h"
#include "tests/QV_View/Drawing/SoftwareContext.h"

// Inside the fixture's namespace, so that nothing of this file meets the names of other files of a unity batch.
namespace KnobFixture {

namespace {

// Draws the control into a 64-point context at scale 2 once per iteration; its graphics forget what they painted
// after each frame, so their lists do not grow over the run.
template <typename Control>
void drawEveryIteration(benchmark::State& state, Control& control,
                        std::initializer_list<ValueShapeGraphic*> graphics) {
    SoftwareContext context;
    context.setScale(2, 128, 128);
    context.setSize(128, 128);
    for (auto _ : state) {
        control.draw(&context);
        benchmark::ClobberMemory();
        for (ValueShapeGraphic* g : graphics) g->painted.clear();
    }
}

void BM_DrawEncoderRGBScale2(benchmark::State& state) {
    Bench bench;
    bench.open();
    QV_View_EncoderRGB encoder(bench.host.get(), {0, 0, 64, 64});
    ValueShapeGraphic background("b", ValueShapeGraphic::Square, 0x202020FFu);
    encoder.setGraphic(&background, 0);
    encoder.padMode = state.range(0) != 0;
    encoder.red = 0.2f;
    encoder.green = 0.8f;
    encoder.blue = 0.4f;
    drawEveryIteration(state, encoder, {&background});
    encoder.setGraphic(nullptr, 0);
}
BENCHMARK(BM_DrawEncoderRGBScale2)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_DrawRadiusDialScale2(benchmark::State& state) {
    Bench bench;
    bench.open();
    QV_View_RadiusDial dial(bench.host.get(), {0, 0, 64, 64});
    ValueShapeGraphic background("b", ValueShapeGraphic::Disc, 0x303030FFu);
    ValueShapeGraphic ball("ball", ValueShapeGraphic::Disc, 0xF0F0F0FFu);
    ValueShapeGraphic meter("meter", ValueShapeGraphic::Disc, 0x40C0F0FFu);
    ball.setWidth(16);
    ball.setHeight(16);
    meter.setWidth(8);
    meter.setHeight(8);
    dial.setGraphic(&background, QV_View_RadiusDial::kBackgroundGraphic);
    dial.setGraphic(&ball, QV_View_RadiusDial::kBallGraphic);
    dial.setGraphic(&meter, QV_View_RadiusDial::kMeterGraphic);
    dial.angleMeter = 30;
    dial.radiusMeter = 70;
    drawEveryIteration(state, dial, {&background, &ball, &meter});
    for (int slot : {0, 1, 2}) dial.setGraphic(nullptr, slot);
}
BENCHMARK(BM_DrawRadiusDialScale2)->Unit(benchmark::kMicrosecond);

}  // namespace

}  // namespace KnobFixture

#include <cstring>
#include <memory>
#include <vector>

#include "QV_View/Controls/Buttons/QV_StateButton.h"
#include "QV_View/Controls/Dials/QV_View_DPad.h"
#include "QV_View/Controls/Dials/QV_View_SnapshotDial.h"
#include "QV_View/Controls/Panes/QV_View_Pane.h"

namespace KnobFixture {

namespace {

// A 6 x 12 table of single cells: 72 buttons built into the pane and laid out.
void BM_DPadBuildAndRefreshButtons(benchmark::State& state) {
    Bench bench;
    const int mode = bench.addParameter("Mode", 0, 0, 71, 0);
    const int matrix = bench.addParameter("Matrix", 4, 0, 8 + 72 * 4, 0);
    bench.open();
    std::vector<int32_t> cells = {6, 12};
    for (int32_t v = 1; v <= 72; ++v) cells.push_back(v);
    std::memcpy(bench.engine.texts[size_t(matrix)].data(), cells.data(), cells.size() * 4);
    QV_View_Pane root(bench.host.get(), {0, 0, 800, 400});
    root.setVisible(true, QV_ViewControl::kAllLayers, false);
    auto* pad = new QV_View_DPad::Control(bench.host.get(), {0, 0, 64, 64});
    root.addControl(pad, QV_ViewControl::kAllLayers, false);
    auto* pane = new QV_View_Pane(bench.host.get(), {0, 70, 560, 280});
    root.addControl(pane, QV_ViewControl::kAllLayers, false);
    pad->menuPane = pane;
    pad->menuMode = QV_View_DPad::Control::kWindowMenu;
    pad->connectParameterPort(QV_View_DPad::Control::kModePort, bench.parameter(mode));
    pad->connectParameterPort(QV_View_DPad::Control::kMatrixPort, bench.parameter(matrix));
    pad->setParameterValue(QV_View_DPad::Control::kMatrixPort, bench.engine.texts[size_t(matrix)].data());
    for (auto _ : state) {
        pad->buildButtons();
        pad->refreshButtons();
        state.PauseTiming();
        pane->setVisible(true, QV_ViewControl::kAllLayers, false);
        pad->removeButtons();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DPadBuildAndRefreshButtons)->Unit(benchmark::kMicrosecond);

// One alias step of 64 entries heard by an editor of 500 bound controls.
void BM_SnapshotAliasStep(benchmark::State& state) {
    Bench bench;
    const int first = bench.addParameter("P0", 1, 0, 1, 0);
    for (int i = 1; i < 64 * 8; ++i) bench.addParameter("P", 1, 0, 1, 0);
    bench.open();
    std::vector<std::unique_ptr<QV_View_RadiusDial>> controls;
    for (int i = 0; i < 500; ++i) {
        controls.push_back(std::make_unique<QV_View_RadiusDial>(bench.host.get(), QV_Rect{0, 0, 20, 20}));
        controls.back()->connectParameterPort(QV_View_RadiusDial::kAnglePort, bench.parameter(first + 1 + i % 63));
        bench.host->registerControl(controls.back().get(), nullptr);
    }
    QV_View_SnapshotDial dial(bench.host.get(), {0, 0, 129, 129});
    bench.host->registerControl(&dial, nullptr);
    for (int i = 0; i < 64; ++i) {
        dial.addEntry(first + i);
        dial.setAlias(i, first + 64 + i);
    }
    int s = 1;
    for (auto _ : state) {
        dial.selectSnapshot(s);
        s = s == 1 ? 2 : 1;
    }
}
BENCHMARK(BM_SnapshotAliasStep)->Unit(benchmark::kMicrosecond);

void BM_DrawSnapshotDialScale2(benchmark::State& state) {
    Bench bench;
    bench.open();
    QV_View_SnapshotDial dial(bench.host.get(), {0, 0, 64, 64});
    ValueShapeGraphic disc("d", ValueShapeGraphic::Disc, 0x303030FFu);
    for (int slot : {0, 2, 3, 4, 5, 6}) dial.setGraphic(&disc, slot);
    dial.currentStep = 3;
    dial.meterValue = 5;
    drawEveryIteration(state, dial, {&disc});
    for (int slot = 0; slot < 7; ++slot) dial.setGraphic(nullptr, slot);
}
BENCHMARK(BM_DrawSnapshotDialScale2)->Unit(benchmark::kMicrosecond);

void BM_DrawDPadScale2(benchmark::State& state) {
    Bench bench;
    bench.open();
    QV_View_DPad::Control pad(bench.host.get(), {0, 0, 64, 64});
    ValueShapeGraphic arrow("a", ValueShapeGraphic::Square, 0x505050FFu);
    arrow.setWidth(12);
    arrow.setHeight(12);
    for (int slot : {2, 3, 4, 5}) pad.setGraphic(&arrow, slot);
    pad.valueNames = {"Ladder LP 24"};
    pad.layoutAreas();
    drawEveryIteration(state, pad, {&arrow});
    for (int slot = 0; slot < 14; ++slot) pad.setGraphic(nullptr, slot);
}
BENCHMARK(BM_DrawDPadScale2)->Unit(benchmark::kMicrosecond);

}  // namespace

}  // namespace KnobFixture
