// The voice render: note starts inside a call, steal fades, glide timing and the voices-silent message.
#include <gtest/gtest.h>

#include <vector>

#include "support/LogCapture.h"
#include "VoxarumFrame/Circuits/QV_AOMessage.h"
#include "VoxarumFrame/Voices/QV_GateEvent.h"
#include "VoxarumFrame/Voices/QV_GateEventChain.h"
#include "tests/VoxarumFrame/Voices/VoiceCircuitTestSupport.h"

namespace VoiceRenderTests {

namespace {

using namespace QV_VoiceState;

class SilentCounter : public QV_Object {
public:
    void receiveMessage(QV_Object*, uint32_t type, int32_t, void*) override {
        if (type == QV_Message_VoicesSilent) ++silent;
    }
    int silent = 0;
};

struct RenderFixture {
    RenderFixture() {
        f.engine.pb->gateChainHead = &recorder;
        f.engine.pb->currentVoice = 5;
    }

    // A note waiting on the voice, starting `unit` units into the next call.
    void pend(int32_t index, int32_t key, int32_t unit) {
        QV_VoiceRecord* v = f.circuit->voice(index);
        v->state = k_triggered;
        v->note() = QV_PendingNote{0, 0, key, key, float(key), float(key), 100};
        v->eventUnit = unit;
    }

    void run(int32_t start = 0, int32_t length = 4) {
        CircuitModule& record = f.engine.rootRecord();
        record.processFunction(&start, &length, &record, f.engine.pb);
        f.engine.pb->unitCounter += length;
    }

    float* gateSource() {
        const int32_t section = f.circuit->settings()->firstBufferSection;
        return f.engine.pb->modulationBuffer + section * QV_ProcessBlock::kSectionFloats;
    }

