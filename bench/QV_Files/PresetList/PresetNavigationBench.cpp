// The preset list between user actions: answering the library's ready state after a scan (10,000 presets in 500
// folders), stepping to the next and the previous preset inside a folder of 1,000, and the rows of a tree of
// 2,000 folders.
#include <benchmark/benchmark.h>

#include <boost/filesystem.hpp>

#include <algorithm>
#include <map>

#include "tests/QV_Files/PresetList/PresetListFixtures.h"
#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "QV_Files/Folders/QV_PresetFileFolders.h"

namespace fs = boost::filesystem;
using PresetListFixtures::FakeDatabase;
using PresetListFixtures::IdFolder;
using PresetListFixtures::ListViewMan;

namespace {

// A library that answers each folder's statements with that folder's presets, as the database would.
class NavigationBenchLibrary : public FakeDatabase {
public:
    // A path without presets gets an empty entry from the map's operator[], and so counts as 0.
    int32_t countPresetsInFolder(const std::string& sql) override { return int32_t(folders[pathIn(sql)].size()); }
    // Returns fresh copies that the caller owns, so the stored records survive every query. They
    // are sorted with the caller's order, which must therefore be callable.
    Records getPresetsInFolder(const std::string& sql, const RecordOrder& order) override {
        Records found;
        for (const auto& record : folders[pathIn(sql)]) found.push_back(std::make_unique<QV_Presets::PresetRecord>(record));
        std::sort(found.begin(), found.end(), order);
        return found;
    }
    // Searches only the folder at dbPath and takes the first record whose name and extension both
    // match. An unknown path yields no id.
    std::optional<int64_t> findPresetID(const std::string& name, const std::string& extension,
                                         const std::string& dbPath) override {
        for (const auto& record : folders[dbPath])
            if (record.name == name && record.extension == extension) return record.id;
        return std::nullopt;
    }

