// Sliders and meters as an editor page holds them: 100 sliders and 20 meters with graphics drawn at GUI scale 2,
// and one view-timer tick over 200 meters whose records did not change.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "QV_View/Controls/Sliders/QV_View_Meter.h"
#include "QV_View/Controls/Sliders/QV_View_Slider.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "QV_View/Drawing/SoftwareContext.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "tests/QV_View/Controls/Base/ViewInterfaceFixture.h"
#include "tests/QV_View/Controls/Sliders/SliderFixture.h"

namespace {

using SliderFixture::ShadeGraphic;

// Stands in for the editor's engine and host, with one module holding the parameters that the
// controls connect to. Both benchmarks build a page, make controls on its host and connect them
// through the stored parameter IDs. The drawing run then calls draw on the controls directly,
// while the timer run calls only their timers. Controls must go before the page does, which holds
// because each benchmark declares the page first.
struct Page {
    Page() {
        const int module = engine.addModule({"OSC1"}, "Oscillator 1");
        // Level i and record i belong together: a meter takes the first on port 0 and the second
        // on port 1.
        for (int i = 0; i < 200; ++i) {
            levels.push_back(engine.add(module, {("L" + std::to_string(i)).c_str()}, 3, 0, 1).ParamID);
            records.push_back(engine.add(module, {("R" + std::to_string(i)).c_str()}, 260, 0, 16).ParamID);
        }
        for (int i = 0; i < 100; ++i)
            values.push_back(engine.add(module, {("V" + std::to_string(i)).c_str()}, 1, 0, 1).ParamID);
        // All 500 parameters are added before the modules are published, and the host is made only
        // after that.
        engine.publishModules();
        host = std::make_unique<ViewInterfaceFixture::RecordingViewMan>(&engine);
    }
    // Declared before the host, which is given its address, so the engine is destroyed after the
    // host.
    ViewInterfaceFixture::TableInterface engine;
    std::unique_ptr<ViewInterfaceFixture::RecordingViewMan> host;
    std::vector<int> levels, records, values;
};

void BM_Draw100SlidersAnd20MetersScale2(benchmark::State& state) {
    Page page;
    // Every slider and meter shares these graphics and the one colour, which stay owned by this
    // function.
    ShadeGraphic background(24, 103, 0x202020u), frames(24, 103, 0x408000u), handle(24, 12, 0xE0E0E0u);
    QV_Colour value(nullptr, "Value", 0x60C0F0FFu);
    std::vector<std::unique_ptr<QV_View_Slider>> sliders;
    std::vector<std::unique_ptr<QV_View_Meter>> meters;
    for (int i = 0; i < 100; ++i) {
        // 25 sliders to a row, 26 apart, with rows 110 apart: slider 57 sits at 182, 220. The
        // fourth row ends at 433, above the first meters at 450.
        auto s = std::make_unique<QV_View_Slider>(page.host.get(), QV_Rect{float(i % 25) * 26, float(i / 25) * 110, 24, 103});
        s->connectParameterPort(0, page.engine.getParameterInfo(page.values[size_t(i)], false));
        s->setGraphic(&background, QV_View_Slider::kBackgroundGraphic);
        s->setGraphic(&frames, QV_View_Slider::kValueGraphic);
        s->setGraphic(&handle, QV_View_Slider::kHandleGraphic);
        s->setColour(&value, QV_View_Slider::kValueColour);
        // Values run from 0 to 0.99, so no two sliders are drawn in the same state.
        s->value = float(i) / 100.0f;
        sliders.push_back(std::move(s));
    }
    for (int i = 0; i < 20; ++i) {
        auto m = std::make_unique<QV_View_Meter>(page.host.get(), QV_Rect{float(i % 5) * 105, 450 + float(i / 5) * 18, 103, 16});
        m->connectParameterPort(0, page.engine.getParameterInfo(page.levels[size_t(i)], false));
        m->connectParameterPort(1, page.engine.getParameterInfo(page.records[size_t(i)], false));
        m->setGraphic(&background, QV_View_Meter::kBackgroundGraphic);
        m->setGraphic(&handle, QV_View_Meter::kHandleGraphic);
        m->setColour(&value, QV_View_Meter::kValueColour);
        m->value = 0.5f;
        meters.push_back(std::move(m));
    }
    SoftwareContext context;
    context.setScale(2.0f, 1300.0f, 1060.0f);
    // At scale 2 this is 650 x 530 points. The sliders reach 648 across and the meters 520 down,
    // so nothing falls outside.
    context.setSize(1300, 1060);
    for (auto _ : state) {
        for (auto& s : sliders) s->draw(&context);
        for (auto& m : meters) m->draw(&context);
        benchmark::ClobberMemory();
    }
    // The controls let go of the shared graphics and colour while all of these still exist, before
    // anything here is destroyed.
    for (auto& s : sliders) {
        s->setGraphic(nullptr, QV_View_Slider::kBackgroundGraphic);
        s->setGraphic(nullptr, QV_View_Slider::kValueGraphic);
        s->setGraphic(nullptr, QV_View_Slider::kHandleGraphic);
        s->setColour(nullptr, QV_View_Slider::kValueColour);
    }
    for (auto& m : meters) {
        m->setGraphic(nullptr, QV_View_Meter::kBackgroundGraphic);
        m->setGraphic(nullptr, QV_View_Meter::kHandleGraphic);
        m->setColour(nullptr, QV_View_Meter::kValueColour);
    }
}
BENCHMARK(BM_Draw100SlidersAnd20MetersScale2)->Unit(benchmark::kMillisecond);

void BM_TimerTick200MetersUnchanged(benchmark::State& state) {
    Page page;
    std::vector<std::unique_ptr<QV_View_Meter>> meters;
    for (int i = 0; i < 200; ++i) {
        auto m = std::make_unique<QV_View_Meter>(page.host.get(), QV_Rect{0, 0, 103, 16});
        m->setVisible(true, QV_ViewControl::kAllLayers, false);
        m->connectParameterPort(0, page.engine.getParameterInfo(page.levels[size_t(i)], false));
        m->connectParameterPort(1, page.engine.getParameterInfo(page.records[size_t(i)], false));
        meters.push_back(std::move(m));
    }
    // The first tick is left out of the timing, since it is the one that meets newly connected
    // ports. The engine's values are not touched after it, so the timed ticks find nothing new.
    for (auto& m : meters) m->timer();
    for (auto _ : state) {
        for (auto& m : meters) m->timer();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_TimerTick200MetersUnchanged)->Unit(benchmark::kMicrosecond);

}  // namespace
