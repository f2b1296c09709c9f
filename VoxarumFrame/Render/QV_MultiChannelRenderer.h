#pragma once
// Renders one host block for any bus layout of up to 16 channels with a constant latency of 16 samples, so
// that the engine always runs whole 16-sample units while the host delivers blocks of any length. Held input
// plus held output always make 16 samples.
//
// Threads: render runs on the audio thread; it never allocates, locks or waits. Its first calls in the process
// write diagnostic lines (a process-wide countdown).

#include <atomic>
#include <cstdint>

#include "VoxarumFrame/Circuits/QV_CircuitModule.h"
#include "VoxarumFrame/Midi/QV_HeldInputStream.h"

class QV_AudioManEvents;
struct QV_ProcessBlock;

class QV_MultiChannelRenderer {
public:
    static constexpr int32_t kChannels = 16;
    static constexpr int32_t kLatency = 16;
    static constexpr int32_t kChunk = 64;
    static constexpr int32_t kDebugCalls = 20;

    explicit QV_MultiChannelRenderer(int32_t layout = 0);

    // 0: one stereo bus; 1: two stereo buses; 2: one bus of 8; 3: stereo then 15 mono; 4: 16 mono. Others: no
    // change.
    void setBusLayout(int32_t layout);
    // Held samples back to their starting point: no input held, 16 samples of silence held for output.
    void reset();
    // Renders the process block's host block; targetGain < 0 leaves the output level alone. Returns the end of
    // the last chunk (0 when none ran).
    int32_t render(QV_AudioManEvents& events, QV_ProcessBlock& block, float targetGain);

    int32_t getInputLatency() const { return inLatencyCounter; }
    int32_t getOutputLatency() const { return outLatencyCounter; }
    int32_t channelCount() const;
    // Only for tests: the process-wide countdown that gates the diagnostic lines.
    static void resetDebugCountdown() { debugCountdown.store(kDebugCalls, std::memory_order_relaxed); }

    CircuitModule record;
    QV_ProcessFunction processFunction = nullptr;

private:
    void holdInput(QV_ProcessBlock& block, int32_t channels, int32_t count, int32_t consumed, bool verbose);
    void holdOutput(QV_ProcessBlock& block, int32_t channels, int32_t n, int32_t lastChunk, int32_t unfitted,
                    bool verbose);
    void applyGain(QV_ProcessBlock& block, int32_t n, float target);

    static std::atomic<int32_t> debugCountdown;

    float inLatency[kChannels][kLatency] = {};
    // Hosts may hand one buffer as input and output: each chunk's output lands 16 samples ahead of the input
    // still to be read, so that input is copied aside first.
    QV_HeldInputStream inputs[kChannels];
    float inputLookahead[kChannels][kLatency] = {};
    float outLatency[kChannels][kLatency] = {};
    int32_t busSizes[kChannels] = {};
    int32_t inLatencyCounter = 0;
    int32_t outLatencyCounter = kLatency;
    int32_t notTaken = 0;
    int32_t inputPosition = 0;
    int32_t outputPosition = 0;
    float previousGain = -1.0f;
};
