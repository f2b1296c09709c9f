/*
 * Drives a process block's musical clock by hand and checks its position, bar flags and swing
 * values. A test reports a host position with setCurrentQuarter, opens a block with beginBlock,
 * then steps through chunks with advanceChunk and endChunk. The fixture's chunk and hostBlock wrap
 * that order and return the bars they saw. The fixture owns one block, so position, tempo and
 * flags carry over from call to call within a test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/VoxarumFrame/AudioMan/AudioManEventsFake.h"
#include "support/LogCapture.h"

namespace MusicalClockTests {

namespace {

// Quarters covered by one chunk of 64 samples at 120 beats per minute and 48000 samples per
// second: 2 quarters a second times 64/48000 s, about 0.0026667.
constexpr double kChunkQuarters = 120.0 / 60.0 * 64.0 / 48000.0;

class MusicalClock : public ::testing::Test {
protected:
    // One chunk of 64 samples; returns whether a bar started in it.
    bool chunk() {
        block->advanceChunk(64);
        // The flag is read between advanceChunk, which may raise it, and endChunk, which closes
        // the chunk.
        const bool bar = block->barFlag != 0;
        block->endChunk();
        return bar;
    }
    // A block of eight chunks after the host reported its position; returns the bars seen.
    int hostBlock(bool playing, double quarter) {
        // The bar start is rounded down to a multiple of four quarters: quarter 9 gives bar start
        // 8.
        block->setCurrentQuarter(playing, quarter, std::floor(quarter / 4.0) * 4.0);
        block->beginBlock(512);
        int bars = 0;
        for (int i = 0; i < 8; ++i) bars += chunk();
        return bars;
    }

    OwnedProcessBlock block;
};

TEST_F(MusicalClock, ChunkAdvancesByTheTempo) {
    block->beginBlock(512);
    // A unit is 16 samples: the block of 512 holds 32 and each chunk of 64 uses 4.
    EXPECT_EQ(block->remainingUnits, 32u);
    EXPECT_EQ(block->blockStarted, 1);
    block->advanceChunk(64);
    EXPECT_EQ(block->chunkUnits, 4u);
    EXPECT_EQ(block->remainingUnits, 28u);
    block->endChunk();
    EXPECT_NEAR(block->position, 0.0026667, 1e-7);
    EXPECT_EQ(block->unitCounter, 4);
    EXPECT_EQ(block->blockStarted, 0);

    // A tempo that is not a positive number runs as 120.
    for (double tempo : {0.0, -30.0, std::numeric_limits<double>::quiet_NaN()}) {
        block->tempo = tempo;
        // The position keeps growing across the three tempos, so only the difference made by one
        // chunk is compared.
        const double before = block->position;
        chunk();
        EXPECT_NEAR(block->position - before, kChunkQuarters, 1e-12);
    }
}

TEST_F(MusicalClock, ClockRunsWhileTheHostStandsStill) {
    LogCapture log;
    hostBlock(true, 9.0);
    const double afterFirst = block->position;
    EXPECT_NEAR(afterFirst, 9.0 + 8 * kChunkQuarters, 1e-9);
    // The host repeats quarter 9, but the clock goes on from where the first block ended instead
    // of jumping back; the bar start still follows the report.
    hostBlock(true, 9.0);
    EXPECT_NEAR(block->position, afterFirst + 8 * kChunkQuarters, 1e-9);
    EXPECT_EQ(block->barStart, 8.0);
}

// The start is a line of the log, never of the host's terminal.
TEST_F(MusicalClock, StartingPlayResyncsWithoutABarFlag) {
    LogCapture log;
    testing::internal::CaptureStdout();
    // The first chunk runs from 3.999 to about 4.0017 and so crosses the bar at 4, but the pending
    // resync keeps that bar from being flagged and is used up by the chunk.
    block->setCurrentQuarter(true, 3.999, 0.0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(log.text(), "HostPlaying changed: inQuarter: 3.999000, lastQuarter 0.000000 currentQuarter 0.000000\n");
    EXPECT_EQ(block->resync, 1);
    EXPECT_FALSE(chunk());
    EXPECT_EQ(block->resync, 0);

    // Already playing, the same bar start in the first chunk raises the flag.
    block->setCurrentQuarter(true, 7.999, 4.0);
    EXPECT_TRUE(chunk());
}

TEST_F(MusicalClock, BarsAreFlaggedOncePerBarWhilePlaying) {
    LogCapture log;
    int bars = 0;
    double quarter = 3.5;
    // Each pass moves the host by eight chunks, about 0.0213 quarters, so 250 passes go from 3.5
    // to about 8.83 and cross just two bars.
    for (int i = 0; i < 250; ++i, quarter += 8 * kChunkQuarters) bars += hostBlock(true, quarter);
    EXPECT_GT(quarter, 8.5);
    EXPECT_EQ(bars, 2);  // the bars at 4 and 8

    // Stopped, nothing is flagged.
    for (int i = 0; i < 250; ++i, quarter += 8 * kChunkQuarters) bars += hostBlock(false, quarter);
    EXPECT_EQ(bars, 2);
}

TEST_F(MusicalClock, RunningSinceNeedsFourUnitsAndABar) {
    // Four chunks bring the counter to 16 units, enough to subtract from; the bar flag is then set
    // by hand to test both conditions apart.
    for (int i = 0; i < 4; ++i) chunk();
    block->barFlag = 1;
    EXPECT_FALSE(block->isRunningSince(block->unitCounter - 3));
    EXPECT_TRUE(block->isRunningSince(block->unitCounter - 4));
    block->barFlag = 0;
    EXPECT_FALSE(block->isRunningSince(block->unitCounter - 4));
}

TEST_F(MusicalClock, SwingCurve) {
    struct Case {
        float amount;
        double phase, curve;
        float light;
    };
    // The expected curves fit a blend of the phase and its square, weighted by the amount: at 50,
    // phase 0.5 gives (0.5 + 0.25) / 2 = 0.375; at 100, phase 0.75 gives 0.5625.
    const Case cases[] = {{50, 0.5, 0.375, 0.0f}, {50, 0.9, 0.855, 1.0f}, {100, 0.75, 0.5625, 1.0f}};
    block->swingBase = 4;  // quarter notes: one swing cycle per two quarters
    for (const Case& c : cases) {
        block->swingAmount = c.amount;
        // Starts one chunk early so that advanceChunk lands on the wanted phase of the eleventh
        // cycle: phase 0.5 is quarter 21.
        block->position = 2.0 * (10.0 + c.phase) - kChunkQuarters;
        block->advanceChunk(64);
        EXPECT_NEAR(block->swingPhase, c.phase, 1e-9);
        EXPECT_NEAR(block->swingCurve, c.curve, 1e-9);
        EXPECT_EQ(block->swingLight, c.light);
        EXPECT_GE(block->swingTempo, 1.0);
        block->endChunk();
    }
    block->swingAmount = 0;
    block->advanceChunk(64);
    EXPECT_EQ(block->swingLight, 1.0f);
    EXPECT_EQ(block->swingTempo, 120.0);
}

TEST_F(MusicalClock, BadHostReportsAreContained) {
    LogCapture log;
    // A bar length of zero cannot be used to step through bars; the report below must replace it
    // with 4.
    block->quartersPerBar = 0;
    testing::internal::CaptureStdout();
    block->setCurrentQuarter(true, -1.0e9, 0.0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(log.contains("setCurrentQuarter - this must be endless: UpBeatQuarter 0.000000, "
                             "inQuarter -1000000000.000000, QuartersPerBar 4.000000\n"));
    EXPECT_EQ(block->quartersPerBar, 4.0f);

    // A good report comes first, so the checks below can show that a bad value in either argument
    // leaves both positions at 12.
    block->setCurrentQuarter(true, 12.0, 12.0);
    for (double bad : {std::nan(""), std::numeric_limits<double>::infinity()}) {
        block->setCurrentQuarter(true, bad, 0.0);
        block->setCurrentQuarter(true, 12.0, bad);
    }
    EXPECT_EQ(block->position, 12.0);
    EXPECT_EQ(block->hostPosition, 12.0);
    chunk();
    EXPECT_TRUE(std::isfinite(block->position));
    EXPECT_TRUE(log.contains("not a finite number"));
}

}  // namespace

}  // namespace MusicalClockTests
