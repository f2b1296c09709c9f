/*
 * Exercises the envelope generator on a single voice, without a module or an engine around it.
 * EnvelopeRig owns the source buffers and the voice, and each call() advances the unit counter and
 * renders 64 values into out. A test sets parameters, moves the gate with noteOn() and noteOff(),
 * and then reads the output, the stage and the activity flag. Expected times are counted in
 * values, 12000 to the second at the 48000 Hz used unless a test changes it.
 */
#include "Projects/Talvin3/Envelopes/Talvin3_EnvelopeGenerator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr int32_t k_units = 16;
// Each unit yields four values, so one call renders 64 of them, about 5.3 ms.
constexpr int32_t k_values = k_units * 4;

// Drives one voice call by call, the way the voice circuit does: a gate-on marks the voice pending and every
// call advances the unit counter.
struct EnvelopeRig {
    Talvin3_EnvelopeParameters params;
    Talvin3_EnvelopeVoice voice;
    std::vector<float> gate = std::vector<float>(k_values, 0.0f);
    std::vector<float> trigger = std::vector<float>(k_values, 0.0f);
    std::vector<float> velocity = std::vector<float>(k_values, 1.0f);
    std::vector<float> keyFollow = std::vector<float>(k_values, 0.0f);
    // -9 lies far outside what these tests expect, so a value that process() failed to write shows
    // up.
    std::vector<float> out = std::vector<float>(k_values, -9.0f);
    Talvin3_EnvelopeInputs inputs;
    int32_t activity = 0;
    int64_t unit = 100;

    EnvelopeRig() {
        // The inputs point into the vectors of this very rig, so a copied rig would still read the
        // buffers of the original. Tests may refill or assign the vectors at the same size, which
        // keeps their storage in place.
        inputs.gate = gate.data();
        inputs.trigger = trigger.data();
        inputs.velocity = velocity.data();
        inputs.keyFollow = keyFollow.data();
        voice.lastUnitCount = unit;
    }
    void noteOn() {
        std::fill(gate.begin(), gate.end(), 1.0f);
        voice.gatePending = 1;
    }
    void noteOff() { std::fill(gate.begin(), gate.end(), 0.0f); }
    void call() {
        unit += k_units;
        inputs.unitCounter = unit;
        // Calls follow each other without a gap; the voice is not new.
        voice.lastUnitCount = unit - k_units < voice.lastUnitCount ? voice.lastUnitCount : unit - 1;
        Talvin3_EnvelopeGenerator::process(voice, params, inputs, k_units, out.data(), &activity);
    }
    // Values rendered until the output first reaches level, or -1.
    int64_t valuesUntil(float level, int64_t limit) {
        for (int64_t done = 0; done < limit; done += k_values) {
            call();
            for (int32_t i = 0; i < k_values; ++i)
                if (out[i] >= level) return done + i + 1;
        }
        return -1;
    }
};

// The attack heads for 1.5 as 1.5 - 1.5 * c^n and is cut off at 1, which it meets when c^n = 1/3;
// hence the base. The shortest attack lasts 1.2 values, giving c = 0.4003. The first value is then
// 0.8996, and the second would be 1.26 and is held at 1.
TEST(EnvelopeGenerator, ShortestAttackPeaksAfterTwoValues) {
    EnvelopeRig rig;
    rig.params.attack = 0.0f;
    EXPECT_NEAR(Talvin3_EnvelopeGenerator::coefficient(1.0 / 3.0, Talvin3_EnvelopeGenerator::stageSeconds(0.0f),
                                                       48000.0),
                std::pow(1.0 / 3.0, 1.0 / 1.2), 1e-6);
    rig.noteOn();
    rig.call();
    EXPECT_NEAR(rig.out[0], 1.5 - 1.5 * 0.4003, 1e-3);
    EXPECT_LT(rig.out[0], 1.0f);
    EXPECT_FLOAT_EQ(rig.out[1], 1.0f);
    EXPECT_EQ(rig.activity, 1);
}

