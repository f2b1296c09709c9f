// Loading a 60 KB native preset through the patch list's loading road into an engine double that only takes the
// state's size: what the list itself costs (existence check, map, hand-over, file name, messages), file warm in
// the kernel's cache.
#include <benchmark/benchmark.h>

#include <boost/filesystem.hpp>

#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "bench/QV_Files/Folders/EngineOnlyViewMan.h"
#include "QV_View/Interface/QV_View_Interface.h"

namespace fs = boost::filesystem;

namespace {

class CountingEngine : public QV_View_Interface {
public:
    std::optional<std::string> getStringParameter(const char*, const char* name) override {
        return std::string(name) == "PFile" ? std::optional<std::string>(fileName) : std::nullopt;
    }
    void setStringParameterByName(const char*, const char* name, const std::string& text) override {
        if (std::string(name) == "PFile") fileName = text;
    }
    std::optional<float> getNumberParameter(const char*, const char*) override { return 0.0f; }
    void view_setParameter(int, const void*) override {}
    void setStateInfo(const void*, int length, const char*, int) override { bytes += length; }
    std::vector<uint8_t> getStateInfo(const char*) override { return {}; }
    void refreshModuleControls(int, bool) override {}
    void sendCom(const char*, const char*, const char*) override {}

    std::string fileName;
    int64_t bytes = 0;
};

void BM_LoadNativePreset60KB(benchmark::State& state) {
    const fs::path folder = fs::temp_directory_path() / fs::unique_path("preset-load-%%%%%%%%");
    fs::create_directories(folder);
    const fs::path file = folder / "Big Pad.kfp";
    {
        fs::ofstream out(file);
        out << "#QV=Pindra3\n#cm=main\n";
        while (out.tellp() < 60 * 1024) out << "Param=0.5000000\n";
    }
    EngineOnlyViewMan<CountingEngine> host;
    ModulePresetList list(&host, "Pindra3", "Presets", "main", 0);
    const std::string path = file.string();
    for (auto _ : state) benchmark::DoNotOptimize(list.loadPath(path));
    state.SetBytesProcessed(host.engine.bytes);
    fs::remove_all(folder);
}
BENCHMARK(BM_LoadNativePreset60KB)->Unit(benchmark::kMicrosecond);

}  // namespace
