// Steady modulation rendering must not touch the heap.
#include <gtest/gtest.h>

#include "tests/ObjectLibrary/Modulators/LfoTestSupport.h"
#include "Projects/Talvin3/Modulation/ModNoise.h"
#include "support/HeapCounter.h"

namespace {

// Steps four LFO voices and four noise voices side by side and compares the heap counter before
// and after. This runs for process modes 0 to 2 and for a symmetric LFO, each through trigger
// settings 0 to 3. Construction and parameter setup come before the first counter reading, so
// their allocations do not count.
TEST(LfoAllocation, GeneratorsGatesAndNoiseAllocateNothing) {
    struct Variant {
        bool symmetric;
        int32_t mode;
    } variants[] = {{false, 0}, {false, 1}, {false, 2}, {true, 2}};
    for (const Variant& variant : variants) {
        LfoUnderTest t("LFO1: LFO 1", true, variant.symmetric, 4, [&](QV_Lfo& lfo) {
            productSetup(lfo);
            lfo.setProcessMode(variant.mode);
        });
        // The listener stores messages while allocations are being counted; without room reserved
        // here, its own growth could fail the test.
        t.rig->listener.messages.reserve(4096);
        t.p().sync = 2;
        t.p().wave = 6;
        t.p().delay = 5.0f;
        FakeAudioMan noiseMan;
        ModNoise noise(&noiseMan, "MNoise: ModNoise");
        ModuleRig noiseRig(noiseMan, &noise, 4);
        long before = gHeapAllocations.load();
        for (int32_t trig : {0, 1, 2, 3}) {
            t.p().trig = trig;
            for (int32_t v = 0; v < 4; ++v) t.gate(v);
            for (int chunk = 0; chunk < 200; ++chunk) {
                for (int32_t v = 0; v < 4; ++v) {
                    t.rig->step(v);
                    noiseRig.step(v);
                }
                t.rig->nextChunk();
                noiseRig.nextChunk();
            }
        }
        EXPECT_EQ(gHeapAllocations.load() - before, 0)
            << "symmetric " << variant.symmetric << " mode " << variant.mode;
    }
}

}  // namespace
