// The parameter core's hot paths: setParam as host automation calls it, the processing function idle and with
// glides under way, and the one-time table build of an instance with about 3,000 parameters.
#include <benchmark/benchmark.h>

#include <string>

#include "tests/VoxarumFrame/Parameters/ParaManTestSupport.h"

namespace {

std::vector<QV_ParameterInfo> floatRecords(int count, uint32_t flags) {
    std::vector<QV_ParameterInfo> records;
    for (int i = 0; i < count; ++i) {
        std::string name = "P" + std::to_string(i);
        records.push_back(floatRecord(name.c_str(), name.c_str(), 0, 100, 0, flags));
    }
    return records;
}

void BM_SetParamMillion(benchmark::State& state) {
    CoreEngine engine;
    engine.addModule("Mod: Module", floatRecords(16, 0));
    engine.engage();
    int32_t first = engine.idOf("Mod", "P0");
    QV_ParaMan& core = *engine.core;
    constexpr int kCalls = 1000000;
    for (auto _ : state) {
        // Cycles through 16 consecutive ids. The value has a longer period than the id, so a
        // parameter never gets the same value twice running: P3 gets 3, 19, 35, 51 and then 3
        // again.
        for (int i = 0; i < kCalls; ++i) core.setParam(first + (i & 15), 0, float(i & 63));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCalls);
}
BENCHMARK(BM_SetParamMillion)->Unit(benchmark::kMillisecond);

// The parameters are flagged as smoothed, but no value is set after engage, so the steps run
// without any glide having been requested. The two arguments go to the engine's constructor
// unchanged.
void BM_ProcessIdle(benchmark::State& state) {
    CoreEngine engine(int32_t(state.range(0)), int32_t(state.range(1)), 0);
    engine.addModule("Mod: Module", floatRecords(16, QV_ParamFlag::k_smoothed));
    engine.engage();
    for (auto _ : state) engine.step();
}
BENCHMARK(BM_ProcessIdle)->Args({0, 0})->Args({8, 4});

void BM_ProcessHundredGlides(benchmark::State& state) {
    CoreEngine engine;
    engine.addModule("Mod: Module", floatRecords(100, QV_ParamFlag::k_smoothed));
    engine.engage();
    int32_t first = engine.idOf("Mod", "P0");
    QV_ParaMan& core = *engine.core;
    int64_t call = 0;
    float target = 100.0f;
    for (auto _ : state) {
        // Every 49 calls all hundred glides are restarted, so all of them are always under way.
        if (call++ % 49 == 0) {
            // Flips between the two ends of the range, because sending the same value again would
            // leave nothing to glide to. Call 0 sends 0, call 49 sends 100, call 98 sends 0 again.
            target = 100.0f - target;
            // These hundred calls are inside the timed loop; spread over 49 passes they add about
            // two setParam calls to each.
            for (int i = 0; i < 100; ++i) core.setParam(first + i, 0, target);
        }
        engine.step();
    }
}
BENCHMARK(BM_ProcessHundredGlides);

// Each pass builds and destroys a whole engine, so the figure includes making the records and
// names as well as engage. Thirty modules of 100 parameters give 3,000, and every third module is
// automatable, which makes 1,000 of them.
void BM_BuildTable3000(benchmark::State& state) {
    for (auto _ : state) {
        CoreEngine engine;
        for (int m = 0; m < 30; ++m) {
            std::string name = "M" + std::to_string(m) + ": Module " + std::to_string(m);
            engine.addModule(name.c_str(), floatRecords(100, m % 3 == 0 ? QV_ParamFlag::k_automatable : 0));
        }
        engine.engage();
        benchmark::DoNotOptimize(engine.core->getParameterCount());
    }
}
BENCHMARK(BM_BuildTable3000)->Unit(benchmark::kMillisecond);

}  // namespace
