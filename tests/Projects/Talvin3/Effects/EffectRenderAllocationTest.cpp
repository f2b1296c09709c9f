// Steady rendering through the delay and the reverb must not touch the heap or the log.
#include <gtest/gtest.h>


#include "Projects/Talvin3/Effects/Crelk_Delay.h"
#include "Projects/Talvin3/Effects/Crelk_Reverb.h"
#include "tests/Projects/Talvin3/Effects/EffectModuleSupport.h"
#include "support/LogCapture.h"
#include "support/HeapCounter.h"


namespace {

template <typename Module>
void renderWithChangingParameters(const char* name, int32_t changingIndex, float low, float high) {
    LogCapture log;
    TestEngine engine;
    auto* module = new Module(&engine.audioMan, name);
    engine.engage(module);
    storeDefaults(module);
    engine.pb->tempo = 120.0;
    module->setSampleRate(engine.pb);

    const long before = gHeapAllocations.load();
    for (int block = 0; block < 200; ++block) {
        storeFloat(module, changingIndex, block % 2 ? low : high);
        for (int i = 0; i < 64; ++i) engine.channel(0)[i] = engine.channel(1)[i] = (block * 64 + i) % 100 * 0.01f;
        engine.runChunk(0, 4);
        engine.runChunk(1, 2);  // part of a chunk, as after an event
    }
    EXPECT_EQ(0, gHeapAllocations.load() - before) << name;
    EXPECT_EQ("", log.text()) << name;
}

TEST(EffectRenderAllocation, DelayRendersWithoutAllocatingOrLogging) {
    renderWithChangingParameters<Crelk_Delay>("Delay: Delay", Crelk_DelayDSP::k_timeScale, 50.0f, 150.0f);
}

TEST(EffectRenderAllocation, ReverbRendersWithoutAllocatingOrLogging) {
    renderWithChangingParameters<Crelk_Reverb>("Reverb: Reverb", Crelk_ReverbDSP::k_tone, -100.0f, 100.0f);
}

// The "Decay" text is asked for at every step of a knob's drag and for a host's automation, on any thread: it is
// read, not rendered.
TEST(EffectRenderAllocation, ReverbDecayTextsWithoutAllocating) {
    TestEngine engine;
    auto* module = new Crelk_Reverb(&engine.audioMan, "Reverb: Reverb");
    engine.engage(module);
    storeDefaults(module);
    const long before = gHeapAllocations.load();
    for (float decay = 0.0f; decay <= 100.0f; decay += 0.7f) {
        const QV_ValueString text = module->getValueString(Crelk_ReverbDSP::k_decay, decay, 0);
        EXPECT_NE('\0', text.valueText[0]) << decay;
    }
    EXPECT_EQ(0, gHeapAllocations.load() - before);
}

}  // namespace
