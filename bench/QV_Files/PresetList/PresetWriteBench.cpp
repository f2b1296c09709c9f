// Saving one preset and rewriting one preset's meta block, each onto the disk the build lives on (not a memory
// file system, where a sync costs nothing). What the user waits for after "Save" or a tag edit: well under 100 ms.
#include <benchmark/benchmark.h>

#include <boost/filesystem.hpp>

#include <string>
#include <vector>

#include "QV_Files/Tags/QV_MetaBlockWriter.h"
#include "QV_Files/PresetList/QV_ModulePresetList.h"

// Inside a namespace of the file's own, so that nothing of it meets the names of other benchmarks' files in
// the sanitised build's unity batches.
namespace PresetWriteBenches {

namespace fs = boost::filesystem;

namespace {

// A folder beside the benchmark program, removed at the end.
class BenchFolder {
public:
    BenchFolder() : path_(fs::current_path() / fs::unique_path("preset-write-bench-%%%%%%")) {
        fs::create_directories(path_);
    }
    ~BenchFolder() {
        boost::system::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    fs::path path_;
};

std::vector<uint8_t> presetBytes() {
    const std::string text = "/*@Meta\n\nAuthor:\n'bench'\n\n*/\n" + std::string(12000, 'p');
    return {text.begin(), text.end()};
}

void BM_SaveOnePreset(benchmark::State& state) {
    BenchFolder folder;
    const std::string path = folder.file("Saved.kfp");
    const std::vector<uint8_t> bytes = presetBytes();
    for (auto _ : state)
        if (!ModulePresetList::writeStateFile(path, bytes)) state.SkipWithError("save failed");
    state.SetLabel("target well under 100 ms");
}

void BM_RewriteOneMetaBlock(benchmark::State& state) {
    BenchFolder folder;
    const std::string path = folder.file("Tagged.kfp");
    if (!ModulePresetList::writeStateFile(path, presetBytes())) state.SkipWithError("setup failed");
    QV_Presets::MetaData meta;
    int round = 0;
    for (auto _ : state) {
        meta.author = "author " + std::to_string(++round);
        if (!QV_Presets::rewriteMetaData(path, meta, static_cast<const QV_Tags::Description*>(nullptr)))
            state.SkipWithError("rewrite failed");
    }
    state.SetLabel("target well under 100 ms");
}

}  // namespace

BENCHMARK(BM_SaveOnePreset)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RewriteOneMetaBlock)->Unit(benchmark::kMillisecond);

}  // namespace PresetWriteBenches
