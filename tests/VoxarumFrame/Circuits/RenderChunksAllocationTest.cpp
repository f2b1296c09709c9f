// Steady chunked rendering with events must not touch the heap: every operator new is counted.
#include <gtest/gtest.h>

#include "tests/VoxarumFrame/Circuits/RenderChunksFake.h"
#include "support/HeapCounter.h"
#include "support/LogCapture.h"

namespace {

TEST(RenderChunksAllocation, BlocksWithEventsAllocateNothing) {
    for (bool aligned : {true, false}) {
        RenderingAudioMan audioMan(6, 12);
        audioMan.processBlock->channelLayout = QV_ChannelRouting::kStereo12;
        audioMan.setHostBlock(aligned ? 256 : 100, 6);
        audioMan.reserveRecords(50);
        LogCapture log;
        const long before = gHeapAllocations.load();
        for (int block = 0; block < 50; ++block) {
            // Below 17 note-ons per block nothing is logged.
            for (int i = 0; i < 200; ++i)
                audioMan.queueEvent(i < 12 ? QVET_Note : QVET_Controller, i % 16, (i * 37) % 90, float(i % 128),
                                    i % 24 < 12 ? 100.0f : 0.0f);
            audioMan.handOverEvents();
            audioMan.renderChunks(aligned);
        }
        EXPECT_EQ(gHeapAllocations.load() - before, 0) << aligned;
        EXPECT_EQ(log.text(), "");
        EXPECT_GT(audioMan.link.events.size(), 0u);
    }
}

}  // namespace
