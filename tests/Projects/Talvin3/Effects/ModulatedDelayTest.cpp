/*
 * Drives one modulated delay line by hand through the cycle of a block: prepareBlock places the
 * tap in a View, processFrame runs sample by sample, and finishBlock carries the View's state back
 * into the line for the next block. Ring, line and View are compared directly, because a wrong
 * index or filter state need not show in the output. Several tests pass a sample rate of 1, so
 * that the delay in seconds is also the delay in samples.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Projects/Talvin3/Effects/ModulatedDelay.h"

namespace {

// The delay works in the vector's memory, so the vector must not reallocate; an assign of 1024
// values fits its capacity and keeps the pointer valid.
struct Line {
    std::vector<float> storage = std::vector<float>(1024, 0.0f);
    ModulatedDelay delay{};
    Line() { delay.attach(storage.data(), 1024); }
};

TEST(ModulatedDelay, ResetPlacesTheTapAtTheRequestedDelay) {
    Line line;
    line.storage.assign(1024, 9.0f);
    ModulatedDelay::View view{};
    line.delay.prepareBlock(view, 100.5f / 48000.0f, true, true, 48000.0f, 0.0f);
    // Worked through: g = 100.2, so r = 100 whole samples and eta = 100.2 - 99 - 0.7 = 0.5, which
    // gives a coefficient of 0.5 / 1.5, a third.
    const float g = 100.5f - 0.3f;
    const int32_t r = 100;
    const float eta = g - 99.0f - 0.7f;
    EXPECT_EQ(r, line.delay.writePosition);
    EXPECT_EQ(0, line.delay.oldRead);
    EXPECT_EQ(0, view.newRead);
    EXPECT_NEAR(100.5f, float(r) + eta, 1e-4f);
    EXPECT_FLOAT_EQ((1.0f - eta) / (1.0f + eta), view.newCoefficient);
    EXPECT_FLOAT_EQ(view.newCoefficient, line.delay.oldCoefficient);
    EXPECT_EQ(1.0f, line.delay.oldGain);
    EXPECT_EQ(1.0f, line.delay.level);
    for (int i = 0; i < 150; ++i) ASSERT_EQ(0.0f, line.storage[size_t(i)]) << i;  // the first 3r/2 entries
    EXPECT_EQ(9.0f, line.storage[150]);
}

TEST(ModulatedDelay, DelayIsClampedToItsBounds) {
    // The bounds are 2 and 65536 - 3 samples; less 0.3 and cut to whole numbers they give 1 and
    // 65532.
    for (const auto& [frames, read] : std::vector<std::pair<float, int32_t>>{{0.5f, 1}, {1e9f, 65533 - 1}}) {
        std::vector<float> storage(65536);
        ModulatedDelay delay{};
        delay.attach(storage.data(), 65536);
        ModulatedDelay::View view{};
        delay.prepareBlock(view, frames, true, true, 1.0f, 0.0f);
        EXPECT_EQ(read, delay.writePosition) << frames;
    }
}

TEST(ModulatedDelay, UnchangedDelayKeepsTheOldTapWithoutCrossfade) {
    Line line;
    ModulatedDelay::View view{};
    line.delay.prepareBlock(view, 0.01f, true, true, 4000.0f, 0.0f);
    for (int i = 0; i < 64; ++i) line.delay.processFrame(view, std::sin(0.3f * i), 0.5f, 0.99f, 1.0f / 64);
    line.delay.finishBlock(view, 1.0f / 64);

    // A snapshot of the scalar state after one finished block; 0.01 s at 4000 Hz is 40 samples
    // both times, so the new tap has to equal the old one exactly.
    const ModulatedDelay before = line.delay;
    line.delay.prepareBlock(view, 0.01f, false, true, 4000.0f, 0.0f);
    EXPECT_EQ(before.oldRead, view.newRead);
    EXPECT_EQ(before.oldX, view.newX);
    EXPECT_EQ(before.oldY, view.newY);
    EXPECT_EQ(before.oldCoefficient, view.newCoefficient);

    // A moved delay opens a new tap, primed from the ten samples before it.
    line.delay.prepareBlock(view, 0.012f, false, true, 4000.0f, 0.0f);
    const int32_t r = static_cast<int32_t>(48.0f - 0.3f);
    EXPECT_EQ((line.delay.writePosition - r) & 1023, view.newRead);
    EXPECT_NE(0.0f, view.newY);
}

TEST(ModulatedDelay, FixedTapDelaysBySumOfWholeAndFractionalParts) {
    Line line;
    ModulatedDelay::View view{};
    const float delay = 37.6f;
    line.delay.prepareBlock(view, delay, true, true, 1.0f, 0.0f);
    view.newGain = 1.0f;
    // c = 0 and a DC coefficient of 1: the line stores the input unchanged and the tap is a pure delay.
    double sum = 0.0, moment = 0.0;
    // The response's sum is the gain at DC and its first moment over the sum the delay there: 37.6
    // splits into r = 37 and eta = 0.6.
    for (int n = 0; n < 1000; ++n) {
        const float z = line.delay.processFrame(view, n == 0 ? 1.0f : 0.0f, 0.0f, 1.0f, 0.0f);
        sum += z;
        moment += double(n) * z;
    }
    EXPECT_NEAR(1.0, sum, 1e-4);
    EXPECT_NEAR(delay, moment / sum, 0.01);  // the allpass adds its fraction as delay at low frequencies
}

TEST(ModulatedDelay, FinishBlockLimitsLevelAndFlushesInvalidState) {
    Line line;
    ModulatedDelay::View view{};
    line.delay.prepareBlock(view, 20.0f, true, true, 1.0f, 0.0f);
    // The mean of 25600 over 64 samples is 400, hence the rms of 20; the level moves one hundredth
    // of the way from 1 to 20, to 1.19, and is then scaled by 0.999.
    view.energy = 64.0f * 400.0f;  // rms 20
    view.newGain = 0.5f;
    line.delay.finishBlock(view, 1.0f / 64);
    EXPECT_FLOAT_EQ(((20.0f - 1.0f) * 0.01f + 1.0f) * 0.999f, line.delay.level);
    EXPECT_EQ(0.5f, line.delay.oldGain);

    line.delay.oldX = std::numeric_limits<float>::quiet_NaN();
    line.delay.oldY = std::numeric_limits<float>::infinity();
    line.delay.dcInput = 1e-40f;
    line.delay.dcOutput = -std::numeric_limits<float>::infinity();
    line.delay.prepareBlock(view, 20.0f, false, true, 1.0f, 0.0f);
    view.newX = std::numeric_limits<float>::quiet_NaN();
    view.newY = 1e-42f;
    line.delay.finishBlock(view, 1.0f / 64);
    EXPECT_EQ(0.0f, line.delay.oldX);
    EXPECT_EQ(0.0f, line.delay.oldY);
    // Zero compares equal to minus zero, so the sign is checked separately.
    EXPECT_FALSE(std::signbit(line.delay.oldY));
    EXPECT_EQ(0.0f, line.delay.dcInput);
    EXPECT_EQ(0.0f, line.delay.dcOutput);
    EXPECT_FALSE(std::signbit(line.delay.dcOutput));
}

TEST(ModulatedDelay, IndexesStayInsideTheRingForAnyReadPosition) {
    Line line;
    ModulatedDelay::View view{};
    line.delay.prepareBlock(view, 5.0f, true, true, 1.0f, 0.0f);  // new read lands near 0: priming wraps
    line.delay.finishBlock(view, 1.0f);
    line.delay.prepareBlock(view, 3.0f, false, true, 1.0f, 0.0f);
    EXPECT_GE(view.newRead, 0);
    EXPECT_LE(view.newRead, 1023);
    // 5000 samples take the indexes round the 1024-entry ring more than four times.
    for (int i = 0; i < 5000; ++i) line.delay.processFrame(view, 0.1f, 0.6f, 0.99f, 1.0f / 5000);
    EXPECT_LE(line.delay.oldRead, 1023);
    EXPECT_LE(view.newRead, 1023);
    EXPECT_LE(line.delay.writePosition, 1023);
}

}  // namespace
