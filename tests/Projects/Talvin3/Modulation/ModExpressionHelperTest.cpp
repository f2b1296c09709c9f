// Per-note expressions added onto modulation sources per voice.
#include <gtest/gtest.h>

#include <cstring>

#include "Projects/Talvin3/Modulation/ModExpressionHelper.h"
#include "tests/VoxarumFrame/Circuits/EngineTestSupport.h"
#include "VoxarumFrame/Circuits/QV_AOMessage.h"
#include "VoxarumFrame/Events/QV_EventType.h"
#include "VoxarumFrame/Voices/QV_GateEvent.h"
#include "VoxarumFrame/Midi/QV_MidiEvent.h"
#include "VoxarumFrame/Voices/QV_ModulationSourceLookup.h"
#include "support/LogCapture.h"

namespace {

constexpr int32_t kKeyFollow = 3;

class SourceLookupAudioMan : public FakeAudioMan, public QV_ModulationSourceLookup {
public:
    int32_t findModulationSource(const char* name) override {
        return std::strcmp(name, "KeyFollow") == 0 ? kKeyFollow : 0;
    }
};

struct ModXFixture {
    explicit ModXFixture(bool holdTuning = false) {
        helper = new ModExpressionHelper(&audioMan, "ModX: ModX");
        helper->addExpression("KeyFollow", QVET_NoteExpression_Tuning, holdTuning, 0.015625);
        helper->addExpression("CtrlA", QVET_NoteExpression_Brightness, false, 1.0);
        engine.engage(helper, 6);
        helper->memoryAssigned(engine.pb);
        helper->reset();
    }

    bool send(int32_t type, double value, int32_t note, int32_t channel, int32_t noteId = -1) {
        QV_MidiEvent e(type, channel, 0, 0, 0);
        e.note = note;
        e.channel = channel;
        e.noteId = noteId;
        e.value = value;
        int32_t stamp = 0;
        return helper->handleEvent(e, stamp);
    }

    void gate(int32_t voice, int32_t state, int32_t note, int32_t channel = 0) {
        QV_GateEvent g;
        g.voice = voice;
        g.state = state;
        g.note = note;
        g.channel = channel;
        helper->handleGate(g, engine.pb);
    }

    // The voice's KeyFollow values after the helper ran over a full chunk, called as a circuit calls it
    // (through its process function) or directly.
    float keyFollowFor(int32_t voice, bool throughProcessFunction = false) {
        float* values = engine.pb->modulationBuffer + kKeyFollow * QV_ProcessBlock::kSectionFloats;
        for (int k = 0; k < 16; ++k) values[k] = 0.5f;
        CircuitModule record;
        record.module = helper;
        record.voiceIndex = uint8_t(voice);
        if (throughProcessFunction) {
            int32_t start = 0, length = 4;
            helper->getProcessFunction(engine.pb)(&start, &length, &record, engine.pb);
        } else {
            helper->process(0, 4, &record, engine.pb);
        }
        return values[15] - 0.5f;
    }

    bool restsForCall() {
        CircuitModule record;
        record.module = helper;
        return helper->restsForCall(&record, engine.pb);
    }

