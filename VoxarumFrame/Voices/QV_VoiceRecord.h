#pragma once
// The voice circuit's memory inside the process block: its settings block (the extension of its run table,
// where the parameters live), the state block header, and one record per voice.

#include <cstddef>
#include <cstdint>

class note_scheduler;

// Voice states. 2 is never stored: it is the classification bucket of the held candidate.
namespace QV_VoiceState {
inline constexpr int32_t k_triggered = 0;
inline constexpr int32_t k_playing = 1;
inline constexpr int32_t k_heldCandidate = 2;
inline constexpr int32_t k_releaseScheduled = 3;
inline constexpr int32_t k_releasing = 4;
inline constexpr int32_t k_fastReleaseScheduled = 5;
inline constexpr int32_t k_fastReleasing = 6;
inline constexpr int32_t k_idle = 7;
inline constexpr int32_t k_count = 8;
}  // namespace QV_VoiceState

// Event-unit values from this one up mean that no event is pending.
namespace QV_VoiceEventUnit {
inline constexpr int32_t k_noneThreshold = 0xFFFFFF;
inline constexpr int32_t k_afterReset = 0x7FFFFFF1;
inline constexpr int32_t k_cancelled = 0x7FFFFFFA;
inline constexpr int32_t k_fading = 0x7FFFFFFB;
inline constexpr int32_t k_none = 0x7FFFFFFF;
}  // namespace QV_VoiceEventUnit

// A note waiting for its voice to start.
struct QV_PendingNote {
    int32_t channel;
    int32_t stackIndex;
    int32_t key1;
    int32_t key2;
    float pitch1;  // the keys as floats, with their fractions
    float pitch2;
    int32_t velocity;  // 0-127; 0 = no pending note-on
};

struct QV_VoiceRecord {
    static constexpr int32_t kPendingNotes = 16;
    // Every buffer section a module tree can have.
    static constexpr int32_t kSectionValues = 47;
    static constexpr int32_t kNoFade = 1024;

    int32_t index;
    uint32_t age;  // lower is older
    int32_t state;
    int32_t previousState;
    int32_t playing;  // 0 silent, 1 sounding, 2 fading out
    int32_t eventUnit;  // next event in 16-sample units from the block start
    int32_t restart;
    int32_t gate;
    int32_t unitsSinceGateOff;
    int32_t fadeStart;
    uint8_t legato;
    uint8_t wasFading;
    uint8_t buffersCleared;
    int32_t reserved;
    int32_t channel;
    int32_t stackIndex;
    int32_t key1;
    int32_t key2;
    int32_t duoKey1;
    int32_t duoKey2;
    float pitch1;
    float pitch2;
    float velocity;
    QV_PendingNote pending[kPendingNotes];
    int32_t pendingIndex;  // stays 0: the first pending record is the one in use
    int32_t fadeUnits;
    float alternate;
    float random;
    float stackPosition;
    float glidePhase1;
    float glidePhase2;
    float glideStart1;
    float glideStart2;
    float gateLevel;
    float fadeStep;
    float pressure;
    float controllers[4];
    float sectionValues[kSectionValues];
    uint8_t releaseAfterFlag;
    int32_t releaseAfter;  // chunks after the start

    QV_PendingNote& note() { return pending[0]; }
    const QV_PendingNote& note() const { return pending[0]; }
};

// The circuit's own parameters and copies the voice render reads, behind its run table.
struct QV_VoiceCircuitSettings {
    int32_t voices;  // index into the voice-count list
    int32_t voiceStack;
    int32_t effectiveMode;
    int32_t mode;
    int32_t glideMode;
    float glide;
    float glide2;
    float glideRange;
    int32_t pitchBendUp;
    int32_t pitchBendDown;
    int32_t drift;
    int32_t tuningMode;
    char tuning[64];
    float tuningTable[128];
    int32_t transpose;
    float fineTune;
    float stackTransposes[8];
    int32_t firstBufferSection;
    note_scheduler* scheduler;
    int32_t voiceCount;
    int32_t childStride;
    int32_t continuousEnvelope;
    int32_t notePriority;
    const float* glideSpread;
    int32_t glideSpreadLength;
    int32_t multiCore;
    int32_t internalNote;
    int32_t internalVelocity;
    int32_t modWheelSection;
    float mpeBendRange;
    uint32_t keysPressed[4];  // bit k while key k is held
    int32_t quantizeKeys;     // allowed pitch classes, 0 = all
};

// The head of the state block; the cluster records and the voice records follow it.
struct QV_VoiceCircuitState {
    float pressurePerKey[128];
    float lastPressure;
    void* clusters;
    QV_VoiceRecord* voices;
    float alternateSign;
    int32_t voicesActiveReported;
    int32_t sustain;
    uint8_t keyPressedCounts[128];
    int32_t playingVoicesReported;
};

// Sized from the fields: with 64-bit pointers the block is a little larger than the 720 bytes it had with
// 32-bit ones.
inline constexpr int32_t kVoiceCircuitSettingsBytes = (sizeof(QV_VoiceCircuitSettings) + 15) & ~size_t(15);
inline constexpr int32_t kVoiceClusterRecordBytes = 24;
