#pragma once

#include "Projects/Talvin3/Envelopes/Talvin3_EnvelopeTypes.h"

#include <cstdint>

// What one call of the envelope reads besides its parameters: the source values of the call (four per unit)
// and how the retrigger source behaves.
struct Talvin3_EnvelopeInputs {
    const float* gate = nullptr;
    const float* trigger = nullptr;
    const float* velocity = nullptr;
    const float* keyFollow = nullptr;
    bool triggerBipolar = false;
    // The retrigger source is the note-release source: the envelope starts when the gate falls.
    bool releaseTrigger = false;
    // A retrigger source other than the gate is set; its detector restarts with every finished envelope.
    bool separateTrigger = false;
    double sampleRate = 48000.0;
    int64_t unitCounter = 0;
};

// The attack-decay-sustain-release generator, apart from the module that owns its sections and flags.
// Everything here runs on the audio thread: scalar arithmetic only, pow and exp2 only at stage changes.
class Talvin3_EnvelopeGenerator {
public:
    static constexpr double k_endThreshold = 9.999999747378752e-05;

    // Renders 4 * units values into output for one voice; the activity flag becomes 1 while the envelope runs
    // and 0 once its release has ended.
    static void process(Talvin3_EnvelopeVoice& voice, const Talvin3_EnvelopeParameters& parameters,
                        const Talvin3_EnvelopeInputs& inputs, int32_t units, float* output, int32_t* activity);

    // Puts a voice back to rest, waiting for its first gate.
    static void resetVoice(Talvin3_EnvelopeVoice& voice);

    // Stage length in seconds for a time parameter of 0 ... 100, before the Vary 2 factor.
    static float stageSeconds(float parameter) {
        float x = parameter / 100.0f;
        return 11.9999f * x * x * x + 0.0001f;
    }

    // Per-value factor of a stage that covers its distance to base within seconds.
    static double coefficient(double base, double seconds, double sampleRate);
};
