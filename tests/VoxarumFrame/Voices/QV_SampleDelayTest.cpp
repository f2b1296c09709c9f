/*
 * Exercises a delay line that is a ring of samples addressed through a mask, so its capacity is a
 * power of two here. The tests count frames through read() and write(), look back with tap(), and
 * check how set() limits a length and when it logs. They also cover both kinds of storage, a
 * borrowed slice given to attach() and a buffer owned after allocate().
 */
#include <gtest/gtest.h>

#include <vector>

#include "VoxarumFrame/Voices/QV_SampleDelay.h"
#include "support/LogCapture.h"

namespace {

TEST(SampleDelay, ReadBeforeWriteReturnsTheSampleWrittenLengthPlusOneFramesEarlier) {
    std::vector<float> storage(16);
    // The storage is reused for each length, so the zeros expected at the start also show that
    // attach() leaves no old samples behind. Length 15 is the largest that 16 slots allow.
    for (const int32_t length : {0, 1, 5, 14, 15}) {
        QV_SampleDelay line;
        line.attach(storage.data(), 16, length);
        std::vector<float> out;
        for (int i = 1; i <= 40; ++i) {
            out.push_back(line.read());
            line.write(float(i));
        }
        for (int i = 0; i < 40; ++i) {
            // Reading before writing adds one frame: with length 5, frame 6 returns 6 - 5 = 1, the
            // sample written in frame 0.
            const float expected = i - (length + 1) >= 0 ? float(i - length) : 0.0f;
            ASSERT_EQ(expected, out[size_t(i)]) << "length " << length << " frame " << i;
        }
        // Forty writes from position 0 wrap to 40 & 15 = 8 whatever the length, so attach() starts
        // writing at 0.
        EXPECT_EQ(40 & 15, line.writePosition);
    }
}

TEST(SampleDelay, TapCountsBackFromTheNewestSample) {
    std::vector<float> storage(8);
    QV_SampleDelay line;
    line.attach(storage.data(), 8, 3);
    for (int i = 1; i <= 11; ++i) line.write(float(i));
    EXPECT_EQ(11.0f, line.tap(0));
    EXPECT_EQ(8.0f, line.tap(3));
    // The ring holds the last eight samples, 4 to 11, so 7 is the furthest useful distance.
    EXPECT_EQ(4.0f, line.tap(7));
    EXPECT_EQ(11.0f, line.tap(8));  // wraps inside the ring
}

TEST(SampleDelay, OverlongLengthIsClampedToTheMaskAndReportedOncePerRequest) {
    std::vector<float> storage(2048);
    QV_SampleDelay line;
    line.attach(storage.data(), 2048, 100);
    LogCapture log;
    line.set(3000);
    EXPECT_EQ(2047, line.length);
    EXPECT_TRUE(log.contains("ALERT! sampleDelay::set(): inLen (3000) >= mask (2047)")) << log.text();
    log.clear();
    // The refused request is remembered, so repeating it logs nothing, while a different one such
    // as 3001 does.
    line.set(3000);  // every block asks again at high sample rates
    EXPECT_EQ("", log.text());
    line.set(3001);
    EXPECT_TRUE(log.contains("inLen (3001)"));
    log.clear();
    line.set(2047);
    EXPECT_EQ(2047, line.length);
    line.set(3001);  // a new excursion after a valid length is worth a line again
    EXPECT_TRUE(log.contains("inLen (3001)"));
}

TEST(SampleDelay, ResetClearsTheRingAndPlacesTheWritePosition) {
    std::vector<float> storage(32, 5.0f);
    for (const auto& [length, position] : std::vector<std::pair<int32_t, int32_t>>{{10, 10}, {31, 31}, {0, 0}}) {
        QV_SampleDelay line;
        line.attach(storage.data(), 32, 4);
        // Moves the write position and leaves a sample in the ring, so reset() has something to
        // undo. It then places the position at the current length.
        line.write(1.0f);
        line.set(length);
        line.reset();
        EXPECT_EQ(position, line.writePosition);
        for (float v : storage) ASSERT_EQ(0.0f, v);
        std::fill(storage.begin(), storage.end(), 5.0f);
    }
}

TEST(SampleDelay, OwnStorageIsTrackedClearedAndReleased) {
    QV_SampleDelay line;
    line.allocate(1024, 2000);
    ASSERT_NE(nullptr, line.buffer);
    EXPECT_TRUE(line.ownsBuffer);
    EXPECT_EQ(1023, line.mask);
    // The requested 2000 is lowered to the mask, as with set().
    EXPECT_EQ(1023, line.length);
    for (int i = 0; i < 1024; ++i) ASSERT_EQ(0.0f, line.buffer[i]);
    line.release();
    EXPECT_EQ(nullptr, line.buffer);
    EXPECT_FALSE(line.ownsBuffer);

    std::vector<float> storage(64);
    line.attach(storage.data(), 64, 10);
    line.release();  // a borrowed slice is only forgotten
    EXPECT_EQ(nullptr, line.buffer);
}

}  // namespace
