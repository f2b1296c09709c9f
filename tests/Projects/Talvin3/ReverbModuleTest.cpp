/*
 * Tests the reverb both through its parameter records and through the DSP object behind it.
 * EngagedReverb puts the effect into a test engine, stores the default parameters and sets the
 * sample rate, in that order, before a test looks at memory or runs audio. The layout test checks
 * where each delay line lies in the one shared block, and the signal test compares the engine's
 * output with a bare DSP object that is given its own memory and the same defaults. The last test
 * runs one rig twice, so it depends on state carried from the first run to the second.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "Projects/Talvin3/Crelk_Reverb.h"
#include "Projects/Talvin3/EffectModuleSupport.h"
#include "VoxarumFrame/QV_AlignedBy.h"
#include "VoxarumFrame/QV_SharedMemoryRecord.h"

namespace {

using R = Crelk_ReverbDSP;

TEST(ReverbModule, DeclaresItsShapeAndParameters) {
    FakeAudioMan audioMan;
    Crelk_Reverb reverb(&audioMan, "Reverb: Reverb");
    EXPECT_STREQ("Reverb", reverb.getShortName());
    EXPECT_EQ(8, reverb.numParameters);
    EXPECT_EQ(2, reverb.numChannels);
    EXPECT_NE(0u, reverb.flags & 0x10);
    EXPECT_EQ(32, reverb.getParameterSize());

    struct Expected {
        const char* shortName;
        const char* longName;
        float minimum, maximum, defaultValue;
    };
    const Expected table[] = {
        {"Pre", "Pre-Delay", 0, 250, 0}, {"Damp", "Damp", 0, 100, 80},   {"Decay", "Decay", 0, 100, 50},
        {"Size", "Size", 1, 200, 100},   {"Tone", "Tone", -100, 100, 0}, {"Width", "Width", 0, 100, 75},
        {"Mix", "Dry/Wet Mix", 0, 100, 20}, {"Pan", "Pan", -100, 100, 0},
    };
    // The row number is the parameter index, so the table order must match the order of the
    // effect's parameters.
    for (int32_t i = 0; i < 8; ++i) {
        const QV_ParameterInfo* record = reverb.getParameterInfo(i);
        ASSERT_NE(nullptr, record);
        EXPECT_STREQ(table[i].shortName, record->shortName) << i;
        EXPECT_STREQ(table[i].longName, record->longName) << i;
        EXPECT_EQ(QV_ParamStyle::k_float, record->style) << i;
        EXPECT_EQ(table[i].minimum, record->minValue) << i;
        EXPECT_EQ(table[i].maximum, record->maxValue) << i;
        EXPECT_EQ(table[i].defaultValue, record->defaultValue) << i;
        // Pan carries one extra bit, 0x100, on top of the 0xF shared by the other seven.
        EXPECT_EQ(i == R::k_pan ? 0x10Fu : 0xFu, record->flags) << i;
    }
    EXPECT_EQ(9100, reverb.getParameterInfo(R::k_pan)->order);
    // Index 8 is one past the last parameter and must give null rather than a stray record.
    EXPECT_EQ(nullptr, reverb.getParameterInfo(8));
    const QV_ValueName* names = nullptr;
    EXPECT_EQ(0, reverb.getValueStringList(0, &names));
}

// The engine is declared before the pointer because members are built in that order and the
// reverb's constructor needs engine.audioMan.
struct EngagedReverb {
    TestEngine engine;
    Crelk_Reverb* reverb;
    EngagedReverb() : reverb(new Crelk_Reverb(&engine.audioMan, "Reverb: Reverb")) {
        engine.engage(reverb);
        storeDefaults(reverb);
        reverb->setSampleRate(engine.pb);
    }
    // The cast is unchecked: it holds only while the effect's state 0 is a Crelk_ReverbDSP.
    R* path() { return static_cast<R*>(reverb->getStateForCopy(0)); }
};

TEST(ReverbModule, LaysItsLinesOutInTheSharedMemory) {
    EngagedReverb rig;
    ASSERT_NE(nullptr, rig.reverb->sharedMemory);
    EXPECT_EQ(3276800, rig.reverb->sharedMemory->size);
    R* path = rig.path();
    ASSERT_TRUE(path->linesReady());
    auto* shared = static_cast<float*>(rig.reverb->sharedMemory->data);
    // Offsets here count floats, not bytes: 1 MiB / 4 = 262144, which is the space the pre-delay
    // takes. Its length of 262143 is one less, as with the masks of the other lines.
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
    // The block holds 3276800 / 4 = 819200 floats. The lines before k_b0 use 262144 + 131072 +
    // 32768 = 425984, which leaves 393216, exactly six slices of 65536. A change to one line's
    // size therefore moves the later ones or overruns the block.
    EXPECT_EQ(shared + (3276800 / 4) - 65536, path->tank[R::k_b5].buffer);  // the last slice ends the block
    EXPECT_EQ(65535, path->tank[R::k_b5].length);
    EXPECT_EQ(DSP_SVF::k_highPass, path->highPassCoefficients->shape);
    EXPECT_EQ(DSP_SVF::k_lowPass, path->lowPassCoefficients->shape);
    // The low four address bits must be zero: the coefficients need 16-byte alignment.
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(path->highPassCoefficients) & 15);
    // The filter points at the shared coefficients and keeps no copy, so an update through either
    // pointer reaches both.
    EXPECT_EQ(path->highPassCoefficients, path->highPass.coefficients);
}

TEST(ReverbModule, RunsTheSignalPathOnItsChannels) {
    // A fixed seed gives the same noise on each run, so a failure can be repeated.
    std::mt19937 random(5);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    std::vector<float> inL(24000), inR(24000), outL, outR;
    for (size_t i = 0; i < inL.size(); ++i) {
        inL[i] = noise(random);
        inR[i] = noise(random);
    }
    EngagedReverb rig;
    runThrough(rig.engine, inL, inR, outL, outR);

    // The reference gets memory of its own; sharing the rig's block would mix the two sets of
    // delay lines.
    QV_AlignedBy shared(R::kSharedMemoryBytes), high(sizeof(DSP_SVF::Coefficients)),
        low(sizeof(DSP_SVF::Coefficients));
    auto reference = std::make_unique<R>();
    reference->createLines(shared.data(), high.as<DSP_SVF::Coefficients>(), low.as<DSP_SVF::Coefficients>());
    // The same defaults as in the parameter table, in parameter order: Pre, Damp, Decay, Size,
    // Tone, Width, Mix, Pan.
    const float defaults[8] = {0, 80, 50, 100, 0, 75, 20, 0};
    std::vector<float> refL(inL.size()), refR(inR.size());
    // Each call moves on 64 samples, and 24000 / 64 = 375 leaves no remainder, so the last call
    // stays inside the vectors.
    for (size_t i = 0; i < inL.size(); i += 64)
        reference->process(defaults, 48000.0f, &inL[i], &inR[i], &refL[i], &refR[i], 4);
    // Exact equality of whole vectors: the engine path must do the same arithmetic on the same
    // state, without even a rounding difference.
    EXPECT_EQ(refL, outL);
    EXPECT_EQ(refR, outR);
}

TEST(ReverbModule, NewSampleRateResetsOnTheNextRun) {
    EngagedReverb rig;
    std::vector<float> loud(9600, 0.5f), silence(9600), outL, outR;
    runThrough(rig.engine, loud, loud, outL, outR);
    // Setting the rate again, even to the same value, has to ask for a reset. It must come between
    // the runs, while the lines still hold the loud signal.
    rig.reverb->setSampleRate(rig.engine.pb);
    runThrough(rig.engine, silence, silence, outL, outR);
    // Compared with exact zero from the first sample, so even a faint tail of the loud run fails.
    // ASSERT stops at the first bad index instead of reporting thousands.
    for (size_t i = 0; i < outL.size(); ++i) ASSERT_TRUE(outL[i] == 0.0f && outR[i] == 0.0f) << i;
}

}  // namespace
