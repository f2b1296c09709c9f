// The audio thread's work through the VST 2 interface (events and processReplacing) allocates nothing once
// the instance plays.
#include "support/HeapCounter.h"

#include <gtest/gtest.h>

#include <vector>

#include "Vst2TestSupport.h"

TEST(Vst2Allocation, EventsAndRenderAllocateNothing) {
    Vst2Instance instance;
    instance.host.timeInfo().flags |= Vst2::kTransportPlaying;
    std::vector<float> left(512), right(512);
    float* outputs[2] = {left.data(), right.data()};
    auto block = [&](int32_t frames, bool notes) {
        if (notes) {
            for (uint8_t key : {60, 64, 67}) instance.host.queueMidi(0x90, key, 100, 5);
            instance.host.queueMidi(0xE0, 0x10, 0x50, 7);
            instance.host.queueMidi(0xB0, 1, 64, 9);
        }
        instance.host.sendMidi(instance.effect);
        instance.host.process(instance.effect, nullptr, outputs, frames);
    };
    // Warm-up with both 64 and 512 frames and notes in the first block, so that what is allocated
    // on first use falls before the counter is read.
    for (int i = 0; i < 40; ++i) block(i % 2 ? 512 : 64, i == 0);

    const long before = gHeapAllocations.load();
    // Sizes run 32, 64, 512 in turn, and the events come again in blocks 0, 50, 100 and 150, so
    // both paths are counted.
    for (int i = 0; i < 200; ++i) block(i % 3 == 0 ? 32 : i % 3 == 1 ? 64 : 512, i % 50 == 0);
    EXPECT_EQ(gHeapAllocations.load() - before, 0);
}
