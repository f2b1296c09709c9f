#pragma once
// The one record every module of an instance sees during a block: host buffers and timing, chunk counters and
// musical time, the modulation buffer and current source values, the event chain heads and the direct
// parameter modulation tables. The audio manager carves it, 16-byte aligned and zero-filled, from one
// allocation at engage; the modulation buffer follows the record directly.
//
// No field is locked. Fields that other threads read (the editor reads `swingLight` and meters) are single
// aligned words.

#include <cstdint>

#include "VoxarumFrame/Parameters/QV_DirectModulation.h"

class QV_AudioObject;
class QV_MidiEventChain;
class QV_GateEventChain;
struct QV_ModSourceName;

struct alignas(16) QV_ProcessBlock {
    static constexpr int kMaxChannels = 16;
    static constexpr int kMaxSourceValues = 128;
    static constexpr int kMaxVcaSelectors = 8;
    static constexpr int kSectionFloats = 16;     // four values per 16-sample unit of a 64-sample chunk
    static constexpr int kChunkSamples = 64;
    static constexpr int kFadeScratchFloats = 256;  // per plug-in output
    static constexpr int kHoldBufferFloats = 192;   // per plug-in output

    float sampleRate;
    float samplePeriod;
    float interfaceValue;  // kept here by the CLAP interface
    float interfaceRatio;  // that value divided by the sample rate
    double sampleRateDouble;
    double secondsPerSample;
    int64_t sampleRateInteger;

    // Musical time, in quarter notes.
    double tempo;
    double position;
    double lastHostPosition;
    double hostPosition;
    double previousHostPosition;
    double nextPosition;
    double positionStep;

    // Swing.
    int32_t swingBase;  // index into kQV_SyncRates
    float swingAmount;  // 0-100, 0 = no swing
    double swingTempo;
    double swungPosition;
    float swingLight;   // 1 while the swing curve is past its half
    int32_t swingTrigger;
    double swingReference;
    double swingPhase;
    double swingCurve;

    // Bars.
    float quartersPerBar;
    double barStart;
    double previousBarStart;
    int32_t interfaceCountdown;
    int32_t interfaceInterval;
    int32_t playing;
    uint8_t resync;
    double loopStart;
    double loopEnd;
    uint8_t loopActive;

    // Chunk counters, in 16-sample units.
    int64_t unitCounter;
    uint32_t remainingUnits;
    uint8_t blockStarted;
    uint32_t chunkUnits;  // 0 between renders
    int32_t audioManValue;

    // Host buffers, filled by the plug-in interface before every render; null = no channel.
    float* outputs[kMaxChannels];
    float* mainInputs[kMaxChannels];
    float* sideInputs[kMaxChannels];
    int64_t mainInputCount;
    int64_t outputCount;
    int64_t sideInputCount;

    // Engine buffers.
    float* chunkBuffers;  // 64 floats per channel: every plug-in output, then every main-circuit channel
    float* fadeScratch;   // kFadeScratchFloats per plug-in output
    float* channelPositions;  // 16 stereo positions
    float* modulationBuffer;  // kSectionFloats per buffer section
    float currentValues[kMaxSourceValues];  // by buffer section / source number

    QV_AudioObject** moduleTable;
    QV_MidiEventChain* midiChainHead;
    QV_GateEventChain* gateChainHead;
    int32_t sectionCount;
    int32_t channelCount;
    int32_t moduleCount;
    int32_t sourceCount;
    int32_t* sectionActive;
    QV_ModSourceName* modSourceNames;

    // Source s (1-23) at bit s-1 of word 0, s (24-46) at bit s-24 of word 1.
    uint32_t usageWords[2];
    uint32_t bipolarMasks[2];
    int32_t vcaSourceCount;
    int32_t* vcaSources;
    int32_t vcaSelectorCount;
    int32_t* vcaSelectors[kMaxVcaSelectors];

    uint32_t blockLength;
    int32_t instructionSet;  // 0 scalar, 5 SSE, 6 AVX, 7 AVX2, 8 AVX512
    int32_t processorFeatures;
    int32_t currentVoice;
    int32_t pendingNoteKey;
    int32_t pendingNoteVelocity;
    int32_t smoothingMode;

    // Direct parameter modulations, grouped by circuit.
    int32_t directModulationCount;
    int32_t circuitCount;
    QV_DirectModulation* directModulations;
    int32_t* circuitIds;     // module id of every circuit group, ascending
    int32_t* applyCounts;
    int32_t* applyLists;     // directModulationCount entries per group
    int32_t* restoreCounts;
    int32_t* restoreLists;

    int32_t channelLayout;
    int32_t surroundOptions;
    int32_t layoutResult[2];
    int32_t monoOutput;
    int32_t monoInput;
    uint8_t barFlag;
    double barMark;
    int64_t barFlagUnit;

    // Musical time. The plug-in interface reports the host's transport once per block (after storing `tempo`
    // and `quartersPerBar`); the render advances the clock chunk by chunk, so it runs on at the block's tempo
    // while the host's position stands still. All of them run on the audio thread.
    void setCurrentQuarter(bool hostPlaying, double hostQuarter, double barStartQuarter);
    void beginBlock(int32_t samples);
    // Before each chunk, with the chunk's length: moves the clock, detects bar starts and computes the swing.
    void advanceChunk(int32_t samples);
    // After each chunk.
    void endChunk();
    // At least 4 units rendered since the given unit count, and a bar starts in this chunk.
    bool isRunningSince(int64_t units) const;

private:
    void detectBar(double chunkPosition, double step);
    void advanceSwing(double chunkPosition, double step, int32_t samples);
};

// Where a section's value at the end of a chunk lies: the last of the four values of its last unit. An empty
// chunk at the start reads the first value rather than the previous section's last.
inline int32_t QV_lastValueIndex(int32_t start, int32_t length) {
    int32_t index = (start + length) * 4 - 1;
    return index < 0 ? 0 : index;
}
