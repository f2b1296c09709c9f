// The voice circuit's configuration, parameters, memory, queries, patch-version fixes and reset.
#include <gtest/gtest.h>

#include "support/LogCapture.h"
#include "tests/VoxarumFrame/Voices/VoiceCircuitTestSupport.h"
#include "VoxarumFrame/Circuits/QV_AOMessage.h"
#include "VoxarumFrame/Parameters/QV_ModSourceName.h"

namespace VoiceCircuitTests {

namespace {

using P = QV_VoiceCircuit::Param;

// Copies the value names of one of the circuit's own parameters into strings, so that whole lists
// compare by content and not by pointer. A count of zero gives an empty vector without reading the
// list pointer.
std::vector<std::string> listOf(QV_VoiceCircuit* circuit, int32_t own) {
    const QV_ValueName* list = nullptr;
    int32_t n = circuit->getValueStringList(circuit->ownParameterBase() + own, &list);
    std::vector<std::string> names;
    for (int32_t k = 0; k < n; ++k) names.emplace_back(list[k]);
    return names;
}

// Turns an index among the circuit's own parameters into the circuit-wide one. The result is null
// past the last own parameter.
QV_ParameterInfo* recordOf(QV_VoiceCircuit* circuit, int32_t own) {
    return circuit->getParameterInfo(circuit->ownParameterBase() + own);
}

TEST(VoiceCircuit, ProductConfigurationPublishesItsListsAndSources) {
    VoiceCircuitFixture f;
    QV_VoiceCircuit* c = f.circuit;
    EXPECT_EQ(c->getOwnParameterCount(), 34);
    // Masking with kFlags and comparing with kFlags demands that each of those bits is set, while
    // other flags may be present.
    EXPECT_EQ(c->flags & QV_VoiceCircuit::kFlags, QV_VoiceCircuit::kFlags);
    EXPECT_EQ(c->numModSources, 8);

    EXPECT_EQ(listOf(c, P::kVoices), (std::vector<std::string>{"2", "3", "4", "5", "6", "8", "12", "16"}));
    EXPECT_EQ(listOf(c, P::kMode), (std::vector<std::string>{"poly", "mono", "legato"}));
    EXPECT_EQ(listOf(c, P::kPB).size(), 28u);
    // Entries 0 to 27 make up the list. The text at index 24 equals its index, while the last
    // entry is a word and not a number.
    EXPECT_EQ(listOf(c, P::kPB)[24], "24");
    EXPECT_EQ(listOf(c, P::kPB)[27], "MPE");
    EXPECT_EQ(listOf(c, P::kPrior), (std::vector<std::string>{"last", "lowest", "highest"}));

    // The 34 own parameters have indices 0 to 33, so 34 is the first one without a record.
    EXPECT_EQ(recordOf(c, 34), nullptr);

    const char* names[] = {"Gate",       "Velocity",  "Pressure", "KeyFollow",
                           "KeyFollow2", "Alternate", "Random",   "Constant"};
    const uint32_t codes[] = {0x410002, 0x30000, 0x4000A, 0x20009, 0x9, 0x1, 0xA0002, 0xA0000};
    // Name and code are checked slot by slot, so a change in the order of the sources fails as
    // well as a change in a code.
    for (int32_t k = 0; k < 8; ++k) {
        QV_ModSourceName slot;
        c->getModSourceName(k, &slot);
        EXPECT_STREQ(slot.name, names[k]);
        EXPECT_EQ(slot.code, codes[k]) << names[k];
    }
}

TEST(VoiceCircuit, OtherConfigurationsChangeCountsAndLists) {
    // The plain circuit has one source more than the product one, and slot 7, which was Constant
    // there, is now StackVoice. Its mode list also gains duo at the end.
    VoiceCircuitFixture plain(16, false);
    EXPECT_EQ(plain.circuit->numModSources, 9);
    EXPECT_EQ(listOf(plain.circuit, P::kVoices), (std::vector<std::string>{"few", "medium", "many"}));
    EXPECT_EQ(listOf(plain.circuit, P::kMode), (std::vector<std::string>{"poly", "mono", "legato", "duo"}));
    QV_ModSourceName slot;
    plain.circuit->getModSourceName(7, &slot);
    EXPECT_STREQ(slot.name, "StackVoice");
    plain.circuit->getModSourceName(8, &slot);
    EXPECT_STREQ(slot.name, "VCC: Voices 8");

    QV_AudioManServices* none = nullptr;
    // These circuits get no audio manager and are not engaged. Only their parameter and source
    // tables are looked at.
    QV_VoiceCircuit reduced(none, "VCC: Voices", 8, 1, 2, 2);
    reduced.useReducedParameterSet();
    EXPECT_EQ(reduced.getOwnParameterCount(), 15);
    EXPECT_EQ(reduced.numModSources, 4);
    EXPECT_EQ(reduced.getParameterInfo(2)->maxValue, 2.0f);
    // Fifteen parameters remain, with indices 0 to 14, so 15 must give null.
    EXPECT_EQ(reduced.getParameterInfo(15), nullptr);
    QV_VoiceCircuit constant(none, "VCC: Voices", 8, 1, 2, 2);
    constant.useConstantSource(true);
    // Asking for the constant source gives five sources, one more than the four of the reduced set
    // above.
    EXPECT_EQ(constant.numModSources, 5);
    constant.setContinuousEnvelope(1);
    EXPECT_EQ(constant.getParameterInfo(25), nullptr);  // outside the reduced set
    QV_VoiceCircuit full(none, "VCC: Voices", 8, 1, 2, 2);
    full.setContinuousEnvelope(1);
    // On a circuit that keeps the full set, the same call changes record 25 itself: its default
    // becomes 1 and its flags become 0x80.
    EXPECT_EQ(full.getParameterInfo(25)->defaultValue, 1.0f);
    EXPECT_EQ(full.getParameterInfo(25)->flags, 0x80u);
}

TEST(VoiceCircuit, VoiceCountsFollowTheListAndTheStack) {
    VoiceCircuitFixture f(16, false);
    f.set(P::kVoices, 0);  // few
    EXPECT_EQ(f.circuit->getAllowedVoices(), 4);
    // Voicing 8 wants more voices per note than the four allowed, so the reported stack is 4 and 4
    // / 4 leaves one playable cluster. The cluster maximum works from all sixteen voices instead:
    // 16 / 8 = 2.
    f.set(P::kVoicing, 8);
    EXPECT_EQ(f.circuit->getStackSize(), 4);
    EXPECT_EQ(f.circuit->getPlayableClusters(), 1);
    EXPECT_EQ(f.circuit->getMaxVoiceClusters(), 2);
    f.set(P::kVoices, 2);
    EXPECT_EQ(f.circuit->getAllowedVoices(), 16);

    VoiceCircuitFixture product;
    EXPECT_EQ(product.circuit->getAllowedVoices(), 8);  // "5" is the sixth entry: eight voices
    ASSERT_FALSE(product.services.hostCalls.empty());
    const HostCall& last = product.services.hostCalls.back();
    EXPECT_EQ(last.code, 10u);
    // The low 16 bits carry the number of playable notes and the high 16 bits the sixteen voices
    // of the circuit, here 8 + 16 * 65536 = 1048584.
    EXPECT_EQ(last.value, 8u | (16u << 16));
}

TEST(VoiceCircuit, StackLargerThanTheVoicesLogsAndWalksNoCluster) {
    VoiceCircuitFixture f(4, false);
    LogCapture log;
    // Four voices cannot fill one stack of eight: the integer division 4 / 8 gives 0 clusters, and
    // the circuit logs that.
    f.set(P::kVoicing, 8);
    EXPECT_EQ(f.circuit->getMaxVoiceClusters(), 0);
    EXPECT_TRUE(log.contains("ALERT: QV_VoiceCircuit::getMaxVoiceClusters() k < 1 - 4 / 8"));
    f.circuit->classifyVoices();
    // All voices are idle, yet the idle count stays 0, because the classification walks clusters
    // and there is none to walk.
    EXPECT_EQ(f.circuit->getClassification().count[QV_VoiceState::k_idle], 0);
}

TEST(VoiceCircuit, OldPatchesDoubleFineTuneAndRaiseTheVoiceCount) {
    // The two versions sit on either side of the limit: 2405 still turns a fine tune of 5 into 10,
    // while 2406 leaves it at 5.
    const struct {
        int32_t version;
        float expected;
    } cases[] = {{2405, 10.0f}, {2406, 5.0f}};
    for (const auto& c : cases) {
        VoiceCircuitFixture f;
        f.set(P::kFTun, 5.0f);
        f.circuit->receiveMessage(nullptr, QV_Message_PatchVersion, c.version, nullptr);
        EXPECT_EQ(f.circuit->settings()->fineTune, c.expected) << c.version;
    }
    VoiceCircuitFixture locked;
    QV_ParameterInfo record = *recordOf(locked.circuit, P::kFTun);
    record.flags |= QV_ParamFlag::k_locked;
    locked.services.fineTuneRecord = &record;
    locked.set(P::kFTun, 5.0f);
    locked.circuit->receiveMessage(nullptr, QV_Message_PatchVersion, 2000, nullptr);
    EXPECT_EQ(locked.circuit->settings()->fineTune, 5.0f);

    VoiceCircuitFixture small(4, false);
    small.set(P::kVoices, 0);
    small.set(P::kVoicing, 2);
    // With four voices, few allows a single voice, which cannot carry a stack of two. The message
    // must then move the setting to entry 1, even for version 2406, which no longer changes the
    // fine tune.
    ASSERT_EQ(small.circuit->getAllowedVoices(), 1);
    small.circuit->receiveMessage(nullptr, QV_Message_PatchVersion, 2406, nullptr);
    EXPECT_EQ(small.circuit->settings()->voices, 1);  // "medium"

    // With sixteen voices, few already allows four, enough for a stack of two, so the setting
    // stays at entry 0.
    VoiceCircuitFixture large(16, false);
    large.set(P::kVoices, 0);
    large.set(P::kVoicing, 2);
    large.circuit->receiveMessage(nullptr, QV_Message_PatchVersion, 2406, nullptr);
    EXPECT_EQ(large.circuit->settings()->voices, 0);
}

TEST(VoiceCircuit, MemoryIsSizedFromTheRecordsAndSetUp) {
    VoiceCircuitFixture f;
    QV_VoiceCircuit* c = f.circuit;
    // Twelve channels need 12 * 64 + 1088 = 1856 bytes, and 192 bytes of padding bring that to
    // 2048. The three strides checked here are multiples of 256.
    EXPECT_EQ(QV_VoiceCircuit::voiceBufferStrideFor(12), 2048);
    EXPECT_EQ(QV_VoiceCircuit::voiceBufferStrideFor(3), 3 * 64 + 1088);   // (192 - 192) mod 256 = 0
    EXPECT_EQ(QV_VoiceCircuit::voiceBufferStrideFor(1), 64 + 128 + 1088);
    EXPECT_EQ(c->getVoiceBufferStride(), 2048);
    // An aligned start together with a stride that is a multiple of 256 puts the buffer of each
    // voice on a 256-byte boundary.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(c->getVoiceBuffers()) % 256, 0u);
    // This is a lower bound only: the state holds at least the sixteen voice records and 24 bytes
    // more.
    EXPECT_GE(c->getStateSize(), int32_t(16 * sizeof(QV_VoiceRecord) + 24));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(c->settings()) % 16, 0u);

