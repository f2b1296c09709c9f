#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "Platform/CoreFoundation/RunLoop.h"

using Platform::CoreFoundation::RunLoop;

namespace {

struct ManualClock {
    RunLoop::TimePoint now{};
    void advance(double seconds) {
        now += std::chrono::duration_cast<RunLoop::Clock::duration>(std::chrono::duration<double>(seconds));
    }
};

TEST(RunLoop, TimersFireWhenDueAndRepeatWithoutBursts) {
    ManualClock clock;
    RunLoop loop([&] { return clock.now; });
    std::vector<std::string> fired;
    loop.addTimer(0.3, 0.05, [&] { fired.push_back("view"); });
    RunLoop::TimerId once = loop.addTimer(0.1, 0, [&] { fired.push_back("once"); });

    EXPECT_EQ(loop.pump(), 0);
    clock.advance(0.1);
    EXPECT_EQ(loop.pump(), 1);
    EXPECT_FALSE(loop.removeTimer(once));  // a one-shot timer is gone after firing
    clock.advance(0.2);
    loop.pump();
    clock.advance(0.05);
    loop.pump();
    // Far behind: one call, then the rhythm restarts from now.
    clock.advance(1.0);
    EXPECT_EQ(loop.pump(), 1);
    EXPECT_EQ(loop.pump(), 0);
    clock.advance(0.05);
    EXPECT_EQ(loop.pump(), 1);
    EXPECT_EQ(fired, (std::vector<std::string>{"once", "view", "view", "view", "view"}));
}

TEST(RunLoop, CallbacksMayRemoveTimersIncludingTheirOwn) {
    ManualClock clock;
    RunLoop loop([&] { return clock.now; });
    int first = 0, second = 0;
    RunLoop::TimerId secondId = 0;
    RunLoop::TimerId firstId = loop.addTimer(0, 0.1, [&] {
        ++first;
        loop.removeTimer(secondId);
        loop.removeTimer(firstId);
    });
    secondId = loop.addTimer(0, 0.1, [&] { ++second; });
    clock.advance(0.01);
    EXPECT_EQ(loop.pump(), 1);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(loop.timerCount(), 0u);
}

TEST(RunLoop, ReadableDescriptorsWakeTheirCallback) {
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    RunLoop loop;
    int calls = 0;
    RunLoop::SourceId source = loop.addDescriptor(pipeEnds[0], [&] {
        char byte;
        EXPECT_EQ(read(pipeEnds[0], &byte, 1), 1);
        ++calls;
    });
    EXPECT_EQ(loop.pump(), 0);
    ASSERT_EQ(write(pipeEnds[1], "x", 1), 1);
    loop.runFor(0.05);
    EXPECT_EQ(calls, 1);

    EXPECT_TRUE(loop.removeDescriptor(source));
    ASSERT_EQ(write(pipeEnds[1], "y", 1), 1);
    EXPECT_EQ(loop.pump(), 0);
    close(pipeEnds[0]);
    close(pipeEnds[1]);
}

// Between timers the loop sleeps to the next due time, to the nanosecond: it never spins through the last
// fraction of a millisecond before a deadline. Counted by how often it reads its clock, which is the same however
// long the machine takes (each wait ends at or after the time it was given).
TEST(RunLoop, RunForSleepsBetweenTimersInsteadOfSpinning) {
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    for (const bool withDescriptor : {false, true}) {
        int clockReads = 0;
        RunLoop loop([&clockReads] {
            ++clockReads;
            return RunLoop::Clock::now();
        });
        if (withDescriptor) loop.addDescriptor(pipeEnds[0], [] {});
        int ticks = 0;
        // An interval that is no whole number of milliseconds, as the view timer's 1/60 s.
        loop.addTimer(1.0 / 60.0, 1.0 / 60.0, [&ticks] { ++ticks; });
        clockReads = 0;
        loop.runFor(0.25);
        EXPECT_GE(ticks, 1) << withDescriptor;
        // One read for the deadline, then two a pass: one pass to the first tick, one a tick, one to end.
        EXPECT_LE(clockReads, 1 + 2 * (ticks + 2)) << "with a descriptor: " << withDescriptor << ", " << ticks << " ticks";
    }
    close(pipeEnds[0]);
    close(pipeEnds[1]);
}

// Data waiting wakes a pass of runOnce at once: it is read without waiting for the timer, which is not yet due (the
// clock stands still, so nothing here depends on how fast the machine is).
TEST(RunLoop, RunOnceTakesWaitingDataWithoutWaitingForTheTimer) {
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const RunLoop::TimePoint start{};
    RunLoop loop([start] { return start; });
    int reads = 0;
    loop.addDescriptor(pipeEnds[0], [&] {
        char byte;
        EXPECT_EQ(read(pipeEnds[0], &byte, 1), 1);
        ++reads;
    });
    int ticks = 0;
    loop.addTimer(1.0 / 60.0, 1.0 / 60.0, [&ticks] { ++ticks; });
    ASSERT_EQ(write(pipeEnds[1], "x", 1), 1);
    EXPECT_EQ(loop.runOnce(1.0 / 60.0), 1);
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(ticks, 0);
    close(pipeEnds[0]);
    close(pipeEnds[1]);
}

// A slower timer due a little after a tick runs in the pass that the tick woke: the clock reads the pass's start,
// then the tick's time after the sleep.
TEST(RunLoop, ARunOncePassTakesTheTimersDueWithinHalfItsTime) {
    const RunLoop::TimePoint start{};
    const RunLoop::TimePoint tick = start + std::chrono::microseconds(16667);
    int reads = 0;
    RunLoop loop([&] { return reads++ < 3 ? start : tick; });
    std::vector<std::string> fired;
    loop.addTimer(1.0 / 60.0, 1.0 / 60.0, [&] { fired.push_back("view"); });
    loop.addTimer(1.0 / 60.0 + 0.005, 0.05, [&] { fired.push_back("idle"); });
    loop.addTimer(1.0 / 60.0 + 0.012, 0.05, [&] { fired.push_back("later"); });
    EXPECT_EQ(loop.runOnce(1.0 / 60.0), 2);
    EXPECT_EQ(fired, (std::vector<std::string>{"view", "idle"}));
}

}  // namespace
