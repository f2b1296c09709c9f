// Steady rendering through the render entry allocates nothing: aligned and buffered blocks, events, and a
// whole preset fade with its engine reset.
#include "tests/VoxarumFrame/Circuits/RenderEntrySupport.h"
#include "support/HeapCounter.h"

namespace {

using RenderEntryAllocation = AudioManFixture;

// Every zero count of the heap programs means something only while the counter sees the program's allocations: a
// sanitizer runtime linked with allocation functions of its own would leave it at zero whatever the code does.
TEST(HeapCounter, SeesTheProgramsAllocations) {
    const long before = gHeapAllocations.load();
    ::operator delete(::operator new(16));  // a call, not a new-expression, which the compiler may leave out
    std::vector<int> grown(100);
    EXPECT_GE(gHeapAllocations.load() - before, 2);
}

TEST_F(RenderEntryAllocation, NoBlockAllocates) {
    LogCapture log;
    RenderProduct man(false);
    man.start();
    AcceptingInterface state;
    man.setParameterInterface(&state);
    man.resetsForFade.reserve(8);
    std::vector<float> in[2], out[2];
    QV_ProcessBlock* pb = man.getProcessBlock();
    for (int c = 0; c < 2; ++c) {
        in[c].assign(512, 0.25f);
        out[c].assign(512, 0.0f);
        pb->mainInputs[c] = in[c].data();
        pb->outputs[c] = out[c].data();
    }
    // Each block starts a note and ends the previous block's one.
    uint8_t key = 40;
    auto blocks = [&](std::initializer_list<int32_t> lengths) {
        for (int32_t n : lengths) {
            const uint8_t noteOn[] = {0x90, uint8_t(key + 1), 100}, noteOff[] = {0x80, key, 0};
            key = uint8_t(40 + (key - 39) % 40);
            man.receiveMidiBytes(noteOn, 3);
            man.receiveMidiBytes(noteOff, n / 2);
            pb->blockLength = uint32_t(n);
            man.render();
        }
    };
    blocks({64, 512});
    const long aligned = gHeapAllocations.load();
    blocks({64, 512, 16, 64});
    EXPECT_EQ(gHeapAllocations.load() - aligned, 0);

    blocks({100});  // switches the base-latency buffer on, which may allocate once
    ASSERT_TRUE(man.setStateInfo("x", 1, 0));
    const long buffered = gHeapAllocations.load();
    for (int i = 0; i < 40; ++i) blocks({100, 8, 64, 37});
    EXPECT_EQ(gHeapAllocations.load() - buffered, 0);
    EXPECT_EQ(man.getPresetFadeGain(), 1.0f);
    EXPECT_EQ(man.resetsForFade.size(), 1u);
    for (int c = 0; c < 2; ++c) pb->mainInputs[c] = pb->outputs[c] = nullptr;
}

}  // namespace
