/*
 * Runs four threads against one shared record, each cycling through 16 slots of its own, so that
 * frees and allocations of different threads interleave while no block is ever shared.
 */
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "VoxarumFrame/Circuits/QV_MemoryRecord.h"
#include "support/LogCapture.h"

// Several threads allocate and free at once; the table and the counts must come out exact.
TEST(QV_MemoryRecordThreads, ConcurrentAllocationsKeepTableAndCountsExact) {
    auto record = std::make_unique<QV_MemoryRecord>();
    constexpr int kThreads = 4;
    constexpr int kRounds = 2000;
    constexpr int kHeld = 16;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&record, t] {
            void* held[kHeld] = {};
            for (int round = 0; round < kRounds; ++round) {
                int slot = round % kHeld;
                // In the first 16 rounds the slots are still empty; later each round frees the
                // block from 16 rounds before.
                if (held[slot]) record->freeBlock(held[slot], __FILE__, __LINE__);
                held[slot] = record->allocateBlock(24 + t, 16, __FILE__, round);
                static_cast<char*>(held[slot])[0] = char(t);
            }
            // Frees the last 16 blocks, so each thread ends with 2000 allocations and 2000 frees,
            // 8000 in total.
            for (void* block : held) record->freeBlock(block, __FILE__, __LINE__);
        });
    }
    for (auto& thread : threads) thread.join();

    EXPECT_EQ(record->recordedBlocks(), 0);
    EXPECT_EQ(record->outstanding(), 0);
    LogCapture log;
    record->closeDown();
    EXPECT_EQ(log.text(), "QV_MemoryRecord closing down with 8000 allocations vs 8000 freed\n");
}
