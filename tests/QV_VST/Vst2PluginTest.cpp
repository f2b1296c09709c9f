// The VST 2 plug-in as hosts see it: entry point, state chunks, names, MIDI, time, speakers and NKS calls.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Vst2TestSupport.h"
#include "VoxarumFrame/Midi/QV_MidiEvent.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/Render/QV_ProcessBlock.h"
#include "support/LogCapture.h"

namespace {

// Drives the plug-in through a test host and checks both ends: what the host gets back from
// dispatcher calls, function pointers and callbacks, and what reaches the engine behind it. A test
// makes a fresh `Vst2Instance`, often with host settings that change the plug-in's behaviour, so
// no state passes from one test to the next. Output buffers are prefilled with a marker where a
// write past the end has to show. MIDI tests read the engine's event queue through a helper that
// empties it as it reads.
std::string text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The events the plug-in queued into the engine since the last render.
std::vector<QV_MidiEvent> queuedEvents(Pindra3_AudioMan& engine) {
    // The swap hands the events written so far to the reading side, so each call consumes them: a
    // second call returns only what was queued in between. The copy keeps the events usable after
    // the next swap.
    QV_EventPools& pools = engine.getEventPools();
    pools.swap();
    return std::vector<QV_MidiEvent>(pools.readBegin(), pools.readEnd());
}

}  // namespace

// The effect comes from the built module file through its entry point, so the expected parameter
// count is read from a second instance whose engine the test can reach.
TEST(Vst2Plugin, ModuleExportsTheEntryAndDescribesTheInstrument) {
    Vst2Host host;
    std::string error;
    ASSERT_TRUE(host.loadModule(VST2_PLUGIN_PATH, &error)) << error;
    AEffect* effect = host.create();
    ASSERT_NE(effect, nullptr);
    Vst2Instance reference;
    EXPECT_EQ(effect->magic, 0x56737450);
    EXPECT_EQ(effect->uniqueID, 0x54335041);
    EXPECT_EQ(effect->numPrograms, 1);
    EXPECT_EQ(effect->numParams, reference.engine().getParameterCount(true));
    EXPECT_GT(effect->numParams, 0);
    EXPECT_EQ(effect->numOutputs, 2);
    // The mask is 0x1 + 0x10 + 0x20 + 0x100, the four capabilities named in the message. Masking
    // first lets other flags be set without failing the test.
    EXPECT_EQ(effect->flags & 0x131, 0x131) << "editor, replacing, chunks and synth on";
    EXPECT_EQ(host.dispatch(effect, Vst2::effGetPlugCategory), Vst2::kPlugCategSynth);
    host.destroy(effect);

    // A host that reports version 0 gets no effect at all, so there is nothing to destroy here.
    Vst2Host oldHost({.version = 0});
    ASSERT_TRUE(oldHost.loadModule(VST2_PLUGIN_PATH, &error)) << error;
    EXPECT_EQ(oldHost.create(), nullptr);
}

TEST(Vst2Plugin, DigitalPerformerGetsAnInstrumentWithoutInputs) {
    Vst2Instance usual;
    EXPECT_EQ(usual.effect->numInputs, 2);
    // The capture starts before the second instance is made, because the message is logged during
    // its construction.
    LogCapture log;
    Vst2Instance performer({.productName = "Digital Performer"});
    EXPECT_EQ(performer.effect->numInputs, 0);
    EXPECT_TRUE(log.contains("fix for Digital Performer VST2 (no inputs)"));
}

