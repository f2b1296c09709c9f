/*
 * Checks a two-copy value holder, first on one thread through its version stamps and then with a
 * reader thread. In the threaded test the two sides take strict turns: a new stamp tells the
 * reader that a value is ready, and an atomic acknowledgement tells the writer that it may go on.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "VoxarumFrame/DSP/QV_LockFree.h"

namespace {
struct Block {
    int values[64] = {};
    void fill(int v) {
        for (int& x : values) x = v;
    }
    bool uniform(int v) const {
        for (int x : values)
            if (x != v) return false;
        return true;
    }
};
}  // namespace

TEST(LockFree, WritesAlternateIntoTheOlderCopy) {
    QV_LockFree<int> buffer;
    EXPECT_EQ(buffer.version(0), 0);
    EXPECT_EQ(buffer.version(1), 1);
    EXPECT_EQ(buffer.writeCounter(), 1);

    buffer.write(10);
    EXPECT_EQ(buffer.version(0), 2);
    EXPECT_EQ(buffer.read(), 10);
    buffer.write(11);
    EXPECT_EQ(buffer.version(1), 3);
    EXPECT_EQ(buffer.read(), 11);
    buffer.write(12);
    EXPECT_EQ(buffer.version(0), 4);
    EXPECT_EQ(buffer.version(1), 3);
    EXPECT_EQ(buffer.read(), 12);
    EXPECT_EQ(buffer.writeCounter(), 4);
}

// Each value is handed over once the reader has let go of the previous one; the reader must then see the whole
// value that the version stamp announced.
TEST(LockFree, ReaderSeesWholeValuesAfterTheStamp) {
    static QV_LockFree<Block> buffer;
    std::atomic<int> acknowledged{0};
    constexpr int kRounds = 2000;

    std::thread reader([&] {
        // The counter starts at 1, so round r carries stamp r + 1: round 1 is stamped 2 in copy 0,
        // round 2 is stamped 3 in copy 1. The value may be in either copy, so both are polled.
        for (int round = 1; round <= kRounds; ++round) {
            while (buffer.version(0) != round + 1 && buffer.version(1) != round + 1) std::this_thread::yield();
            EXPECT_TRUE(buffer.read().uniform(round)) << round;
            acknowledged.store(round, std::memory_order_release);
        }
    });
    Block block;
    for (int round = 1; round <= kRounds; ++round) {
        block.fill(round);
        buffer.write(block);
        while (acknowledged.load(std::memory_order_acquire) != round) std::this_thread::yield();
    }
    reader.join();
}