// A stretch depth of 100 multiplies the time by 2^3, turning 12 seconds into 96.
TEST(EnvelopeGenerator, LongestAttackLastsTwelveSecondsAndStretchesEightfold) {
    struct Case { int32_t vary2Type; float depth; double seconds; };
    for (Case c : {Case{0, 0.0f, 12.0}, Case{4, 100.0f, 96.0}}) {
        EnvelopeRig rig;
        rig.params.attack = 100.0f;
        rig.params.vary2Type = c.vary2Type;
        rig.params.vary2Depth = c.depth;
        rig.noteOn();
        // Twice the expected length is allowed. An attack that never arrives returns -1 and fails
        // the comparison instead of looping forever.
        int64_t values = rig.valuesUntil(1.0f, int64_t(c.seconds * 12000 * 2));
        EXPECT_NEAR(double(values) / 12000.0, c.seconds, c.seconds * 0.001) << c.vary2Type;
    }
}

TEST(EnvelopeGenerator, FullSustainWithoutVelocityHoldsOne) {
    EnvelopeRig rig;
    rig.params.attack = 0.0f;
    // The low velocity must have no effect, since the velocity parameter is left at its default.
    rig.velocity.assign(k_values, 0.2f);
    rig.noteOn();
    for (int call = 0; call < 200; ++call) rig.call();
    for (float v : rig.out) EXPECT_FLOAT_EQ(v, 1.0f);
    // A held note stays in the decay stage while it rests at the sustain level.
    EXPECT_EQ(rig.voice.stage, Talvin3_EnvelopeStage::k_decay);
}

TEST(EnvelopeGenerator, VelocityScalesPeakAndSustain) {
    EnvelopeRig rig;
    rig.params.attack = 0.0f;
    rig.params.decay = 0.0f;
    rig.params.sustain = 50.0f;
    rig.params.velocity = 100.0f;
    rig.velocity.assign(k_values, 0.5f);
    rig.noteOn();
    rig.call();
    // Velocity 0.5 at full depth halves the peak. It halves the sustain as well, so 50 % ends at
    // 0.25 below.
    EXPECT_FLOAT_EQ(rig.out[1], 0.5f);
    for (int call = 0; call < 10; ++call) rig.call();
    EXPECT_NEAR(rig.out.back(), 0.25f, 1e-4);
}

TEST(EnvelopeGenerator, ReleaseEndsAndClearsActivity) {
    EnvelopeRig rig;
    rig.params.attack = 0.0f;
    rig.params.release = 10.0f;
    rig.noteOn();
    rig.call();
    rig.noteOff();
    rig.call();
    EXPECT_EQ(rig.voice.stage, Talvin3_EnvelopeStage::k_release);
    EXPECT_LT(rig.out.back(), 1.0f);
    EXPECT_EQ(rig.activity, 1);
    // The call limit keeps the test finite if the activity flag never clears.
    for (int call = 0; call < 100 && rig.activity; ++call) rig.call();
    EXPECT_EQ(rig.activity, 0);
    EXPECT_LT(rig.out.back(), Talvin3_EnvelopeGenerator::k_endThreshold);
    EXPECT_GE(rig.out.back(), 0.0f);
}

TEST(EnvelopeGenerator, OneShotRunsAllStagesOnAShortNote) {
    EnvelopeRig rig;
    rig.params.attack = 0.0f;
    rig.params.decay = 5.0f;
    rig.params.sustain = 50.0f;
    rig.params.release = 5.0f;
    rig.params.triggerMode = 2;
    rig.noteOn();
    rig.call();
    EXPECT_FLOAT_EQ(rig.out[1], 1.0f);
    // The key is up after just 64 values, yet in this trigger mode the decay must still run down
    // to the sustain level before the release begins.
    rig.noteOff();
    bool sawRelease = false;
    float atRelease = 0.0f;
    for (int call = 0; call < 400 && rig.activity; ++call) {
        rig.call();
        if (!sawRelease && rig.voice.stage == Talvin3_EnvelopeStage::k_release) {
            sawRelease = true;
            // Taken at the end of the call that entered the release, so the output may already
            // have dropped below 0.5. That is why only an upper bound is checked.
            atRelease = rig.voice.output;
        }
    }
    EXPECT_TRUE(sawRelease);
    EXPECT_LT(atRelease, 0.51f);
    EXPECT_EQ(rig.activity, 0);
}

