// The process procedures run on the host's audio thread: steady blocks with MIDI must not touch the heap.
#include "AAXFixture.h"
#include "AAXHostContext.h"
#include "QV_AAX/QV_AAX_StemFormats.h"
#include "support/HeapCounter.h"
#include "support/LogCapture.h"

namespace {

class AAXProcessAllocation : public AAXFixture {};

TEST_F(AAXProcessAllocation, BlocksWithMidiAndBypassAllocateNothing) {
    AAX_CControllerRecorder controller;
    auto effect = makeEffect(&controller);
    AAXHostContext host(2, 128);
    host.engine = resetPrivateData(*effect);
    host.transport.playing = true;
    // Warm-up: one-time allocations of the first blocks may happen here, before the counter is
    // read.
    for (int block = 0; block < 20; ++block) host.process(AlgorithmProcess_Stereo);

    LogCapture log;
    const long before = gHeapAllocations.load();
    for (int block = 0; block < 200; ++block) {
        // Time stamps stay inside the 128 frames, as block % 100 is at most 99. The note-off
        // releases the note started 12 blocks earlier: block 12 ends note 48 from block 0.
        const AAX_CMidiPacket packets[] = {{uint32_t(block % 100), 3, {0x90, uint8_t(48 + block % 24), 90, 0}, false},
                                           {110, 3, {0x80, uint8_t(48 + (block + 12) % 24), 0, 0}, false},
                                           {5, 3, {0xE0, 0, uint8_t(block % 128), 0}, false}};
        host.midiIn.setInput(packets, 3);
        host.midiOut.clearPosted();
        // Blocks 49, 99, 149 and 199 are bypassed, so switching both ways is measured too.
        host.bypass = block % 50 == 49 ? 1 : 0;
        host.transport.tickPosition += 128;
        host.process(AlgorithmProcess_Stereo);
    }
    EXPECT_EQ(gHeapAllocations.load() - before, 0);
    // Posted packets are cleared before each block, so this counts the last one, which is bypassed
    // and still passes all three on.
    EXPECT_EQ(host.midiOut.postedCount, 3u);
}

}  // namespace
