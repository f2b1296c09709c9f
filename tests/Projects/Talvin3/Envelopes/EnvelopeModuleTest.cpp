/*
 * Tests the envelope as a module: what it declares to its host, how gate events reach a voice, and
 * how it renders inside a circuit. EnvelopeModuleRig replaces the source lookup with fixed section
 * numbers, so a test can write gate, trigger or velocity values straight into the buffers the
 * envelope reads. Rendering goes through chunk() or, for call plans, through the module's process
 * function with a hand-made CircuitModule record. Output, activity and usage are then read back
 * from the rig.
 */
#include "Projects/Talvin3/Envelopes/Talvin3_Envelope.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/Projects/Talvin3/Envelopes/ModSourceModuleRig.h"
#include "VoxarumFrame/Parameters/QV_ModSourceName.h"

namespace {

// The numbers differ from each other and from 0, the answer for an unknown name, so a mixed-up or
// failed lookup can be told apart.
constexpr int32_t k_gate = 4, k_trigger = 5, k_velocity = 6, k_keyFollow = 7, k_release = 8;

int32_t testSources(QV_AudioManServices*, const char* name) {
    if (!strcmp(name, "Gate")) return k_gate;
    if (!strcmp(name, "Trigger")) return k_trigger;
    if (!strcmp(name, "Velocity")) return k_velocity;
    if (!strcmp(name, "KeyFollow")) return k_keyFollow;
    if (!strcmp(name, "Release")) return k_release;
    return 0;
}

struct EnvelopeModuleRig : ModSourceModuleRig {
    Talvin3_Envelope* envelope = nullptr;

