// Note events, the sustain pedal, mono priority, controllers, the voice modes and the note counter.
#include <gtest/gtest.h>

#include "support/LogCapture.h"
#include "VoxarumFrame/Circuits/QV_AOMessage.h"
#include "VoxarumFrame/Voices/QV_GateEvent.h"
#include "tests/VoxarumFrame/Voices/VoiceCircuitTestSupport.h"

namespace VoiceEventsTests {

namespace {

using P = QV_VoiceCircuit::Param;
using namespace QV_VoiceState;

TEST(VoiceEvents, SustainInPolyDefersTheNoteOffToPedalUp) {
    VoiceCircuitFixture f;
    f.pedal(true);
    f.noteOn(60);
    f.startVoices();
    // With the pedal down the release only moves the key into the sustained count. The voice goes
    // on playing until the pedal event schedules the release and clears that count.
    f.noteOff(60);
    EXPECT_EQ(f.keysIn({k_playing}), std::vector<int32_t>{60});
    EXPECT_EQ(f.circuit->sustainedCount(0, 60), 1);
    f.pedal(false);
    EXPECT_EQ(f.keysIn({k_releaseScheduled}), std::vector<int32_t>{60});
    EXPECT_EQ(f.circuit->sustainedCount(0, 60), 0);
    EXPECT_EQ(f.circuit->heldCount(0, 60), 0);
}

TEST(VoiceEvents, MonoReturnsToTheHeldKey) {
    VoiceCircuitFixture f;
    f.set(P::kMode, 1);
    f.noteOn(60);
    f.startVoices();
    f.noteOn(64);
    f.startVoices();
    // Mono leaves one key playing: starting 64 takes 60 out of the playing state although 60 is
    // still held.
    EXPECT_EQ(f.keysIn({k_playing}), std::vector<int32_t>{64});
    f.noteOff(64);
    // Letting 64 go triggers 60 again. That voice has not started yet, so the key is read from the
    // waiting note.
    EXPECT_EQ(f.keysIn({k_triggered}, true), std::vector<int32_t>{60});
    // Returning to 60 is not a new press, so its count stays at 1 and a single release will still
    // end it.
    EXPECT_EQ(f.circuit->heldCount(0, 60), 1);
}

TEST(VoiceEvents, LowestPriorityPlaysTheHigherKeyOnlyWhenTheLowerIsReleased) {
    VoiceCircuitFixture f;
    f.set(P::kMode, 1);
    // Entry 1 is lowest. Pressing 64 over a held 60 therefore triggers nothing, but 64 is
    // remembered as held and starts as soon as 60 goes up.
    f.set(P::kPrior, 1);
    f.noteOn(60);
    f.startVoices();
    f.noteOn(64);
    EXPECT_TRUE(f.keysIn({k_triggered}, true).empty());
    EXPECT_EQ(f.keysIn({k_playing}), std::vector<int32_t>{60});
    f.noteOff(60);
    EXPECT_EQ(f.keysIn({k_triggered}, true), std::vector<int32_t>{64});
}

TEST(VoiceEvents, TwoPressesAndOneReleaseKeepTheKeySounding) {
    for (int32_t mode : {0, 1}) {
        VoiceCircuitFixture f;
        f.set(P::kMode, float(mode));
        f.noteOn(60);
        f.startVoices();
        f.noteOn(60);
        f.startVoices();
        // Two presses less one release leave a held count of 1. Poly need only keep one voice of
        // the key playing, whereas mono must not schedule any release.
        f.noteOff(60);
        EXPECT_EQ(f.circuit->heldCount(0, 60), 1) << mode;
        EXPECT_FALSE(f.keysIn({k_playing}).empty()) << mode;
        if (mode == 1) {
            EXPECT_TRUE(f.keysIn({k_releaseScheduled}).empty());
        }
    }
}

TEST(VoiceEvents, LegatoReusesTheChannelsVoiceWithoutANewAttack) {
    VoiceCircuitFixture f;
    f.set(P::kMode, 2);
    f.noteOn(60);
    f.startVoices();
    const int32_t first = f.keysIn({k_playing}).empty() ? -1 : 0;
    // This only confirms that some cluster is playing; the loop below finds which voice it is.
    ASSERT_EQ(first, 0);
    int32_t playingVoice = -1;
    for (int32_t i = 0; i < 16; ++i)
        if (f.circuit->voice(i)->state == k_playing) playingVoice = i;
    f.noteOn(64);
    QV_VoiceRecord* v = f.circuit->voice(playingVoice);
    // The very voice that played 60 must now be waiting with 64. The legato flag marks it as a
    // continuation, not a new attack.
    EXPECT_EQ(v->state, k_triggered);
    EXPECT_EQ(v->note().key1, 64);
    EXPECT_EQ(v->legato, 1);
}

TEST(VoiceEvents, ANoteOffBeforeTheStartReleasesAtLeastFourUnitsLater) {
    // Times are in samples and the delay is in units of 16. An off at 160 gives 160 / 16 = 10,
    // while one at 16 gives 1 and is raised to the minimum of 4.
    const struct {
        int32_t offTime;
        int32_t after;
    } cases[] = {{16, 4}, {160, 10}};
    for (const auto& c : cases) {
        VoiceCircuitFixture f;
        f.noteOn(60, 0, 100.0f, 0);
        // The voice is still triggered at this point, so the release cannot be scheduled yet. It
        // is stored in the record as a flag and a delay, to be applied once the note has started.
        f.noteOff(60, 0, c.offTime);
        int32_t flagged = 0;
        for (int32_t i = 0; i < 16; ++i) {
            QV_VoiceRecord* v = f.circuit->voice(i);
            if (v->state != k_triggered) continue;
            ++flagged;
            EXPECT_EQ(v->releaseAfterFlag, 1);
            EXPECT_EQ(v->releaseAfter, c.after);
        }
        // The one note must mark exactly one voice; the loop skips the others, which are not
        // triggered.
        EXPECT_EQ(flagged, 1);
    }
}

TEST(VoiceEvents, AllNotesOffEndsOneChannelAndClearsEveryHeldCount) {
    VoiceCircuitFixture f;
    f.noteOn(60, 3);
    f.noteOn(64, 3);
    f.noteOn(67, 1);
    f.startVoices();
    f.circuit->processEvent(QVET_AllNotesOff, 3, 0, 0, 0.0f, 0.0f);
    auto released = f.keysIn({k_releaseScheduled});
    // Sorted because the order depends on which clusters were allocated.
    std::sort(released.begin(), released.end());
    EXPECT_EQ(released, (std::vector<int32_t>{60, 64}));
    EXPECT_EQ(f.keysIn({k_playing}), std::vector<int32_t>{67});
    // The voices end on channel 3 only, but the held counts are cleared across channels. Key 67 on
    // channel 1 keeps sounding with a count of 0.
    for (int32_t channel : {1, 3})
        for (int32_t key : {60, 64, 67}) EXPECT_EQ(f.circuit->heldCount(channel, key), 0);
    EXPECT_EQ(f.circuit->state()->keyPressedCounts[67], 0);
}

TEST(VoiceEvents, ControllersWheelsPressureAndBendRange) {
    VoiceCircuitFixture f;
    QV_VoiceCircuit* c = f.circuit;
    c->processEvent(QVET_ModWheel, 2, 0, 0, 0.0f, 0.25f);
    c->processEvent(QVET_PitchWheel, 2, 0, 0, 0.0f, -0.5f);
    c->processEvent(QVET_CtrlA, 2, 0, 0, 0.0f, 0.75f);
    c->processEvent(QVET_CtrlB, 2, 0, 0, 0.0f, 0.125f);
    EXPECT_EQ(c->getModWheel(2), 0.25f);
    // The meters report percent: 0.25 reads as 25 and -0.5 as -50.
    EXPECT_EQ(c->getModWheelMeter(), 25.0f);
    EXPECT_EQ(c->getPitchWheel(2), -0.5f);
    EXPECT_EQ(c->getPitchWheelMeter(), -50.0f);
    EXPECT_EQ(c->getControlA(2), 0.75f);
    EXPECT_EQ(c->getControlB(2), 0.125f);

    c->processEvent(QVET_Pressure, 2, 0, 0, 300.0f, 0.5f);  // clamped to key 127
    EXPECT_EQ(c->getChannelPressure(2, 127), 0.5f);
    // A key of -1 addresses the whole channel and is not clamped to key 0, so key 10 receives the
    // pressure as well.
    c->processEvent(QVET_Pressure, 2, 0, 0, -1.0f, 0.25f);
    EXPECT_EQ(c->getChannelPressure(2, 10), 0.25f);
    EXPECT_EQ(c->state()->pressurePerKey[10], 0.25f);

    // Capturing starts here so that the empty text below shows the bend range on channel 2 was
    // ignored without a message.
    LogCapture log;
    c->processEvent(QVET_PitchBendRange, 2, 0, 0, 12.0f, 0.0f);
    EXPECT_EQ(c->settings()->mpeBendRange, 2.0f);
    EXPECT_TRUE(log.text().empty());
    // Channel 0 is the one that may change the bend range; the same event on channel 2 left it at
    // 2.
    c->processEvent(QVET_PitchBendRange, 0, 0, 0, 12.0f, 0.0f);
    EXPECT_EQ(c->settings()->mpeBendRange, 12.0f);
    EXPECT_TRUE(log.contains("Voice Circuit sets MPE Pitchbend to 12.0"));
    c->processEvent(QVET_NoteExpression_Tuning, 0, 0, 0, 0.0f, 0.0f);
    EXPECT_TRUE(log.contains("QV_VoiceCircuit::processEvent QVET_NoteExpression_Tuning 60006"));
}

TEST(VoiceEvents, EventsOutsideTheTablesAreIgnored) {
    VoiceCircuitFixture f;
    // Channels 16, -1 and 40 lie outside the tables, and so do the keys. 127.6 must be refused
    // although cutting off the fraction would give the valid key 127, and key 0 is refused too.
    // The last entry uses an event type that is not handled.
    const struct {
        int32_t type, channel;
        float key;
    } events[] = {{QVET_Note, 16, 60}, {QVET_Note, -1, 60}, {QVET_Note, 0, 127.6f}, {QVET_Note, 0, -3},
                  {QVET_Note, 0, 0},   {QVET_ModWheel, 40, 0}, {40, 0, 60}};
    for (const auto& e : events) f.circuit->processEvent(e.type, e.channel, 0, 0, e.key, 100.0f);
    EXPECT_TRUE(f.keysIn({k_triggered}, true).empty());
    // A velocity of 0 marks an unused history entry, so none of the refused notes was recorded.
    EXPECT_EQ(f.circuit->historyEntry(0).velocity, 0.0f);
}

TEST(VoiceEvents, VoiceConfigurationChangeFadesSoundingVoicesAndTellsTheHost) {
    VoiceCircuitFixture f;
    GateRecorder gates;
    // Put at the head of the chain, the recorder receives the gates the circuit sends.
    f.engine.pb->gateChainHead = &gates;
    f.noteOn(60, 5);
    f.startVoices();
    // Setup has already told the host about its voices; clearing leaves only the calls caused by
    // the change.
    f.services.hostCalls.clear();
    f.set(P::kVoicing, 2);
    ASSERT_EQ(f.services.hostCalls.size(), 1u);
    EXPECT_EQ(f.services.hostCalls[0].code, 10u);
    // Eight allowed voices in stacks of two make four playable notes; the sixteen voices in the
    // high half do not change.
    EXPECT_EQ(f.services.hostCalls[0].value, 4u | (16u << 16));
    ASSERT_EQ(gates.gates.size(), 1u);
    EXPECT_EQ(gates.gates[0].state, QV_Gate_Release);
    EXPECT_EQ(gates.gates[0].channel, 5);
    // The gate names the voice that was sounding. Its fade settings are still readable after the
    // reset has made it idle.
    const QV_VoiceRecord* faded = f.circuit->voice(gates.gates[0].voice);
    EXPECT_EQ(faded->fadeUnits, 31);
    EXPECT_FLOAT_EQ(faded->fadeStep, 1.0f / 127.0f);
    // The reset that follows the change leaves every voice idle.
    for (int32_t i = 0; i < 16; ++i) {
        const QV_VoiceRecord* v = f.circuit->voice(i);
        // Stacks of two number their voices 0, 1, 0, 1 and so on.
        EXPECT_EQ(v->stackIndex, i % 2);
        EXPECT_EQ(v->state, k_idle);
    }
    f.services.hostCalls.clear();
    f.set(P::kVoicing, 2);  // unchanged: nothing happens
    EXPECT_TRUE(f.services.hostCalls.empty());
}

// Listens on the engine's registry and counts the two voice activity messages; other messages are
// ignored.
class MessageCounter : public QV_Object {
public:
    void receiveMessage(QV_Object*, uint32_t type, int32_t, void*) override {
        if (type == QV_Message_VoicesActive) ++active;
        if (type == QV_Message_VoicesIdle) ++idle;
    }
    int active = 0, idle = 0;
};

TEST(VoiceEvents, GatesReportVoicesActiveAndIdleOnce) {
    VoiceCircuitFixture f;
    MessageCounter counter;
    counter.setRegistry(&f.engine.host);
    f.circuit->handleGateEvent(3, QV_Gate_OnNewStart);
    f.circuit->handleGateEvent(4, QV_Gate_OnNewStart);
    // One bit per voice: voices 3 and 4 give 8 + 16 = 24. The active message goes out for the
    // first voice only, so the second start adds none.
    EXPECT_EQ(*f.circuit->getGateSourceMask(), (1u << 3) | (1u << 4));
    EXPECT_EQ(counter.active, 1);
    f.circuit->handleGateEvent(3, QV_Gate_Off);
    EXPECT_EQ(*f.circuit->getGateSourceMask(), 1u << 4);
    EXPECT_EQ(counter.idle, 1);
    f.circuit->handleGateEvent(4, QV_Gate_Release);
    EXPECT_EQ(counter.idle, 1);

    // While another circuit reports voices, this one stays quiet.
    f.circuit->receiveMessage(&counter, QV_Message_VoicesActive, 0, nullptr);
    f.circuit->handleGateEvent(5, QV_Gate_OnNewStart);
    EXPECT_EQ(counter.active, 1);
    // The counter is destroyed before the fixture, so it has to leave the registry first or the
    // registry would keep a pointer to a dead object.
    counter.setRegistry(nullptr);
}

TEST(VoiceEvents, ArpeggiatorModeHandsNotesToTheScheduler) {
    VoiceServicesFake services;
    TestEngine engine;
    static const QV_ValueName modes[] = {"poly", "arpeggiator"};
    auto* circuit = new QV_VoiceCircuit(&services, "VCC: Voices", 8, 1, 2, 2);
    // Entry 1 of this list is arpeggiator, whereas it is mono in the usual lists. The stored 1
    // must therefore be translated into the effective mode and not used as it stands.
    circuit->setModeList(modes, 2);
    services.circuit = circuit;
    engine.engage(circuit);
    services.processBlock = engine.pb;
    circuit->setSampleRate(engine.pb);
    services.setParameterValue(circuit->ownParameterBase() + P::kMode, false, 1);
    ASSERT_EQ(circuit->settings()->effectiveMode, QV_VoiceCircuit::kArpeggiator);
    LogCapture log;
    circuit->processEvent(QVET_Note, 0, 0, 0, 60.0f, 100.0f);
    EXPECT_TRUE(log.contains("neither mono nor poly 3"));
    // The note is counted by the scheduler and triggers no voice directly.
    EXPECT_EQ(circuit->getNoteScheduler()->getNoteOnCount(60), 1);
    for (int32_t i = 0; i < 8; ++i) EXPECT_NE(circuit->voice(i)->state, k_triggered);
}

TEST(VoiceEvents, NoteCountsReportEndedNotesOnlyWhenNoVoiceSounds) {
    VoiceCircuitFixture f;
    QV_NoteCountChannel& record = f.circuit->getNoteCounter().channels[2];
    // Written by hand: one start and one matching end, with both arrival flags set, is a finished
    // note waiting to be reported.
    record.noteOns[60] = 1;
    record.noteOffs[60] = 1;
    record.offArrived = 1;
    record.onArrived = 1;

    f.noteOn(60, 2);
    f.startVoices();
    f.services.hostCalls.clear();
    // Key 60 still sounds on channel 2, so the flush must report nothing and leave both the counts
    // and the flags for later.
    f.circuit->flushNoteCounts();
    EXPECT_TRUE(f.services.hostCalls.empty());
    EXPECT_EQ(record.noteOns[60], 1);
    EXPECT_EQ(record.offArrived, 1);

    f.circuit->setSampleRate(f.engine.pb);  // every voice silent
    f.circuit->getNoteCountOps().flushAll(&f.services);
    ASSERT_EQ(f.services.hostCalls.size(), 1u);
    EXPECT_EQ(f.services.hostCalls[0].code, 9u);
    // The channel sits in the high half and the key in the low one: 2 * 65536 + 60 = 131132.
    EXPECT_EQ(f.services.hostCalls[0].value, (2u << 16) | 60u);
    EXPECT_EQ(record.noteOns[60], 0);
    EXPECT_EQ(record.noteOffs[60], 0);
    EXPECT_EQ(record.offArrived, 0);
    EXPECT_EQ(record.onArrived, 0);
}

TEST(VoiceEvents, NoteHistoryCompactsAndKeysPressedFollow) {
    VoiceCircuitFixture f;
    f.noteOn(60);
    f.noteOn(64);
    f.noteOn(67);
    // Each word covers 32 keys. Key 60 is bit 28 of word 1, while 64 and 67 are bits 0 and 3 of
    // word 2, giving 9 and, once 64 is released, 8.
    EXPECT_EQ(f.circuit->settings()->keysPressed[1], (1u << (60 - 32)));
    EXPECT_EQ(f.circuit->settings()->keysPressed[2], (1u << (64 - 64)) | (1u << (67 - 64)));
    f.noteOff(64);
    EXPECT_EQ(f.circuit->settings()->keysPressed[2], 1u << (67 - 64));
    // The gap 64 left is filled by the older entry.
    EXPECT_EQ(f.circuit->historyEntry(0).key, 67.0f);
    // The newest note comes first, so 60 moves up to entry 1. Its velocity above 0 shows that the
    // entry is in use and not a cleared leftover.
    EXPECT_EQ(f.circuit->historyEntry(1).key, 60.0f);
    EXPECT_GT(f.circuit->historyEntry(1).velocity, 0.0f);
}

}  // namespace

}  // namespace VoiceEventsTests
