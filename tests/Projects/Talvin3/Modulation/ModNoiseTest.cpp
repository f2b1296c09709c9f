// The modulation noise: seeding from the process-wide generator, initialisation, sample-rate changes and level.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/ObjectLibrary/Modulators/LfoTestSupport.h"
#include "Projects/Talvin3/Modulation/ModNoise.h"
#include "VoxarumFrame/Parameters/QV_ModSourceName.h"

namespace {

// Drives a ModNoise through a test rig and compares each voice's state and output with values
// worked out here. A voice takes one step of a process-wide seed sequence when it is initialised,
// then runs its own generator from that seed, so the tests replay both to predict exact seeds. The
// fixture restarts the shared sequence before it builds anything, because earlier tests in the
// process may have moved it on.
uint32_t seedStep(uint32_t seed) { return seed * 461846541u + 3159002141u; }

struct NoiseUnderTest {
    explicit NoiseUnderTest(int32_t voices, float sampleRate = 44100.0f) {
        ModNoise::resetSeedGeneratorForTesting();
        noise = std::make_unique<ModNoise>(&audioMan, "MNoise: ModNoise");
        rig = std::make_unique<ModuleRig>(audioMan, noise.get(), voices, sampleRate);
    }
    ModNoiseState& state(int32_t voice) { return *static_cast<ModNoiseState*>(rig->entries[voice].instanceState); }
    // Declared first and so destroyed last, because noise and rig are both built on it.
    FakeAudioMan audioMan;
    std::unique_ptr<ModNoise> noise;
    std::unique_ptr<ModuleRig> rig;
};

TEST(ModNoise, LayoutAndSourceName) {
    NoiseUnderTest t(1);
    EXPECT_EQ(t.noise->flags & ModNoise::kFlags, ModNoise::kFlags);
    EXPECT_EQ(t.noise->getStateSize(), 60);
    EXPECT_EQ(t.noise->getParameterSize(), 0);
    EXPECT_EQ(t.noise->numModSources, 1);
    QV_ModSourceName slot;
    t.noise->getModSourceName(0, &slot);
    EXPECT_STREQ(slot.name, "ModNoise");
    EXPECT_EQ(slot.code, 0xA0000u);
    EXPECT_EQ(slot.lastValue, 1);
}

TEST(ModNoise, VoicesTakeSuccessiveSeedsAndAnEmptyCallWritesNothing) {
    NoiseUnderTest t(2);
    // The marker value exposes any stray write by the zero-length call, which must still
    // initialise the voice.
    std::fill(t.rig->buffer.begin(), t.rig->buffer.end(), 7.0f);
    t.rig->run(0, 0, 0);
    EXPECT_EQ(t.state(0).initialised, 1);
    EXPECT_EQ(t.state(0).seed, seedStep(0x73529CF5u));
    for (float x : t.rig->buffer) EXPECT_EQ(x, 7.0f);
    // The comparison is exact, so the reciprocal of the rate has to be taken first. Here g is
    // about 0.0285 and a1 about 0.96.
    float g = std::tan((1.0f / 44100.0f) * 1256.6371f);
    EXPECT_EQ(t.state(0).g, g);
    EXPECT_EQ(t.state(0).k, 1.44f);
    EXPECT_EQ(t.state(0).a1, 1.0f / ((1.44f + g) * g + 1.0f));

    std::vector<float> values = t.rig->run(1);
    EXPECT_EQ(t.state(1).initialised, 1);
    // Voice 0 took the first step, so voice 1 starts from the second.
    uint32_t expected = seedStep(seedStep(0x73529CF5u));
    for (int j = 0; j < 16; ++j) ModNoise::whiteNoise(expected);
    EXPECT_EQ(t.state(1).seed, expected);  // the voice's own generator advanced once per value
    EXPECT_NE(values[15], 7.0f);
}

TEST(ModNoise, SampleRateChangeReseedsButKeepsTheFilter) {
    NoiseUnderTest t(1);
    std::vector<float> before = t.rig->collect(4000);
    float s1 = t.state(0).s1, s2 = t.state(0).s2;
    uint32_t seed = t.state(0).seed;
    t.rig->block().sampleRate = 96000.0f;
    t.noise->setSampleRate(&t.rig->block());
    // The cleared flag makes the next run draw a seed and compute g again, while s1 and s2 carry
    // over to keep the output continuous.
    EXPECT_EQ(t.state(0).initialised, 0);
    EXPECT_EQ(t.state(0).s1, s1);
    EXPECT_EQ(t.state(0).s2, s2);
    std::vector<float> after = t.rig->run(0);
    EXPECT_NE(t.state(0).seed, seed);
    EXPECT_EQ(t.state(0).g, std::tan((1.0f / 96000.0f) * 1256.6371f));
    float largestStep = 0.0f;
    for (size_t j = 1; j < before.size(); ++j) largestStep = std::max(largestStep, std::fabs(before[j] - before[j - 1]));
    EXPECT_LE(std::fabs(after[0] - before.back()), largestStep * 1.5f);  // no jump
}

TEST(ModNoise, LevelFollowsTheSampleRate) {
    EXPECT_EQ(ModNoise::amplitudeFor(44100.0f), 6.0f);
    // Twice the rate raises the level by the square root of two: 6 * 1.41421 = 8.48528.
    EXPECT_NEAR(ModNoise::amplitudeFor(88200.0f), 8.485281f, 1e-5);
    uint32_t seed = 12345;
    float lowest = 0.0f, highest = 0.0f;
    for (int i = 0; i < 200000; ++i) {
        float input = ModNoise::whiteNoise(seed) * ModNoise::amplitudeFor(44100.0f);
        lowest = std::min(lowest, input);
        highest = std::max(highest, input);
    }
    // whiteNoise covers -0.5 up to but not including 0.5, so level 6 gives -3 inclusive to 3
    // exclusive.
    EXPECT_GE(lowest, -3.0f);
    EXPECT_LT(highest, 3.0f);
    EXPECT_LT(lowest, -2.99f);
    EXPECT_GT(highest, 2.99f);

    NoiseUnderTest t(1);
    for (float x : t.rig->collect(20000)) EXPECT_LT(std::fabs(x), 3.0f);
}

}  // namespace
