// The preset list's answer to a batch of 1,000 file-system events (one rebuild, however many events), and
// consolidating the library's meta data into 1,000 native preset files (I/O bound: each file is rewritten with a
// backup first).
#include <benchmark/benchmark.h>

#include <boost/filesystem.hpp>

#include "tests/QV_Files/PresetList/PresetListFixtures.h"
#include "QV_Files/PresetList/QV_ModulePresetList.h"

namespace fs = boost::filesystem;
using PresetListFixtures::FakeDatabase;
using PresetListFixtures::IdFolder;

namespace {

// Feeds a preset list with bursts of file events and with a consolidation of real files, both over
// a fake database. The first benchmark swaps in this subclass, which counts cache refreshes
// instead of doing them, so the figure is the list's own work. The second uses the plain fake and
// writes its preset files to a temporary folder before timing starts.
class RebuildCountingDatabase : public FakeDatabase {
public:
    void refreshFolderCache() override { ++rebuilds; }
    int64_t rebuilds = 0;
};

void BM_FileEventBatchOf1000(benchmark::State& state) {
    PresetListFixtures::ListViewMan host;
    ModulePresetList list(&host, "Pindra3", "Presets", "main", 0);
    list.createRootFolder();
    auto db = std::make_shared<RebuildCountingDatabase>();
    list.setDatabase(db);
    const fs::path folder = "/presets/Local/New";
    int64_t batches = 0;
    for (auto _ : state) {
        // The begin and end calls bracket 500 folder creations and 500 file changes, 1000 events
        // that the list may answer with a single refresh.
        list.beginFileEvents();
        for (int n = 0; n < 500; ++n) {
            list.fileCreated(folder / std::to_string(n), true);
            list.fileModified(folder / (std::to_string(n) + ".kfp"), false);
        }
        list.endFileEvents(false);
        db->calls.clear();
        ++batches;
    }
    state.counters["rebuilds per batch"] = double(db->rebuilds) / double(batches);
    list.setDatabase(nullptr);
}
BENCHMARK(BM_FileEventBatchOf1000);

void BM_Consolidate1000Presets(benchmark::State& state) {
    // Each % becomes a random hex digit, so runs side by side get separate folders.
    const fs::path dir = fs::temp_directory_path() / fs::unique_path("consolidate-%%%%%%%%");
    fs::create_directories(dir);
    PresetListFixtures::ListViewMan host;
    ModulePresetList list(&host, "Pindra3", "Presets", "main", 0);
    PresetFolder* root = list.createRootFolder();
    auto db = std::make_shared<FakeDatabase>();
    list.setDatabase(db);
    std::vector<std::pair<uint64_t, std::string>> presets;
    for (int n = 0; n < 1000; ++n) {
        const fs::path file = dir / ("Preset " + std::to_string(n) + ".kfp");
        // The stream is a temporary, so the file is flushed and closed when this statement ends.
        fs::ofstream(file) << "#QV=Pindra3\n#cm=main\n" << std::string(2000, 'x') << "\n";
        db->addPreset(n + 1, file, "Author " + std::to_string(n % 7), "Bank");
        // The folder's ids must match those given to the database: file 0 has id 1 in both.
        presets.emplace_back(n + 1, file.string());
    }
    auto* folder = root->addChild(std::make_unique<IdFolder>("All", presets));
    for (auto _ : state) list.consolidatePresets({folder});
    state.SetItemsProcessed(state.iterations() * 1000);
    list.setDatabase(nullptr);
    fs::remove_all(dir);
}
// The files are written once, so the second and third passes consolidate files that the first has
// already handled.
BENCHMARK(BM_Consolidate1000Presets)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
