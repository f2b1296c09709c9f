// The effect driven like a host: channel configurations, layouts, in-place and side-chain pointers, the cycle
// and its MIDI differences.
#include "AUTestHost.h"
#include "support/LogCapture.h"

namespace {

using Event = RecordingEngine::Event;

class AUEffect : public AUHostFixture {
protected:
    void SetUp() override {
        AUHostFixture::SetUp();
        fx = openEffect();
        ASSERT_NE(fx, nullptr);
        engine = &engineOf(fx);
        // This is the engine's own description, not a copy. Tests edit it in place and the unit
        // sees the change on its next call.
        info = fx->engine()->getPluginInfo();
    }
    // Copies the pairs out of the unit's table, which is only borrowed here. A count of 0 gives an
    // empty vector.
    std::vector<std::pair<int, int>> published() {
        const AUChannelInfo* table = nullptr;
        const uint32_t count = fx->SupportedNumChannels(&table);
        std::vector<std::pair<int, int>> pairs;
        for (uint32_t i = 0; i < count; ++i) pairs.emplace_back(table[i].inChannels, table[i].outChannels);
        return pairs;
    }
    VoxarumAU* fx = nullptr;
    RecordingEngine* engine = nullptr;
    QV_ProcessDescription* info = nullptr;
};

TEST_F(AUEffect, SupportedChannelsArePrefixesOfTheTables) {
    // With two input buses, one channel per bus cuts the list before {1, 2}. With one input bus,
    // {1, 2} stays even at one channel and only {2, 2} needs two. Zero channels per bus publish
    // nothing.
    struct Case {
        int32_t inputs;
        uint32_t perBus;
        std::vector<std::pair<int, int>> expected;
    } cases[] = {
        {2, 2, {{1, 0}, {1, 1}, {1, 2}, {2, 0}, {2, 2}}},
        {2, 1, {{1, 0}, {1, 1}}},
        {2, 0, {}},
        {1, 1, {{1, 1}, {1, 2}}},
        {1, 2, {{1, 1}, {1, 2}, {2, 2}}},
    };
    // Kept so the whole description can be put back after the edits below.
    const QV_ProcessDescription saved = *info;
    for (const Case& c : cases) {
        info->inputBusses = c.inputs;
        info->channelsPerBusMax = c.perBus;
        EXPECT_EQ(published(), c.expected) << c.inputs << "/" << c.perBus;
    }
    // A very wide bus walks each whole table and stops at its end.
    info->channelsPerBusMax = 200;
    // 27 and 18 are the lengths of the two complete tables; adding or removing a pair has to
    // change them here.
    info->inputBusses = 2;
    EXPECT_EQ(published().size(), 27u);
    info->inputBusses = 1;
    EXPECT_EQ(published().size(), 18u);
    *info = saved;
}

TEST_F(AUEffect, LayoutTagsListEveryCountUpToTheBus) {
    // Asks twice: a null buffer returns the number of tags, then a vector of that size is filled.
    const auto tags = [&](AudioUnitScope scope) {
        std::vector<uint32_t> out(fx->GetChannelLayoutTags(scope, 0, nullptr));
        fx->GetChannelLayoutTags(scope, 0, out.data());
        return out;
    };
    // A Core Audio layout tag carries its channel count in the low 16 bits: (101 << 16) + 2 is
    // 6619138, stereo, and (100 << 16) + 1 is 6553601, mono.
    constexpr uint32_t kStereo = (101u << 16) + 2, kMono = (100u << 16) + 1;
    // The widest layout comes first, then the narrower one. After the input is set to mono, only
    // the mono tag is left for it.
    EXPECT_EQ(tags(kAudioUnitScope_Output), (std::vector<uint32_t>{kStereo, kMono}));
    ASSERT_EQ(setChannels(fx, kAudioUnitScope_Input, 0, 1), noErr);
    EXPECT_EQ(tags(kAudioUnitScope_Input), (std::vector<uint32_t>{kMono}));
    EXPECT_TRUE(tags(kAudioUnitScope_Global).empty());
}

TEST_F(AUEffect, FormatChangesAndInitialization) {
    EXPECT_EQ(setChannels(fx, kAudioUnitScope_Output, 0, 3), kAudioUnitErr_InvalidParameter);
    EXPECT_EQ(setChannels(fx, kAudioUnitScope_Output, 0, 0), kAudioUnitErr_InvalidParameter);
    EXPECT_EQ(setChannels(fx, kAudioUnitScope_Input, 0, 1), noErr);
    EXPECT_EQ(AudioUnitInitialize(fx), noErr);
    EXPECT_FALSE(fx->ProcessesInPlace());  // mono in, stereo out
    // An initialized unit refuses a format change because of its state, even for a valid count.
    // That is why it is uninitialized before the next formats are set.
    EXPECT_EQ(setChannels(fx, kAudioUnitScope_Input, 0, 2), kAudioUnitErr_Initialized);
    AudioUnitUninitialize(fx);
    // More input than output channels cannot initialize.
    ASSERT_EQ(setChannels(fx, kAudioUnitScope_Input, 0, 2), noErr);
    ASSERT_EQ(setChannels(fx, kAudioUnitScope_Output, 0, 1), noErr);
    EXPECT_EQ(AudioUnitInitialize(fx), kAudioUnitErr_FailedInitialization);
}

TEST_F(AUEffect, AudioRunsFromInitializationToCleanup) {
    // The engine makes changes wait for the audio thread only while audio runs, so this flag shows
    // from outside when that period begins and ends.
    EXPECT_FALSE(fx->engine()->changesWaitForAudioThread());
    ASSERT_EQ(AudioUnitInitialize(fx), noErr);
    EXPECT_TRUE(fx->engine()->changesWaitForAudioThread());
    AudioUnitUninitialize(fx);
    EXPECT_FALSE(fx->engine()->changesWaitForAudioThread());
}

TEST_F(AUEffect, RenderPointersFollowTheBuses) {
    Sink sink(2);
    ASSERT_EQ(AudioUnitInitialize(fx), noErr);
    // Initialization works without a source; it is rendering that reports the missing input.
    EXPECT_EQ(render(fx, sink), kAudioUnitErr_NoConnection);
    AudioUnitUninitialize(fx);

    Source main;
    connect(fx, 0, main, 1);
    ASSERT_EQ(setChannels(fx, kAudioUnitScope_Input, 0, 1), noErr);
    ASSERT_EQ(AudioUnitInitialize(fx), noErr);
    ASSERT_EQ(render(fx, sink), noErr);
    // A mono input fills both main slots with the same buffer, so the engine can read a stereo
    // pair. The null in slot 2 marks the end.
    EXPECT_EQ(engine->seen.mainInputs[0], main.channels[0].data());
    EXPECT_EQ(engine->seen.mainInputs[1], main.channels[0].data());
    EXPECT_EQ(engine->seen.mainInputs[2], nullptr);
    // The engine writes straight into the host's buffers, with no copy in between.
    EXPECT_EQ(engine->seen.outputs[0], sink.storage[0].data());
    EXPECT_EQ(engine->seen.outputs[1], sink.storage[1].data());
    // No transport callback: no cycle; the default musical time.
    EXPECT_EQ(engine->seen.loopStart, 0.0);
    EXPECT_EQ(engine->seen.loopEnd, 0.0);
    EXPECT_EQ(engine->seen.loopActive, 0);
    EXPECT_EQ(engine->seen.tempo, 120.0);
    EXPECT_EQ(engine->seen.quartersPerBar, 4.0f);
}

TEST_F(AUEffect, SideChainAndCycleReachTheBlock) {
    // Both the engine's description and the unit's element count are raised to two before anything
    // is connected to bus 1.
    info->inputBusses = 2;
    AudioUnitElement count = 2;
    ASSERT_EQ(AudioUnitSetProperty(fx, kAudioUnitProperty_ElementCount, kAudioUnitScope_Input, 0, &count, 4), noErr);
    Source main, side;
    connect(fx, 0, main, 2);
    connect(fx, 1, side, 1);
    ASSERT_EQ(setChannels(fx, kAudioUnitScope_Input, 1, 1), noErr);
    struct Transport {
        // Reports a running transport with a cycle from beat 8 to 16. The unnamed results are left
        // untouched.
        static OSStatus state(void*, bool* playing, bool*, double*, bool* cycling, double* start, double* end) {
            *playing = true;
            *cycling = true;
            *start = 8;
            *end = 16;
            return noErr;
        }
    };
    HostCallbackInfo callbacks;
    callbacks.transportStateProc = &Transport::state;
    fx->DispatchSetProperty(kAudioUnitProperty_HostCallbacks, kAudioUnitScope_Global, 0, &callbacks, sizeof callbacks);
    ASSERT_EQ(AudioUnitInitialize(fx), noErr);
    CFStringRef name = nullptr;
    uint32_t size = sizeof name;
    AudioUnitGetProperty(fx, kAudioUnitProperty_ElementName, kAudioUnitScope_Input, 1, &name, &size);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text, "External Sidechain");
    // The name is handed over with a reference the caller has to release.
    CFRelease(name);

