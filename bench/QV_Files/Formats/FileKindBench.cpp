// File-kind detection over a folder of 10,000 small native presets, as the preset database's scan meets them
// (warm cache). Target: below 30 us per file. A second run with 64 KB presets shows that the cost does not grow
// with the file size beyond the header.
#include <benchmark/benchmark.h>

#include <boost/filesystem.hpp>

#include <fstream>
#include <string>
#include <vector>

#include "QV_Files/Formats/QV_FileKind.h"

namespace fs = boost::filesystem;

namespace {

std::vector<fs::path> makePresets(const std::string& tag, size_t count, size_t bodyBytes) {
    fs::path folder = fs::temp_directory_path() / fs::unique_path("filekind-bench-" + tag + "-%%%%%%");
    fs::create_directories(folder);
    std::string body = "#QV=Pindra3\n#cm=main\n";
    while (body.size() < bodyBytes) body += "Param" + std::to_string(body.size()) + "=0.5\n";
    std::vector<fs::path> paths;
    for (size_t i = 0; i < count; ++i) {
        paths.push_back(folder / ("Preset " + std::to_string(i) + ".kfp"));
        std::ofstream(paths.back().string(), std::ios::binary) << body;
    }
    return paths;
}

void detectAll(benchmark::State& state, size_t bodyBytes) {
    std::vector<fs::path> paths = makePresets(std::to_string(bodyBytes), 10000, bodyBytes);
    for (const fs::path& p : paths) determineTypeFromFile(p);  // warm the cache
    for (auto _ : state) {
        for (const fs::path& p : paths) benchmark::DoNotOptimize(determineTypeFromFile(p).kind);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(paths.size()));
    state.SetLabel("target < 30 us per file");
    fs::remove_all(paths.front().parent_path());
}

void BM_DetermineTypeOfSmallPresets(benchmark::State& state) { detectAll(state, 400); }
void BM_DetermineTypeOfLargePresets(benchmark::State& state) { detectAll(state, 64 * 1024); }

}  // namespace

BENCHMARK(BM_DetermineTypeOfSmallPresets)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DetermineTypeOfLargePresets)->Unit(benchmark::kMillisecond);
