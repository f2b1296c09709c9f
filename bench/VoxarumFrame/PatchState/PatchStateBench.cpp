// State save and load of a synthetic patch the size of the product's: 3,000 parameters in 60 modules and 16
// curve blobs of 9,328 bytes (about 150 KB of binary data).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "VoxarumFrame/PatchState/QV_BinaryText.h"
#include "VoxarumFrame/PatchState/QV_PatchState.h"
#include "bench/VoxarumFrame/PatchState/SyntheticPatch.h"

namespace {

// The whole save is timed, binary data included. Both counters are read after the loop, so they
// describe the last save and cost nothing in the figure.
void BM_StateSave(benchmark::State& loop) {
    SyntheticPatch patch;
    int32_t length = 0;
    for (auto _ : loop) {
        const char* text = patch.state.getStateInfo(&length, 1, "#pgm=Init");
        benchmark::DoNotOptimize(text);
    }
    loop.counters["stateBytes"] = length;
    loop.counters["binaryBytes"] = patch.state.getBinaryDataSize();
}
BENCHMARK(BM_StateSave)->Unit(benchmark::kMillisecond);

void BM_PackedSectionExpand(benchmark::State& loop) {
    SyntheticPatch patch;
    int32_t length = 0;
    const char* text = patch.state.getStateInfo(&length, 1, "#pgm=Init");
    // The packed section starts at the four-character marker, and the decimal number right after
    // it is the size in bytes of the expanded block. That number sizes the buffer and is also
    // passed to the expansion as its length.
    const char* section = strstr(text, "$$$$");
    int32_t blockSize = atoi(section + 4);
    std::vector<uint8_t> block(static_cast<size_t>(blockSize));
    for (auto _ : loop) {
        bool ok = expandBinaryText(block.data(), section, blockSize);
        benchmark::DoNotOptimize(ok);
    }
    // Counted from the marker to the end of the text, so the marker and the size digits are
    // included.
    loop.counters["packedChars"] = double(strlen(section));
}
BENCHMARK(BM_PackedSectionExpand)->Unit(benchmark::kMillisecond);

void BM_PackedSectionCompress(benchmark::State& loop) {
    std::vector<uint8_t> block;
    for (int b = 0; b < kBlobs; ++b) {
        std::vector<uint8_t> blob = SyntheticPatch::curveBytes(b);
        // Each blob is preceded by 16 zero bytes, so the block comes to 16 * (16 + 9,328) =
        // 149,504 bytes.
        block.insert(block.end(), 16, 0);
        block.insert(block.end(), blob.begin(), blob.end());
    }
    // Sized by the compressor's own bound for this input and allocated once, so the loop times no
    // allocation of the output.
    std::vector<char> out(static_cast<size_t>(compressedTextBound(int(block.size()))));
    for (auto _ : loop) benchmark::DoNotOptimize(compressBinaryText(out.data(), block.data(), int(block.size())));
}
BENCHMARK(BM_PackedSectionCompress)->Unit(benchmark::kMillisecond);

}  // namespace
