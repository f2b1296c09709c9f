/*
 * Checks that the module wraps the delay's signal path correctly: its declared shape, its value
 * lists, the sizing of its lines and the audio it renders. EngagedDelay sets a module up in a test
 * engine, stores the defaults and announces the tempo and sample rate, which leaves a reset
 * pending until a chunk runs. The tests then read the inner state through path() or compare the
 * output with a separately built signal path.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Projects/Talvin3/Effects/Crelk_Delay.h"
#include "tests/Projects/Talvin3/Effects/EffectModuleSupport.h"
#include "tests/Projects/Talvin3/Effects/EffectTestSignals.h"

namespace {

using D = Crelk_DelayDSP;

TEST(DelayModule, DeclaresItsShape) {
    FakeAudioMan audioMan;
    Crelk_Delay delay(&audioMan, "Delay: Delay");
    expectEffectShape(delay, "Delay", D::k_parameterCount);
}

TEST(DelayModule, ListsModesAndNoteLengths) {
    FakeAudioMan audioMan;
    Crelk_Delay delay(&audioMan, "Delay: Delay");
    const QV_ValueName* names = nullptr;
    // Asserted, because the names are indexed right afterwards and the pointer would still be null
    // without a list.
    ASSERT_EQ(3, delay.getValueStringList(D::k_mode, &names));
    EXPECT_STREQ("Ping-Pong", names[1]);
    for (const int32_t index : {D::k_leftDelay, D::k_rightDelay}) {
        ASSERT_EQ(14, delay.getValueStringList(index, &names));
        const std::vector<std::string> expected = {"1/64", "1/32", "1/16T", "1/16", "1/16D", "1/8T", "1/8",
                                                   "1/8D", "1/4T", "1/4",  "1/4D",  "1/2T", "1/2",  "1/2D"};
        for (size_t k = 0; k < expected.size(); ++k) EXPECT_EQ(expected[k], names[k]);
    }
    EXPECT_EQ(0, delay.getValueStringList(D::k_mix, &names));
}

// The engine is declared first because the delay's constructor needs its audioMan. The module is
// engaged and has its defaults before setSampleRate prepares the lines.
struct EngagedDelay {
    TestEngine engine;
    Crelk_Delay* delay;
    EngagedDelay() : delay(new Crelk_Delay(&engine.audioMan, "Delay: Delay")) {
        engine.engage(delay);
        storeDefaults(delay);
        engine.pb->tempo = 120.0;
        delay->setSampleRate(engine.pb);
    }
    // The state comes back as an untyped pointer, so the cast is right only while state 0 is the
    // signal path.
    D* path() { return static_cast<D*>(delay->getStateForCopy(0)); }
};

TEST(DelayModule, SizesItsLinesToTheRate) {
    EngagedDelay rig;
    D* path = rig.path();
    ASSERT_TRUE(path->linesReady());
    EXPECT_EQ(1 << 18, path->mainLeft.capacity);  // 2.73 s at 48 kHz, twice over
    // Both main lines share one block of memory, with the right one starting directly behind the
    // left.
    EXPECT_EQ(path->mainLeft.buffer + (1 << 18), path->mainRight.buffer);
    // A line reaches back at most its capacity less one frame.
    EXPECT_EQ((1 << 18) - 1, path->mainLeft.length);
    for (const QV_SampleDelay& line : path->diffusers) {
        EXPECT_EQ(2047, line.mask);
        EXPECT_EQ(2047, line.length);
    }
    // No chunk has run yet, so the reset asked for during setup is still waiting.
    EXPECT_EQ(1, path->resetPending);

    rig.engine.pb->sampleRate = 192000.0f;
    rig.delay->setSampleRate(rig.engine.pb);
    // Four times the rate needs four times the frames, so 2^18 becomes 2^20. The state is fetched
    // again after the change instead of reusing the earlier pointer.
    EXPECT_EQ(1 << 20, rig.path()->mainLeft.capacity);
}

TEST(DelayModule, ReadsListParametersAsWholeNumbers) {
    EngagedDelay rig;
    // Stops the swing, which would move the delay times away from the exact note lengths.
    storeFloat(rig.delay, D::k_wow, 0.0f);
    rig.engine.runChunk();
    EXPECT_FLOAT_EQ(36000.0f, rig.path()->delayLeft.value);  // "1/8D" at 120 bpm, 48 kHz
    EXPECT_FLOAT_EQ(48000.0f, rig.path()->delayRight.value);  // "1/4"
}

TEST(DelayModule, RunsTheSignalPathOnItsChannels) {
    const StereoSignal in = noise(48000, 11, 4800);
    const std::vector<float>& inL = in.left;
    const std::vector<float>& inR = in.right;
    std::vector<float> outL, outR;
    EngagedDelay rig;
    runThrough(rig.engine, inL, inR, outL, outR);

    std::vector<float> main(D::mainFloats(48000.0f)), diffusers(D::kDiffuserFloats);
    auto reference = std::make_unique<D>();
    reference->createLines(main.data(), D::mainCapacity(48000.0f), diffusers.data(), false);
    // Must equal the defaults that storeDefaults gives the module, in parameter order, or the two
    // outputs drift apart.
    const float defaults[12] = {1, 7, 9, 100, 75, 20, 50, 0, 100, 50, 0, 0};
    std::vector<float> refL(inL.size()), refR(inR.size());
    for (size_t i = 0; i < inL.size(); i += 64)
        reference->process(defaults, 48000.0f, 120.0, &inL[i], &inR[i], &refL[i], &refR[i], 4);
    // Exact equality means the module may not add gain, delay or rounding around the signal path.
    EXPECT_EQ(refL, outL);
    EXPECT_EQ(refR, outR);
}

TEST(DelayModule, NewSampleRateResetsOnTheNextRun) {
    EngagedDelay rig;
    expectResetOnNewSampleRate(rig.engine, rig.delay);
}

}  // namespace
