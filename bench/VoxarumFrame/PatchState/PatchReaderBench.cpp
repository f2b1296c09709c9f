// Patch text reading of the synthetic 3,000-parameter patch: the read alone and the write + read round trip.
#include <benchmark/benchmark.h>

#include <string>

#include "VoxarumFrame/Parameters/QV_ParamKeyWords.h"
#include "VoxarumFrame/PatchState/QV_PatchTextReader.h"
#include "bench/VoxarumFrame/PatchState/SyntheticPatch.h"
#include "tests/VoxarumFrame/PatchState/PatchReaderSupport.h"

namespace {

// The base class builds core, host and state first, so the addresses handed to keywords and reader
// belong to finished objects. The constructor body then links core and host back to them, before
// any read.
struct ReadingPatch : SyntheticPatch {
    ReadingPatch() {
        core.keywords = &keywords;
        host.core = &core;
    }
    ParamKeyWords keywords{&core, &host};
    QV_PatchTextReader reader{&core, &host, &state};
};

void BM_StateRead(benchmark::State& loop) {
    ReadingPatch patch;
    int32_t length = 0;
    const char* written = patch.state.getStateInfo(&length, 1, nullptr);
    // The text is copied once, so the timed reads all get the same input and do not depend on the
    // pointer getStateInfo returned.
    std::string text(written, size_t(length));
    for (auto _ : loop) patch.reader.setStateInfo(text.c_str(), length, 0);
    loop.counters["textBytes"] = length;
}
BENCHMARK(BM_StateRead)->Unit(benchmark::kMillisecond);

void BM_StateReadWriteRoundTrip(benchmark::State& loop) {
    ReadingPatch patch;
    int32_t length = 0;
    // Here the reader works straight on the pointer from the save just made, without a copy.
    for (auto _ : loop) {
        const char* text = patch.state.getStateInfo(&length, 1, nullptr);
        patch.reader.setStateInfo(text, length, 0);
    }
    loop.counters["textBytes"] = length;
}
BENCHMARK(BM_StateReadWriteRoundTrip)->Unit(benchmark::kMillisecond);

}  // namespace
