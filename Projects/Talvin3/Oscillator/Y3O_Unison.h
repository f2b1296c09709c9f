#pragma once
// The unison lanes of the wavetable voice: their pitch factors, their stereo gains, the phase reset at a note
// start, and the block routine that plays two wave tables through all lanes while crossfading between them.

#include <cstdint>

struct OscillatorVoiceState;
struct Talvin3_OscParameters;

namespace Y3O_Unison {

constexpr int kLanes = 32;
constexpr int kUsableLanes = 16;
constexpr int kTableSize = 2048;
constexpr float kUnusedLaneFactor = 1.3333f;

// Pitch factors of count lanes for a detune of -100..100 cents; the centre lane of an odd count sits last.
void prepareDetune(int32_t count, float* factors, float detune);
// Left and right gains of count lanes for volume, pan and width (0..100 each); lanes count..31 get 0.
void prepareGain(int32_t count, float* left, float* right, float volume, float pan, float width,
                 int32_t oscillatorIndex = 0);

// What a phase reset reads and sets.
struct PhaseResetContext {
    OscillatorVoiceState* voice;
    const Talvin3_OscParameters* params;
    float phaseOffset;  // "PhasOff" * 0.01, in cycles
    bool triggerWasPending;
    float volumeTarget, panTarget, widthTarget;
    float volumeStep, panStep, widthStep;
};
// Starts all 16 lanes at the phase offset ("PhsRst" 1) or at random phases; snaps volume, pan and width to their
// targets when the voice is being reset or triggered.
void TriggerPhaseReset(PhaseResetContext& context, int32_t samplePosition);

// The per-call view of a voice's lanes that crossfadeTables plays.
struct BlendState {
    float* phases;       // in table samples
    float* increments;   // table samples per sample
    float* storedLeft;   // gains reached at the end of the previous call
    float* storedRight;
    const float* newLeft;
    const float* newRight;
    float* previousA;    // the interpolated sample each lane computed last, per table
    float* previousB;
    float currentBlend;
    float blendStep;
};

// Adds n samples of lanes 0..laneCount-1 into outLeft/outRight, blending from table A to table B. Each lane
// plays the value it interpolated one sample earlier, so the tables are read one step ahead. With reset the
// lanes start from silence at their new gains.
void crossfadeTables(BlendState& state, const float* tableA, const float* tableB, int32_t laneCount, int32_t n,
                     float* outLeft, float* outRight, bool reset);

}  // namespace Y3O_Unison
