/*
 * Renders an envelope for one voice as a chain of exponential approaches, one value for every four
 * samples. A call builds a Run, whose render() derives thresholds, time factor and lengths from
 * the parameters, decides whether the envelope starts at once, then passes each value through
 * detectRetrigger and step. Stage, level, trigger state and gain live in the voice record and
 * carry over between calls, while the setup is rebuilt. The gain is applied in a last pass, so the
 * stored level and output stay free of it.
 */
#include "Projects/Talvin3/Envelopes/Talvin3_EnvelopeGenerator.h"

#include <algorithm>
#include <cmath>

namespace {

// The attack aims at 1.5 times the peak. Starting from 0 with a peak of 1, the distance shrinks
// from 1.5 to 0.5, exactly a third, when the peak is reached, so the attack takes its set time.
constexpr double k_attackBase = 1.0 / 3.0;
// Falls count as done when a thousandth of the distance is left.
constexpr double k_fallBase = 0.001;
// Keeps the exponential fall moving when the level reaches 0, so a release can end.
constexpr double k_floorOffset = 1.0000000116860974e-07;
constexpr float k_oneShotWindow = 0.001f;
constexpr float k_gateThreshold = 0.5f;

// What a call derives from the parameters once, before its first value.
struct CallSetup {
    double factor = 1.0;  // Vary 2 time factor
    double sampleRate = 48000.0;
    bool delayActive = false;
    bool holdActive = false;
    int32_t delayLength = 0;
    int32_t holdLength = 0;
    double overshoot = 1.0;
    double vel = 1.0;
    double peak = 1.0;
    double attackTarget = 1.5;
    double sustainLevel = 1.0;
    bool released = false;
    bool oneShot = false;
};

class Run {
public:
    Run(Talvin3_EnvelopeVoice& v, const Talvin3_EnvelopeParameters& p, const Talvin3_EnvelopeInputs& in,
        float* out, int32_t* act)
        : voice(v), params(p), inputs(in), output(out), activity(act) {}

    void render(int32_t units);

private:
    Talvin3_EnvelopeVoice& voice;
    const Talvin3_EnvelopeParameters& params;
    const Talvin3_EnvelopeInputs& inputs;
    float* output;
    int32_t* activity;
    const float* gate = nullptr;
    CallSetup setup;
    bool triggerOnThroughout = true;