    // No host buffers are supplied; with stereo in and out the unit can then answer with its
    // input's buffers.
    Sink sink(2, false);
    ASSERT_EQ(render(fx, sink), noErr);
    // The mono side chain is doubled across both slots, while the stereo main input keeps its two
    // separate buffers.
    EXPECT_EQ(engine->seen.sideInputs[0], side.channels[0].data());
    EXPECT_EQ(engine->seen.sideInputs[1], side.channels[0].data());
    EXPECT_EQ(engine->seen.mainInputs[1], main.channels[1].data());
    // In place: the output is the input's buffers.
    EXPECT_EQ(sink.list.mBuffers[0].mData, main.channels[0].data());
    EXPECT_EQ(engine->seen.loopStart, 8.0);
    EXPECT_EQ(engine->seen.loopEnd, 16.0);
    EXPECT_EQ(engine->seen.loopActive, 1);
}

TEST_F(AUEffect, MidiDifferencesFromTheInstrument) {
    engine->events.clear();
    // Controller 64 becomes an event of type 10 that keeps channel 3 and offset 21, with number
    // and value as its two floats. Controller 7 takes the controller route, where its offset
    // arrives as 0.
    fx->HandleControlChange(3, 64, 127, 21);
    fx->HandleControlChange(3, 7, 100, 21);
    ASSERT_EQ(engine->events.size(), 1u);
    EXPECT_EQ(engine->events[0], (Event{10, 3, 21, 64.0f, 127.0f}));
    ASSERT_EQ(engine->controllers.size(), 1u);
    EXPECT_EQ(engine->controllers[0], (RecordingEngine::Controller{3, 7, 100, 0}));
    engine->events.clear();
    MusicDeviceMIDIEvent(fx, 0xB6, 123, 0, 0);
    // The effect spells all notes off out as one note-off per pitch, so entry 127 is pitch 127 on
    // channel 6. The instrument sends a single event of type 8 instead.
    ASSERT_EQ(engine->events.size(), 128u);
    EXPECT_EQ(engine->events[127], (Event{0, 6, 0, 127.0f, 0.0f}));
}

