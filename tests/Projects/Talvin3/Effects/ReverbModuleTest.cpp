/*
 * Tests the reverb as a module in a test engine: the shape it declares, how it lays its memory
 * out, and that its audio is that of the bare signal path. EngagedReverb brings a module to the
 * state where it can render, and path() reaches through it to the signal path's state, so the
 * tests can check pointers and lengths as well as output.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "Projects/Talvin3/Effects/Crelk_Reverb.h"
#include "tests/Projects/Talvin3/Effects/EffectModuleSupport.h"
#include "tests/Projects/Talvin3/Effects/EffectTestSignals.h"
#include "VoxarumFrame/DSP/QV_AlignedBy.h"

namespace {

using R = Crelk_ReverbDSP;

// Declared by construction alone: this module is never engaged and has no engine.
TEST(ReverbModule, DeclaresItsShapeAndNoLists) {
    FakeAudioMan audioMan;
    Crelk_Reverb reverb(&audioMan, "Reverb: Reverb");
    expectEffectShape(reverb, "Reverb", R::k_parameterCount);
    const QV_ValueName* names = nullptr;
    EXPECT_EQ(0, reverb.getValueStringList(0, &names));
}

// The engine is declared first because the module is built with its audioMan. The defaults are
// stored before setSampleRate, so the first run already sees them.
struct EngagedReverb {
    TestEngine engine;
    Crelk_Reverb* reverb;
    EngagedReverb() : reverb(new Crelk_Reverb(&engine.audioMan, "Reverb: Reverb")) {
        engine.engage(reverb);
        storeDefaults(reverb);
        reverb->setSampleRate(engine.pb);
    }
    // Asked for anew at each use and not kept, so a check after a rate change looks at the current
    // state.
    R* path() { return static_cast<R*>(reverb->getStateForCopy(0)); }
};

TEST(ReverbModule, LaysItsLinesOutInOneBlockSizedToTheRate) {
    EngagedReverb rig;
    R* path = rig.path();
    ASSERT_TRUE(path->linesReady());
    const R::Layout layout = R::layout(48000.0f);
    // The block holds, in order, the pre-delay, the two modulated lines, the input diffusers and
    // the tank, whose last line ends where the block ends.
    EXPECT_EQ(path->storage, path->preDelay.buffer);
    EXPECT_EQ(layout.floats(), path->storageFloats);
    EXPECT_EQ(layout.preDelay - 1, path->preDelay.length);
    EXPECT_EQ(path->preDelay.buffer + layout.preDelay, path->m1.storage);
    EXPECT_EQ(path->m1.storage + layout.modulated[0], path->m2.storage);
    // The mask is the ring's length less one, which works as a wrap only for powers of two; the
    // longest delay stays three samples short of the ring.
    EXPECT_EQ(layout.modulated[0] - 1, path->m1.mask);
    EXPECT_EQ(float(layout.modulated[0] - 3), path->m1.maxDelay);
    EXPECT_EQ(2.0f, path->m1.minDelay);
    EXPECT_EQ(path->m2.storage + layout.modulated[1], path->inputDiffusers[0].buffer);
    EXPECT_EQ(path->storage + layout.floats() - layout.tank[R::k_b5], path->tank[R::k_b5].buffer);
    EXPECT_EQ(DSP_SVF::k_highPass, path->highPassCoefficients->shape);
    EXPECT_EQ(DSP_SVF::k_lowPass, path->lowPassCoefficients->shape);
    // The coefficients must sit on a 16-byte boundary.
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(path->highPassCoefficients) & 15);
    EXPECT_EQ(path->highPassCoefficients, path->highPass.coefficients);

    // The new rate needs a block of another size, so setSampleRate has to lay the lines out again.
    rig.engine.pb->sampleRate = 192000.0f;
    rig.reverb->setSampleRate(rig.engine.pb);
    EXPECT_EQ(R::layout(192000.0f).floats(), rig.path()->storageFloats);
}

TEST(ReverbModule, RunsTheSignalPathOnItsChannels) {
    const StereoSignal in = noise(24000, 5);
    const std::vector<float>& inL = in.left;
    const std::vector<float>& inR = in.right;
    std::vector<float> outL, outR;
    EngagedReverb rig;
    runThrough(rig.engine, inL, inR, outL, outR);

    const R::Layout layout = R::layout(48000.0f);
    QV_AlignedBy storage(sizeof(float) * layout.floats()), high(sizeof(DSP_SVF::Coefficients)),
        low(sizeof(DSP_SVF::Coefficients));
    auto reference = std::make_unique<R>();
    reference->createLines(storage.as<float>(), layout, high.as<DSP_SVF::Coefficients>(),
                           low.as<DSP_SVF::Coefficients>(), false);
    // Written out by hand in the order of the parameter block; they must match the declared
    // defaults that storeDefaults put into the module.
    const float defaults[8] = {0, 80, 50, 100, 0, 75, 20, 0};
    std::vector<float> refL(inL.size()), refR(inR.size());
    // 24000 samples are exactly 375 calls of 64, so no call reads past the end, and the results
    // can be compared bit for bit.
    for (size_t i = 0; i < inL.size(); i += 64)
        reference->process(defaults, 48000.0f, &inL[i], &inR[i], &refL[i], &refR[i], 4);
    EXPECT_EQ(refL, outL);
    EXPECT_EQ(refR, outR);
}

TEST(ReverbModule, NewSampleRateResetsOnTheNextRun) {
    EngagedReverb rig;
    // The helper passes the same rate again: the call itself must cause the reset, not a change of
    // value.
    expectResetOnNewSampleRate(rig.engine, rig.reverb);
}

}  // namespace
