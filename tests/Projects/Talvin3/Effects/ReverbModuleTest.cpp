#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "Projects/Talvin3/Effects/Crelk_Reverb.h"
#include "tests/Projects/Talvin3/Effects/EffectModuleSupport.h"
#include "tests/Projects/Talvin3/Effects/EffectTestSignals.h"
#include "VoxarumFrame/DSP/QV_AlignedBy.h"
#include "VoxarumFrame/Circuits/QV_SharedMemoryRecord.h"

namespace {

using R = Crelk_ReverbDSP;

TEST(ReverbModule, DeclaresItsShapeAndNoLists) {
    FakeAudioMan audioMan;
    Crelk_Reverb reverb(&audioMan, "Reverb: Reverb");
    expectEffectShape(reverb, "Reverb", R::k_parameterCount);
    const QV_ValueName* names = nullptr;
    EXPECT_EQ(0, reverb.getValueStringList(0, &names));
}

struct EngagedReverb {
    TestEngine engine;
    Crelk_Reverb* reverb;
    EngagedReverb() : reverb(new Crelk_Reverb(&engine.audioMan, "Reverb: Reverb")) {
        engine.engage(reverb);
        storeDefaults(reverb);
        reverb->setSampleRate(engine.pb);
    }
    R* path() { return static_cast<R*>(reverb->getStateForCopy(0)); }
};

TEST(ReverbModule, LaysItsLinesOutInTheSharedMemory) {
    EngagedReverb rig;
    ASSERT_NE(nullptr, rig.reverb->sharedMemory);
    EXPECT_EQ(3276800, rig.reverb->sharedMemory->size);
    R* path = rig.path();
    ASSERT_TRUE(path->linesReady());
    auto* shared = static_cast<float*>(rig.reverb->sharedMemory->data);
    const int32_t tankStart = (1 << 20) / 4;
    EXPECT_EQ(shared, path->preDelay.buffer);
    EXPECT_EQ(262143, path->preDelay.length);
    EXPECT_EQ(shared + tankStart, path->m1.storage);
    EXPECT_EQ(shared + tankStart + 65536, path->m2.storage);
    EXPECT_EQ(65535, path->m1.mask);
    EXPECT_EQ(65533.0f, path->m1.maxDelay);
    EXPECT_EQ(2.0f, path->m1.minDelay);
    EXPECT_EQ(shared + tankStart + 2 * 65536, path->inputDiffusers[0].buffer);
    EXPECT_EQ(8191, path->inputDiffusers[3].length);
    EXPECT_EQ(shared + tankStart + 2 * 65536 + 4 * 8192, path->tank[R::k_b0].buffer);
    EXPECT_EQ(shared + (3276800 / 4) - 65536, path->tank[R::k_b5].buffer);  // the last slice ends the block
    EXPECT_EQ(65535, path->tank[R::k_b5].length);
    EXPECT_EQ(DSP_SVF::k_highPass, path->highPassCoefficients->shape);
    EXPECT_EQ(DSP_SVF::k_lowPass, path->lowPassCoefficients->shape);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(path->highPassCoefficients) & 15);
    EXPECT_EQ(path->highPassCoefficients, path->highPass.coefficients);
}

TEST(ReverbModule, RunsTheSignalPathOnItsChannels) {
    const StereoSignal in = noise(24000, 5);
    const std::vector<float>& inL = in.left;
    const std::vector<float>& inR = in.right;
    std::vector<float> outL, outR;
    EngagedReverb rig;
    runThrough(rig.engine, inL, inR, outL, outR);

    QV_AlignedBy shared(R::kSharedMemoryBytes), high(sizeof(DSP_SVF::Coefficients)),
        low(sizeof(DSP_SVF::Coefficients));
    auto reference = std::make_unique<R>();
    reference->createLines(shared.data(), high.as<DSP_SVF::Coefficients>(), low.as<DSP_SVF::Coefficients>());
    const float defaults[8] = {0, 80, 50, 100, 0, 75, 20, 0};
    std::vector<float> refL(inL.size()), refR(inR.size());
    for (size_t i = 0; i < inL.size(); i += 64)
        reference->process(defaults, 48000.0f, &inL[i], &inR[i], &refL[i], &refR[i], 4);
    EXPECT_EQ(refL, outL);
    EXPECT_EQ(refR, outR);
}

TEST(ReverbModule, NewSampleRateResetsOnTheNextRun) {
    EngagedReverb rig;
    expectResetOnNewSampleRate(rig.engine, rig.reverb);
}

}  // namespace
