// Every waveform, window and evolving effect in every mode, with resets and triggers, must not touch the heap.
#include <gtest/gtest.h>

#include "tests/Projects/Talvin3/OscEffects/Waveform/OscWaveEffectsTestSupport.h"
#include "support/HeapCounter.h"

using namespace oscfxtest;

TEST(WaveEffectsAllocation, UpdatesAllocateNothing) {
    WaveEffects effects;
    const FlatGuides guides(-0.3f, 0.2f, 0.9f);
    auto state = freshState();
    state->updateRate = 2000.0f;
    state->sampleRate = 48000.0f;
    std::vector<float> buffer = sineWave();

    const long before = gHeapAllocations.load();
    for (Y3_OscFX* fx : effects.all)
        for (int mode = 0; mode < 9; ++mode) {
            FxSlotParameters p = slotInMode(mode);
            guides.attach(p);
            state->triggerPending = 1;
            runUpdate(*fx, buffer, p, *state, 0.6f, 40.0f, mode == 0);
            runUpdate(*fx, buffer, p, *state, 0.6f, 40.0f);
        }
    EXPECT_EQ(gHeapAllocations.load() - before, 0);
}
