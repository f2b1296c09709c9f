/*
 * Tests the multi-segment envelope module from its declared tables to its rendered output.
 * MsegModuleRig swaps in a fixed source lookup, builds the module and prepares its curves;
 * gateEvent() then plays voice 0. Curve edits go into the geometry module and reach the morph
 * through updateCurves(). In single mode one voice renders for a given unit counter and the others
 * copy the result, with an arm deciding which gate events count.
 */
#include "Projects/Talvin3/Envelopes/Talvin3_MSEG.h"

#include <gtest/gtest.h>

#include <cstring>

#include "Projects/Talvin3/Envelopes/Talvin3_MSEG_Geometry.h"
#include "tests/Projects/Talvin3/Envelopes/ModSourceModuleRig.h"
#include "VoxarumFrame/Parameters/QV_ModSourceName.h"

namespace {

constexpr int32_t kTestGate = 4, kTestTrigger = 5, kTestVelocity = 6;

int32_t msegTestSources(QV_AudioManServices*, const char* name) {
    if (!strcmp(name, "Gate")) return kTestGate;
    if (!strcmp(name, "Trigger")) return kTestTrigger;
    if (!strcmp(name, "Velocity")) return kTestVelocity;
    return 0;
}

struct MsegModuleRig : ModSourceModuleRig {
    Talvin3_MSEG* mseg = nullptr;

    MsegModuleRig() {
        Talvin3_MSEG::sourceFinder = &msegTestSources;
        mseg = new Talvin3_MSEG(&engine.audioMan, "MSEG1: MSEG 1", 0);
        engage(mseg);
        mseg->reset();
        mseg->setSampleRate(engine.pb);
        // Fills the morph from the stored curves; tests read its chain straight after
        // construction.
        mseg->updateCurves();
    }
    ~MsegModuleRig() { Talvin3_MSEG::sourceFinder = &Talvin3_findModSource; }

