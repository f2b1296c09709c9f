// The voice render allocates nothing while notes start, steal, glide and end.
#include <gtest/gtest.h>

#include "support/HeapCounter.h"
#include "VoxarumFrame/Voices/QV_GateEventChain.h"
#include "tests/VoxarumFrame/Voices/VoiceCircuitTestSupport.h"

namespace {

TEST(VoiceRenderAllocation, RenderingNotesUsesNoHeap) {
    VoiceCircuitFixture f;
    QV_GateEventChain chainEnd;
    f.engine.pb->gateChainHead = &chainEnd;
    f.circuit->settings()->glide = 20.0f;
    f.circuit->settings()->drift = 1;
    CircuitModule& record = f.engine.rootRecord();
    // Read after the fixture and settings are ready, so their allocations don't count, while those
    // of the note calls below do.
    const long before = gHeapAllocations.load();
    for (int32_t call = 0; call < 64; ++call) {
        // Key 48 starts at call 0 and is released at call 5, key 49 starts at call 8, and so on up
        // to key 55.
        if (call % 8 == 0) f.noteOn(48 + call / 8, 0, 100.0f, 16 * (call % 4));
        if (call % 8 == 5) f.noteOff(48 + call / 8);
        int32_t start = 0, length = 4;
        record.processFunction(&start, &length, &record, f.engine.pb);
        // Must advance by the length just rendered, or every call would render the same moment.
        f.engine.pb->unitCounter += 4;
    }
    EXPECT_EQ(gHeapAllocations.load() - before, 0);
}

}  // namespace
