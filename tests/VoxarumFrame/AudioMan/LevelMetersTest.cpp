// The level meters: smoothed levels and decaying peaks per channel, and the marks of absent channels.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "VoxarumFrame/AudioMan/QV_AudioMan.h"
#include "VoxarumFrame/Render/QV_ProcessBlock.h"

namespace LevelMetersTests {

namespace {

class MeterMan : public QV_AudioMan {
public:
    MeterMan() : QV_AudioMan(nullptr, 2, 0) { processBlock = &block; }
    // The base destructor runs after `block` is gone, so the pointer to it is cleared first.
    ~MeterMan() override { processBlock = nullptr; }
    void setInputChannels(int32_t count) { info.mainInputChannels = count; }
    QV_ProcessBlock block{};
};

// `which` is 0 for the input meters (A) and 1 for the output meters (B), the same numbering
// measureLevels() takes.
float level(const MeterMan& man, int which, int ch) {
    return which == 0 ? man.getLevelMeterA(ch) : man.getLevelMeterB(ch);
}
// Peaks follow the 16 levels in the same array, so channel 1 has its peak at index 17.
float peak(const MeterMan& man, int which, int ch) { return level(man, which, 16 + ch); }

// The meters use the processor's root estimate, good to about 12 bits.
void expectRoughly(float actual, double expected, const char* what) {
    EXPECT_NEAR(actual, expected, std::fabs(expected) * 1e-3) << what;
}

TEST(LevelMeters, LevelsAndPeaksOfPresentChannels) {
    struct Case {
        const char* what;
        int32_t n;
        float value;
        double level, peak;
    };
    // The mean square has a small floor under the root, so silence reads about 0.000345 instead of
    // 0.
    const double silent = std::sqrt(1.1920929e-7);
    // For the steady case v is 0.03 * 0.25 = 0.0075, a level of about 0.0866. The sums take
    // samples in groups of four, so a block of three adds nothing but the floor.
    const Case cases[] = {
        // v = 0.03 / n * sum of squares
        {"steady 0.5", 64, 0.5f, std::sqrt(0.03 / 64 * 64 * 0.25), 0.5},
        {"silence uses the floor", 64, 0.0f, silent, 0.0},
        {"fewer than four samples count as silence", 3, 0.9f, silent, 0.0},
    };
    for (const Case& c : cases) {
        for (int which : {0, 1}) {
            MeterMan man;
            std::vector<float> samples(size_t(c.n), c.value);
            float** bank = which == 0 ? man.block.mainInputs : man.block.outputs;
            bank[0] = samples.data();
            bank[1] = samples.data();
            man.block.blockLength = uint32_t(c.n);
            man.measureLevels(which, 2, c.n);
            for (int ch = 0; ch < 2; ++ch) {
                expectRoughly(level(man, which, ch), c.level, c.what);
                EXPECT_FLOAT_EQ(peak(man, which, ch), float(c.peak)) << c.what;
            }
            // A second block adds to 0.93 of the level; the peak holds at 0.999 and decays per lane.
            man.measureLevels(which, 2, c.n);
            // The new block's level is added to the decayed old one: 0.93 * L + L = 1.93 * L. The
            // peak keeps the larger of old * 0.999 and the new samples, so steady 0.5 stays at
            // 0.5.
            expectRoughly(level(man, which, 0), c.level * 1.93, c.what);
            EXPECT_FLOAT_EQ(peak(man, which, 0), c.n >= 4 ? float(c.peak) : float(c.peak * 0.999)) << c.what;
        }
    }
}

TEST(LevelMeters, ABlockTooShortForALaneOnlyDecaysThePeak) {
    MeterMan man;
    std::vector<float> samples(64, 0.5f);
    man.block.outputs[0] = samples.data();
    man.measureLevels(1, 1, 64);
    man.measureLevels(1, 1, 3);
    EXPECT_FLOAT_EQ(peak(man, 1, 0), 0.5f * 0.999f);
}

// Inputs and outputs are connected crosswise, channel 0 on one side and channel 1 on the other, so
// a mix-up of the two banks would show. Channels beyond the count of 2 are marked absent as well.
TEST(LevelMeters, AbsentChannelsReadMinusOne) {
    MeterMan man;
    std::vector<float> samples(64, 0.25f);
    man.block.mainInputs[0] = samples.data();
    man.block.outputs[1] = samples.data();
    man.measureLevels(0, 2, 64);
    man.measureLevels(1, 2, 64);
    EXPECT_GT(level(man, 0, 0), 0.0f);
    EXPECT_EQ(level(man, 1, 0), -1.0f);
    EXPECT_EQ(peak(man, 1, 0), 0.0f);
    EXPECT_EQ(level(man, 0, 1), -1.0f);
    EXPECT_GT(level(man, 1, 1), 0.0f);
    for (int which : {0, 1})
        for (int ch = 2; ch < 16; ++ch) {
            EXPECT_EQ(level(man, which, ch), -1.0f) << which << " " << ch;
            EXPECT_EQ(peak(man, which, ch), 0.0f) << which << " " << ch;
        }
}

// The plug-in's own input count of 0 wins over the connected buffer and the count of 2 passed in.
// The marks are the reverse of an absent channel's: level 0 and peak -1.
TEST(LevelMeters, APlugInWithoutInputsShowsEmptyInputMeters) {
    MeterMan man;
    man.setInputChannels(0);
    std::vector<float> samples(64, 0.25f);
    man.block.mainInputs[0] = samples.data();
    man.measureLevels(0, 2, 64);
    for (int ch = 0; ch < 16; ++ch) {
        EXPECT_EQ(level(man, 0, ch), 0.0f);
        EXPECT_EQ(peak(man, 0, ch), -1.0f);
    }
}

}  // namespace

}  // namespace LevelMetersTests