    void gateEvent(int32_t state, float velocity = 1.0f) {
        int32_t voice = 0;
        // The velocity is passed by pointer along with the voice and the state, as for one entry
        // of a gate list.
        mseg->handleGateValues(&voice, &state, &velocity, nullptr, engine.pb);
    }
};

TEST(MSEGModule, NamesDescriptorAndPlotHeader) {
    MsegModuleRig rig;
    Talvin3_MSEG& m = *rig.mseg;
    EXPECT_EQ(m.flags & Talvin3_MSEG::kFlags, Talvin3_MSEG::kFlags);
    EXPECT_EQ(m.numParameters, 20);
    EXPECT_STREQ(m.geometryModule()->getShortName(), "M1Geo1");
    EXPECT_EQ(m.geometryModule()->numCurves(), 8);
    EXPECT_TRUE(m.geometryModule()->envelopeDefaults());

    // The zero fill supplies the terminators, since the names are copied without theirs. It also
    // demands that the gaps between the fields be zero.
    uint8_t expected[188] = {};
    const uint32_t head[3] = {0x553a4d64, 1, 8};
    std::memcpy(expected, head, sizeof head);
    std::memcpy(expected + 12, "MSEG1", 5);
    std::memcpy(expected + 20, "PreList", 7);
    std::memcpy(expected + 28, "M1Geo1", 6);
    std::memcpy(expected + 36, "Curve%d", 7);
    std::memcpy(expected + 68, "CrvPos", 6);
    std::memcpy(expected + 76, "PreList", 7);
    std::memcpy(expected + 140, "M1Geo1", 6);
    std::memcpy(expected + 148, "Guide1", 6);
    // Four integers from offset 172 end exactly at 188, the size compared.
    const int32_t tail[4] = {2, 8, 4, 1};
    std::memcpy(expected + 172, tail, sizeof tail);
    EXPECT_EQ(std::memcmp(m.getParameterPointer(12), expected, 188), 0);

    const uint8_t* plot = m.plotRecord();
    int32_t curves = 0, values = 0;
    float rate = 0.0f;
    // The record is plain bytes, so its fields are copied out and not read through cast pointers,
    // which could break alignment and aliasing rules.
    std::memcpy(&curves, plot, 4);
    std::memcpy(&values, plot + 4, 4);
    std::memcpy(&rate, plot + 12, 4);
    EXPECT_EQ(curves, 1);
    EXPECT_EQ(values, 2048);
    EXPECT_EQ(rate, 44100.0f);

    const QV_ValueName* list = nullptr;
    EXPECT_EQ(m.getValueStringList(0, &list), 4);
    EXPECT_STREQ(list[3], "Seconds");
    EXPECT_EQ(m.getValueStringList(7, &list), 3);
    EXPECT_STREQ(list[2], "Adaptive");
    EXPECT_EQ(m.getValueStringList(13, &list), 2);
    EXPECT_EQ(m.getValueStringList(14, &list), 0);
    // The plot has no parameter pointer; it is handed out by getParameterData(14). Parameter 3 is
    // the opposite case and has no such data.
    EXPECT_EQ(m.getParameterPointer(14), nullptr);
    EXPECT_EQ(m.getParameterPointer(20), nullptr);
    EXPECT_EQ(m.getParameterData(3), nullptr);
    QV_ModSourceName slot;
    m.getModSourceName(0, &slot);
    EXPECT_STREQ(slot.name, "MSEG 1");
    EXPECT_EQ(slot.code, 0x490002u);
}

TEST(MSEGModule, DefaultCurveRunsInSecondsAndPlots) {
    MsegModuleRig rig;
    rig.use(true);
    rig.mseg->parameters()->timeBase = Talvin3_MSEGTimeBase::k_seconds;
    std::fill_n(rig.section(kTestGate), 16, 1.0f);
    rig.gateEvent(1);
    float highest = 0.0f;
    // 760 chunks of 16 values are 12160 values, enough for the curve to pass its peak.
    for (int chunk = 0; chunk < 760; ++chunk) {  // a little over one second
        rig.chunk();
        for (int i = 0; i < 16; ++i) highest = std::max(highest, rig.output()[i]);
    }
    EXPECT_NEAR(highest, 1.0f, 1e-3);
    // Many more chunks with the gate held show that the envelope stays at its sustain level of 0.5
    // and does not run on to the end.
    for (int chunk = 0; chunk < 3000; ++chunk) rig.chunk();
    EXPECT_NEAR(rig.output()[15], 0.5f, 1e-6);
    EXPECT_EQ(rig.activity(), 1);

    // The samples start at byte 384, and the last of the 2048 floats lies at 384 + 4 * 2047. Both
    // ends are 0, so the plot shows the curve through to its end, not just to the sustain level.
    const uint8_t* plot = static_cast<const uint8_t*>(rig.mseg->getParameterData(14));
    float first = -1.0f, last = -1.0f;
    std::memcpy(&first, plot + 384, 4);
    std::memcpy(&last, plot + 384 + 4 * 2047, 4);
    EXPECT_NEAR(first, 0.0f, 1e-6);
    EXPECT_NEAR(last, 0.0f, 1e-6);

    // The gate section still holds 1, so it is the event that releases the voice.
    rig.gateEvent(0);
    for (int chunk = 0; chunk < 760 && rig.activity(); ++chunk) rig.chunk();
    EXPECT_EQ(rig.activity(), 0);
    EXPECT_EQ(rig.output()[15], 0.0f);
}

TEST(MSEGModule, UnusedModuleWritesNothing) {
    MsegModuleRig rig;
    rig.use(false);
    std::fill_n(rig.output(), 16, 7.0f);
    rig.activity() = 1;
    rig.chunk();
    EXPECT_EQ(rig.output()[0], 7.0f);
    EXPECT_EQ(rig.activity(), 0);
}

// A circuit leaves an unused envelope out of the whole call; the envelope reports itself inactive as each
// skipped run would have, and takes part again once used.
TEST(MSEGModule, RestsForTheCallOnlyWhileUnused) {
    MsegModuleRig rig;
    CircuitModule record;
    record.module = rig.mseg;
    record.parameters = rig.mseg->getParameterBlock();
    record.instanceState = rig.mseg->getStateForCopy(0);
    // Going from unused to used and back shows that resting is decided afresh for each call.
    for (const bool used : {false, true, false}) {
        SCOPED_TRACE(used);
        rig.use(used);
        std::fill_n(rig.output(), 16, 7.0f);
        // Set to 1 each time, so that an unused envelope must clear it and a used one must leave
        // it alone.
        rig.activity() = 1;
        EXPECT_EQ(rig.mseg->restsForCall(&record, rig.engine.pb), !used);
        EXPECT_EQ(rig.activity(), used ? 1 : 0);
        // Asking whether the envelope rests renders nothing in either case.
        EXPECT_EQ(rig.output()[0], 7.0f);
    }
}

// The morph is paired once per change of the curve set, not in every block: a curve or position stored
// between two blocks must still reach it at the next block, and a block without a change must keep it.
TEST(MSEGModule, CurveAndPositionEditsReachTheMorphAtTheNextBlock) {
    MsegModuleRig rig;
    Talvin3_MSEG& m = *rig.mseg;
    QV_UnorderedSpline_CurveSet& curves = *m.geometryModule();
    // The test needs a first and a second curve to edit and to swap.
    ASSERT_GE(m.morph.currentNumCurves, 2);
    const int32_t second = m.morph.chainIndex(1);

    UnoSpline::Array edited = curves.curve(second);
    ASSERT_GT(edited.count, 1);
    // Choosing the value on the other side of 0.5 guarantees a real change whatever the curve held
    // before.
    edited.Points[1].XY.y = edited.Points[1].XY.y > 0.5f ? 0.25f : 0.75f;
    // Curves are stored under their index plus one, while the positions have an index of their
    // own.
    ASSERT_TRUE(curves.storeComplex(second + 1, &edited, int32_t(sizeof edited)));
    m.updateCurves();
    EXPECT_EQ(m.morph.workingCurve(second).Points[1].XY.y, edited.Points[1].XY.y);
    // Without a new edit the working curve must survive a second update unchanged.
    m.updateCurves();
    EXPECT_EQ(m.morph.workingCurve(second).Points[1].XY.y, edited.Points[1].XY.y);

    // Moving the first curve behind the second turns the chain round.
    QV_CurvePosition positions[Talvin3_MSEG_Geometry::kNumCurves];
    // The positions are stored as one block, so they are copied whole and a single entry is
    // altered.
    std::memcpy(positions, curves.positions(), sizeof positions);
    const int32_t first = m.morph.chainIndex(0);
    // One past the second curve's position puts the first curve behind it, whatever the spacing
    // was.
    positions[first].position = m.morph.chainPosition(1) + 1.0f;
    ASSERT_TRUE(curves.storeComplex(curves.positionsIndex(), positions, int32_t(sizeof positions)));
    m.updateCurves();
    EXPECT_EQ(m.morph.chainIndex(0), second);
    EXPECT_EQ(m.morph.chainIndex(1), first);
}

TEST(MSEGModule, SingleModeGateWithTheArmDownOnlyTakesVelocity) {
    MsegModuleRig rig;
    rig.mseg->parameters()->trigger = 1;
    Talvin3_MSEGVoice& voice = *rig.mseg->voiceState(0);
    // Restart and gate are cleared by hand so that a change made by the event can be seen.
    voice.restartPending = 0;
    voice.gate = 0;
    rig.gateEvent(1, 0.25f);
    EXPECT_EQ(voice.velocity, 0.25f);
    EXPECT_EQ(voice.amplitudeReset, 1);
    EXPECT_EQ(voice.gate, 0);
    EXPECT_EQ(voice.restartPending, 0);

    // This message raises the arm, so the next gate-on starts the voice. That gate-on uses the arm
    // up, as the 0 below shows, and later ones would again only bring their velocity.
    rig.mseg->receiveMessage(nullptr, QV_Message_VoicesActive, 0, nullptr);
    rig.gateEvent(1, 0.5f);
    EXPECT_EQ(voice.gate, 1);
    EXPECT_EQ(voice.restartPending, 1);
    EXPECT_EQ(rig.mseg->triggerArm.load(), 0);
    rig.gateEvent(0);
    EXPECT_EQ(voice.gate, 1);  // the arm is not at idle
    // Once the voices are idle the gate-off is accepted and the gate falls.
    rig.mseg->receiveMessage(nullptr, QV_Message_VoicesIdle, 0, nullptr);
    rig.gateEvent(0);
    EXPECT_EQ(voice.gate, 0);
}

TEST(MSEGModule, SingleModeRendersOnceAndOtherVoicesCopy) {
    MsegModuleRig rig;
    rig.use(true);
    rig.mseg->parameters()->trigger = 1;
    rig.mseg->parameters()->timeBase = Talvin3_MSEGTimeBase::k_seconds;
    std::fill_n(rig.section(kTestGate), 16, 1.0f);
    // Both runs see the same counter, which makes them two voices of one call.
    rig.engine.pb->unitCounter = 100;
    Talvin3_MSEGVoice first, second;
    // A phase the shared state would not have by chance, so that equality at the end proves it was
    // overwritten.
    second.phase = 3.5;
    auto run = [&](Talvin3_MSEGVoice& state) {
        CircuitModule record;
        record.module = rig.mseg;
        record.parameters = rig.mseg->getParameterBlock();
        record.instanceState = &state;
        int32_t start = 0, length = 4;
        Talvin3_MSEG::process(&start, &length, &record, rig.engine.pb);
    };
    run(first);
    float rendered[16];
    std::memcpy(rendered, rig.output(), sizeof rendered);
    EXPECT_GT(rendered[15], 0.0f);
    // The rendered block is marked with the counter it belongs to; a voice arriving with the same
    // counter copies it.
    EXPECT_EQ(rig.mseg->sharedCounter, 100u);
    // Overwriting the output means the match below can only come from the second run writing it
    // again.
    std::fill_n(rig.output(), 16, 9.0f);
    run(second);
    EXPECT_EQ(std::memcmp(rendered, rig.output(), sizeof rendered), 0);
    EXPECT_EQ(second.phase, rig.mseg->sharedState.phase);
}

}  // namespace
