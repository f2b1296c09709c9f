// CRC-32 of a 100 MB view: the check readers run over whole preset and archive files.
#include <benchmark/benchmark.h>

#include <vector>

#include "VoxarumFrame/Filesystem/QV_FileView.h"

static void BM_Crc32Of100MB(benchmark::State& state) {
    std::vector<uint8_t> bytes(100u * 1000u * 1000u);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 2654435761u >> 24);
    QV_FileView::Buffered view(std::move(bytes));
    for (auto _ : state) benchmark::DoNotOptimize(view.crc32());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(view.size()));
    state.SetLabel("target <= 150 ms per pass");
}
BENCHMARK(BM_Crc32Of100MB)->Unit(benchmark::kMillisecond);