TEST(EnvelopeGenerator, ReleaseTriggerStartsAtTheNoteRelease) {
    EnvelopeRig rig;
    rig.params.attack = 0.0f;
    rig.params.decay = 5.0f;
    rig.params.sustain = 50.0f;
    rig.inputs.releaseTrigger = true;
    rig.noteOn();
    for (int call = 0; call < 4; ++call) rig.call();
    for (float v : rig.out) EXPECT_EQ(v, 0.0f);
    rig.noteOff();
    // With only value 0 still high, the gate falls at value 1. The two-value attack therefore
    // shows at out[1] and out[2], one place later than for an ordinary note-on.
    rig.gate[0] = 1.0f;  // the key goes up at value 1
    rig.call();
    EXPECT_EQ(rig.out[0], 0.0f);
    EXPECT_GT(rig.out[1], 0.5f);
    EXPECT_FLOAT_EQ(rig.out[2], 1.0f);
    // The gate stays low from here on, so the release has to follow from the envelope's own course
    // and not from another key movement.
    rig.gate[0] = 0.0f;
    bool sawRelease = false;
    for (int call = 0; call < 200 && !sawRelease; ++call) {
        rig.call();
        sawRelease = rig.voice.stage == Talvin3_EnvelopeStage::k_release;
    }
    EXPECT_TRUE(sawRelease);
}

TEST(EnvelopeGenerator, NegativeGainInvertsOverOneCall) {
    EnvelopeRig rig;
    rig.params.attack = 0.0f;
    rig.params.vary2Type = Talvin3_Vary2::k_gain;
    rig.params.vary2Depth = 100.0f;
    rig.noteOn();
    rig.call();
    rig.call();
    EXPECT_FLOAT_EQ(rig.out.back(), 1.0f);
    rig.params.vary2Depth = -100.0f;
    rig.call();
    // The gain runs from 1 to -1 in 64 equal steps of 2/64. The first value is thus 0.96875, the
    // 32nd crosses zero and the 64th lands on -1.
    EXPECT_NEAR(rig.out[0], 1.0f - 2.0f / k_values, 1e-5);
    EXPECT_NEAR(rig.out[k_values / 2 - 1], 0.0f, 1e-5);
    EXPECT_NEAR(rig.out.back(), -1.0f, 1e-5);
    rig.call();
    for (float v : rig.out) EXPECT_NEAR(v, -1.0f, 1e-5);
}

TEST(EnvelopeGenerator, NewVoiceWaitsForItsGate) {
    EnvelopeRig rig;
    rig.params.attack = 0.0f;
    // A last count of 0 against a counter of 1000 is the gap that makes the voice new. process()
    // is called directly because call() would overwrite that count, and gatePending stays unset so
    // that the start must come from the buffers.
    rig.voice.lastUnitCount = 0;
    rig.inputs.unitCounter = 1000;
    std::fill(rig.gate.begin() + 10, rig.gate.end(), 1.0f);
    rig.trigger = rig.gate;
    Talvin3_EnvelopeGenerator::process(rig.voice, rig.params, rig.inputs, k_units, rig.out.data(), &rig.activity);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(rig.out[i], 0.0f) << i;
    EXPECT_GT(rig.out[10], 0.5f);
    EXPECT_FLOAT_EQ(rig.out[11], 1.0f);
    EXPECT_EQ(rig.voice.lastUnitCount, 1000);
}

