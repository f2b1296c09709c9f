// Reading a wavetable folder tree of 5,000 files into the menu tree.
#include <benchmark/benchmark.h>

#include <boost/filesystem.hpp>

#include <fstream>

#include "VoxarumFrame/Filesystem/QV_FileTree.h"

namespace fs = boost::filesystem;

static void BM_ScanFiveThousandFiles(benchmark::State& state) {
    fs::path root = fs::temp_directory_path() / fs::unique_path("voxarum-bench-%%%%%%%%");
    for (int i = 0; i < 5000; ++i) {
        // As 10 divides 50, a set always falls in the same bank: files 37 and 137 both go to Bank
        // 7/Set 37. That makes 50 leaf folders of 100 files each.
        fs::path folder = root / ("Bank " + std::to_string(i % 10)) / ("Set " + std::to_string(i % 50));
        fs::create_directories(folder);
        // Every third file gets the upper-case extension, 1,667 of the 5,000, so both spellings in
        // the filter below are used.
        const char* extension = i % 3 == 0 ? ".WAV" : ".wav";
        std::ofstream((folder / ("Table " + std::to_string(i) + extension)).string()) << "x";
    }
    int folders = 0, files = 0;
    for (auto _ : state) {
        QV_FileTree top;
        top.scan(root, {".wav", ".WAV", ".krm", ".KRM"}, true, &folders, &files);
    }
    fs::remove_all(root);
    // The counters are not reset between passes, so after several passes this holds only if scan
    // sets the count instead of adding to it.
    if (files != 5000) state.SkipWithError("not every file was kept");
    state.SetLabel("target <= 200 ms per scan");
}
BENCHMARK(BM_ScanFiveThousandFiles)->Unit(benchmark::kMillisecond);
