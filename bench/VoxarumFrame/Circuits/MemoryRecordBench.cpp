// Cost of the tracked allocator: the common sparse-table pair, and the table's worst cases (10,000 probes).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "VoxarumFrame/Circuits/QV_MemoryRecord.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {

void discardLog(void*, const char*) {}

struct FullRecord {
    std::unique_ptr<QV_MemoryRecord> record = std::make_unique<QV_MemoryRecord>();
    std::vector<void*> blocks;
    FullRecord() {
        for (int i = 0; i < QV_MemoryRecord::kTableSize; ++i) blocks.push_back(record->allocateBlock(16, 16, "f", i));
    }
    ~FullRecord() {
        for (void* block : blocks)
            if (block) record->freeBlock(block, "f", 0);
    }
};

void BM_AllocateFreeSparseTable(benchmark::State& state) {
    for (auto _ : state) {
        void* block = QV_ALLOCATE(64);
        benchmark::DoNotOptimize(block);
        QV_FREE(block);
    }
}
BENCHMARK(BM_AllocateFreeSparseTable);

// One slot free, just behind where the search starts: every allocation walks the whole table round.
void BM_AllocateFreeNearlyFullTable(benchmark::State& state) {
    FullRecord full;
    full.record->freeBlock(full.blocks[0], "f", 0);
    full.blocks[0] = nullptr;
    for (auto _ : state) {
        void* block = full.record->allocateBlock(64, 16, "f", 1);
        benchmark::DoNotOptimize(block);
        full.record->freeBlock(block, "f", 1);
    }
}
BENCHMARK(BM_AllocateFreeNearlyFullTable);

// The block beyond a full table: its free searches all 10,000 entries in vain and logs.
void BM_AllocateFreeBeyondFullTable(benchmark::State& state) {
    FullRecord full;
    QV_STD::setLogSink(&discardLog, nullptr);
    for (auto _ : state) {
        void* block = full.record->allocateBlock(64, 16, "f", 1);
        benchmark::DoNotOptimize(block);
        full.record->freeBlock(block, "f", 1);
    }
    QV_STD::setLogSink(nullptr, nullptr);
}
BENCHMARK(BM_AllocateFreeBeyondFullTable);

}  // namespace
