// Install planning over a large sound set, and the CRC-32 a folder archive computes while loading.
#include <benchmark/benchmark.h>

#include <boost/filesystem.hpp>

#include <cstdlib>
#include <fstream>
#include <set>
#include <string>

#include "QV_Files/Archives/QV_FileArchive.h"
#include "QV_Files/Archives/QV_FolderMap.h"
#include "QV_Files/Archives/QV_InstallPlan.h"

namespace {

namespace fs = boost::filesystem;
using namespace QV_FileArchive;

constexpr int kEntries = 5000;
constexpr std::time_t kInstalledAt = 1000;

void writeText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path.string(), std::ios::binary) << text;
}

// A sound set of 5,000 presets, every one already installed by the last install (inside its window) but with
// other bytes than the archive's: a plan that read a target would count it as modified.
struct InstalledSoundset {
    InstalledSoundset() {
        char pattern[] = "/tmp/voxarum-bench-XXXXXX";
        root = mkdtemp(pattern);
        setenv("VOXARUM_ROOT", root.c_str(), 1);
        const fs::path archive = root / "set.krl-soundset";
        std::unique_ptr<Writer> writer = createWriter(Type::Soundset);
        writer->create(archive);
        writer->addFile("config.json", config.data(), config.size(), false);
        for (int i = 0; i < kEntries; ++i)
            writer->addFile(presetName(i), content.data(), content.size(), false);
        writer->close();
        reader.load(archive, QV_FileArchive::Reader::Archive, {});
        map = createFolderMap("BenchMaker", "Talvin3", {"A"});
        const fs::path presets = map.find("Presets", "A")->folder;
        for (int i = 0; i < kEntries; ++i) {
            const fs::path target = presets / presetName(i).substr(10);
            writeText(target, "installed");
            fs::last_write_time(target, kInstalledAt);
        }
    }
    ~InstalledSoundset() { fs::remove_all(root); }

    static std::string presetName(int i) {
        return "Presets/A/Bank" + std::to_string(i / 100) + "/P" + std::to_string(i) + ".kfp";
    }

    const std::string config = R"({"type": "krl-soundset", "sub_product": "A", "title": "Bench"})";
    const std::string content = "archive preset";
    fs::path root;
    ZIP::Reader reader;
    FolderMap map;
};

InstalledSoundset& soundset() {
    static InstalledSoundset set;
    return set;
}

void planInstall(benchmark::State& state, uint64_t windowStart, uint64_t windowEnd, uint32_t expectedModified) {
    InstalledSoundset& set = soundset();
    for (auto _ : state) {
        std::set<std::string> modules;
        InstallPlan plan = makeInstallPlan(set.reader, Verbose::Silent, set.map, windowStart, windowEnd, modules, true);
        if (plan.items.size() != size_t(kEntries) || plan.modifiedCount != expectedModified) {
            state.SkipWithError("the plan did not see the installed files as expected");
            break;
        }
        benchmark::DoNotOptimize(plan);
    }
    state.SetItemsProcessed(state.iterations() * kEntries);
}

// The reinstall case: every target inside the window, none of them opened.
void BM_InstallPlanInsideWindow(benchmark::State& state) { planInstall(state, 900, 1100, 0); }
BENCHMARK(BM_InstallPlanInsideWindow)->Unit(benchmark::kMillisecond);

// For comparison: every target outside the window is read for its CRC-32.
void BM_InstallPlanOutsideWindow(benchmark::State& state) { planInstall(state, 0, 0, kEntries); }
BENCHMARK(BM_InstallPlanOutsideWindow)->Unit(benchmark::kMillisecond);

// Loading a folder archive sums every file; one 64 MiB file shows the throughput of that sum.
void BM_FolderReaderCrc(benchmark::State& state) {
    InstalledSoundset& set = soundset();
    const fs::path folder = set.root / "folder-archive";
    const size_t size = size_t(64) << 20;
    writeText(folder / "Wavetables/big.wav", std::string(size, '\x5a'));
    for (auto _ : state) {
        DIR::Reader reader;
        reader.load(folder, QV_FileArchive::Reader::Archive, {});
        benchmark::DoNotOptimize(reader.getEntries().back().crc);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
}
BENCHMARK(BM_FolderReaderCrc)->Unit(benchmark::kMillisecond);

}  // namespace
