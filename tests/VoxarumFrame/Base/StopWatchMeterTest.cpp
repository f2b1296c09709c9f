#include <gtest/gtest.h>

#include "VoxarumFrame/Base/QV_StopWatchMeter.h"

namespace StopWatchMeterTests {

namespace {

// One measured block: started at `at`, lasting `duration` ticks.
void measure(QV_StopWatchMeter& meter, uint64_t at, uint64_t duration, int64_t samples, double rate = 48000.0) {
    ASSERT_TRUE(meter.start(at));
    ASSERT_TRUE(meter.stop(at + duration, samples, rate));
}

}  // namespace

TEST(StopWatchMeter, StopRetiresOneEntryPerStartedBlockOf64) {
    struct Case {
        int64_t samples;
        int32_t index;
    };
    for (Case c : {Case{64, 1}, Case{65, 2}, Case{0, 0}, Case{12800, 0}, Case{12864, 1}}) {
        SCOPED_TRACE(c.samples);
        QV_StopWatchMeter meter;
        measure(meter, 1000, 500, c.samples);
        EXPECT_EQ(meter.ringIndex, c.index);
        EXPECT_EQ(meter.durations[c.index], 500u);
        EXPECT_EQ(meter.sampleCounts[c.index], c.samples);
    }
}

TEST(StopWatchMeter, ZeroSamplesOverwriteTheCurrentEntryButKeepItsSums) {
    QV_StopWatchMeter meter;
    measure(meter, 0, 1000, 64);  // entry 1
    measure(meter, 5000, 300, 0);  // entry 1 again, nothing retired
    EXPECT_EQ(meter.ringIndex, 1);
    EXPECT_EQ(meter.durations[1], 300u);
    EXPECT_EQ(meter.totalTime, 1300u);
    EXPECT_EQ(meter.totalSamples, 64);
}

TEST(StopWatchMeter, LoadIsPercentOfRealTimeAndMaxIsKept) {
    QV_StopWatchMeter meter;
    // 64 samples at 48 kHz last 1,333,333 ns; half of that is 50 %.
    measure(meter, 0, 666667, 64);
    EXPECT_NEAR(meter.currentLoad, 50.0, 0.01);
    EXPECT_NEAR(meter.maxLoad, 50.0, 0.01);
    // The ring averages: a quick block lowers the current load, the maximum stays.
    measure(meter, 10000000, 0, 64);
    EXPECT_NEAR(meter.currentLoad, 25.0, 0.01);
    EXPECT_NEAR(meter.maxLoad, 50.0, 0.01);
    // After 200 more quick blocks the slow one has left the ring.
    for (int i = 0; i < 200; ++i) measure(meter, 20000000 + i, 0, 64);
    EXPECT_EQ(meter.currentLoad, 0.0);
    EXPECT_EQ(meter.totalTime, 0u);
}

TEST(StopWatchMeter, UnbalancedCallsChangeNothingAndElapsedFollowsTheState) {
    QV_StopWatchMeter meter;
    EXPECT_FALSE(meter.stop(10, 64, 48000.0));
    EXPECT_EQ(meter.ringIndex, 0);
    ASSERT_TRUE(meter.start(100));
    EXPECT_FALSE(meter.start(200));
    EXPECT_EQ(meter.elapsed(350), 250u);  // never stopped: time since the start
    ASSERT_TRUE(meter.stop(400, 64, 48000.0));
    EXPECT_EQ(meter.elapsed(9999), 300u);
    ASSERT_TRUE(meter.start(20000));
    EXPECT_EQ(meter.elapsed(19000), 0u);  // a start newer than the reader's clock reading
}

}  // namespace StopWatchMeterTests
