// Steady rendering of both envelopes allocates nothing on the audio thread.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/Projects/Talvin3/Envelopes/ModSourceModuleRig.h"
#include "Projects/Talvin3/Envelopes/Talvin3_Envelope.h"
#include "Projects/Talvin3/Envelopes/Talvin3_MSEG.h"
#include "support/HeapCounter.h"

namespace {

// Only the gate gets a section; 0 for the other names stands for a source that was not found.
int32_t gateOnly(QV_AudioManServices*, const char* name) { return strcmp(name, "Gate") == 0 ? 4 : 0; }

TEST(EnvelopeAllocation, SteadyRenderingAllocatesNothing) {
    Talvin3_Envelope::sourceFinder = &gateOnly;
    Talvin3_MSEG::sourceFinder = &gateOnly;
    ModSourceModuleRig adsr;
    auto* envelope = new Talvin3_Envelope(&adsr.engine.audioMan, "Env1: Envelope 1");
    adsr.engage(envelope);
    envelope->reset();
    adsr.use(true);
    ModSourceModuleRig multi;
    auto* mseg = new Talvin3_MSEG(&multi.engine.audioMan, "MSEG1: MSEG 1", 0);
    multi.engage(mseg);
    mseg->reset();
    mseg->updateCurves();
    multi.use(true);
    std::fill_n(adsr.section(4), 16, 1.0f);
    std::fill_n(multi.section(4), 16, 1.0f);
    envelope->handleGateEvent(0, 1);
    int32_t voice = 0, on = 1;
    float velocity = 1.0f;
    mseg->handleGateValues(&voice, &on, &velocity, nullptr, multi.engine.pb);

    // Read after construction, curve preparation and the gate events, so that their allocations do
    // not count against the rendering.
    const long before = gHeapAllocations.load();
    for (int chunk = 0; chunk < 2000; ++chunk) {
        adsr.chunk();
        multi.chunk();
    }
    EXPECT_EQ(gHeapAllocations.load(), before);
    // Both envelopes must still be sounding at the end. Had one fallen idle, the unchanged count
    // would say little about rendering. The gate sections stay at 1 throughout, so neither is
    // released.
    EXPECT_EQ(adsr.activity(), 1);
    EXPECT_EQ(multi.activity(), 1);
    // The finders are static and outlive the test, so the normal lookup is put back for whatever
    // runs next.
    Talvin3_Envelope::sourceFinder = &Talvin3_findModSource;
    Talvin3_MSEG::sourceFinder = &Talvin3_findModSource;
}

}  // namespace