    double stageCoefficient(int32_t stage) const;
    void setVelocity(float v);
    void enter(int32_t stage);
    void start(int32_t i);
    bool detectRetrigger(int32_t i);
    void step(int32_t i, bool retrigger);
    void attackStep(int32_t i);
};

// Inline: every call of every voice asks it for the stage it is in.
[[gnu::always_inline]] inline double Run::stageCoefficient(int32_t stage) const {
    // Delay and release share the defaults, so a level left from an earlier note fades at the
    // release time during a delay. Hold uses the attack's factor.
    double base = k_fallBase;
    float time = params.release;
    switch (stage) {
    case Talvin3_EnvelopeStage::k_attack:
    case Talvin3_EnvelopeStage::k_hold:
        base = k_attackBase;
        time = params.attack;
        break;
    case Talvin3_EnvelopeStage::k_decay: time = params.decay; break;
    default: break;
    }
    const double seconds = Talvin3_EnvelopeGenerator::stageSeconds(time) * setup.factor;
    // The power is the dearest step of a call; the same inputs give the same factor bit for bit.
    if (base != voice.coefficientBase || seconds != voice.coefficientSeconds ||
        setup.sampleRate != voice.coefficientRate) {
        voice.coefficientBase = base;
        voice.coefficientSeconds = seconds;
        voice.coefficientRate = setup.sampleRate;
        voice.cachedCoefficient = Talvin3_EnvelopeGenerator::coefficient(base, seconds, setup.sampleRate);
    }
    return voice.cachedCoefficient;
}

void Run::setVelocity(float v) {
    // The parameter sets how far velocity counts: at 0 the result is 1, at 50 a source value of
    // 0.4 gives 0.7. Sustain scales with it, so 80 then becomes 0.56.
    setup.vel = (double(v) - 1.0) * params.velocity / 100.0 + 1.0;
    setup.peak = setup.vel * setup.overshoot;
    setup.attackTarget = 1.5 * setup.vel * setup.overshoot;
    setup.sustainLevel = params.sustain / 100.0 * setup.vel;
}

void Run::enter(int32_t stage) {
    voice.stage = stage;
    if (stage == Talvin3_EnvelopeStage::k_delay || stage == Talvin3_EnvelopeStage::k_hold) voice.stageCounter = 0;
    voice.coefficient = stageCoefficient(stage);
}

void Run::start(int32_t i) {
    float velocityValue = inputs.velocity ? inputs.velocity[i] : 1.0f;
    setVelocity(velocityValue);
    // With the gate down there is no note to play, so the start turns into a release. A release
    // trigger is exempt, as it fires just when the gate falls.
    if (gate[i] <= k_gateThreshold && !inputs.releaseTrigger) {
        enter(Talvin3_EnvelopeStage::k_release);
        return;
    }
    if (setup.delayActive) {
        voice.stage = Talvin3_EnvelopeStage::k_delay;
        voice.stageCounter = 0;
        voice.coefficient = stageCoefficient(Talvin3_EnvelopeStage::k_release);
        return;
    }
    float h = params.vary1Depth / 100.0f;
    if (params.vary1Type == Talvin3_Vary1::k_init) voice.level = h;
    if (params.vary1Type == Talvin3_Vary1::k_stack) {
        // Stack lifts the peak by what is still sounding: output 0.6 at depth 50 gives 1.3, and
        // the lift stops at 2. The velocity values are derived from it, so they are worked out
        // again.
        setup.overshoot = 1.0 + std::min(double(voice.output) * h, 1.0);
        setVelocity(velocityValue);
    }
    enter(Talvin3_EnvelopeStage::k_attack);
}

bool Run::detectRetrigger(int32_t i) {
    // Must run for each value, even in stages that ignore the result, because it tracks the edges
    // and uses up the armed flag. A retrigger during delay, attack or hold is therefore dropped,
    // not kept for later.
    voice.risingEdge = 0;
    voice.fallingEdge = 0;
    float x;
    if (voice.waitingForFirstGate && gate[i] < k_gateThreshold) {
        x = -1.0f;
        voice.triggerState = 0;
    } else {
        voice.waitingForFirstGate = 0;
        x = voice.triggerValues ? voice.triggerValues[i] : 0.0f;
        // Two thresholds stop a wavering source from firing repeatedly: with 0.5 and 0.4, a value
        // of 0.45 keeps the current state.
        if (x > voice.highThreshold && !voice.triggerState) {
            voice.triggerState = 1;
            voice.risingEdge = 1;
            voice.armed = 1;
        } else if (x < voice.lowThreshold && voice.triggerState) {
            voice.triggerState = 0;
            voice.fallingEdge = 1;
        }
    }
    if (!voice.triggerState) triggerOnThroughout = false;
    if (inputs.releaseTrigger) {
        if (!voice.fallingEdge) return false;
        voice.armed = 0;
        return true;
    }
    // A rise that comes while the gate is down stays armed and fires once the gate is up.
    if (voice.armed && gate[i] > k_gateThreshold) {
        voice.armed = 0;
        return true;
    }
    return false;
}

void Run::attackStep(int32_t i) {
    voice.level = (voice.level - setup.attackTarget) * voice.coefficient + setup.attackTarget;
    voice.output = float(voice.level);
    // Tested before the peak, so a note let go on the very value that reaches it goes to release,
    // not to hold or decay.
    if (setup.released) {
        enter(Talvin3_EnvelopeStage::k_release);
    } else if (voice.output >= setup.peak) {
        // The step can overshoot, so the level is set to the exact peak.
        voice.level = setup.peak;
        voice.output = float(setup.peak);
        enter(setup.holdActive ? Talvin3_EnvelopeStage::k_hold : Talvin3_EnvelopeStage::k_decay);
    }
}

void Run::step(int32_t i, bool retrigger) {
    // The pending flag stays set for the whole call, so gate values that are still low in it do
    // not release the note just begun.
    setup.released = gate[i] <= k_gateThreshold && !voice.gatePending && !setup.oneShot && !inputs.releaseTrigger;
    switch (voice.stage) {
    case Talvin3_EnvelopeStage::k_delay:
        voice.stageCounter += 4;
        voice.level = (voice.level + k_floorOffset) * voice.coefficient - k_floorOffset;
        voice.output = float(std::max(0.0, voice.level));
        // The release test follows, so a released note wins over the end of the delay. Otherwise
        // the attack's first step falls on this same value, with no gap.
        if (!setup.delayActive || voice.stageCounter >= setup.delayLength) enter(Talvin3_EnvelopeStage::k_attack);
        if (setup.released) enter(Talvin3_EnvelopeStage::k_release);
        else if (voice.stage == Talvin3_EnvelopeStage::k_attack) attackStep(i);
        break;
    case Talvin3_EnvelopeStage::k_hold:
        voice.stageCounter += 4;
        voice.level = (voice.level - setup.peak) * voice.coefficient + setup.peak;
        voice.output = float(voice.level);
        if (!(setup.holdActive && voice.stageCounter < setup.holdLength)) enter(Talvin3_EnvelopeStage::k_decay);
        if (setup.released) enter(Talvin3_EnvelopeStage::k_release);
        break;
    case Talvin3_EnvelopeStage::k_decay:
        // There is no sustain stage: decay settles at the sustain level and stays there until
        // release or a retrigger.
        voice.level = (voice.level - setup.sustainLevel) * voice.coefficient + setup.sustainLevel;
        voice.output = float(voice.level);
        if (retrigger) {
            start(i);
            if (voice.stage == Talvin3_EnvelopeStage::k_attack) attackStep(i);
            break;
        }
        if (setup.released) {
            enter(Talvin3_EnvelopeStage::k_release);
        } else if ((setup.oneShot || inputs.releaseTrigger) &&
                   std::fabs(voice.output - float(setup.sustainLevel)) < k_oneShotWindow) {
            enter(Talvin3_EnvelopeStage::k_release);
        }
        break;
    case Talvin3_EnvelopeStage::k_release:
        voice.level = (voice.level + k_floorOffset) * voice.coefficient - k_floorOffset;
        voice.output = float(std::max(0.0, voice.level));
        if (retrigger) {
            start(i);
            if (voice.stage == Talvin3_EnvelopeStage::k_attack) attackStep(i);
            break;
        }
        // The flag is set to 1 before each step, so the call's last value decides what the caller
        // sees.
        if (voice.output < Talvin3_EnvelopeGenerator::k_endThreshold && gate[i] <= k_gateThreshold &&
            (!inputs.releaseTrigger || triggerOnThroughout)) {
            *activity = 0;
            if (inputs.separateTrigger && !voice.waitingForFirstGate) {
                // Forgetting the high state lets a source that stayed high count as a new rise, so
                // the next gate can start the envelope.
                voice.risingEdge = voice.triggerState = voice.fallingEdge = voice.armed = 0;
            }
        }
        break;
    default:
        attackStep(i);
        break;
    }
    output[i] = voice.output;
}

[[gnu::always_inline]] inline void Run::render(int32_t units) {
    const int32_t count = units * 4;
    gate = inputs.gate;
    // Releasing the note is what retriggers in this mode, so the detector watches the gate itself.
    voice.triggerValues = inputs.releaseTrigger ? inputs.gate : inputs.trigger;
    // A bipolar source switches around zero: above 0 is on, below -0.1 is off.
    if (inputs.triggerBipolar && !inputs.releaseTrigger) {
        voice.highThreshold = 0.0f;
        voice.lowThreshold = -0.1f;
    } else {
        voice.highThreshold = 0.5f;
        voice.lowThreshold = 0.4f;
    }
    setup.sampleRate = inputs.sampleRate;
    setup.oneShot = params.triggerMode == 2;

    const double d = params.vary2Depth / 100.0;
    switch (params.vary2Type) {
    case Talvin3_Vary2::k_keyScale: {
        // Key follow 0 stands for key 64. At depth 100 the times double per octave above key 60:
        // key 72 gives 2, key 48 gives 0.5.
        double key = 64.0 * (inputs.keyFollow ? inputs.keyFollow[0] : 0.0f) + 64.0;
        setup.factor = std::exp2(d * (key - 60.0) / 12.0);
        break;
    }
    // Full depth spans three octaves of time, a factor of 8 or 1/8. Feedback takes the output left
    // by the previous call.
    case Talvin3_Vary2::k_feedback: setup.factor = std::exp2(3.0 * d * voice.output); break;
    case Talvin3_Vary2::k_stretch: setup.factor = std::exp2(3.0 * d); break;
    default: setup.factor = 1.0; break;
    }
    const float targetGain = params.vary2Type == Talvin3_Vary2::k_gain ? float(d) : 1.0f;

    const float h = params.vary1Depth / 100.0f;
    const float rate = float(inputs.sampleRate);
    if (params.vary1Type == Talvin3_Vary1::k_delay) {
        setup.delayActive = true;
        // The curve gives fine control of short delays: depth 50 is about 0.65 s, depth 100 about
        // 5 s. Lengths are in samples, which is why the stage counter moves by 4 per value.
        float seconds = 5.0f * (0.026666667f * h - 0.04f * h * h + 1.0133333f * h * h * h);
        setup.delayLength = int32_t(double(int32_t(seconds * rate)) * setup.factor);
    } else if (params.vary1Type == Talvin3_Vary1::k_hold) {
        setup.holdActive = true;
        setup.holdLength = int32_t(double(int32_t(params.vary1Depth * 5.0f * 0.01f * rate)) * setup.factor);
    } else if (params.vary1Type == Talvin3_Vary1::k_overshoot) {
        setup.overshoot = 1.0 + h;
    }
    setVelocity(inputs.velocity ? inputs.velocity[0] : 1.0f);

    int32_t first = 0;
    // A gap in the unit counter marks a voice that was not rendered lately: after 100, 104
    // continues and 105 starts afresh.
    const bool newVoice = voice.lastUnitCount + 4 < inputs.unitCounter;
    if (newVoice) {
        voice.level = 0.0;
        voice.stage = Talvin3_EnvelopeStage::k_release;
        voice.gain = targetGain;
        while (first < count && !(gate[first] > k_gateThreshold)) output[first++] = 0.0f;
        // Leaves the pending flag and the stored counter as they were, so the next call looks for
        // the gate again.
        if (first == count) return;
        voice.risingEdge = voice.triggerState = voice.fallingEdge = voice.armed = 0;
    }
    // Spreads a gain change over the call to avoid a jump: 1 to 0.5 over 16 values is -0.03125
    // each. A new voice already has the target gain, so its step is 0.
    const float gainStep = (targetGain - voice.gain) / float(count);

    const bool startNow =
        !inputs.releaseTrigger &&
        (voice.gatePending || (newVoice && voice.triggerValues && voice.triggerValues[first] == 1.0f));
    if (startNow) {
        voice.waitingForFirstGate = 0;
        start(first);
    } else {
        // Time parameters may have changed since the last call, so the running stage gets its
        // factor again.
        voice.coefficient = stageCoefficient(voice.stage);
    }
    for (int32_t i = first; i < count; ++i) {
        *activity = 1;
        bool retrigger = detectRetrigger(i);
        step(i, retrigger);
    }

    if (!(voice.gain == 1.0f && gainStep == 0.0f)) {
        for (int32_t i = 0; i < count; ++i) {
            voice.gain += gainStep;
            output[i] *= voice.gain;
        }
    }
    voice.gatePending = 0;
    voice.lastUnitCount = inputs.unitCounter;
}

}  // namespace

void Talvin3_EnvelopeGenerator::process(Talvin3_EnvelopeVoice& voice, const Talvin3_EnvelopeParameters& parameters,
                                        const Talvin3_EnvelopeInputs& inputs, int32_t units, float* output,
                                        int32_t* activity) {
    Run(voice, parameters, inputs, output, activity).render(units);
}

void Talvin3_EnvelopeGenerator::resetVoice(Talvin3_EnvelopeVoice& voice) {
    // The cached factor may stay, as its inputs are compared before reuse. A last count of 0 makes
    // a later call treat the voice as new once the counter is past 4.
    voice.level = 0.0;
    voice.stage = Talvin3_EnvelopeStage::k_release;
    voice.output = 0.0f;
    voice.lastUnitCount = 0;
    voice.waitingForFirstGate = 1;
}

double Talvin3_EnvelopeGenerator::coefficient(double base, double seconds, double sampleRate) {
    // One second at 48000 Hz is 12000 values, giving 0.001^(1/12000), about 0.99942. The length
    // must be above 0; stageSeconds ensures that with its added 0.0001.
    return std::pow(base, 1.0 / (seconds * sampleRate * 0.25));
}
