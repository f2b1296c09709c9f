/*
 * Runs a key through fixed stages, each working on the last one's result, and keeps no state
 * between calls. `pitchOf` drives the chain and calls `quantize` and `drift`. Transposition comes
 * before quantizing, so the transposed key is the one that lands on an allowed pitch class.
 */
#include "VoxarumFrame/Voices/QV_VoicePitch.h"

#include <cmath>

#include "Platform/MTS/QV_MTSClient.h"
#include "VoxarumFrame/Voices/QV_VoiceRecord.h"

namespace QV_VoicePitch {
namespace {
// Small fixed detunings so that stacked or repeated voices never beat exactly in phase.
constexpr float kDrift[kDriftEntries] = {
    0.0f,     0.01f,    -0.01f,  0.03f,   -0.032f,  0.024f,   -0.022f, 0.008f,   -0.006f,
    0.02f,    0.012f,   -0.012f, 0.032f,  -0.0322f, 0.0242f,  -0.0222f, 0.0082f, -0.0062f,
    0.018f,   0.015f,   -0.015f, 0.0318f, -0.0325f, 0.0245f,  -0.0225f, 0.0185f, -0.0165f,
    0.013f,   0.0113f,  -0.0154f, 0.0118f, -0.0125f, 0.0145f, -0.0125f, 0.0085f, -0.0065f,
};
}  // namespace

float drift(int32_t voiceIndex) {
    // A negative index would give a negative remainder and read before the table.
    if (voiceIndex < 0) return 0.0f;
    return kDrift[voiceIndex % kDriftEntries];
}

float quantize(float key, int32_t allowedPitchClasses) {
    const int32_t mask = allowedPitchClasses & 0xFFF;
    if (mask == 0) return key;
    // Twelve steps reach every pitch class, and the mask allows at least one.
    for (int32_t step = 0; step < 12; ++step) {
        // `floor` keeps negative keys in range: -1 gives class 11. The final `% 12` catches a tiny
        // negative key whose remainder rounds up to 12.
        const int32_t pitchClass = static_cast<int32_t>(key - 12.0f * std::floor(key / 12.0f)) % 12;
        if (mask & (1 << pitchClass)) break;
        // Whole steps keep the fraction: with only class 0 allowed, 61.5 becomes 60.5.
        key -= 1.0f;
    }
    return key;
}

float pitchOf(const QV_VoiceCircuitSettings& settings, Platform::MTS::QV_MTSClient* tuning, float key,
              int32_t channel, int32_t voiceIndex) {
    float n = quantize(key + static_cast<float>(settings.transpose), settings.quantizeKeys);
    float pitch = n;
    if (settings.tuningMode == 1) {
        int32_t index = static_cast<int32_t>(n);
        index = index < 0 ? 0 : (index > 127 ? 127 : index);
        pitch = settings.tuningTable[index];
    } else if (tuning && tuning->hasMaster()) {
        pitch = n + static_cast<float>(tuning->retuningSemitones(static_cast<int>(n), channel));
    }
    pitch = pitch < kLowest ? kLowest : (pitch > kHighest ? kHighest : pitch);
    // Drift follows the clamp, so it can pass either limit slightly.
    if (settings.drift) pitch += drift(voiceIndex);
    return pitch + 12.0f;
}
}  // namespace QV_VoicePitch
