// The editor stores curves on its thread while the audio thread takes the change and reads them.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "tests/ObjectLibrary/Splines/CurveSetTestSupport.h"
#include "tests/ObjectLibrary/Splines/CurveTestSupport.h"

// The threads run in lock step: a round is stored only after the previous one was checked. All
// three points carry the same level, so a mix of two rounds would show.
TEST(CurveSetHandOver, TakenChangesCarryTheWholeCurve) {
    // defaultSet already takes its own change, so the first one the audio thread sees is round 1.
    auto set = curvesettest::defaultSet();
    std::atomic<int> seen{0};
    constexpr int kRounds = 300;

    std::thread audio([&] {
        for (int round = 1; round <= kRounds;) {
            if (!set->takeChanged()) {
                std::this_thread::yield();
                continue;
            }
            const UnoSpline::Array& c = set->curve(0);
            const float level = float(round) / kRounds;
            EXPECT_EQ(c.count, 3) << round;
            for (int i = 0; i < 3; ++i) EXPECT_EQ(c.Points[i].XY.y, level) << round;
            // Publishes the finished round, then advances; the release pairs with the acquire
            // below.
            seen.store(round++, std::memory_order_release);
        }
    });
    for (int round = 1; round <= kRounds; ++round) {
        const float level = float(round) / kRounds;
        curvesettest::store(*set, 1, curvetest::curve({{0, level}, {0.5f, level}, {1, level}}));
        while (seen.load(std::memory_order_acquire) != round) std::this_thread::yield();
    }
    audio.join();
}
