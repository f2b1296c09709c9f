// The instrument driven like a host: MIDI translation, note counting, formats, render pointers, musical time
// and parameters.
#include <random>

#include "AUTestHost.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "support/LogCapture.h"

namespace {

using Event = RecordingEngine::Event;

// Opens a fresh instrument for each test and clears the events recorded during opening, so a test
// sees only what it causes itself.
class AUInstrument : public AUHostFixture {
protected:
    void SetUp() override {
        AUHostFixture::SetUp();
        md = openInstrument();
        ASSERT_NE(md, nullptr);
        engine = &engineOf(md);
        engine->events.clear();
    }
    VoxarumMD* md = nullptr;
    RecordingEngine* engine = nullptr;
};

TEST_F(AUInstrument, MidiBecomesEngineEvents) {
    // The expected event lists type, channel, sample offset and two floats. Pitch bend joins its
    // 7-bit halves and centers them: 0 and 64 give 8192, hence 0.0; 127 and 127 give 16383, hence
    // 8191/8192; 0 and 0 give -1. Channel pressure uses note -1 and scales 127 to 1.0, while key
    // pressure carries its note. A note-off drops its release velocity.
    struct Case {
        uint32_t status, data1, data2, offset;
        Event expected;
    } cases[] = {
        {0xE3, 0, 64, 7, {4, 3, 7, 0.0f, 0.0f}},
        {0xE0, 0, 0, 0, {4, 0, 0, 0.0f, -1.0f}},
        {0xE0, 127, 127, 0, {4, 0, 0, 0.0f, 8191.0f / 8192.0f}},
        {0x92, 60, 100, 12, {0, 2, 12, 60.0f, 100.0f}},
        {0x92, 60, 0, 12, {0, 2, 12, 60.0f, 0.0f}},  // velocity 0 is a note-off
        {0x82, 60, 99, 12, {0, 2, 12, 60.0f, 0.0f}},
        {0xD1, 127, 0, 3, {6, 1, 3, -1.0f, 1.0f}},
        {0xA1, 40, 0, 3, {6, 1, 3, 40.0f, 0.0f}},
        {0xB5, 123, 0, 9, {8, 0, 0, 0.0f, 0.0f}},  // all notes off: channel and offset dropped
    };
    for (const Case& c : cases) {
        engine->events.clear();
        EXPECT_EQ(MusicDeviceMIDIEvent(md, c.status, c.data1, c.data2, c.offset), noErr);
        ASSERT_EQ(engine->events.size(), 1u) << std::hex << c.status;
        EXPECT_EQ(engine->events[0], c.expected) << std::hex << c.status << " " << c.data1;
    }
    // An ordinary controller takes its own route with channel and offset kept. The count of one
    // also shows that the all notes off case above was not passed on as a controller.
    MusicDeviceMIDIEvent(md, 0xB4, 74, 99, 17);
    ASSERT_EQ(engine->controllers.size(), 1u);
    EXPECT_EQ(engine->controllers[0], (RecordingEngine::Controller{4, 74, 99, 17}));
}

TEST_F(AUInstrument, ResetStopsExactlyTheCountedNotes) {
    // The fixed seed repeats the same sequence on each run, so a failure can be reproduced.
    std::mt19937 random(7);
    int sounding = 0;
    for (int i = 0; i < 400; ++i) {
        const uint8_t channel = uint8_t(random() % 16);
        const uint8_t note = uint8_t(random() % 128);
        // About two in three steps start a note. Stops are sent only where the count is above
        // zero, so sounding equals the sum of the counts. A pitch started twice is counted twice.
        if (random() % 3) {
            md->HandleNoteOn(channel, note, 90, 0);
            ++sounding;
        } else if (md->noteCount(channel, note) > 0) {
            md->HandleNoteOff(channel, note, 0, 0);
            --sounding;
        }
    }
    // Pitches and note ids outside the table are played but leave every count alone.
    MusicDeviceNoteParams high;
    high.mPitch = 200;
    high.mVelocity = 80;
    // StartNote hands back the pitch as the note's id, 200 here, even though the table ends at
    // 127.
    NoteInstanceID id = 0;
    md->StartNote(0, 3, &id, 0, high);
    EXPECT_EQ(id, 200u);
    md->StopNote(3, 300, 0);
    // Covers a null id pointer together with a pitch below the table.
    md->StartNote(0, 3, nullptr, 0, {2, -5.0f, 80});

    engine->events.clear();
    ASSERT_EQ(AudioUnitReset(md, kAudioUnitScope_Global, 0), noErr);
    // Reset sends one stop per counted start, so a pitch started twice gets two. Any count left by
    // the out-of-range calls would make the number too high.
    EXPECT_EQ(int(engine->events.size()), sounding);
    // Velocity 0 marks these events as note-offs.
    for (const Event& e : engine->events) EXPECT_EQ(e.field2, 0.0f);
    // The total per channel and the count per note are read through separate methods, and both
    // must be back at zero.
    for (int channel = 0; channel < 16; ++channel) {
        EXPECT_EQ(md->channelNoteCount(channel), 0u);
        for (int note = 0; note < 128; ++note) ASSERT_EQ(md->noteCount(channel, note), 0);
    }
}

TEST_F(AUInstrument, AllSoundOffStopsEveryNoteOfTheChannel) {
    LogCapture log;
    md->HandleNoteOn(2, 61, 90, 0);
    engine->events.clear();
    MusicDeviceMIDIEvent(md, 0xB2, 120, 0, 0);
    EXPECT_TRUE(log.contains("VOST HandleAllSoundOff"));
    // 128 note-offs, one per pitch, then the closing event of type 8, although only one note was
    // sounding.
    ASSERT_EQ(engine->events.size(), 129u);
    EXPECT_EQ(engine->events.back(), (Event{8, 0, 0, 0.0f, 0.0f}));
    EXPECT_EQ(md->noteCount(2, 61), 0);
}

TEST_F(AUInstrument, OutputFormatsFollowTheChannelsPerBus) {
    ASSERT_EQ(md->engine()->getPluginInfo()->channelsPerBusMax, 2u);
    EXPECT_EQ(setChannels(md, kAudioUnitScope_Output, 0, 2), noErr);  // unchanged
    // A refused format leaves the current one in place, which the next check reads back.
    EXPECT_EQ(setChannels(md, kAudioUnitScope_Output, 0, 1), kAudioUnitErr_InvalidParameter);
    EXPECT_EQ(md->GetStreamFormat(kAudioUnitScope_Output, 0).mChannelsPerFrame, 2u);
    // Changing the description does not touch the stream format: the output is still stereo here,
    // and the next call moves it to the one count now accepted.
    md->engine()->getPluginInfo()->channelsPerBusMax = 1;
    EXPECT_EQ(setChannels(md, kAudioUnitScope_Output, 0, 1), noErr);
    EXPECT_EQ(setChannels(md, kAudioUnitScope_Output, 0, 2), kAudioUnitErr_InvalidParameter);
    EXPECT_EQ(setChannels(md, kAudioUnitScope_Output, 0, 1), noErr);  // unchanged
    md->engine()->getPluginInfo()->channelsPerBusMax = 2;
    EXPECT_EQ(setChannels(md, kAudioUnitScope_Output, 0, 2), noErr);
}

TEST_F(AUInstrument, ChannelConfigurationsAndInitialization) {
    // Without an input bus only the {0, n} pair is published; with one, {n, n} is added. The order
    // differs: {2, 2} leads for stereo, {0, 1} for mono. Four channels per bus publish just {0,
    // 2}, even with an input bus.
    struct Case {
        uint32_t perBus;
        int32_t inputs;
        std::vector<std::pair<int, int>> published;
    } cases[] = {{2, 1, {{2, 2}, {0, 2}}}, {2, 0, {{0, 2}}}, {1, 1, {{0, 1}, {1, 1}}}, {1, 0, {{0, 1}}}, {4, 1, {{0, 2}}}};
    QV_ProcessDescription* info = md->engine()->getPluginInfo();
    const QV_ProcessDescription saved = *info;
    for (const Case& c : cases) {
        info->channelsPerBusMax = c.perBus;
        info->inputBusses = c.inputs;
        // The table belongs to the unit; its pairs are copied before the description changes for
        // the next case.
        const AUChannelInfo* table = nullptr;
        const uint32_t count = md->SupportedNumChannels(&table);
        std::vector<std::pair<int, int>> published;
        for (uint32_t i = 0; i < count; ++i) published.emplace_back(table[i].inChannels, table[i].outChannels);
        EXPECT_EQ(published, c.published) << c.perBus << "/" << c.inputs;
    }
    *info = saved;
    EXPECT_EQ(AudioUnitInitialize(md), noErr);
    AudioUnitUninitialize(md);
    info->channelsPerBusMax = 1;  // two output channels in a mono configuration
    // The mismatch between format and description is found at initialization, not when the
    // description changes.
    EXPECT_EQ(AudioUnitInitialize(md), kAudioUnitErr_FormatNotSupported);
    *info = saved;
}

TEST_F(AUInstrument, AudioRunsFromInitializationToCleanup) {
    // While it runs, a change made on this thread waits for the audio thread.
    EXPECT_FALSE(md->engine()->changesWaitForAudioThread());
    ASSERT_EQ(AudioUnitInitialize(md), noErr);
    // The flag turns on with initialization alone, before any block has been rendered.
    EXPECT_TRUE(md->engine()->changesWaitForAudioThread());
    AudioUnitUninitialize(md);
    EXPECT_FALSE(md->engine()->changesWaitForAudioThread());
    md->engine()->getPluginInfo()->channelsPerBusMax = 1;  // a failed initialisation starts nothing
    EXPECT_NE(AudioUnitInitialize(md), noErr);
    EXPECT_FALSE(md->engine()->changesWaitForAudioThread());
}

TEST_F(AUInstrument, RenderHandsTheHostBuffersToTheEngine) {
    ASSERT_EQ(AudioUnitInitialize(md), noErr);
    {
        Sink one(1);  // a stereo-only output with a single buffer
        ASSERT_EQ(render(md, one), noErr);
        // With one buffer, left and right both point to it, and slot 2 is null to end the list.
        EXPECT_EQ(engine->seen.outputs[0], one.storage[0].data());
        EXPECT_EQ(engine->seen.outputs[1], one.storage[0].data());
        EXPECT_EQ(engine->seen.outputs[2], nullptr);
    }
    {
        Sink wide(40);  // more buffers than the block has slots
        ASSERT_EQ(render(md, wide), noErr);
        // Of the 40 buffers only the first two are handed on; the remaining slots must be null so
        // the engine does not write beyond its stereo bus.
        EXPECT_EQ(engine->seen.outputs[1], wide.storage[1].data());
        for (int i = 2; i < QV_ProcessBlock::kMaxChannels; ++i) EXPECT_EQ(engine->seen.outputs[i], nullptr);
    }
    {
        Sink none(2, false);  // no host buffers: the unit's own, handed back to the host
        ASSERT_EQ(render(md, none), noErr);
        // The list went in without buffers, so a pointer here was put there by the render call,
        // and it must be the memory the engine wrote to.
        EXPECT_NE(none.list.mBuffers[0].mData, nullptr);
        EXPECT_EQ(engine->seen.outputs[0], none.list.mBuffers[0].mData);
    }
    // The instrument has no input connected, so its main input slots begin with null.
    EXPECT_EQ(engine->seen.mainInputs[0], nullptr);
    EXPECT_EQ(engine->seen.blockLength, kFrames);
    // Denormals flush while the engine renders; the host's control word is back afterwards.
    EXPECT_EQ(engine->controlWord & 0x8040u, 0x8040u);
    EXPECT_EQ(_mm_getcsr() & 0x8040u, 0u);
    EXPECT_EQ(engine->seen.sampleRate, 44100.0f);
}

TEST_F(AUInstrument, ExtraOutputBusesFillSlotsFromTwoUntilFifteen) {
    md->engine()->getPluginInfo()->outputBusses = 9;
    const uint32_t buses = 9;
    ASSERT_EQ(AudioUnitSetProperty(md, kAudioUnitProperty_ElementCount, kAudioUnitScope_Output, 0, &buses, 4), noErr);
    ASSERT_EQ(AudioUnitInitialize(md), noErr);
    Sink sink(2);
    ASSERT_EQ(render(md, sink), noErr);
    // Bus n takes slots 2n and 2n + 1, so bus 7 gets 14 and 15. Bus 8 would need 16 and 17, which
    // is why the loop ends before it.
    for (uint32_t bus = 1; bus < 8; ++bus) {
        const AudioBufferList& list = md->Output(bus)->GetBufferList();
        EXPECT_EQ(engine->seen.outputs[2 * bus], list.mBuffers[0].mData) << bus;
        EXPECT_EQ(engine->seen.outputs[2 * bus + 1], list.mBuffers[1].mData) << bus;
    }
    EXPECT_EQ(md->Output(8)->GetBufferList().mNumberBuffers, 0u);  // past slot 15: never prepared
}

TEST_F(AUInstrument, MusicalTimeDefaultsAndHostValues) {
    ASSERT_EQ(AudioUnitInitialize(md), noErr);
    Sink sink(2);
    // Rendered before any callbacks are installed, to see the values the engine gets from a host
    // that offers no musical time.
    ASSERT_EQ(render(md, sink), noErr);
    EXPECT_EQ(engine->seen.tempo, 120.0);
    EXPECT_EQ(engine->seen.quartersPerBar, 4.0f);
    EXPECT_EQ(engine->seen.barStart, 0.0);
    EXPECT_EQ(engine->seen.playing, 0);

    struct HostTime {
        static OSStatus beat(void*, double* beat, double* tempo) {
            *beat = 10.5;
            *tempo = 90;
            return noErr;
        }
        // 6/8 holds 6 * 4 / 8 = 3 quarters, the value expected below. The bar start is taken from
        // the down beat, 9, not from the current beat of 10.5.
        static OSStatus where(void*, uint32_t*, float* numerator, uint32_t* denominator, double* downBeat) {
            *numerator = 6;
            *denominator = 8;
            *downBeat = 9;
            return noErr;
        }
        static OSStatus transport(void*, bool* playing, bool*, double*, bool*, double*, double*) {
            *playing = true;
            return noErr;
        }
    };
    HostCallbackInfo callbacks;
    callbacks.beatAndTempoProc = &HostTime::beat;
    callbacks.musicalTimeLocationProc = &HostTime::where;
    callbacks.transportStateProc = &HostTime::transport;
    // Installed while the unit is initialized; the very next block has to use them.
    AudioUnitSetProperty(md, kAudioUnitProperty_HostCallbacks, kAudioUnitScope_Global, 0, &callbacks, sizeof callbacks);
    ASSERT_EQ(render(md, sink), noErr);
    EXPECT_EQ(engine->seen.tempo, 90.0);
    EXPECT_EQ(engine->seen.quartersPerBar, 3.0f);
    EXPECT_EQ(engine->seen.barStart, 9.0);
    EXPECT_NE(engine->seen.playing, 0);
}

TEST_F(AUInstrument, ParameterInfoByStyle) {
    const int32_t count = md->engine()->getParameterCount(true);
    // Marks the styles already met, so the first parameter of each style from 0 to 5 is checked
    // and later ones are skipped.
    bool seen[6] = {};
    for (int32_t id = 0; id < count; ++id) {
        const QV_ParameterInfo* record = md->engine()->getParameterInfo(id, true);
        const int32_t style = record->style;
        if (style < 0 || style > 5 || seen[style]) continue;
        seen[style] = true;
        AudioUnitParameterInfo info;
        uint32_t size = sizeof info;
        ASSERT_EQ(AudioUnitGetProperty(md, kAudioUnitProperty_ParameterInfo, kAudioUnitScope_Global, AudioUnitElement(id),
                                       &info, &size),
                  noErr);
        // Styles 0 and 5 are lists of steps and report unit 1; the others report unit 0. Style 3
        // has flags of its own.
        const bool indexed = style == 0 || style == 5;
        const uint32_t flags = indexed ? 0xC0100000 : style == 3 ? 0x40B00000 : 0xC0B00000;
        EXPECT_EQ(info.flags, flags | 0x08000000 | 0x10) << "style " << style;
        EXPECT_EQ(info.unit, indexed ? 1u : 0u) << "style " << style;
        // Module 0 becomes clump 1, shifting each module up by one.
        EXPECT_EQ(info.clumpID, uint32_t(record->moduleID + 1));
        ASSERT_NE(info.cfNameString, nullptr);
        EXPECT_EQ(info.cfNameString->text, record->longName);
        // The info carries a reference to the name that the caller must release.
        CFRelease(info.cfNameString);
    }
    // Guards against passing with nothing checked: styles 0 and 1 have to occur, the others may be
    // absent.
    EXPECT_TRUE(seen[0] && seen[1]);
}

TEST_F(AUInstrument, ParameterValuesAreClampedAndEchoesEnd) {
    int32_t id = -1;
    // Takes the first float parameter of the automatable list; -1 remains if there is none, and
    // the next line stops the test.
    for (int32_t i = 0; i < md->engine()->getParameterCount(true) && id < 0; ++i)
        if (md->engine()->getParameterInfo(i, true)->style == QV_ParamStyle::k_float) id = i;
    ASSERT_GE(id, 0);
    const QV_ParameterInfo* record = md->engine()->getParameterInfo(id, true);
    // Counts notifications only, since the test is about how often the listener is called.
    struct Listener {
        int calls = 0;
        static void heard(void* refCon, void*, const AudioUnitParameter*, AudioUnitParameterValue) {
            ++static_cast<Listener*>(refCon)->calls;
        }
    } listener;
    AUParameterListenerRef ref = nullptr;
    ASSERT_EQ(AUListenerCreate(&Listener::heard, &listener, nullptr, nullptr, 0, &ref), noErr);
    const AudioUnitParameter parameter{md, AudioUnitParameterID(id), kAudioUnitScope_Global, 0};
    AUListenerAddParameter(ref, nullptr, &parameter);

    // The host's change reaches the engine once; its echo does not come back as a second notification.
    ASSERT_EQ(AUParameterSet(nullptr, nullptr, &parameter, record->maxValue + 100, 0), noErr);
    EXPECT_EQ(listener.calls, 1);
    float value = 0;
    ASSERT_EQ(AudioUnitGetParameter(md, AudioUnitParameterID(id), kAudioUnitScope_Global, 0, &value), noErr);
    EXPECT_EQ(value, record->maxValue);
    EXPECT_EQ(md->engine()->getParameterValue(id, true), record->maxValue);
    // The same parameter through the full list: the engine only, not the host's table.
    AudioUnitSetParameter(md, 10000 + AudioUnitParameterID(record->ParamID), kAudioUnitScope_Global, 0,
                          record->minValue - 100, 0);
    EXPECT_EQ(md->engine()->getParameterValue(id, true), record->minValue);
    float table = 0;
    // Calls the base class by name to read the host's table itself. It still holds the maximum
    // while the engine is at the minimum, so the two lists really take different routes.
    md->ausdk::AUBase::GetParameter(AudioUnitParameterID(id), kAudioUnitScope_Global, 0, table);
    EXPECT_EQ(table, record->maxValue);
    // An engine-side change is announced to the host's listeners.
    md->engine()->setParameterValue(id, true, record->defaultValue);
    md->audioManHostCallback(1, uint32_t(record->ParamID));
    EXPECT_EQ(listener.calls, 2);
    // The listener lives on this function's stack, so it must be unregistered before the test
    // returns.
    AUListenerDispose(ref);
}

TEST_F(AUInstrument, HostCallbacksAnnounceProperties) {
    Changes changes;
    // Watches both properties before the callbacks fire, because notifications are recorded only
    // from then on.
    changes.watch(md, {kAudioUnitProperty_CurrentPreset, kAudioUnitProperty_Latency});
    md->audioManHostCallback(2, 0);
    md->audioManHostCallback(3, 0);
    md->audioManHostCallback(9, 0);
    // Codes 2 and 3 account for the two announcements; code 9 must add none.
    EXPECT_EQ(changes.seen.size(), 2u);
    EXPECT_TRUE(changes.has(kAudioUnitProperty_CurrentPreset) && changes.has(kAudioUnitProperty_Latency));
    // Preset number -1 marks a preset that is not one of the factory's, in line with GetPresets
    // offering no such list below.
    EXPECT_EQ(md->PresentPreset().presetNumber, -1);
    EXPECT_EQ(md->GetTailTime(), 4.0);
    CFArrayRef presets = nullptr;
    EXPECT_EQ(md->GetPresets(&presets), kAudioUnitErr_InvalidProperty);
}

}  // namespace
