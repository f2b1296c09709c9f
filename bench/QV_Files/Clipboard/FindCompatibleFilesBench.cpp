// Picking the preset files a patch list can take out of 10,000 dropped items, each tagged with its product,
// sub-product and module type: the search a drop onto the browser runs on every pointer move.
#include <benchmark/benchmark.h>

#include "QV_Files/Clipboard/QV_Clipboard.h"
#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "bench/QV_View/Controls/Base/BenchViewMan.h"

namespace {

void BM_FindCompatibleFiles10000(benchmark::State& state) {
    BenchViewMan host;
    ModulePresetList patches(&host, "Pindra3", "Presets", "main", 0);
    ModulePresetList lfo(&host, "Pindra3", "LFO 1", "LFO1", 2);
    QV_Clipboard::Clipboard clipboard;
    for (int i = 0; i < 10000; ++i) {
        QV_Clipboard::Item item;
        const bool patch = i % 4 != 3;
        item.addPath(boost::filesystem::path("/presets/Preset " + std::to_string(i) + ".kfp"),
                     patch ? QV_Clipboard::kKFPPreset : QV_Clipboard::kModulePreset);
        item.addModuleInfo(patch ? patches : lfo);
        clipboard.addItem(std::move(item));
    }
    size_t found = 0;
    for (auto _ : state) {
        found = clipboard.findCompatibleFiles(patches, std::nullopt).size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = double(found);
}
BENCHMARK(BM_FindCompatibleFiles10000)->Unit(benchmark::kMillisecond);

}  // namespace
