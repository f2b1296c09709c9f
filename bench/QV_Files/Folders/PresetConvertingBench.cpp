// Converting 100 native presets of one folder into rack-extension patches through the patch list, with an engine
// double that hands back the state it was given: the list's own cost of N loads and N saves.
#include <benchmark/benchmark.h>

#include <boost/filesystem.hpp>

#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "QV_Files/Folders/QV_PresetFileFolders.h"
#include "QV_Files/Folders/QV_PresetListItem.h"
#include "bench/QV_Files/Folders/EngineOnlyViewMan.h"
#include "QV_View/Interface/QV_View_Interface.h"

namespace fs = boost::filesystem;

namespace {

// Times convertPresets on a temporary folder of 100 preset files, using an engine that stores the
// bytes given to setStateInfo and returns them from both getStateInfo and getRepatchData. Each
// round first deletes the .repatch files, refreshes the list and collects its items with the clock
// stopped, then converts them with the clock running. The folder is removed after the last round.
class EchoEngine : public QV_View_Interface {
public:
    std::optional<std::string> getStringParameter(const char*, const char*) override { return std::nullopt; }
    void setStringParameterByName(const char*, const char*, const std::string&) override {}
    std::optional<float> getNumberParameter(const char*, const char*) override { return 0.0f; }
    void view_setParameter(int, const void*) override {}
    // Copies the bytes, so the getters do not depend on the caller's buffer staying alive.
    void setStateInfo(const void* data, int length, const char*, int) override {
        state.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + length);
    }
    std::vector<uint8_t> getStateInfo(const char*) override { return state; }
    std::vector<uint8_t> getRepatchData() override { return state; }
    int getSaveFormat() override { return 45; }
    void refreshModuleControls(int, bool) override {}
    void sendCom(const char*, const char*, const char*) override {}

    // Until the first setStateInfo call the getters return this one byte, not an empty state.
    std::vector<uint8_t> state{'x'};
};

void BM_Convert100Presets(benchmark::State& state) {
    const fs::path folder = fs::temp_directory_path() / fs::unique_path("preset-convert-%%%%%%%%");
    fs::create_directories(folder);
    for (int i = 0; i < 100; ++i) {
        // Each file has a 21-byte header and then 16-byte lines until it reaches 8 KB: 511 lines,
        // 8,197 bytes. The stream closes at the end of each pass, so the files are complete before
        // the list reads them.
        fs::ofstream out(folder / ("Preset " + std::to_string(i) + ".kfp"));
        out << "#QV=Pindra3\n#cm=main\n";
        while (out.tellp() < 8 * 1024) out << "Param=0.5000000\n";
    }
    // Declared before the list, which is given its address, so that it is destroyed after the
    // list.
    EngineOnlyViewMan<EchoEngine> host;
    ModulePresetList list(&host, "Pindra3", "Presets", "main", 0);
    PresetFolder* root = list.createRootFolder();
    PresetFolder* user = root->addChild(std::make_unique<PresetFSFolder>("User", folder.string(), false));
    list.setSelectedFolder(user, false);
    for (auto _ : state) {
        state.PauseTiming();
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().extension() == ".repatch") fs::remove(entry.path());
        // Refreshed after the deletion, and before the item pointers are taken: they point at the
        // list's own items, so they are gathered anew each round.
        list.getCurrentFolderState(false);
        std::vector<PresetListItem*> items;
        for (const auto& item : list.getItems()) items.push_back(const_cast<PresetListItem*>(&item));
        state.ResumeTiming();
        benchmark::DoNotOptimize(list.convertPresets(items));
    }
    fs::remove_all(folder);
}
BENCHMARK(BM_Convert100Presets)->Unit(benchmark::kMillisecond);

}  // namespace
