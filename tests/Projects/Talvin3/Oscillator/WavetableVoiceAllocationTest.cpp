/*
 * Lets a voice play one block, then compares the global heap counter before and after many more,
 * once on the wavetable path with restarts and phase changes and once on the additive path with
 * spectral changes.
 */
#include <gtest/gtest.h>

#include "support/HeapCounter.h"
#include "tests/Projects/Talvin3/Oscillator/WavetableVoiceSupport.h"

TEST(WavetableVoiceAudioThread, BlocksAndTriggersDoNotAllocate) {
    wtvoice::Rig rig;
    rig.params().Voices = 16;
    rig.noteOn();
    rig.run();
    // Read after the first block, so allocations made by the setup and that block stay out of the
    // comparison.
    const long before = gHeapAllocations.load();
    for (int block = 0; block < 200; ++block) {
        if (block % 37 == 0) {
            rig.voice().triggerPending = 1;
            // Value 5 of the source stands for sample 20, so the restart falls inside a sub-block.
            rig.modulation(wtvoice::Rig::kTriggerSource)[5] = 1.0f;
        }
        rig.params().PhasOff = float(block % 3) * 10.0f;
        rig.run();
    }
    EXPECT_EQ(gHeapAllocations.load(), before);
}

TEST(WavetableVoiceAudioThread, AdditiveBlocksDoNotAllocate) {
    wtvoice::Rig rig;
    rig.params().Render = 1;
    rig.params().Hrmncs = 11;
    rig.params().SpecNos = 80.0f;
    rig.noteOn();
    rig.run();
    const long before = gHeapAllocations.load();
    for (int block = 0; block < 100; ++block) {
        rig.params().SpecMod = block / 10;
        rig.params().SpecDis = 50.0f;
        rig.run();
    }
    EXPECT_EQ(gHeapAllocations.load(), before);
}
