#pragma once
// The LFO's parameter block (the layout the parameter core and the modulation copy write into), the
// per-voice state record its generators keep between calls and what a voice circuit's call lets them share.

#include <cstdint>

struct QV_LfoParameters {
    int32_t sync;
    int32_t trig;
    int32_t wave;
    float sym;
    float phase;
    int32_t outputSection;
    int32_t polar;
    float smoothing;  // 2 sin(2 pi 40 / sr), written by setSampleRate
    uint8_t extended;
    uint8_t symmetric;
    uint8_t padding[2];
    float delay;
    float depthAmount;
    int32_t depthSource;
    float rate;
    float rateAmount;
    int32_t rateSource;
    int32_t fadeCurve;
    float fadeTimeScale;
    float delayTimeScale;
    int32_t fadeTimeLinear;
    float swing;
};
static_assert(sizeof(QV_LfoParameters) == 80);

struct QV_LfoVoiceState {
    static constexpr int kOutputs = 4;
    static constexpr int kValuesPerCall = 16;

    double phase;
    float fadeLevel;
    uint32_t unitsSinceTrigger;
    int32_t barCounter;
    float smoothTarget;
    float smoothBand;
    float smoothLow;
    float random[4];  // A, B, C, D
    int32_t halfFlag;
    int32_t syncRequest;
    double previousOutputPhase;
    float outputs[kOutputs];
    float sharedOutput[kOutputs][kValuesPerCall];
    double latchedSwing;
    float latchedSymmetry;
    uint8_t triggerState;
    int64_t lastBarUnit;
    // The last phase increment and the inputs it came from (bit for bit): the rate arithmetic runs again only
    // when the sync entry, the modulated rate, the tempo, the sample rate or the span changed.
    uint8_t incrementKept;
    int32_t keptSync;
    float keptOctaves;
    double keptTempo;
    double keptSecondsPerSample;
    double keptSpan;
    double keptIncrement;
};

// What every voice's run of a one-output generator over one voice-circuit call takes from the parameters and the
// call alone; worked out before the voices run (the module's beginCall) and used while `active`.
struct QV_LfoCallPlan {
    bool active = false;
    const QV_LfoParameters* parameters = nullptr;
    const void* block = nullptr;
    int32_t start = 0;
    int32_t count = 0;
    float* out = nullptr;                // the output section at the first unit
    const float* rateValue = nullptr;    // where each voice's rate source value lies (a zero without a source)
    const float* depthValue = nullptr;   // the same for the depth source
    float offset = 0.0f;                 // Phse / 100

    bool serves(const void* p, const void* b, int32_t s, int32_t c) const {
        return active && parameters == p && block == b && start == s && count == c;
    }
};