    SourceLookupAudioMan audioMan;
    TestEngine engine;
    ModExpressionHelper* helper = nullptr;
};

TEST(ModExpressionHelper, ResolvesSourcesAndLogsMissingOnes) {
    LogCapture log;
    ModXFixture f;
    EXPECT_EQ(f.helper->expression(0).source, kKeyFollow);
    EXPECT_EQ(f.helper->expression(1).source, 0);
    EXPECT_TRUE(log.contains("ALERT! ModExpressions for 'CtrlA' I found index 0"));
    EXPECT_EQ(f.helper->flags & ModExpressionHelper::kFlags, ModExpressionHelper::kFlags);
}

TEST(ModExpressionHelper, TuningExpressionAddsToKeyFollowOfMatchingVoices) {
    ModXFixture f;
    f.gate(0, 1, 60);
    f.gate(1, 1, 62);
    EXPECT_TRUE(f.send(QVET_NoteExpression_Tuning, 12.0, 60, 0));
    EXPECT_FALSE(f.send(QVET_NoteExpression_Volume, 1.0, 60, 0));
    EXPECT_FLOAT_EQ(f.keyFollowFor(0), 0.1875f);
    EXPECT_FLOAT_EQ(f.keyFollowFor(1), 0.0f);

    f.send(QVET_NoteExpression_Tuning, 24.0, -1, -1);  // global
    EXPECT_FLOAT_EQ(f.keyFollowFor(1), 0.375f);
    EXPECT_FLOAT_EQ(f.keyFollowFor(40), 0.0f);  // beyond the voice table: untouched
}

TEST(ModExpressionHelper, NewNotesPurgeOldValuesUnlessTheIdentityStillSounds) {
    LogCapture log;
    ModXFixture f;
    f.send(QVET_NoteExpression_Tuning, 12.0, 60, 0);
    f.engine.pb->unitCounter = 16;
    f.gate(0, 1, 60);  // value inserted 16 units ago: purged
    EXPECT_EQ(f.helper->expression(0).store.count(), 0);
    EXPECT_TRUE(log.contains("purging 0 event because it wasn't set ina while and requested for purge"));

    f.send(QVET_NoteExpression_Tuning, 12.0, 60, 0);
    f.engine.pb->unitCounter = 40;
    f.gate(1, 1, 60);  // voice 0 still sounds the identity
    EXPECT_EQ(f.helper->expression(0).store.count(), 1);

    f.gate(2, 1, 61);
    f.send(QVET_NoteExpression_Tuning, 12.0, 61, 0);
    f.engine.pb->unitCounter = 45;
    f.gate(2, 1, 61);  // fresh value: survives (the unused value of 60 went at the insertion)
    ASSERT_EQ(f.helper->expression(0).store.count(), 1);
    EXPECT_EQ(f.helper->expression(0).store.entry(0).note, 61);
}

// Voices with nothing stored and nothing held are skipped, by the circuit (the whole call) or by the process
// function (one voice); a value held past its note's end, with the list already empty, still counts.
TEST(ModExpressionHelper, SkipsOnlyVoicesWithNothingStoredOrHeld) {
    ModXFixture f(true);
    EXPECT_TRUE(f.restsForCall());
    EXPECT_FLOAT_EQ(f.keyFollowFor(2, true), 0.0f);

    f.gate(2, 1, 60);
    f.send(QVET_NoteExpression_Tuning, 12.0, 60, 0);
    EXPECT_FALSE(f.restsForCall());
    EXPECT_FLOAT_EQ(f.keyFollowFor(2, true), 0.1875f);

    f.gate(2, 0, 60);
    f.helper->expression(0).store.reset();
    EXPECT_FALSE(f.restsForCall());
    EXPECT_FLOAT_EQ(f.keyFollowFor(2, true), 0.1875f);  // held
    EXPECT_FLOAT_EQ(f.keyFollowFor(3, true), 0.0f);

    f.helper->setSampleRate(f.engine.pb);  // forgets what the voices held
    EXPECT_TRUE(f.restsForCall());
    EXPECT_FLOAT_EQ(f.keyFollowFor(2, true), 0.0f);

    f.helper->expression(1).store.setDefault(0.25);  // a default reaches every voice, so none rests
    EXPECT_FALSE(f.restsForCall());
}

TEST(ModExpressionHelper, ResetEmptiesTheStores) {
    ModXFixture f;
    f.send(QVET_NoteExpression_Tuning, 12.0, 60, 0);
    f.helper->receiveMessage(nullptr, QV_Message_Reset, 0, nullptr);
    EXPECT_EQ(f.helper->expression(0).store.count(), 0);
    f.gate(0, 1, 60);
    EXPECT_FLOAT_EQ(f.keyFollowFor(0), 0.0f);
}

}  // namespace
