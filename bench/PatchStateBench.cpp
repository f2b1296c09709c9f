// State save and load of a synthetic patch the size of the product's: 3,000 parameters in 60 modules and 16
// curve blobs of 9,328 bytes (about 150 KB of binary data).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "VoxarumFrame/QV_BinaryText.h"
#include "VoxarumFrame/QV_PatchState.h"
#include "tests/VoxarumFrame/PatchStateSupport.h"

namespace {

constexpr int kModules = 60;
constexpr int kParameters = 3000;
constexpr int kBlobs = 16;
constexpr int kBlobBytes = 9328;

// A filled core and host with a patch state on top of them. The state is constructed while both
// are still empty; the constructor body then adds the modules and parameters through the same
// objects.
struct SyntheticPatch {
    SyntheticPatch() {
        char shortName[32];
        char longName[60];
        for (int m = 0; m < kModules; ++m) {
            snprintf(shortName, sizeof shortName, "Mod%d", m + 1);
            snprintf(longName, sizeof longName, "Module %d", m + 1);
            host.addModule(shortName, longName);
        }
        int blobs = 0;
        for (int id = 0; id < kParameters; ++id) {
            // Spreads the parameters evenly in id order, 50 to a module: ids 0 to 49 go to module
            // 0 and id 2999 to module 59.
            int module = id * kModules / kParameters;
            snprintf(shortName, sizeof shortName, "Prm%d", id);
            snprintf(longName, sizeof longName, "Parameter number %d", id);
            // 3000 / 16 is 187 in whole numbers, so the blobs fall on ids 7, 194 and so on up to
            // 2812. Id 2999 also leaves a remainder of 7, and the test on blobs keeps it from
            // becoming a seventeenth. This branch comes first because some of these ids, such as
            // 755, are multiples of 5 as well.
            if (id % (kParameters / kBlobs) == 7 && blobs < kBlobs) {
                int32_t blob = core.add(shortName, longName, QV_ParamStyle::k_binary, module, 0, 0, kBlobBytes);
                // The index returned by add is the key under which the host holds the bytes, so
                // the two must stay paired.
                host.complex[blob] = curveBytes(blobs++);
            } else if (id % 5 == 0) {
                core.add(shortName, longName, QV_ParamStyle::k_integer, module, float(id % 17), 0, 32);
            } else {
                core.add(shortName, longName, QV_ParamStyle::k_float, module, float(id % 1000) * 0.37f, 0, 1000);
            }
        }
    }

    // Curve points as the oscillator stores them: floats of smooth shapes with flat stretches.
    static std::vector<uint8_t> curveBytes(int seed) {
        std::vector<float> points(kBlobBytes / 4);
        for (size_t i = 0; i < points.size(); ++i) {
            double x = double(i) / double(points.size());
            // Of every 64 floats the first 40 follow the sine and the other 24 are zero, which
            // gives the packing long runs of equal bytes.
            points[i] = i % 64 < 40 ? float(std::sin(6.2831853 * x * (seed + 1))) : 0.0f;
        }
        std::vector<uint8_t> bytes(kBlobBytes);
        memcpy(bytes.data(), points.data(), kBlobBytes);
        return bytes;
    }

    // The order of these members matters: they are initialised as declared, and state takes the
    // addresses of the two before it.
    FakeStateCore core;
    FakeStateHost host;
    QV_PatchState state{&core, &host};
};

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
    const char* section = strstr(text, "$$$$");
    // The block size stands in decimal right after the four-character marker, and atoi stops at
    // the first character that is not a digit. The expansion itself is given the section from the
    // marker on.
    int32_t blockSize = atoi(section + 4);
    std::vector<uint8_t> block(static_cast<size_t>(blockSize));
    for (auto _ : loop) {
        bool ok = expandBinaryText(block.data(), section, blockSize);
        benchmark::DoNotOptimize(ok);
    }
    loop.counters["packedChars"] = double(strlen(section));
}
BENCHMARK(BM_PackedSectionExpand)->Unit(benchmark::kMillisecond);

void BM_PackedSectionCompress(benchmark::State& loop) {
    std::vector<uint8_t> block;
    for (int b = 0; b < kBlobs; ++b) {
        std::vector<uint8_t> blob = SyntheticPatch::curveBytes(b);
        // Each blob is preceded by 16 zero bytes, so the block comes to 16 * (16 + 9328) = 149,504
        // bytes.
        block.insert(block.end(), 16, 0);
        block.insert(block.end(), blob.begin(), blob.end());
    }
    std::vector<char> out(static_cast<size_t>(compressedTextBound(int(block.size()))));
    for (auto _ : loop) benchmark::DoNotOptimize(compressBinaryText(out.data(), block.data(), int(block.size())));
}
BENCHMARK(BM_PackedSectionCompress)->Unit(benchmark::kMillisecond);

}  // namespace
