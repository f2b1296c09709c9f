// One dial drawn at scale 2: the RGB encoder as a ring and as a pad, and the radius dial with background, meter and
// ball graphics.
#include <benchmark/benchmark.h>

#include "QV_View/Controls/Dials/QV_View_EncoderRGB.h"
#include "QV_View/Controls/Dials/QV_View_RadiusDial.h"
#include "tests/QV_View/Controls/Knobs/KnobFixture.h"
#include "tests/QV_View/Drawing/SoftwareContext.h"

// Inside the fixture's namespace, so that nothing of this file meets the names of other files of a unity batch.
namespace KnobFixture {

namespace {

void BM_DrawEncoderRGBScale2(benchmark::State& state) {
    Bench bench;
    bench.open();
    QV_View_EncoderRGB encoder(bench.viewMan.get(), {0, 0, 64, 64});
    ValueShapeGraphic background("b", ValueShapeGraphic::Square, 0x202020FFu);
    encoder.setGraphic(&background, 0);
    encoder.padMode = state.range(0) != 0;
    encoder.red = 0.2f;
    encoder.green = 0.8f;
    encoder.blue = 0.4f;
    SoftwareContext context;
    context.setScale(2, 128, 128);
    context.setSize(128, 128);
    for (auto _ : state) {
        encoder.draw(&context);
        benchmark::ClobberMemory();
        background.painted.clear();
    }
    encoder.setGraphic(nullptr, 0);
}
BENCHMARK(BM_DrawEncoderRGBScale2)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_DrawRadiusDialScale2(benchmark::State& state) {
    Bench bench;
    bench.open();
    QV_View_RadiusDial dial(bench.viewMan.get(), {0, 0, 64, 64});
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
    SoftwareContext context;
    context.setScale(2, 128, 128);
    context.setSize(128, 128);
    for (auto _ : state) {
        dial.draw(&context);
        benchmark::ClobberMemory();
        for (ValueShapeGraphic* g : {&background, &ball, &meter}) g->painted.clear();
    }
    for (int slot : {0, 1, 2}) dial.setGraphic(nullptr, slot);
}
BENCHMARK(BM_DrawRadiusDialScale2)->Unit(benchmark::kMicrosecond);

}  // namespace

}  // namespace KnobFixture
