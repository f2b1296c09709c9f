#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

// The envelope's parameter block. The module hands out pointers into it, so its layout is the stored one:
// the eleven values in parameter order, then the usage word and the module's bit in it.
struct Talvin3_EnvelopeParameters {
    float attack = 5.0f;
    float decay = 50.0f;
    float sustain = 100.0f;
    float release = 30.0f;
    float velocity = 0.0f;
    int32_t triggerMode = 1;     // 1 Gate, 2 One Shot
    int32_t triggerSection = 0;  // buffer section of the retrigger source, 0 none
    int32_t vary1Type = 0;
    float vary1Depth = 0.0f;
    int32_t vary2Type = 0;
    float vary2Depth = 0.0f;
    const uint32_t* usageWord = nullptr;
    uint32_t usageMask = 0;
};
static_assert(sizeof(Talvin3_EnvelopeParameters) == 64);

namespace Talvin3_EnvelopeStage {
enum : int32_t { k_delay = 0, k_attack = 1, k_hold = 2, k_decay = 3, k_release = 4 };
}

namespace Talvin3_Vary1 {
enum : int32_t { k_none = 0, k_delay = 1, k_hold = 2, k_init = 3, k_stack = 4, k_overshoot = 5 };
}

namespace Talvin3_Vary2 {
enum : int32_t { k_none = 0, k_gain = 1, k_keyScale = 2, k_feedback = 3, k_stretch = 4 };
}

// One voice's envelope; the voice circuit keeps one copy per voice.
struct Talvin3_EnvelopeVoice {
    double coefficient = 0.0;
    double level = 0.0;
    int32_t stage = Talvin3_EnvelopeStage::k_release;
    int32_t stageCounter = 0;
    float output = 0.0f;
    float gain = 1.0f;
    const float* triggerValues = nullptr;
    float highThreshold = 0.5f;
    float lowThreshold = 0.4f;
    uint8_t risingEdge = 0;
    uint8_t triggerState = 0;
    uint8_t fallingEdge = 0;
    uint8_t armed = 0;
    int64_t lastUnitCount = 0;
    uint8_t waitingForFirstGate = 1;
    uint8_t gatePending = 0;
    uint8_t reserved[6] = {};
    // The last stage factor and what it was computed from: a held stage asks for the same one every call.
    double coefficientBase = 0.0;
    double coefficientSeconds = 0.0;
    double coefficientRate = 0.0;
    double cachedCoefficient = 0.0;
};
static_assert(sizeof(Talvin3_EnvelopeVoice) == 104);
