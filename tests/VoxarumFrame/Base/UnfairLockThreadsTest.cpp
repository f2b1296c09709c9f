/*
 * Checks that sections guarded by one unfair lock exclude each other: four threads each add 20000
 * to a plain counter, and a lost increment would leave the total below 80000.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "VoxarumFrame/Base/QV_MacUtils.h"

namespace {

TEST(UnfairLockThreads, SectionsDoNotOverlap) {
    QV_MacUtils::UnfairLock lock;
    long counter = 0;  // plain on purpose: only the lock keeps the increments apart
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i) {
                auto unlock = QV_MacUtils::UnfairLock::lock_guarded(lock);
                ++counter;
                unlock();
            }
        });
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(counter, 80000);
}

}  // namespace
