// Event handling runs on the render thread: every operator new is counted while armed.
#include <gtest/gtest.h>

#include "tests/VoxarumFrame/Voices/VoiceCircuitTestSupport.h"
#include "support/HeapCounter.h"

namespace {

TEST(VoiceEventsAllocation, NotesPedalAndAllNotesOffAllocateNothing) {
    // Runs poly, mono and legato, since each handles notes in its own way.
    for (int32_t mode : {0, 1, 2}) {
        VoiceCircuitFixture f(16, false);
        f.set(QV_VoiceCircuit::kVoices, 0);
        f.set(QV_VoiceCircuit::kMode, float(mode));
        // Read after the fixture is built and set, so its allocations do not count.
        const long before = gHeapAllocations.load();
        for (int32_t round = 0; round < 4; ++round) {
            f.pedal(round % 2 == 1, round);
            // Twelve keys from 48 to 81 meet a limit of four voices, which brings stealing into
            // the count. The pedal is down in rounds 1 and 3.
            for (int32_t k = 0; k < 12; ++k) {
                f.noteOn(48 + k * 3, round, 100.0f, k * 16);
                f.startVoices();
            }
            for (int32_t k = 0; k < 12; k += 2) f.noteOff(48 + k * 3, round, 400);
            f.pedal(false, round);
            f.circuit->processEvent(QVET_ModWheel, round, 0, 0, 0.0f, 0.5f);
            f.circuit->processEvent(QVET_AllNotesOff, round, 500, 0, 0.0f, 0.0f);
            f.circuit->flushNoteCounts();
        }
        EXPECT_EQ(gHeapAllocations.load() - before, 0) << "mode " << mode;
    }
}

}  // namespace