    VoiceCircuitFixture f;
    GateRecorder recorder;
};

TEST(VoiceRender, NoteStartsAtItsUnitInsideTheCall) {
    RenderFixture r;
    ASSERT_EQ(r.f.circuit->getProcessFunction(r.f.engine.pb), &QV_VoiceCircuit::processVoices);
    r.pend(0, 60, 2);
    r.run();
    QV_VoiceRecord* v = r.f.circuit->voice(0);
    EXPECT_EQ(v->state, k_playing);
    EXPECT_EQ(v->playing, 1);
    ASSERT_EQ(r.recorder.gates.size(), 1u);
    EXPECT_EQ(r.recorder.gates[0].state, QV_Gate_OnNewStart);
    EXPECT_EQ(r.recorder.gates[0].note, 60);
    EXPECT_FLOAT_EQ(r.recorder.gates[0].pitch, r.f.circuit->pitchOfKey(60, 0, 0));
    // The current voice (idle) wrote silence over the call; the new note's gate covers only units 2 and 3.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(r.gateSource()[i], 0.0f) << i;
    for (int i = 8; i < 16; ++i) EXPECT_EQ(r.gateSource()[i], 1.0f) << i;
    EXPECT_EQ(r.f.engine.pb->currentVoice, 0);
    EXPECT_FLOAT_EQ(v->velocity, 100.0f / 127.0f);
    EXPECT_GE(v->random, -1.0f);
    EXPECT_LT(v->random, 1.0f);
}

// Idle voices whose notes start in one call run in voice order, except the one whose note-on comes last (the
// latest unit, the highest voice among equals): it runs last and becomes the current voice. Their gates show
// the order.
TEST(VoiceRender, NotesStartingInOneCallRunInVoiceOrderWithTheLatestLast) {
    const struct {
        int32_t units[4];
        int32_t order[4];
    } cases[] = {
        {{3, 1, 2, 1}, {1, 2, 3, 0}},
        {{0, 2, 1, 0}, {0, 2, 3, 1}},
        {{1, 1, 0, 1}, {0, 1, 2, 3}},
    };
    for (const auto& c : cases) {
        RenderFixture r;
        for (int32_t i = 0; i < 4; ++i) r.pend(i, 60 + i, c.units[i]);
        r.run();
        ASSERT_EQ(r.recorder.gates.size(), 4u);
        for (int32_t k = 0; k < 4; ++k)
            EXPECT_EQ(r.recorder.gates[k].note, 60 + c.order[k])
                << "case " << c.units[0] << c.units[1] << ", gate " << k;
        EXPECT_EQ(r.f.engine.pb->currentVoice, c.order[3]);
    }
}

TEST(VoiceRender, StolenVoiceFadesFor28UnitsBeforeTheNewNote) {
    RenderFixture r;
    r.pend(0, 60, 0);
    r.run();
    r.recorder.gates.clear();
    r.pend(0, 67, 0);  // the same voice takes a new note while it sounds
    r.run();
    ASSERT_EQ(r.recorder.gates.size(), 1u);
    EXPECT_EQ(r.recorder.gates[0].state, QV_Gate_Release);
    EXPECT_EQ(r.f.circuit->voice(0)->playing, 2);
    int units = 4;
    while (r.recorder.gates.size() == 1 && units < 64) {
        r.run();
        units += 4;
    }
    ASSERT_EQ(r.recorder.gates.size(), 2u);
    EXPECT_EQ(r.recorder.gates[1].state, QV_Gate_OnNewStart);
    EXPECT_EQ(r.recorder.gates[1].note, 67);
    EXPECT_EQ(units - 4, 28);  // the new note began in the call that starts 28 units after the steal
}

TEST(VoiceRender, GlideOf50LastsHalfASecondInTimeAndRateMode) {
    for (int32_t mode : {0, 1}) {
        RenderFixture r;
        QV_VoiceCircuitSettings* s = r.f.circuit->settings();
        s->glide = 50.0f;
        s->glideMode = mode;
        s->glideRange = 100.0f;
        r.pend(0, 48, 0);
        r.run();
        QV_VoiceRecord* v = r.f.circuit->voice(0);
        // Start the glide an octave below the note.
        v->glideStart1 = v->pitch1 - 12.0f;
        v->glidePhase1 = 0.0f;
        int units = 0;
        while (v->glidePhase1 < 1.0f && units < 4000) {
            r.run();
            units += 4;
        }
        // 0.5 s at 48 kHz is 1,500 units of 16 samples.
        EXPECT_NEAR(units, 1500, 4) << mode;
        // The value reads as the time the glide takes.
        EXPECT_EQ(r.f.circuit->getValueString(r.f.circuit->ownParameterBase() + QV_VoiceCircuit::kPorta, 50.0f, 0)
                      .format(),
                  "500 ms")
            << mode;
    }
}

TEST(VoiceRender, LastVoiceEndingBroadcastsSilenceOnce) {
    RenderFixture r;
    SilentCounter counter;
    counter.setRegistry(&r.f.engine.host);
    r.pend(0, 60, 0);
    r.pend(1, 64, 0);
    r.run();
    EXPECT_EQ(counter.silent, 0);
    for (int32_t i : {0, 1}) {
        QV_VoiceRecord* v = r.f.circuit->voice(i);
        v->state = k_releasing;  // the next event ends the voice
        v->eventUnit = 1;
    }
    r.run();
    r.run();
    r.run();
    EXPECT_EQ(counter.silent, 1);
    counter.setRegistry(nullptr);
}

TEST(VoiceRender, NoteOffClosesTheGateWithASlowFade) {
    RenderFixture r;
    r.pend(0, 60, 0);
    r.run();
    r.recorder.gates.clear();
    QV_VoiceRecord* v = r.f.circuit->voice(0);
    v->state = k_releaseScheduled;
    v->note().velocity = 0;
    v->eventUnit = 1;
    r.run();
    EXPECT_EQ(v->state, k_releasing);
    ASSERT_EQ(r.recorder.gates.size(), 1u);
    EXPECT_EQ(r.recorder.gates[0].state, QV_Gate_Off);
    EXPECT_FLOAT_EQ(v->fadeStep, 1.0f / 448.0f);
    EXPECT_EQ(v->gate, 0);
}

TEST(VoiceRender, WithoutAnyActiveVoiceTheAssertionOnlyLogs) {
    RenderFixture r;
    r.f.engine.pb->currentVoice = -1;
    LogCapture log;
    EXPECT_NO_THROW(r.run());
    EXPECT_TRUE(log.contains("somehow no current voice available"));
    EXPECT_TRUE(log.contains("no current Voice -1"));
}

}  // namespace

}  // namespace VoiceRenderTests
