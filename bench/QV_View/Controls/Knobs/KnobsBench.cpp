// The knob at work: 200 knobs with three graphics, matrix spot and ring drawn at scale 2, 1,000 drag steps on one
// knob without drawing, and the routings of one target over 32 matrix modules of 8 destinations.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "QV_View/Controls/Knobs/QV_View_Knob.h"
#include "QV_View/Controls/Modulation/QV_View_ModAssigner.h"
#include "QV_View/Interface/QV_ModMatrixList.h"
#include "VoxarumFrame/Preferences/QV_PreferencesView.h"
#include "tests/QV_View/Controls/Knobs/KnobViewManBench.h"
#include "tests/QV_View/Drawing/SoftwareContext.h"

// Inside the fixture's namespace, so that nothing of this file meets the names of other files of a unity batch.
namespace KnobFixture {

namespace {

void BM_Draw200KnobsWithGraphicsSpotAndRingScale2(benchmark::State& state) {
    Bench bench;
    // One parameter per knob: a parameter holds only a few bound controls.
    std::vector<int> values;
    for (int i = 0; i < 200; ++i) values.push_back(bench.addParameter(("Cut" + std::to_string(i)).c_str(), 1, 0, 100, 50));
    const int depth = bench.addParameter("Depth1", 1, -100, 100, 40, bench.matrixModule);
    bench.open();
    bench.engine.values[size_t(depth)] = 40;
    QV_View_ModAssigner assigner(bench.host.get(), {0, 0, 1, 1});
    ValueShapeGraphic background("b", ValueShapeGraphic::Disc, 0x5A6A7AFFu);
    ValueShapeGraphic foreground("f", ValueShapeGraphic::Bar, 0x40C0F0FFu);
    ValueShapeGraphic pointer("p", ValueShapeGraphic::Square, 0xFFFFFFFFu);
    std::vector<std::unique_ptr<QV_View_Knob>> knobs;
    for (int i = 0; i < 200; ++i) {
        auto knob = std::make_unique<QV_View_Knob>(bench.host.get(),
                                                   QV_Rect{float(i % 20) * 48, float(i / 20) * 48, 48, 48});
        knob->setVisible(true, QV_ViewControl::kAllLayers, false);
        knob->connectParameterPort(0, bench.parameter(values[size_t(i)]));
        knob->setGraphic(&background, QV_View_Knob::kBackground);
        knob->setGraphic(&foreground, QV_View_Knob::kForeground);
        knob->setGraphic(&pointer, QV_View_Knob::kPointer);
        knob->receiveMessage(&assigner, QV_ControlMessage::kModulationLink, values[size_t(i)], bench.parameter(depth));
        bench.engineValue(values[size_t(i)], 30);
        knobs.push_back(std::move(knob));
    }
    SoftwareContext context;
    context.setScale(2, 960 * 2, 480 * 2);
    context.setSize(960 * 2, 480 * 2);
    for (auto _ : state) {
        for (auto& knob : knobs) {
            knob->draw(&context);
            knob->drawOverlay(&context);
        }
        benchmark::ClobberMemory();
        for (ValueShapeGraphic* g : {&background, &foreground, &pointer}) g->painted.clear();
    }
}
BENCHMARK(BM_Draw200KnobsWithGraphicsSpotAndRingScale2)->Unit(benchmark::kMillisecond);

void BM_Knob1000DragSteps(benchmark::State& state) {
    Bench bench;
    const int value = bench.addParameter("Cut", 1, 0, 1000, 500);
    bench.open();
    // As in an editor with its preferences loaded: an empty store logs every look-up of the value hint.
    bench.host->getPreferencesView()->setPreference("AllViews", "Bench", "1", 0, 0, nullptr, false, false);
    QV_View_Knob knob(bench.host.get(), {0, 0, 48, 48});
    knob.connectParameterPort(0, bench.parameter(value));
    bench.engineValue(value, 500);
    for (auto _ : state) {
        knob.mouseDown({24, 500}, 0);
        for (int i = 0; i < 1000; ++i) knob.mouseDrag({24, 500.0f - float(i % 200)}, 0);
        knob.mouseUp({24, 500}, 0);
        if (bench.engine.sent.size() > 100000) bench.engine.sent.clear();
    }
}
BENCHMARK(BM_Knob1000DragSteps)->Unit(benchmark::kMicrosecond);

void BM_AssignmentsOfTarget32Modules8Destinations(benchmark::State& state) {
    Bench bench;
    bench.addParameter("Vol", 1, 0, 100, 50);
    const int target = bench.addParameter("Cut", 1, 0, 100, 50);
    for (int m = 0; m < 32; ++m) {
        const std::string name = "MM" + std::to_string(10 + m);
        const int module = bench.engine.addModule({name.c_str()}, name.c_str());
        bench.addParameter("Source", 0, 0, 16, 0, module);
        bench.addParameter("Via", 0, 0, 16, 0, module);
        for (int d = 1; d <= 8; ++d) {
            const int dest = bench.addParameter(("Dest" + std::to_string(d)).c_str(), 1, 0, 1000, 0, module);
            bench.addParameter(("Depth" + std::to_string(d)).c_str(), 1, -100, 100, 0, module);
            bench.engine.values[size_t(dest)] = float(d == 3 ? target : 0);
        }
    }
    bench.open();
    const QV_ModMatrixList* list = bench.engine.getModMatrixList();
    for (auto _ : state) benchmark::DoNotOptimize(list->assignmentsOfTarget(target));
}
BENCHMARK(BM_AssignmentsOfTarget32Modules8Destinations)->Unit(benchmark::kMicrosecond);

}  // namespace

}  // namespace KnobFixture
