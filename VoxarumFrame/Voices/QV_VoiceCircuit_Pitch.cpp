// Key-to-pitch questions about a voice.
#include "VoxarumFrame/Voices/QV_VoiceCircuit.h"
#include "VoxarumFrame/Voices/QV_VoicePitch.h"

// Turns keys into pitches through QV_VoicePitch, or key + 12 without settings, and measures a
// tuned interval as the difference of two such pitches.
float QV_VoiceCircuit::pitchOfKey(float key, int32_t channel, int32_t voiceIndex) const {
    QV_VoiceCircuitSettings* s = settings();
    if (!s) return key + 12.0f;
    return QV_VoicePitch::pitchOf(*s, mtsClient.get(), key, channel, voiceIndex);
}

float QV_VoiceCircuit::getTunedInterval(float semitones, int32_t voiceIndex, bool useKey2) const {
    if (voiceIndex < 0 || voiceIndex >= numVoices) return semitones;
    const QV_VoiceRecord* v = voice(voiceIndex);
    if (!v) return semitones;
    const float key = static_cast<float>(useKey2 ? v->key2 : v->key1);
    // Without settings both pitches carry the same 12, which cancels and leaves the plain
    // semitones.
    return pitchOfKey(key + semitones, -1, voiceIndex) - pitchOfKey(key, -1, voiceIndex);
}