    EnvelopeModuleRig() {
        // Set before the envelope is built, so that it cannot meet the normal lookup. The pointer
        // is static, and the destructor therefore restores it for later tests.
        Talvin3_Envelope::sourceFinder = &testSources;
        envelope = new Talvin3_Envelope(&engine.audioMan, "Env1: Envelope 1");
        engage(envelope);
        envelope->reset();
        // The shortest attack lets tests expect the full level at the second value.
        envelope->parameters()->attack = 0.0f;
        std::fill_n(section(k_velocity), 16, 1.0f);
    }
    ~EnvelopeModuleRig() { Talvin3_Envelope::sourceFinder = &Talvin3_findModSource; }
};

TEST(EnvelopeModule, DeclaresItsLayoutListsAndSource) {
    EnvelopeModuleRig rig;
    Talvin3_Envelope& e = *rig.envelope;
    EXPECT_EQ(e.flags & Talvin3_Envelope::kFlags, Talvin3_Envelope::kFlags);
    EXPECT_EQ(e.numParameters, 11);
    // The sizes pin the layout of the state and parameter blocks; adding or removing a member
    // shows up here.
    EXPECT_EQ(e.getStateSize(), 104);
    EXPECT_EQ(e.getParameterSize(), 64);
    // Indices run from 0 to 10, so 11 is the first one past the end and must give null.
    EXPECT_EQ(e.getParameterInfo(11), nullptr);
    EXPECT_EQ(e.getParameterPointer(11), nullptr);
    const QV_ValueName* list = nullptr;
    EXPECT_EQ(e.getValueStringList(7, &list), 6);
    EXPECT_STREQ(list[5], "Overshoot");
    EXPECT_EQ(e.getValueStringList(9, &list), 5);
    EXPECT_STREQ(list[4], "Stretch");
    EXPECT_EQ(e.getValueStringList(5, &list), 2);
    EXPECT_STREQ(list[1], "One Shot");
    EXPECT_EQ(e.getValueStringList(0, &list), 0);
    QV_ModSourceName slot;
    e.getModSourceName(0, &slot);
    // The name is the part of the module title after the colon.
    EXPECT_STREQ(slot.name, "Envelope 1");
    EXPECT_EQ(slot.code, 0x590000u);
    e.getModSourceName(1, &slot);
    EXPECT_EQ(slot.code, 0xA0000u);
    EXPECT_EQ(e.gateSection, k_gate);
    EXPECT_EQ(e.releaseSection, k_release);
}

TEST(EnvelopeModule, UnusedEnvelopeWritesNothing) {
    EnvelopeModuleRig rig;
    rig.use(false);
    // 7 can be told from both silence and an envelope value, and the activity flag starts at 1 so
    // that clearing it is visible. The pending gate must not wake an unused envelope.
    std::fill_n(rig.output(), 16, 7.0f);
    std::fill_n(rig.section(k_gate), 16, 1.0f);
    rig.activity() = 1;
    rig.envelope->handleGateEvent(0, 1);
    rig.chunk();
    for (int i = 0; i < 16; ++i) EXPECT_EQ(rig.output()[i], 7.0f);
    EXPECT_EQ(rig.activity(), 0);
}

TEST(EnvelopeModule, GateEventStartsTheVoice) {
    EnvelopeModuleRig rig;
    rig.use(true);
    rig.chunk();
    std::fill_n(rig.section(k_gate), 16, 1.0f);
    rig.envelope->handleGateEvent(0, 2);  // not a gate-on
    EXPECT_EQ(rig.envelope->voiceState(0)->gatePending, 0);
    int32_t voice = 0, state = 3;
    // State 3 counts as a gate-on where 2 did not. The velocity pointer may be null.
    rig.envelope->handleGateValues(&voice, &state, nullptr, nullptr, rig.engine.pb);
    rig.chunk();
    EXPECT_FLOAT_EQ(rig.output()[1], 1.0f);
    EXPECT_EQ(rig.activity(), 1);
}

// Two alike envelopes, one run with the call plan a voice circuit asks for, one without: every run must match bit
// for bit (the sources as each voice leaves them after the plan was made, a slice other than the call's range, each
// way of choosing the retrigger source), the usage bit still counts per run, and an ended plan serves no run.
TEST(EnvelopeModule, CallPlansRunAsTheGeneralPath) {
    EnvelopeModuleRig plain, planned;
    EnvelopeModuleRig* both[] = {&plain, &planned};
    // Each record ties a module to its parameter block and to the state of voice 0, which is what
    // the process function works from.
    CircuitModule records[2];
    for (int32_t which = 0; which < 2; ++which) {
        records[which].module = both[which]->module;
        records[which].parameters = both[which]->module->getParameterBlock();
        records[which].instanceState = both[which]->module->getStateForCopy(0);
    }
    // Start and length are in units of four values. All 16 output values are returned, so a run
    // that writes outside its slice is caught too.
    auto run = [&](int32_t which, int32_t start, int32_t length) {
        EnvelopeModuleRig& rig = *both[which];
        rig.module->getProcessFunction(rig.engine.pb)(&start, &length, &records[which], rig.engine.pb);
        return std::vector<float>(rig.output(), rig.output() + 16);
    };
    auto each = [&](auto&& change) {
        for (EnvelopeModuleRig* rig : both) change(*rig);
    };
    auto fill = [&](float gate, float trigger) {
        each([&](EnvelopeModuleRig& rig) {
            std::fill_n(rig.section(k_gate), 16, gate);
            // The trigger changes sign at value 8, in the middle of the buffer. With 1 it goes
            // from -1 to 1 there, with -1 it falls instead, and with 0 it stays flat.
            for (int k = 0; k < 16; ++k) rig.section(k_trigger)[k] = k >= 8 ? trigger : -trigger;
            std::fill_n(rig.section(k_keyFollow), 16, 0.25f);
        });
    };
    each([](EnvelopeModuleRig& rig) {
        rig.use(true);
        rig.envelope->parameters()->attack = 20.0f;
        rig.envelope->parameters()->decay = 30.0f;
        rig.envelope->handleGateEvent(0, 1);
    });
    // No row exceeds four units, the 16 values of a section. The envelope state carries over from
    // row to row, so the gate column forms one sequence: held for three calls, released, pressed
    // again and released.
    const struct {
        int32_t start, length, triggerMode, triggerSection;
        float gate, trigger;
    } calls[] = {{0, 4, 1, 0, 1.0f, 0.0f},      {0, 2, 1, k_trigger, 1.0f, 1.0f}, {2, 2, 2, k_trigger, 1.0f, -1.0f},
                 {0, 4, 1, k_release, 0.0f, 0.0f}, {1, 3, 2, 0, 1.0f, 1.0f},         {0, 4, 0, k_trigger, 0.0f, 1.0f}};
    for (const auto& call : calls) {
        each([&](EnvelopeModuleRig& rig) {
            rig.envelope->parameters()->triggerMode = call.triggerMode;
            rig.envelope->parameters()->triggerSection = call.triggerSection;
        });
        // The plan is made before fill() writes the sources. A plan that kept values instead of
        // reading them at each run would differ from the plain envelope.
        ASSERT_TRUE(planned.envelope->beginCall(&records[1], planned.engine.pb, call.start, call.length));
        for (bool split : {false, true}) {
            fill(call.gate, split ? -call.trigger : call.trigger);
            // The second pass drops the first unit: a call of 0 and 4 runs as 1 and 3. The length
            // test keeps a slice from becoming empty.
            const int32_t start = split && call.length > 1 ? call.start + 1 : call.start;
            const int32_t length = split && call.length > 1 ? call.length - 1 : call.length;
            EXPECT_EQ(run(1, start, length), run(0, start, length))
                << "call at " << call.start << ", slice at " << start;
            EXPECT_EQ(planned.activity(), plain.activity());
        }
        // Usage taken away between two voices of the call: the next run writes nothing and goes inactive.
        each([](EnvelopeModuleRig& rig) {
            rig.use(false);
            std::fill_n(rig.output(), 16, 7.0f);
        });
        EXPECT_EQ(run(1, call.start, call.length), run(0, call.start, call.length));
        EXPECT_EQ(planned.activity(), 0);
        each([](EnvelopeModuleRig& rig) { rig.use(true); });
        planned.envelope->endCall();
        each([&](EnvelopeModuleRig& rig) {
            // The retrigger source always changes here, for example from the trigger to the
            // release section. A run still using the ended plan would read the old section and
            // give itself away.
            rig.envelope->parameters()->triggerSection = call.triggerSection == k_trigger ? k_release : k_trigger;
        });
        fill(1.0f - call.gate, 1.0f);
        EXPECT_EQ(run(1, call.start, call.length), run(0, call.start, call.length))
            << "after the call at " << call.start;
        // Four units are one full buffer, so the next row continues where this one stopped and is
        // not taken for a gap.
        each([](EnvelopeModuleRig& rig) { rig.engine.pb->unitCounter += 4; });
    }
}

TEST(EnvelopeModule, OldPatchReadsGainAsStretch) {
    EnvelopeModuleRig rig;
    // Parameter 9 is the vary2 type. It is registered with the host so that a conversion has
    // something to address.
    rig.engine.audioMan.addParameter(rig.envelope->moduleId, 9, *rig.envelope->getParameterInfo(9), 1.0f);
    rig.envelope->parameterOffset = 0;
    rig.envelope->parameters()->vary2Type = Talvin3_Vary2::k_gain;
    int32_t answer = 0;
    rig.envelope->receiveMessage(nullptr, QV_Message_PatchVersion, 30000, &answer);
    // Version 30000 needs no conversion. This is checked first because the calls pile up in one
    // list, and the single entry expected below must come from version 20000.
    EXPECT_TRUE(rig.engine.audioMan.hostCalls.empty());
    rig.envelope->receiveMessage(nullptr, QV_Message_PatchVersion, 20000, &answer);
    ASSERT_EQ(rig.engine.audioMan.hostCalls.size(), 1u);
}

}  // namespace