TEST(EnvelopeGenerator, Vary1ShapesTheStart) {
    {
        EnvelopeRig rig;  // delay: silent until the delay length, then the attack
        rig.params.attack = 0.0f;
        rig.params.vary1Type = Talvin3_Vary1::k_delay;
        rig.params.vary1Depth = 100.0f;
        rig.noteOn();
        int64_t values = rig.valuesUntil(1.0f, 12000 * 10);
        // The two values of the attack are lost in the tolerance of 0.01 s, which is 120 values.
        EXPECT_NEAR(values / 12000.0, 5.0, 0.01);
    }
    {
        EnvelopeRig rig;  // init: the attack starts from the depth
        // A 12-second attack hardly moves within one value, so the first output still shows the
        // starting level.
        rig.params.attack = 100.0f;
        rig.params.vary1Type = Talvin3_Vary1::k_init;
        rig.params.vary1Depth = 50.0f;
        rig.noteOn();
        rig.call();
        EXPECT_GT(rig.out[0], 0.5f);
        EXPECT_LT(rig.out[0], 0.51f);
    }
    {
        EnvelopeRig rig;  // overshoot raises the peak
        rig.params.attack = 0.0f;
        rig.params.vary1Type = Talvin3_Vary1::k_overshoot;
        rig.params.vary1Depth = 50.0f;
        rig.noteOn();
        rig.call();
        float top = 0.0f;
        for (float v : rig.out) top = std::max(top, v);
        EXPECT_FLOAT_EQ(top, 1.5f);
    }
}

// The stage factor is kept from call to call; each of its inputs still reaches it at the next call.
TEST(EnvelopeGenerator, HeldStageFactorFollowsEachInputAtTheNextCall) {
    // The expected coefficient is rebuilt from base, time, factor and rate. Each row gives the
    // full set after its change, so untouched inputs repeat the rig's settings, such as decay 80
    // at 48000 Hz.
    struct Case {
        const char* what;
        bool released;
        void (*change)(EnvelopeRig&);
        double base;
        float time;
        double factor;
        double rate;
    };
    // Decay and release use a base of 0.001, the attack 1/3. A stretch depth of 50 is half of the
    // three octaves at 100, hence exp2(1.5) in its row.
    const double fall = 0.001;
    const double rise = 1.0 / 3.0;
    const Case cases[] = {
        {"decay time", false, [](EnvelopeRig& r) { r.params.decay = 20.0f; }, fall, 20.0f, 1.0, 48000.0},
        {"sample rate", false, [](EnvelopeRig& r) { r.inputs.sampleRate = 96000.0; }, fall, 80.0f, 1.0, 96000.0},
        {"stretch", false,
         [](EnvelopeRig& r) {
             r.params.vary2Type = Talvin3_Vary2::k_stretch;
             r.params.vary2Depth = 50.0f;
         },
         fall, 80.0f, std::exp2(1.5), 48000.0},
        {"release time", true, [](EnvelopeRig& r) { r.params.release = 60.0f; }, fall, 60.0f, 1.0, 48000.0},
        {"attack time", false, [](EnvelopeRig& r) { r.params.attack = 70.0f; }, rise, 70.0f, 1.0, 48000.0},
    };
    for (const Case& c : cases) {
        EnvelopeRig rig;
        // Comparing doubles exactly works here because the rows copy the very same constant.
        const bool attacking = c.base == rise;
        rig.params.attack = attacking ? 100.0f : 0.0f;
        rig.params.decay = 80.0f;
        rig.params.sustain = 10.0f;
        rig.params.release = 90.0f;
        rig.noteOn();
        // Three calls make sure a factor is already held before the input changes. They cover 192
        // values, little enough for the long attack of 144000 values to be still rising.
        for (int call = 0; call < 3; ++call) rig.call();
        if (c.released) {
            rig.noteOff();
            for (int call = 0; call < 3; ++call) rig.call();
        }
        const int32_t stage = rig.voice.stage;
        c.change(rig);
        rig.call();
        // If the stage had moved on, the coefficient would belong to another stage and the
        // comparison would mean nothing.
        ASSERT_EQ(rig.voice.stage, stage) << c.what;
        const double seconds = Talvin3_EnvelopeGenerator::stageSeconds(c.time) * c.factor;
        EXPECT_EQ(rig.voice.coefficient, Talvin3_EnvelopeGenerator::coefficient(c.base, seconds, c.rate)) << c.what;
    }
}

}  // namespace
