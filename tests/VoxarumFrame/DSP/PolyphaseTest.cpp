/*
 * Checks the stereo 2x upsampler and downsampler, whose work buffer holds four floats per input
 * sample: left and right of the first phase, then left and right of the second. Both directions
 * carry their filter memory in a State that the caller owns, so each stream needs its own, zeroed
 * at the start and passed on from block to block. The tests cover silence, steady levels, stage
 * counts, block joins, a tone and its image, empty blocks and misaligned buffers. As with the FFT,
 * strict alignment checking is a process-wide switch that must be on again after each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "tests/VoxarumFrame/DSP/AlignedFloats.h"
#include "VoxarumFrame/DSP/QV_AlignmentCheck.h"
#include "VoxarumFrame/DSP/QV_FFT.h"
#include "VoxarumFrame/DSP/QV_Polyphase.h"
#include "support/LogCapture.h"

namespace PolyphaseTests {

namespace {

using QV_Polyphase::State;

// memset clears the object's whole storage, any padding included, which matters because states are
// compared as raw bytes.
State zeroState() {
    State state;
    std::memset(&state, 0, sizeof state);
    return state;
}

bool sameBytes(const State& a, const State& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Buffers are filled with 7 beforehand, so a zero found afterwards must have been written. The
// states must stay zero too, or silence would leave something behind for the next block.
TEST(Polyphase, ZeroInZeroOutInBothDirectionsAndQualities) {
    for (const int quality : {0, 1}) {
        const int count = 64;
        std::vector<float> left(count, 0.0f), right(count, 0.0f);
        AlignedFloats work(4 * count, 7.0f);
        State up = zeroState(), down = zeroState();
        QV_Polyphase::upsample2x(work.data(), left.data(), right.data(), count, &up, quality);
        for (int i = 0; i < 4 * count; ++i) ASSERT_EQ(0.0f, work[i]);
        std::vector<float> outLeft(count, 7.0f), outRight(count, 7.0f);
        QV_Polyphase::downsample2x(outLeft.data(), outRight.data(), work.data(), count, &down, quality);
        for (int i = 0; i < count; ++i) ASSERT_TRUE(outLeft[i] == 0.0f && outRight[i] == 0.0f);
        EXPECT_TRUE(sameBytes(up, zeroState()));
        EXPECT_TRUE(sameBytes(down, zeroState()));
    }
}

TEST(Polyphase, DirectCurrentSettlesToTheSameLevelEverywhere) {
    for (const int quality : {0, 1}) {
        const int count = 4096;  // the slowest downsampler stage takes a few thousand samples to settle
        std::vector<float> left(count, 0.25f), right(count, -0.5f);
        AlignedFloats work(4 * count);
        State up = zeroState();
        QV_Polyphase::upsample2x(work.data(), left.data(), right.data(), count, &up, quality);
        // The last of the 4096 groups, starting at float 16380, where the filters have had the
        // longest time to settle.
        const float* last = work.data() + 4 * (count - 1);
        EXPECT_NEAR(0.25f, last[0], 1e-5) << "quality " << quality;
        EXPECT_NEAR(-0.5f, last[1], 1e-5);
        EXPECT_NEAR(0.25f, last[2], 1e-5);
        EXPECT_NEAR(-0.5f, last[3], 1e-5);

        // The work buffer is overwritten with an exact steady level, so the downsampler is judged
        // apart from whatever the upsampler left there.
        for (int n = 0; n < count; ++n) {
            float* v = work.data() + 4 * n;
            v[0] = v[2] = 0.75f;
            v[1] = v[3] = -1.0f;
        }
        State down = zeroState();
        std::vector<float> outLeft(count), outRight(count);
        QV_Polyphase::downsample2x(outLeft.data(), outRight.data(), work.data(), count, &down, quality);
        EXPECT_NEAR(0.75f, outLeft.back(), 1e-5) << "quality " << quality;
        EXPECT_NEAR(-1.0f, outRight.back(), 1e-5) << "quality " << quality;
    }
}

// Stages that do not run leave their outputs in the state at zero, so the state shows how many
// ran: stage 1 is used at both qualities, stages 2 and 5 only when the flag is set.
TEST(Polyphase, QualityFlagChoosesSixStagesForTheUpsamplerOtherwiseTwo) {
    std::vector<float> left(16, 1.0f), right(16, 1.0f);
    AlignedFloats work(64);
    for (const int quality : {0, 1}) {
        State up = zeroState();
        QV_Polyphase::upsample2x(work.data(), left.data(), right.data(), 16, &up, quality);
        EXPECT_NE(0.0f, up.stageOutput[1][0]);
        EXPECT_EQ(quality != 0, up.stageOutput[2][0] != 0.0f) << "quality " << quality;
        EXPECT_EQ(quality != 0, up.stageOutput[5][3] != 0.0f) << "quality " << quality;
        // The last input sample is kept for the next block.
        EXPECT_EQ(1.0f, up.previousInput[0]);
        EXPECT_EQ(0.0f, up.unused[0]);
    }
}

// Splitting a signal must not change a single bit, so results are compared for equality without a
// tolerance. Upsampling is cut at sample 32 (work offset 4 * 32 = 128) and downsampling at 48 (4 *
// 48 = 192), and the same state must be handed to both pieces in order.
TEST(Polyphase, BlocksJoinSeamlesslyThroughTheState) {
    const int count = 96;
    std::vector<float> left(count), right(count);
    for (int n = 0; n < count; ++n) {
        left[n] = std::sin(0.3f * n);
        right[n] = std::cos(0.11f * n);
    }
    AlignedFloats whole(4 * count), pieces(4 * count);
    State upWhole = zeroState(), upPieces = zeroState();
    QV_Polyphase::upsample2x(whole.data(), left.data(), right.data(), count, &upWhole, 0);
    QV_Polyphase::upsample2x(pieces.data(), left.data(), right.data(), 32, &upPieces, 0);
    QV_Polyphase::upsample2x(pieces.data() + 128, left.data() + 32, right.data() + 32, 64, &upPieces, 0);
    for (int i = 0; i < 4 * count; ++i) ASSERT_EQ(whole[i], pieces[i]) << i;

    // One vector holds both channels, left in the first 96 floats and right after them, so a
    // single comparison covers the two.
    std::vector<float> outWhole(2 * count), outPieces(2 * count);
    State downWhole = zeroState(), downPieces = zeroState();
    QV_Polyphase::downsample2x(outWhole.data(), outWhole.data() + count, whole.data(), count, &downWhole, 0);
    QV_Polyphase::downsample2x(outPieces.data(), outPieces.data() + count, pieces.data(), 48, &downPieces, 0);
    QV_Polyphase::downsample2x(outPieces.data() + 48, outPieces.data() + count + 48, pieces.data() + 192, 48,
                               &downPieces, 0);
    EXPECT_EQ(outWhole, outPieces);
    EXPECT_TRUE(sameBytes(downWhole, downPieces));
}

// The two phases of the upsampler, read as one signal at twice the rate (lanes 0 then 2), carry a low tone with
// its image at the old sample rate suppressed; the downsampler takes that signal back to the tone.
TEST(Polyphase, UpsampledToneKeepsItsLevelAndLosesItsImage) {
    // The first 1024 samples are left out of the measurements, so that the filters' start-up does
    // not disturb them.
    const int settle = 1024, length = 2048;  // 2048 input samples -> 4096 samples at the doubled rate
    const int bin = 128;                     // 1/16 of the input rate
    const int count = settle + length;
    std::vector<float> left(count), right(count, 0.0f);
    for (int n = 0; n < count; ++n) left[n] = static_cast<float>(std::sin(2 * M_PI * bin * n / length));
    AlignedFloats work(4 * count);
    State up = zeroState();
    QV_Polyphase::upsample2x(work.data(), left.data(), right.data(), count, &up, 0);

    AlignedFloats doubled(2 * length), spectrum(2 * length);
    for (int n = 0; n < length; ++n) {
        // Lanes 0 and 2 are the left channel's two phases; interleaved, they form the signal at
        // twice the rate.
        doubled[2 * n] = work[4 * (settle + n)];
        doubled[2 * n + 1] = work[4 * (settle + n) + 2];
    }
    QV_FFT fft;
    fft.FFT(12, doubled.data(), spectrum.data());
    // Real parts begin at slot 0 and imaginary parts at half the FFT size, 4096 / 2 = 2048.
    auto magnitude = [&](int m) { return std::hypot(spectrum[m], spectrum[2048 + m]); };
    EXPECT_NEAR(1.0, magnitude(bin), 0.01);
    // The input rate lies at bin 2048 of the doubled signal, so the tone at bin 128 has its image
    // at 2048 - 128 = 1920.
    EXPECT_LT(magnitude(length - bin), 0.01) << "image of the tone";

    std::vector<float> outLeft(count), outRight(count);
    State down = zeroState();
    QV_Polyphase::downsample2x(outLeft.data(), outRight.data(), work.data(), count, &down, 0);
    double energyIn = 0, energyOut = 0;
    for (int n = settle; n < count; ++n) {
        energyIn += left[n] * left[n];
        energyOut += outLeft[n] * outLeft[n];
    }
    // Levels are compared by energy because the filters shift the tone in time, so a comparison
    // sample by sample would fail even at the right level.
    EXPECT_NEAR(1.0, std::sqrt(energyOut / energyIn), 0.01);
}

// One state value is set to 0.5 beforehand, so that a call which merely cleared the state would be
// noticed as well.
TEST(Polyphase, CountZeroChangesNothing) {
    AlignedFloats work(16, 3.0f);
    float left[4] = {1, 2, 3, 4}, right[4] = {5, 6, 7, 8};
    State state = zeroState();
    state.stageOutput[0][0] = 0.5f;
    const State before = state;
    QV_Polyphase::upsample2x(work.data(), left, right, 0, &state, 0);
    QV_Polyphase::downsample2x(left, right, work.data(), 0, &state, 0);
    EXPECT_TRUE(sameBytes(before, state));
    for (int i = 0; i < 16; ++i) EXPECT_EQ(3.0f, work[i]);
    EXPECT_EQ(1.0f, left[0]);
    EXPECT_EQ(5.0f, right[0]);
}

TEST(Polyphase, MisalignedWorkBufferFailsTheAssertionBeforeTouchingAnything) {
    ASSERT_TRUE(QV_AlignmentCheck::isStrict());
    // Four spare floats leave room for the start one float in, which puts the address 4 bytes off
    // alignment.
    AlignedFloats work(4 * 16 + 4, 0.5f);
    float left[16] = {}, right[16] = {};
    State state = zeroState();
    const std::string line = "Assert failed at VoxarumFrame/QV_Polyphase line 1005: \"bad memory alignment\"";
    LogCapture log;
    try {
        QV_Polyphase::downsample2x(left, right, work.data() + 1, 16, &state, 0);
        FAIL() << "no assertion";
    } catch (const char* message) {
        EXPECT_EQ(line, message);
    }
    EXPECT_TRUE(log.contains(line));
    // State, output and work buffer are all as before, so the check must come ahead of any
    // filtering.
    EXPECT_TRUE(sameBytes(state, zeroState()));
    EXPECT_EQ(0.0f, left[0]);
    for (int i = 0; i < 4 * 16; ++i) ASSERT_EQ(0.5f, work[i + 1]);
}

TEST(Polyphase, MisalignedWorkBufferIsFilteredAndReportedOnceInReleaseMode) {
    const int count = 32;
    AlignedFloats aligned(4 * count), misaligned(4 * count + 4);
    for (int i = 0; i < 4 * count; ++i) aligned[i] = misaligned[i + 1] = std::sin(0.05f * i);
    std::vector<float> expectedLeft(count), expectedRight(count), left(count), right(count);
    State expectedState = zeroState(), state = zeroState();
    // The reference comes from the aligned copy while strict mode is still on, which also confirms
    // that this buffer passes the check.
    QV_Polyphase::downsample2x(expectedLeft.data(), expectedRight.data(), aligned.data(), count, &expectedState, 0);

    QV_AlignmentCheck::setStrict(false);
    LogCapture log;
    // Two half blocks go through one state, so the report can be counted over two misaligned calls
    // while the output must still equal the single aligned run. The second half starts 2 * count =
    // 64 floats further on, four for each of 16 samples.
    QV_Polyphase::downsample2x(left.data(), right.data(), misaligned.data() + 1, count / 2, &state, 0);
    QV_Polyphase::downsample2x(left.data() + count / 2, right.data() + count / 2, misaligned.data() + 1 + 2 * count,
                               count / 2, &state, 0);
    // Restored ahead of the checks, because a failing ASSERT returns at once and would leave
    // strict mode off for the tests that follow.
    QV_AlignmentCheck::setStrict(true);

    EXPECT_EQ(expectedLeft, left);
    EXPECT_EQ(expectedRight, right);
    const auto first = log.text().find("bad memory alignment");
    ASSERT_NE(std::string::npos, first);
    EXPECT_EQ(std::string::npos, log.text().find("bad memory alignment", first + 1));
}

}  // namespace

}  // namespace PolyphaseTests