    QV_VoiceCircuitSettings* s = c->settings();
    // The table starts as the identity, so key 60 sounds at 60.0 until something retunes it.
    for (int32_t k = 0; k < 128; ++k) ASSERT_EQ(s->tuningTable[k], float(k));
    EXPECT_EQ(s->scheduler, c->getNoteScheduler());
    EXPECT_EQ(c->getNoteScheduler()->getMaxVoices(), 16);
    EXPECT_EQ(s->voiceCount, 16);
    EXPECT_EQ(s->mpeBendRange, 2.0f);
    EXPECT_EQ(s->modWheelSection, 1);  // no "ModWheel" source here
    for (int32_t i = 0; i < 16; ++i) {
        const QV_VoiceRecord* v = c->voice(i);
        EXPECT_EQ(v->state, QV_VoiceState::k_idle);
        EXPECT_EQ(v->eventUnit, QV_VoiceEventUnit::k_afterReset);
        // An idle voice carries key 69 before it has played anything. Code that looks at key1
        // therefore has to check the state too.
        EXPECT_EQ(v->key1, 69);
    }
    // The circuit hands its own note counter to the services during setup; the pointer must lead
    // to that member and not to a copy.
    EXPECT_EQ(f.services.noteCounter, &c->getNoteCounter());
    EXPECT_EQ(FakeMTSClient::alive, 1);
}

TEST(VoiceCircuit, TeardownReleasesTheTuningClientAndLogsTheBuffer) {
    // The capture is declared outside the inner block so that it outlives the fixture and still
    // receives what teardown logs.
    LogCapture log;
    {
        VoiceCircuitFixture f;
        EXPECT_EQ(FakeMTSClient::alive, 1);
    }
    EXPECT_EQ(FakeMTSClient::alive, 0);
    EXPECT_TRUE(log.contains("alignedBuffers256 dealloced from "));
}

TEST(VoiceCircuit, ResetReleasesSustainedNotesAndPresetChangeEndsOnlyTheReleasedVoices) {
    using namespace QV_VoiceState;
    VoiceCircuitFixture f;
    // Sounding voices, by key: sustained by the pedal (60) and held (64) on channel 0; released on channel 1 and
    // waiting for its release (67) or releasing (69); and a note not started yet (72).
    f.pedal(true);
    for (int32_t key : {60, 64}) f.noteOn(key);
    for (int32_t key : {67, 69}) f.noteOn(key, 1);
    // Only 60, 64, 67 and 69 start here. Key 72 arrives after this call and so stays triggered,
    // the one voice with a note still waiting.
    f.startVoices();
    f.noteOff(60);
    for (int32_t key : {67, 69}) f.noteOff(key, 1);
    f.noteOn(72);
    EXPECT_EQ(f.circuit->sustainedCount(0, 60), 1);
    ASSERT_EQ(f.keysIn({k_releaseScheduled}), (std::vector<int32_t>{67, 69}));
    for (int32_t i = 0; i < f.circuit->getNumVoices(); ++i)
        if (QV_VoiceRecord* v = f.circuit->voice(i); v->key1 == 69 && v->state == k_releaseScheduled)
            v->state = k_releasing;

    f.services.presetChange = true;
    // Setting the sample rate is what resets the circuit. It asks the services whether a preset
    // change caused the reset and, if so, spares held and waiting notes.
    f.circuit->setSampleRate(f.engine.pb);
    // The pedal's hold on 60 is forgotten, although its voice goes on playing.
    EXPECT_EQ(f.circuit->sustainedCount(0, 60), 0);
    EXPECT_EQ(f.circuit->heldCount(0, 60), 0);
    EXPECT_EQ(f.keysIn({k_playing}), (std::vector<int32_t>{60, 64})) << "held voices stay";
    EXPECT_EQ(f.keysIn({k_triggered}, true), std::vector<int32_t>{72}) << "a note to start is left alone";
    EXPECT_TRUE(f.keysIn({k_releaseScheduled, k_releasing}).empty()) << "released voices end";
    for (int32_t i = 0; i < f.circuit->getNumVoices(); ++i) {
        const QV_VoiceRecord* v = f.circuit->voice(i);
        // Each voice is marked for restart whatever its state, but the playing flag survives only
        // in voices that are in fact playing. The triggered 72 therefore has it at 0.
        EXPECT_EQ(v->restart, 1);
        EXPECT_EQ(v->playing, v->state == k_playing ? 1 : 0) << "voice " << i;
    }

    // Without the preset flag the same call is a full reset: voices go idle, and the wheel and the
    // pedal return to zero.
    f.services.presetChange = false;
    f.circuit->processEvent(QVET_ModWheel, 2, 0, 0, 0.0f, 0.5f);
    f.circuit->setSampleRate(f.engine.pb);
    EXPECT_EQ(f.circuit->voice(0)->state, QV_VoiceState::k_idle);
    EXPECT_EQ(f.circuit->getModWheel(2), 0.0f);
    EXPECT_EQ(f.circuit->getSustainPedal(0), 0);
}

TEST(VoiceCircuit, InternalParametersQueueTheirEvents) {
    VoiceCircuitFixture f;
    // The key alone queues nothing. It is kept until the velocity arrives, and then one note event
    // carries both, so four settings give three events.
    f.set(P::kRNote, 64);
    f.set(P::kRVel, 90);
    f.set(P::kRMW, 50.0f);
    f.set(P::kRPW, -20.0f);
    ASSERT_EQ(f.services.queued.size(), 3u);
    EXPECT_EQ(f.services.queued[0].type, QVET_Note);
    EXPECT_EQ(f.services.queued[0].field1, 64.0f);
    EXPECT_EQ(f.services.queued[0].field2, 90.0f);
    EXPECT_EQ(f.services.queued[1].type, QVET_ModWheel);
    // The wheels are set in percent and queued as fractions: 50 becomes 0.5 and -20 becomes -0.2.
    EXPECT_FLOAT_EQ(f.services.queued[1].field2, 0.5f);
    EXPECT_EQ(f.services.queued[2].type, QVET_PitchWheel);
    EXPECT_FLOAT_EQ(f.services.queued[2].field2, -0.2f);
}

TEST(VoiceCircuit, ChildWithTooManyChannelsIsRefused) {
    VoiceServicesFake services;
    // One main and one extra channel make two, and the child asks for three.
    QV_VoiceCircuit circuit(&services, "VCC: Voices", 4, 1, 1, 1);
    auto* wide = new TestModule(&services, "W: Wide", 0, 0, 3);
    testing::internal::CaptureStdout();
    circuit.add(wide);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "CIRCUIT ERROR: AudioObject W: Wide needs more Channels than available!\n");
    EXPECT_EQ(circuit.getModuleCount(), 0);
    // A refused child does not pass to the circuit, so the test still owns it and has to delete
    // it.
    delete wide;
}