TEST(Vst2Plugin, ChunksCarryTheProgramLineAndRestoreThePatch) {
    Vst2Instance a;
    // The last argument picks the chunk: false for the bank, true for the single program. The bank
    // is the program's bytes behind one "#pgm=name" line.
    const std::string bank = text(a.host.getChunk(a.effect, false));
    EXPECT_EQ(bank.rfind("#pgm=initialize\n", 0), 0u);
    const std::string program = text(a.host.getChunk(a.effect, true));
    EXPECT_NE(program.rfind("#pgm=", 0), 0u);
    // Dropping everything up to and including the first line feed must leave exactly the program
    // chunk, which has no header of its own.
    EXPECT_EQ(bank.substr(bank.find('\n') + 1), program);

    // Short chunks are accepted and ignored.
    for (size_t size : {4u, 8u}) {
        // Size 4 passes just "#pgm" and size 8 the whole literal. Both return 1, yet neither the
        // patch nor the name changes, not even to the complete "XYZ".
        EXPECT_EQ(a.host.setChunk(a.effect, "#pgm=XYZ", size, false), 1);
        EXPECT_EQ(text(a.host.getChunk(a.effect, true)), program);
        EXPECT_STREQ(a.plugin().getCurrentProgramName(), "initialize");
    }

    // A changed patch travels to a new instance with its program name.
    a.host.dispatch(a.effect, Vst2::effSetProgramName, 0, 0, const_cast<char*>("Lead"));
    a.effect->setParameter(a.effect, 0, 0.25f);
    const std::vector<uint8_t> saved = a.host.getChunk(a.effect, false);
    ASSERT_EQ(text(saved).rfind("#pgm=Lead\n", 0), 0u);
    const std::string changed = text(a.host.getChunk(a.effect, true));
    // Without this check the comparison with the second instance would also pass if the parameter
    // never reached the chunk, since two untouched patches are alike.
    EXPECT_NE(changed, program);

    Vst2Instance b;
    EXPECT_EQ(b.host.setChunk(b.effect, saved.data(), saved.size(), false), 1);
    EXPECT_STREQ(b.plugin().getCurrentProgramName(), "Lead");
    EXPECT_EQ(text(b.host.getChunk(b.effect, true)), changed);
    EXPECT_FLOAT_EQ(b.effect->getParameter(b.effect, 0), a.effect->getParameter(a.effect, 0));
    EXPECT_TRUE(b.engine().getPluginInfo()->stored) << "restored within 1.5 s of construction";
}

TEST(Vst2Plugin, HeaderNameIsReadWithinTheChunkOnly) {
    Vst2Instance a;
    const std::string state = text(a.host.getChunk(a.effect, true));
    // No line feed anywhere: the name runs to the end of the data, never past it.
    std::vector<char> bytes(300, 'N');
    // Copies five characters and no terminator, so the data holds neither a line feed nor a null:
    // 5 header bytes, then 295 times 'N'. Of those the program name keeps the first 63.
    std::memcpy(bytes.data(), "#pgm=", 5);
    EXPECT_EQ(a.host.setChunk(a.effect, bytes.data(), bytes.size(), false), 1);
    EXPECT_EQ(std::string(a.plugin().getCurrentProgramName()), std::string(63, 'N'));
}

TEST(Vst2Plugin, ProgramNamesFitTheHostBuffer) {
    struct Case {
        const char* host;
        std::string name;
        std::string expected;
    };
    // 30 characters, too long for the host: the first 20 and three dots make 23, which with the
    // terminator fill the 24-byte buffer exactly. The byte 0xAB becomes an underscore for the host
    // named Tracktion and stays as it is for the other.
    const std::string thirty = "abcdefghijklmnopqrstuvwxyz0123";
    const std::vector<Case> cases = {
        {"Vst2Host", thirty, thirty.substr(0, 20) + "..."},
        {"Vst2Host", "Short", "Short"},
        {"Tracktion", "Pad\xAB" "One", "Pad_One"},
        {"Vst2Host", "Pad\xAB" "One", "Pad\xAB" "One"},
    };
    for (const Case& c : cases) {
        Vst2Instance instance({.productName = c.host});
        instance.host.dispatch(instance.effect, Vst2::effSetProgramName, 0, 0, const_cast<char*>(c.name.c_str()));
        // One byte more than the plug-in may write. The marker filled in below must survive in
        // that last byte.
        char buffer[25];
        std::memset(buffer, 0x5A, sizeof buffer);
        instance.host.dispatch(instance.effect, Vst2::effGetProgramName, 0, 0, buffer);
        EXPECT_EQ(std::string(buffer), c.expected) << c.host;
        EXPECT_LE(std::strlen(buffer), 23u);
        EXPECT_EQ(buffer[24], 0x5A) << "canary after the 24-byte buffer";
    }
}

TEST(Vst2Plugin, ParameterTextsStayInsideTheirBounds) {
    Vst2Instance instance;
    const int32_t count = instance.effect->numParams;
    // The first, middle and last parameter of the host's list, then the first index of the full
    // list, which is addressed from `kFullListOffset` upwards.
    for (int32_t index : {0, count / 2, count - 1, QV_VST_base::kFullListOffset}) {
        for (int32_t opcode : {Vst2::effGetParamName, Vst2::effGetParamDisplay, Vst2::effGetParamLabel}) {
            char buffer[QV_VST_base::kParameterTextBytes + 8];
            std::memset(buffer, 0x5A, sizeof buffer);
            // An opcode that writes nothing then reads as an empty text; with the marker in place
            // `strlen` would run on through the buffer.
            buffer[0] = 0;
            instance.host.dispatch(instance.effect, opcode, index, 0, buffer);
            EXPECT_LT(std::strlen(buffer), QV_VST_base::kParameterTextBytes) << opcode << " " << index;
            for (size_t i = QV_VST_base::kParameterTextBytes; i < sizeof buffer; ++i) ASSERT_EQ(buffer[i], 0x5A);
        }
    }
    char name[64] = {};
    instance.host.dispatch(instance.effect, Vst2::effGetParamName, 0, 0, name);
    EXPECT_NE(std::strstr(name, ": "), nullptr) << name;
}

