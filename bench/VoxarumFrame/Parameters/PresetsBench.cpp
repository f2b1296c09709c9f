// setParameterValue as host automation calls it (through the engine's parameter core), the text paths the
// editor uses, and building MIDI banks from 100 presets.
#include <benchmark/benchmark.h>

#include <boost/filesystem/operations.hpp>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "VoxarumFrame/Filesystem/QV_ProductDirectory.h"
#include "tests/VoxarumFrame/Parameters/EngineParameterAccess.h"
#include "tests/VoxarumFrame/Parameters/ParameterAccessSupport.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {

namespace fs = boost::filesystem;

// Benchmarks write below a temporary root of their own, never in the user's folders.
struct BenchRoot {
    BenchRoot() {
        char pattern[] = "/tmp/voxarum-bench-XXXXXX";
        path = mkdtemp(pattern);
        setenv("VOXARUM_ROOT", path.c_str(), 1);
    }
    ~BenchRoot() { fs::remove_all(path); }
    std::string path;
};

// An engaged audio manager over the engine's core and the id of one of its float parameters.
struct EngineBench {
    EngineBench() {
        QV_InstanceRecs::releaseAll();
        man.engage();
        id = man.findParameter("Osc", "P3")->ParamID;
    }
    BenchRoot root;
    EngineParamAudioMan man;
    int32_t id = 0;
};

void BM_SetParameterValue(benchmark::State& state) {
    EngineBench bench;
    QV_AudioMan& man = bench.man;
    const int32_t id = bench.id;
    float value = 0;
    for (auto _ : state) {
        man.setParameterValue(id, false, value);
        value = value >= 9.0f ? 0.0f : value + 0.5f;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SetParameterValue);

void BM_SetParameterValueUnchanged(benchmark::State& state) {
    EngineBench bench;
    QV_AudioMan& man = bench.man;
    const int32_t id = bench.id;
    man.setParameterValue(id, false, 2.0f);
    for (auto _ : state) man.setParameterValue(id, false, 2.0f);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SetParameterValueUnchanged);

void BM_ValueForText(benchmark::State& state) {
    EngineBench bench;
    for (auto _ : state) benchmark::DoNotOptimize(bench.man.getValueForText(bench.id, "1,5", false, true));
}
BENCHMARK(BM_ValueForText);

void declareVolume(ParamCore& core) {
    core.add("Osc", QV_ParameterInfo::make("Vol", "Volume", QV_ParamStyle::k_float, 0, 0, 1, 0.5f));
}

// 100 presets: 50 in the folder itself and 50 in two subfolders. The state reader is the test core's.
void BM_CreateMidiPrograms100(benchmark::State& state) {
    BenchRoot root;
    QV_InstanceRecs::releaseAll();
    QV_STD::setLogSink([](void*, const char*) {}, nullptr);
    ParamAudioMan man(declareVolume);
    man.engage();
    std::optional<fs::path> folder;
    QV_getProductDirectory(folder, 25, 1, &man.info, 0);
    fs::create_directories(*folder / "Pads");
    fs::create_directories(*folder / "Leads");
    int32_t length = 0;
    const char* text = man.getStateInfo(&length, false);
    const std::string saved(text, size_t(length));
    for (int i = 0; i < 100; ++i) {
        fs::path where = i < 50 ? *folder : *folder / (i < 75 ? "Pads" : "Leads");
        std::ofstream(where / ("Preset " + std::to_string(i) + ".kfp"), std::ios::binary) << saved;
    }
    for (auto _ : state) man.createMidiPrograms();
    QV_STD::setLogSink(nullptr, nullptr);
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_CreateMidiPrograms100)->Unit(benchmark::kMillisecond);

}  // namespace
