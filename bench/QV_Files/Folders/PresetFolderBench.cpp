// Exporting a large preset folder as a zip archive, and stepping through the rows of a folder tree.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <boost/filesystem.hpp>

#include <fstream>

#include "QV_Files/Folders/QV_PresetFolder.h"
#include "QV_Files/Clipboard/QV_Clipboard.h"

namespace fs = boost::filesystem;

namespace {

// Runs two measurements on folder trees built in memory under a bare root. FilesFolder turns a
// list of paths into preset items on request; the export benchmark gives it real files and has
// getPromisedPaths write them into an archive, also reporting how far the process's peak memory
// rose. The stepping benchmark uses folders without files and follows getNext until it returns
// null.
class BenchRoot : public PresetFolder {
public:
    BenchRoot() : PresetFolder("/") {}
    bool isRoot() const override { return true; }
    void updatePath() override {}
    std::string getTypeName() const override { return {}; }
};

class FilesFolder : public PresetFolder {
public:
    FilesFolder(const std::string& folderName, std::vector<std::string> paths)
        : PresetFolder(folderName), files(std::move(paths)) {}
    // Items are numbered from 0 in path order, because the size is read before each one is added.
    // Each item receives this folder's pointer, so the folder must outlive the items.
    std::vector<PresetListItem> getPresetListItems() override {
        std::vector<PresetListItem> items;
        for (const auto& file : files) items.emplace_back(items.size(), file, "", this);
        return items;
    }
    std::string getTypeName() const override { return "Bench"; }
    std::vector<std::string> files;
};

// This is the high-water mark of the whole process, in kilobytes on Linux, and it never falls. A
// later run therefore shows only growth beyond the peak that earlier runs reached.
long maxResidentKB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void BM_ExportFolderAsZip(benchmark::State& state) {
    const int fileCount = int(state.range(0));
    fs::path work = fs::temp_directory_path() / fs::unique_path("preset-export-%%%%%%%%");
    fs::create_directories(work / "src");
    std::string bytes(20 * 1024, 0);
    // The letters repeat every ten bytes, and every 97th byte is raised by one: index 1 gives 'j',
    // index 97 gives 'd' + 1 = 'e'. The content is the same on each run and compresses well.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char("abcdefghij"[(i * 7919) % 10] + (i % 97 == 0));
    std::vector<std::string> paths;
    for (int i = 0; i < fileCount; ++i) {
        paths.push_back((work / "src" / ("Preset " + std::to_string(i) + ".kfp")).string());
        // The temporary stream is flushed and closed at the end of this statement, before anything
        // reads the file.
        std::ofstream(paths.back(), std::ios::binary) << bytes;
    }
    BenchRoot root;
    auto* folder = root.addChild(std::make_unique<FilesFolder>("Export", paths));
    // Taken after the files and the tree exist, so that their memory is not counted as growth.
    long residentBefore = maxResidentKB();
    int round = 0;
    for (auto _ : state) {
        QV_Clipboard::Item item;
        item.setUserData("DropName", "Export " + std::to_string(round++) + ".zip");
        std::string written = folder->getPromisedPaths(item, QV_Clipboard::kFolderPacked, work.string());
        benchmark::DoNotOptimize(written);
        state.PauseTiming();
        // Deleted with the clock stopped, so archives do not pile up on the disk and the removal
        // is not measured.
        fs::remove(written);
        state.ResumeTiming();
    }
    state.counters["peakRSSGrowthMB"] = double(maxResidentKB() - residentBefore) / 1024.0;
    fs::remove_all(work);
}
BENCHMARK(BM_ExportFolderAsZip)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_StepThroughRows(benchmark::State& state) {
    BenchRoot root;
    for (int i = 0; i < 100; ++i) {
        auto* top = root.addChild(std::make_unique<FilesFolder>("F" + std::to_string(i), std::vector<std::string>{}));
        top->setExpanded(true);
        for (int j = 0; j < 10; ++j) top->addChild(std::make_unique<FilesFolder>("C", std::vector<std::string>{}));
    }
    for (auto _ : state) {
        int rows = 0;
        // The walk starts at the root's successor, so the root itself is not counted among the
        // 1,100 folders below it.
        for (PresetFolder* row = root.getNext(true); row != nullptr; row = row->getNext(false)) ++rows;
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_StepThroughRows);

}  // namespace