TEST(Vst2Plugin, EngineChangesComeBackOnceAndKeepTheirValue) {
    Vst2Instance instance;
    Pindra3_AudioMan& engine = instance.engine();
    QV_ParameterInfo* record = engine.getParameterInfo(0, true);
    ASSERT_NE(record, nullptr);
    // Three quarters of the way through the parameter's own range: 7.5 for a range of 0 to 10. The
    // engine keeps this plain value while the host reads the normalised 0.75, so both are checked
    // after the callback.
    const float value = record->minValue + 0.75f * (record->maxValue - record->minValue);
    engine.setParameterValue(record->ParamID, false, value);
    // The engine's change notice sets the value through the host path; its own echo of that ends there.
    instance.plugin().audioManCallback(1, uint32_t(record->ParamID));
    EXPECT_FLOAT_EQ(engine.getParameterValue(record->ParamID, false), value);
    EXPECT_FLOAT_EQ(instance.effect->getParameter(instance.effect, 0), 0.75f);
}

TEST(Vst2Plugin, FlatRangeParameterReadsItsMinimum) {
    Vst2Instance instance;
    Pindra3_AudioMan& engine = instance.engine();
    // Looks for the first parameter whose minimum equals its maximum. Normalising it would divide
    // by a zero range, so the minimum itself is expected. The test ends at that first find and is
    // skipped if there is none.
    for (int32_t id = 0; id < engine.getParameterCount(false); ++id) {
        QV_ParameterInfo* record = engine.getParameterInfo(id, false);
        if (!record || record->minValue != record->maxValue) continue;
        EXPECT_EQ(instance.effect->getParameter(instance.effect, QV_VST_base::kFullListOffset + id), record->minValue);
        return;
    }
    GTEST_SKIP() << "the product has no parameter with an empty range";
}

