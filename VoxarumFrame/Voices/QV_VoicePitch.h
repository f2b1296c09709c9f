#pragma once
// How a voice turns a key into the pitch it plays: transpose, scale quantizing, tuning table or the tuning
// master, range clamp and the per-voice analogue drift. Shared by note starts, duo re-pitching and
// `QV_VoiceCircuit::getTunedInterval`.

#include <cstdint>

struct QV_VoiceCircuitSettings;
namespace Platform::MTS {
class QV_MTSClient;
}

namespace QV_VoicePitch {
inline constexpr int32_t kDriftEntries = 36;
inline constexpr float kLowest = -32.0f;
inline constexpr float kHighest = 160.0f;

// Semitones by voice index; voices beyond the table wrap around.
float drift(int32_t voiceIndex);

// The highest allowed key at or below `key` under a mask of allowed pitch classes (0 = all).
float quantize(float key, int32_t allowedPitchClasses);

// The pitch of `key` for voice `voiceIndex`; `channel` -1 asks the tuning master without a channel.
float pitchOf(const QV_VoiceCircuitSettings& settings, Platform::MTS::QV_MTSClient* tuning, float key,
              int32_t channel, int32_t voiceIndex);
}  // namespace QV_VoicePitch