TEST_F(AUEffect, FullListParametersHaveNoNameStringAndNoValueStrings) {
    // Translates the first automatable parameter into its full-list index. Full-list parameters
    // are addressed from 10000 up, so index 12 would be 10012.
    const int32_t index = fx->engine()->getParameterInfo(0, true)->ParamID;
    AudioUnitParameterInfo info;
    ASSERT_EQ(fx->GetParameterInfo(kAudioUnitScope_Global, 10000 + AudioUnitParameterID(index), info), noErr);
    EXPECT_EQ(info.cfNameString, nullptr);
    // These are the two flag bits the instrument sets along with its name string; with no string,
    // both must be clear. The name is then carried by the plain character array.
    EXPECT_EQ(info.flags & 0x08000010u, 0u);
    EXPECT_STREQ(info.name, fx->engine()->getParameterInfo(index, false)->longName);
    CFArrayRef strings = nullptr;
    EXPECT_NE(fx->GetParameterValueStrings(kAudioUnitScope_Global, 10000 + AudioUnitParameterID(index), &strings), noErr);
    EXPECT_EQ(strings, nullptr);
}

TEST_F(AUEffect, LatencyIsLoggedAndInSeconds) {
    LogCapture log;
    info->reportedLatency = 441;
    // 441 samples at 44100 per second are 0.01 seconds.
    EXPECT_DOUBLE_EQ(fx->GetLatency(), 0.01);
    EXPECT_TRUE(log.contains("picks up latency from"));
    EXPECT_TRUE(log.contains("which says it's 441 samples"));
}

}  // namespace
