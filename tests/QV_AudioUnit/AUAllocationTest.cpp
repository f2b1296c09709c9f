// The instrument's and the effect's render paths run on the host's audio thread: steady blocks with MIDI and
// host musical time must not touch the heap.
#include "AUTestHost.h"
#include "support/HeapCounter.h"

namespace {

class AUAllocation : public AUHostFixture {
protected:
    // Fixed musical time. Being static, it converts to the plain function pointer the host
    // callback record expects.
    static OSStatus beat(void*, double* beat, double* tempo) {
        *beat = 4;
        *tempo = 128;
        return noErr;
    }
};

TEST_F(AUAllocation, SteadyRenderingAllocatesNothing) {
    VoxarumMD* md = openInstrument();
    VoxarumAU* fx = openEffect();
    Source input;
    connect(fx, 0, input, 2);
    HostCallbackInfo callbacks;
    callbacks.beatAndTempoProc = &beat;
    for (AudioUnit unit : {static_cast<AudioUnit>(md), static_cast<AudioUnit>(fx)}) {
        AudioUnitSetProperty(unit, kAudioUnitProperty_HostCallbacks, kAudioUnitScope_Global, 0, &callbacks,
                             sizeof callbacks);
        ASSERT_EQ(AudioUnitInitialize(unit), noErr);
        // The recorder's growing event list would itself use the heap and spoil the count.
        engineOf(unit).recordEvents = false;
        engineOf(unit).renderForReal = true;
    }
    Sink out(2), wide(20), own(2, false);
    // Warm-up blocks let first-use allocations happen before the counter is read.
    for (int block = 0; block < 20; ++block) render(md, out), render(fx, own);

    const long before = gHeapAllocations.load();
    for (int block = 0; block < 200; ++block) {
        // Notes cycle through 48 to 71 and the note-off runs twelve steps apart: block 0 starts
        // 48, block 12 stops it. Voices therefore keep starting and ending during the measurement.
        MusicDeviceMIDIEvent(md, 0x90, 48 + block % 24, 90, block % 64);
        MusicDeviceMIDIEvent(md, 0x80, 48 + (block + 12) % 24, 0, 10);
        MusicDeviceMIDIEvent(md, 0xE0, 0, block % 128, 3);
        MusicDeviceMIDIEvent(fx, 0xB0, 64, block % 2 ? 127 : 0, 5);
        // Every tenth block brings 20 buffers instead of two, so a change in buffer count is
        // covered too.
        render(md, block % 10 ? out : wide);
        render(fx, own);
    }
    EXPECT_EQ(gHeapAllocations.load() - before, 0);
}

}  // namespace