    std::map<std::string, std::vector<QV_Presets::PresetRecord>> folders;  // by database path

private:
    // Takes the text between the marker and the next quote: p.path = '/Local/Bank 1' gives
    // /Local/Bank 1. Folder names in this benchmark must therefore contain no quote. A statement
    // without the marker gives an empty path.
    static std::string pathIn(const std::string& sql) {
        const std::string marker = "p.path = '";
        const size_t start = sql.find(marker);
        if (start == std::string::npos) return {};
        const size_t from = start + marker.size();
        return sql.substr(from, sql.find('\'', from) - from);
    }
};

// 20 banks of 24 sets: 500 folders below "Local", 20 presets in each.
void BM_DatabaseReady10000PresetsIn500Folders(benchmark::State& state) {
    const fs::path base = fs::temp_directory_path() / fs::unique_path("preset-ready-%%%%%%%%");
    const fs::path localPath = base / "Local";
    ListViewMan host;
    ModulePresetList list(&host, "Pindra3", "Presets", "main", 0);
    PresetFolder* root = list.createRootFolder();
    root->addChild(std::make_unique<PresetDBFolder>("Local", localPath.string(), false));
    auto library = std::make_shared<NavigationBenchLibrary>();
    // The top entry carries the database path instead of a disk path; addFolder recognises it by
    // that and puts the banks under localPath.
    QV_Presets::DirectoryEntry local{"/Local", {}};
    int64_t id = 1;
    // Creates the directory, its records and its tree entry together, so disk, library and cache
    // agree. The returned pointer refers into parent.children and is valid only until the parent
    // gains another child; each bank's pointer is used for its 24 sets before the next bank is
    // added.
    auto addFolder = [&](QV_Presets::DirectoryEntry& parent, const std::string& name, const std::string& dbPath) {
        const fs::path path = parent.path == "/Local" ? localPath / name : parent.path / name;
        fs::create_directories(path);
        // The id runs on across folders, which makes every preset name and id unique.
        for (int n = 0; n < 20; ++n, ++id)
            library->folders[dbPath].push_back({id, "Preset " + std::to_string(id), ".kfp", path.string(), dbPath, -1});
        return &parent.children.emplace_back(QV_Presets::DirectoryEntry{path, {}});
    };
    for (int bank = 0; bank < 20; ++bank) {
        const std::string bankPath = "/Local/Bank " + std::to_string(bank);
        QV_Presets::DirectoryEntry* entry = addFolder(local, "Bank " + std::to_string(bank), bankPath);
        for (int set = 0; set < 24; ++set)
            addFolder(*entry, "Set " + std::to_string(set), bankPath + "/Set " + std::to_string(set));
    }
    // The cache receives a copy of the tree, so all folders must have been added to it by now.
    // Cache and state are both set before the list gets the library.
    library->cache = std::vector<QV_Presets::DirectoryEntry>{local};
    library->state = 6;
    list.setDatabase(library);
    list.setCurrentPreset("Preset 30", ".kfp", "/Local/Bank 1", std::nullopt);
    // Only Local was added to the root by hand, so Bank 1 is looked up after the list has received
    // the library.
    list.setSelectedFolder(root->findDBPathInPresets("/Local/Bank 1", true), false);
    for (auto _ : state) {
        // The 4 in between keeps one 6 from directly following another, so each round reports a
        // change of state.
        list.handleDatabaseStateChanged(nullptr, 4, false);
        list.handleDatabaseStateChanged(nullptr, 6, false);
        // The host double records messages; clearing them keeps memory from growing with the
        // number of rounds.
        host.root.messages.clear();
    }
    state.counters["folders"] = root->countRows(true) - 1;
    // The id ends one past the last preset, so 500 folders of 20 give 10,001 - 1 = 10,000.
    state.counters["presets"] = double(id - 1);
    fs::remove_all(base);
}
BENCHMARK(BM_DatabaseReady10000PresetsIn500Folders)->Unit(benchmark::kMillisecond);

// One next and one previous step in the middle of a folder of 1,000 presets, each loading its file.
void BM_NextAndPreviousInAFolderOf1000(benchmark::State& state) {
    const fs::path folder = fs::temp_directory_path() / fs::unique_path("preset-step-%%%%%%%%");
    fs::create_directories(folder);
    std::vector<std::pair<uint64_t, std::string>> presets;
    for (int n = 0; n < 1000; ++n) {
        // Numbers from 1000 to 1999 all have four digits, so sorting by name gives the same order
        // as sorting by number.
        const fs::path file = folder / ("Preset " + std::to_string(1000 + n) + ".kfp");
        fs::ofstream(file) << "#QV=Pindra3\n#cm=main\nParam=0.5\n";
        presets.emplace_back(uint64_t(n + 1), file.string());
    }
    ListViewMan host;
    ModulePresetList list(&host, "Pindra3", "Presets", "main", 0);
    PresetFolder* root = list.createRootFolder();
    auto* presetFolder = root->addChild(std::make_unique<IdFolder>("Pads", presets));
    list.setSelectedFolder(presetFolder, false);
    // Must match the data above: n = 500 produced "Preset 1500" with id 501. Starting in the
    // middle leaves a neighbour on both sides.
    list.setCurrentPreset("Preset 1500", ".kfp", "/Pads", 501);
    int64_t steps = 0;
    for (auto _ : state) {
        // The step forward and the step back cancel out, so each round starts from the same preset
        // and loads the same two files.
        benchmark::DoNotOptimize(list.selectNextPreset());
        benchmark::DoNotOptimize(list.selectPreviousPreset());
        // The doubles keep what they were sent; without clearing, the loaded states would pile up
        // round after round.
        host.view.states.clear();
        host.root.messages.clear();
        steps += 2;
    }
    state.SetItemsProcessed(steps);
    fs::remove_all(folder);
}
BENCHMARK(BM_NextAndPreviousInAFolderOf1000)->Unit(benchmark::kMicrosecond);

// 20 top folders of 10 folders of 9 leaves: 2,020 folders, most of them collapsed.
void BM_FolderRowsOf2000Folders(benchmark::State& state) {
    ListViewMan host;
    ModulePresetList list(&host, "Pindra3", "Presets", "main", 0);
    PresetFolder* root = list.createRootFolder();
    for (int a = 0; a < 20; ++a) {
        // addChild takes ownership and returns a pointer to the child, which the next level is
        // attached to.
        auto* top = root->addChild(std::make_unique<IdFolder>("Bank " + std::to_string(a)));
        for (int b = 0; b < 10; ++b) {
            auto* group = top->addChild(std::make_unique<IdFolder>("Group " + std::to_string(b)));
            for (int c = 0; c < 9; ++c) group->addChild(std::make_unique<IdFolder>("Set " + std::to_string(c)));
        }
    }
    size_t rows = 0;
    for (auto _ : state) {
        // The tree does not change between rounds, so the count kept from the last round stands
        // for all of them.
        rows = list.getFolderRows(true).size();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_FolderRowsOf2000Folders)->Unit(benchmark::kMicrosecond);

}  // namespace