TEST(Vst2Plugin, MidiMessagesBecomeEngineEvents) {
    Vst2Instance instance;
    // Discards whatever was queued while the instance was made, so that each message below can be
    // expected to give exactly one event.
    queuedEvents(instance.engine());
    struct Case {
        uint8_t status, data1, data2;
        int32_t type;
        float field1, field2;
    };
    // Pitch bend joins two 7-bit halves, the low one first, and centres them: 0x40 and 0x00 give
    // 8192, so (8192 - 8192) / 8192 = 0; 0x7F twice gives 16383, so 8191 / 8192; zero gives -1.
    // Note velocities stay in 0 to 127, and a note-off's velocity of 50 is dropped to 0. Both
    // kinds of pressure share type 6 and are scaled so that 127 becomes 1; channel pressure has no
    // key and carries -1 in its place.
    const std::vector<Case> cases = {
        {0xE0, 0x00, 0x40, 4, 0.0f, 0.0f},
        {0xE1, 0x7F, 0x7F, 4, 0.0f, 8191.0f / 8192.0f},
        {0xE0, 0x00, 0x00, 4, 0.0f, -1.0f},
        {0x90, 60, 0, 0, 60.0f, 0.0f},
        {0x90, 64, 100, 0, 64.0f, 100.0f},
        {0x80, 64, 50, 0, 64.0f, 0.0f},
        {0xA0, 60, 127, 6, 60.0f, 1.0f},
        {0xD0, 127, 0, 6, -1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        instance.host.queueMidi(c.status, c.data1, c.data2, 3);
        instance.host.sendMidi(instance.effect);
        std::vector<QV_MidiEvent> events = queuedEvents(instance.engine());
        ASSERT_EQ(events.size(), 1u) << std::hex << int(c.status);
        EXPECT_EQ(events[0].type, c.type);
        // The low four bits of the status are the channel, so 0xE1 arrives with id 1.
        EXPECT_EQ(events[0].id, c.status & 0x0F);
        EXPECT_FLOAT_EQ(events[0].field1, c.field1);
        EXPECT_FLOAT_EQ(events[0].field2, c.field2);
    }
    // Three system messages and 0x40, which is no status byte because its high bit is clear. They
    // go out in one batch, and none may become an event.
    for (uint8_t system : {0xF8, 0xF0, 0xFF, 0x40}) instance.host.queueMidi(system, 1, 2);
    instance.host.sendMidi(instance.effect);
    EXPECT_TRUE(queuedEvents(instance.engine()).empty());
}

TEST(Vst2Plugin, RendersWithDefaultsWithoutTimeInfoAndFollowsTheProcessLevel) {
    // The host gives no time info, so the block must carry the defaults: 120 BPM, four quarters to
    // the bar, stopped at position 0. The offline level shows as render mode 1.
    Vst2Instance instance({.giveTimeInfo = false, .processLevel = Vst2::kProcessLevelOffline});
    std::vector<float> left(64), right(64);
    float* outputs[2] = {left.data(), right.data()};
    instance.host.process(instance.effect, nullptr, outputs, 64);
    const QV_ProcessBlock* block = instance.engine().getProcessBlock();
    EXPECT_EQ(block->tempo, 120.0);
    EXPECT_EQ(block->quartersPerBar, 4.0f);
    EXPECT_EQ(block->barStart, 0.0);
    EXPECT_EQ(block->playing, 0);
    EXPECT_EQ(block->hostPosition, 0.0);
    EXPECT_EQ(instance.engine().getRenderMode(), 1);

    // The level changes on a live instance. The start call comes before the next block, so the
    // test does not show whether a change is noticed without it.
    instance.host.settings().processLevel = Vst2::kProcessLevelRealtime;
    instance.host.dispatch(instance.effect, Vst2::effStartProcess);
    instance.host.process(instance.effect, nullptr, outputs, 64);
    EXPECT_EQ(instance.engine().getRenderMode(), 0);
}

TEST(Vst2Plugin, HostTempoAndZeroTempo) {
    Vst2Instance instance;
    // A reference to the host's own record: the later assignments change what the plug-in is told
    // for the next block.
    VstTimeInfo& time = instance.host.timeInfo();
    time.tempo = 0;
    time.timeSigNumerator = 6;
    time.timeSigDenominator = 8;
    std::vector<float> left(64), right(64);
    float* outputs[2] = {left.data(), right.data()};
    instance.host.process(instance.effect, nullptr, outputs, 64);
    EXPECT_EQ(instance.engine().getProcessBlock()->tempo, 120.0);
    // 6/8 time is 6 * 4 / 8 = 3 quarters to the bar. The tempo of 0 falls back to 120.
    EXPECT_EQ(instance.engine().getProcessBlock()->quartersPerBar, 3.0f);
    time.tempo = 90;
    time.timeSigDenominator = 0;  // broken host data must not divide by zero
    instance.host.process(instance.effect, nullptr, outputs, 64);
    EXPECT_EQ(instance.engine().getProcessBlock()->tempo, 90.0);
    EXPECT_TRUE(std::isfinite(instance.engine().getProcessBlock()->quartersPerBar));
}

TEST(Vst2Plugin, SpeakerArrangements) {
    for (int32_t n = 1; n <= 18; ++n) {
        // Indexed by channel count less one: 2 channels give 1, 9 to 11 share 27, and 12 to 18
        // share 28.
        static const int32_t kExpected[18] = {0, 1, 7, 11, 14, 15, 21, 23, 27, 27, 27, 28, 28, 28, 28, 28, 28, 28};
        EXPECT_EQ(QV_VST_base::speakerArrangementType(n), kExpected[n - 1]) << n;
    }
    Vst2Instance instance;
    VstSpeakerArrangement in{}, out{};
    in.numChannels = 0;
    out.numChannels = 2;
    out.type = Vst2::kSpeakerArrStereo;
    // The input arrangement travels as a pointer in the integer argument and the output
    // arrangement in the pointer argument. No inputs with two outputs is accepted; six outputs are
    // refused, and the two agreed before stay in force for the render below.
    EXPECT_EQ(instance.host.dispatch(instance.effect, Vst2::effSetSpeakerArrangement, 0, intptr_t(&in), &out), 1);
    out.numChannels = 6;
    EXPECT_EQ(instance.host.dispatch(instance.effect, Vst2::effSetSpeakerArrangement, 0, intptr_t(&in), &out), 0);

    // The negotiated layout renders into the host's two channels.
    std::vector<float> left(64, 9.0f), right(64, 9.0f);
    float* outputs[2] = {left.data(), right.data()};
    instance.host.process(instance.effect, nullptr, outputs, 64);
    // The engine is given the host's own buffer, not a copy of it, and the third output stays null
    // because two channels were agreed.
    EXPECT_EQ(instance.engine().getProcessBlock()->outputs[0], left.data());
    EXPECT_EQ(instance.engine().getProcessBlock()->outputs[2], nullptr);
}

TEST(Vst2Plugin, CanDoAnswers) {
    Vst2Instance instance;
    // 1 means yes, and 0 is the answer for a feature the plug-in does not offer.
    for (const char* yes : {"receiveVstEvents", "receiveVstMidiEvent", "receiveVstTimeInfo", "2in2out",
                            "plugAsChannelInsert", "plugAsSend", "NKSCallbacks"})
        EXPECT_EQ(instance.host.dispatch(instance.effect, Vst2::effCanDo, 0, 0, const_cast<char*>(yes)), 1) << yes;
    EXPECT_EQ(instance.host.dispatch(instance.effect, Vst2::effCanDo, 0, 0, const_cast<char*>("offline")), 0);
}

TEST(Vst2Plugin, KeyMaskChangesReachOnlyHostsThatAskForThem) {
    for (bool hostCan : {false, true}) {
        Vst2Host::Settings settings;
        if (hostCan) settings.canDo = {"NIMKPIVendorSpecificCallbacks"};
        Vst2Instance instance(settings);
        const int32_t keyMask = instance.plugin().getKeyMaskParameterId();
        ASSERT_GE(keyMask, 1);
        uint8_t mask[16] = {};
        // One bit per key, 128 keys in 16 bytes: key 60 is byte 7, bit 4, so that byte becomes
        // 0x10.
        mask[60 / 8] = uint8_t(1u << (60 % 8));
        instance.engine().setParameterValueComplex(keyMask, mask, 16);
        // Drops the calls made during construction and by the parameter change, leaving only what
        // the callback below sends.
        instance.host.clearVendorCalls();
        instance.plugin().audioManCallback(7, 0);
        if (!hostCan) {
            EXPECT_TRUE(instance.host.vendorCalls().empty());
            // The plug-in must have asked this host about the feature, and only once.
            EXPECT_EQ(instance.host.canDoQuestions("NIMKPIVendorSpecificCallbacks"), 1);
            continue;
        }
        ASSERT_EQ(instance.host.vendorCalls().size(), 1u);
        EXPECT_EQ(instance.host.vendorCalls()[0].index, 0x4B490013);
        // One message for the single key set in the mask, not one for each of the 128 keys.
        EXPECT_EQ(instance.host.vendorCalls()[0].bytes, (std::vector<uint8_t>{60, 127}));

        instance.host.clearVendorCalls();
        instance.plugin().audioManCallback(4, 50);
        // This notice sends a message for every key, in key order up to 127 in the last one.
        ASSERT_EQ(instance.host.vendorCalls().size(), 128u);
        EXPECT_EQ(instance.host.vendorCalls()[127].index, 0x4B490014);
        EXPECT_EQ(instance.host.vendorCalls()[127].bytes, (std::vector<uint8_t>{127, 7}));
    }
}

TEST(Vst2Plugin, VendorSpecificProperties) {
    Vst2Instance instance;
    int64_t value = -1;
    EXPECT_EQ(instance.plugin().vendorSpecific(0x4E490000 | 12, 0, &value, 0), 1);
    // Compares the low 32 bits only; the next property is checked over all 64.
    EXPECT_EQ(int32_t(value), 3);
    EXPECT_EQ(instance.plugin().vendorSpecific(0x4E490000 | 32, 0, &value, 0), 1);
    EXPECT_EQ(value, 2);
    // The same property that succeeded above returns 0 when there is nowhere to write the answer.
    EXPECT_EQ(instance.plugin().vendorSpecific(0x4E490000 | 12, 0, nullptr, 0), 0);
    int32_t info[2] = {};
    EXPECT_EQ(instance.plugin().vendorSpecific(0x4E690000 | 13, 0, info, 0), 1);
    EXPECT_EQ(info[0], 4);
    EXPECT_EQ(info[1], 1);
    EXPECT_EQ(instance.plugin().vendorSpecific(0x4E690000 | 99, 0, info, 0), 0);
    LogCapture log;
    int32_t mode = 2;
    EXPECT_EQ(instance.plugin().vendorSpecific(0x6E690000 | 13, 4, &mode, 0), 1);
    EXPECT_TRUE(log.contains("Set the plugin to compact view"));
}
