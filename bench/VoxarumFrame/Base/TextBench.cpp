// Sanity figures for the text helpers used when lists of presets are built and searched.
#include <benchmark/benchmark.h>

#include <string>

#include "VoxarumFrame/Base/QV_STD_Text.h"
#include "VoxarumFrame/Base/QV_STD_Unicode.h"

namespace {

// Times one text helper per benchmark, on input fixed before the loop, and hands each result to
// DoNotOptimize so that the call is not dropped. Three of the benchmarks share this name, whose
// two umlauts and dash are multi-byte UTF-8.
const std::string kPresetName = "Gl\xC3\xA4serne Str\xC3\xA4nge \xE2\x80\x93 Pad mit Bewegung und Tiefe";

void BM_DecomposeAndCut(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(QV_STD::decomposeAndCut(kPresetName, 32));
}
BENCHMARK(BM_DecomposeAndCut);

void BM_ComposeUTF8(benchmark::State& state) {
    // Decomposed once outside the loop, so that only the composition is timed.
    const std::string decomposed = QV_STD::decomposeUTF8(kPresetName.c_str());
    for (auto _ : state) benchmark::DoNotOptimize(QV_STD::composeUTF8(decomposed.c_str()));
}
BENCHMARK(BM_ComposeUTF8);

void BM_RemoveControlCharacters(benchmark::State& state) {
    for (auto _ : state) {
        // The helper edits its argument in place, so each pass needs a fresh copy, whose cost is
        // part of the figure.
        std::string text = kPresetName;
        QV_STD::removeControlCharacters(text);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_RemoveControlCharacters);

void BM_SplitTagList(benchmark::State& state) {
    // One of the nine commas follows a backslash, the escape character handed to split.
    const std::string tags = "Pad,Warm,Evolving,Strings\\,Glass,Ambient,Slow Attack,Stereo,Wide,Soft";
    for (auto _ : state) benchmark::DoNotOptimize(QV_STD::split(tags, ',', '\\', true));
}
BENCHMARK(BM_SplitTagList);

void BM_CodepageToUTF8(benchmark::State& state) {
    const std::string old = "Gl\x8Aserne Str\x8Ange \xD0 Pad";  // Mac OS Roman
    for (auto _ : state) benchmark::DoNotOptimize(QV_STD::codepageToUTF8(old.data(), long(old.size()), 1));
}
BENCHMARK(BM_CodepageToUTF8);

}  // namespace
