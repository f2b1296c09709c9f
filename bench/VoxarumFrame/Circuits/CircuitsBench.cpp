// The framework's share of a chunk: 16 voices each running 8 modulated modules through runModule (parameter
// copy, link walk, restore bookkeeping, source collection), with the modules' own work left out.
#include <benchmark/benchmark.h>

#include "tests/VoxarumFrame/Circuits/EngineTestSupport.h"

namespace {

// Builds a main circuit of eight processors followed by a voices circuit of eight idle modules,
// binds each processor to the module of the same index, then times the voices' process calls. The
// circuits are filled before the engine engages, and the run list is built after the bindings. A
// separate benchmark times the sample flush on a plain buffer.
class IdleModule : public TestModule {
public:
    using TestModule::TestModule;
    void process(int32_t, int32_t, CircuitModule*, QV_ProcessBlock*) override {}
};

void BM_ModulatedVoicesChunk(benchmark::State& state) {
    constexpr int kVoices = 16;
    constexpr int kModules = 8;
    const auto parameterBytes = static_cast<int32_t>(state.range(0));
    TestEngine engine;
    auto* main = new QV_CircuitObject(&engine.audioMan, "main: Main Output", 2, 0);
    auto* voices = new QV_CircuitObject(&engine.audioMan, "VCC: Voices", 2, 0);
    voices->childCopies = kVoices;
    std::vector<AddingProcessor*> processors;
    std::vector<TestModule*> modules;
    for (int m = 0; m < kModules; ++m) {
        processors.push_back(new AddingProcessor(&engine.audioMan, ":p"));
        main->add(processors.back());
        modules.push_back(new IdleModule(&engine.audioMan, ":m", 4, 1, 1, 64, parameterBytes));
        voices->add(modules.back());
    }
    main->add(voices);
    engine.engage(main);
    for (int m = 0; m < kModules; ++m) {
        processors[m]->amount = 0.1f;
        processors[m]->bindTo(modules[m], 0);
    }
    main->buildRunList(&engine.rootRecord(), engine.pb);
    // The processors were added first and take records 0 to 7, so index 8 is the voices circuit;
    // adding anything to main before it would shift this index.
    CircuitModule& voicesRecord = main->runTable()->records[kModules];

    for (auto _ : state) {
        int32_t start = 0, length = 4;
        // One call per voice copy, all through the same record and the same start and length.
        for (int v = 0; v < kVoices; ++v) QV_CircuitObject::process(&start, &length, &voicesRecord, engine.pb);
        benchmark::ClobberMemory();
    }
    state.SetLabel(std::to_string(parameterBytes) + " byte parameter blocks");
}
BENCHMARK(BM_ModulatedVoicesChunk)->Arg(256)->Arg(2048)->Arg(8192)->Unit(benchmark::kMicrosecond);

void BM_FlushInvalidSamples(benchmark::State& state) {
    alignas(16) float buffer[1024];
    // Every seventh sample, from index 0, is 1e-40, below the smallest normal float and so
    // denormal. The buffer is filled only once, so later passes meet what the first one left.
    for (int i = 0; i < 1024; ++i) buffer[i] = i % 7 ? 0.5f : 1e-40f;
    for (auto _ : state) {
        QV_AudioObject::flushInvalidSamples4(buffer, 256);
        benchmark::DoNotOptimize(buffer);
    }
}
BENCHMARK(BM_FlushInvalidSamples);

}  // namespace
