// The value display at work: the target-selector menu over 2,000 target parameters in 100 modules, and one
// display drawn at scale 2.
#include <benchmark/benchmark.h>

#include <string>

#include "QV_View/Drawing/QV_Colour.h"
#include "tests/QV_View/Controls/Displays/DisplayFixture.h"
#include "tests/QV_View/Drawing/SoftwareContext.h"

// Inside the fixture's namespace, so that nothing of this file meets the names of other files of a unity batch.
namespace DisplayFixture {

namespace {

void BM_TargetMenu2000ParametersIn100Modules(benchmark::State& state) {
    Editor e;
    for (int m = 0; m < 100; ++m) {
        const std::string name = "Module " + std::to_string(m);
        const int module = e.engine.addModule({"M"}, name.c_str());
        e.engine.modules[size_t(module)].moduleGroup = 0x100 | (m % 4);
        for (int p = 0; p < 20; ++p) {
            const int id = e.add("P", 1, 0, 1, 0, module, ("Target " + std::to_string(p)).c_str());
            e.parameter(id)->flags |= QV_ParamFlag::k_assignable;
        }
    }
    const int destination = e.add("Dest", 5, -1, 3000, -1);
    e.open();
    QV_View_Display* d = e.display(destination);
    for (auto _ : state) {
        QV_Menu::Menu menu;
        d->buildTargetMenu(&menu);
        benchmark::DoNotOptimize(menu.getNumItems());
    }
}
BENCHMARK(BM_TargetMenu2000ParametersIn100Modules)->Unit(benchmark::kMillisecond);

void BM_DrawDisplayScale2(benchmark::State& state) {
    Editor e;
    const int id = e.add("Mode", 0, 0, 7, 3);
    e.open();
    QV_View_Display* d = e.display(id, {0, 0, 64, 12});
    QV_Colour background(e.host.get(), "Background", 0x202428FFu);
    QV_Colour border(e.host.get(), "Border", 0x5A6470FFu);
    d->setColourByName(&background, "Background");
    d->setColourByName(&border, "Border");
    SoftwareContext context;
    context.setScale(2, 128, 24);
    context.setSize(128, 24);
    for (auto _ : state) {
        d->draw(&context);
        benchmark::ClobberMemory();
    }
    d->setColourByName(nullptr, "Background");
    d->setColourByName(nullptr, "Border");
}
BENCHMARK(BM_DrawDisplayScale2)->Unit(benchmark::kMicrosecond);

}  // namespace

}  // namespace DisplayFixture
