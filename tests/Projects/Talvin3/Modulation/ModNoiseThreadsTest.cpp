// Instances on several audio threads seed their voices from one generator: every seed is one step.
#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

#include "Projects/Talvin3/Modulation/ModNoise.h"

namespace {

// Four threads draw 5000 seeds each at the same time, and the merged set must equal the first
// 20000 steps of the sequence, whatever the interleaving. A step handed to two threads would leave
// the set short.
TEST(ModNoiseThreads, EveryVoiceInitialisationTakesExactlyOneStep) {
    ModNoise::resetSeedGeneratorForTesting();
    constexpr int kThreads = 4, kSeeds = 5000;
    // Sized before the threads start, so each thread can fill its own list without a lock.
    std::vector<std::vector<uint32_t>> seeds(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&seeds, t] {
            for (int i = 0; i < kSeeds; ++i) seeds[t].push_back(ModNoise::nextVoiceSeed());
        });
    for (std::thread& thread : threads) thread.join();
    std::set<uint32_t> all;
    for (const auto& list : seeds) all.insert(list.begin(), list.end());
    std::set<uint32_t> expected;
    uint32_t seed = ModNoise::kInitialSeed;
    for (int i = 0; i < kThreads * kSeeds; ++i) expected.insert(seed = seed * 461846541u + 3159002141u);
    EXPECT_EQ(all, expected);
    EXPECT_EQ(ModNoise::nextVoiceSeed(), seed * 461846541u + 3159002141u);
}

}  // namespace