TEST(VoiceCircuit, VoiceInfoAndSoundingVoices) {
    VoiceCircuitFixture f;
    int32_t channel = 0, key = 0, gate = 0;
    // An index outside the voices returns false and overwrites channel and key with -1, so a
    // caller does not keep stale values.
    EXPECT_FALSE(f.circuit->getVoiceInfo(-1, &channel, &key, &gate));
    EXPECT_EQ(channel, -1);
    EXPECT_EQ(key, -1);
    EXPECT_FALSE(f.circuit->hasSoundingVoices());
    f.noteOn(60, 3);
    f.startVoices();
    EXPECT_TRUE(f.circuit->hasSoundingVoices());
    // A key of -1 matches any key, which turns the count into one for the whole channel.
    EXPECT_EQ(f.circuit->countSoundingVoices(3, -1), 1);
    EXPECT_EQ(f.circuit->countSoundingVoices(2, -1), 0);
    EXPECT_EQ(f.circuit->countSoundingVoices(3, 60), 1);
    // The test accepts either end of the voice array as the one allocated. Idle voices carry key
    // 69, so finding 60 in voice 0 settles which it was.
    const int32_t first = f.circuit->voice(0)->key1 == 60 ? 0 : 15;
    EXPECT_TRUE(f.circuit->getVoiceInfo(first, &channel, &key, &gate));
    EXPECT_EQ(channel, 3);
    EXPECT_EQ(key, 60);
    EXPECT_EQ(gate, 1);
}

}  // namespace

namespace {

TEST(MTSClient, WithoutATuningLibraryThereIsNoMasterAndNoRetuning) {
    Platform::MTS::setClientFactory(nullptr);
    std::unique_ptr<Platform::MTS::QV_MTSClient> client = Platform::MTS::registerClient();
    // With no factory installed, registration still yields a client, so callers need no null
    // check. It reports no master and a retuning of 0 semitones.
    ASSERT_NE(client, nullptr);
    EXPECT_FALSE(client->hasMaster());
    EXPECT_EQ(client->retuningSemitones(60, 0), 0.0);
    // Ownership moves back with the call, and the local pointer is empty afterwards.
    Platform::MTS::deregisterClient(std::move(client));
}

}  // namespace

}  // namespace VoiceCircuitTests
