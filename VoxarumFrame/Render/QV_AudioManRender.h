#pragma once
// The audio manager's chunked render: one host block becomes runs of the main circuit over chunks of at most
// 64 samples (four 16-sample units), each with its events delivered at their offsets. Aligned blocks (a
// multiple of 16 samples) render in place; buffered blocks hold up to 16 samples of input and output between
// blocks, a constant latency of 16 samples, so that the engine always runs whole units. The audio manager
// derives from it; the stereo render of the render entry shares its hold state.
//
// Threads: renderChunks runs on the audio thread and never allocates, locks, or waits. The fade stage is
// written by state loads on other threads.

#include <atomic>
#include <cstdint>

#include "VoxarumFrame/AudioMan/QV_AudioManEvents.h"
#include "VoxarumFrame/Circuits/QV_ChannelRouting.h"

class QV_MainLoopCircuit;
struct CircuitModule;

class QV_AudioManRender : public QV_AudioManEvents {
public:
    static constexpr int32_t kUnitSamples = 16;
    static constexpr int32_t kChunkSamples = 64;
    static constexpr uint8_t kMainCircuitLayout = 2;
    enum PresetFadeStage : int32_t { presetFade_Off = 0, presetFade_FadeIn = 4 };
    enum StopWatchMode : int32_t { kStopWatchStart = 0, kStopWatchStop = 1 };

    // Renders the process block's current host block; aligned = the block is a multiple of 16 samples and
    // renders without added latency.
    virtual void renderChunks(bool aligned);
    // Rebuilds the channel maps, pass-through flags, positions and speaker codes for this block.
    virtual void handleMultichannelSettings(float* const* inputs, float* const* outputs);
    // Overrides measure levels and peaks (which 0: main inputs, 1: outputs) for the meters.
    virtual void measureLevels(int32_t which, int32_t channels, int32_t samples) {}

    const QV_ChannelRouting& getChannelRouting() const { return routing; }
    int32_t getInputPending() const { return inputPending; }
    float getPreviousOutputGain() const { return previousOutputGain; }
    int64_t getRenderedSamples() const { return renderedSamples; }
    void setPresetFadeStage(int32_t stage) { presetFadeStage.store(stage, std::memory_order_relaxed); }

protected:
    // One or two outputs with the base-latency buffer on: the block through the main circuit with 16 samples
    // of latency, the outputs' sum at half gain when both outputs are one buffer.
    void renderStereo();

    // Per host output c, QV_ProcessBlock::kHoldBufferFloats floats in the process memory: the output hold
    // (also the pass-through ring of host output c), the side-chain input hold and the main input hold, each
    // followed by room for the look-ahead of its input.
    static constexpr int32_t kHoldSamples = 16;
    static constexpr int32_t kOutputHold = 0;
    static constexpr int32_t kSideHold = 16;
    static constexpr int32_t kMainHold = 32;
    static constexpr int32_t kMainLookahead = 48;
    static constexpr int32_t kSideLookahead = 64;
    // A plug-in with one output has one hold region; the stereo render keeps its second channel's holds here.
    static constexpr int32_t kSecondChannelHolds = 96;
    float* holdBuffers = nullptr;
    int32_t inputPending = 0;
    int32_t sideInputPending = 0;
    int32_t passThroughIndex = 0;
    float previousOutputGain = 0.0f;
    // Setting a parameter clears it from any thread so that the next block rebuilds the run list.
    std::atomic<int32_t> runListCountdown{0};
    std::atomic<int32_t> presetFadeStage{presetFade_Off};
    int64_t renderedSamples = 0;
    QV_ChannelRouting routing;
    // The stereo render's speakers: left, right, then none.
    uint8_t stereoSpeakerMap[QV_ChannelRouting::kChannels] = {};

private:
    struct BlockPlan;
    void prepareRecord(CircuitModule& record, QV_MainLoopCircuit* circuit);
    // Counts the samples to render off the run-list countdown; when it runs out (and the engine runs at all)
    // the main circuit's run list is rebuilt and the countdown starts again at a sixteenth of a second.
    void countDownRunList(CircuitModule& record, QV_MainLoopCircuit* circuit, int32_t samples, int32_t stage);
    // After the chunks: events past the rendered samples wait for the next block; output meters, the core's
    // block end and the render load.
    void endBlock(int32_t rendered, int32_t meterChannels, int32_t n, bool watching);
    void renderChunk(BlockPlan& plan, CircuitModule& record, int32_t stage, int32_t start, int32_t length);
    // Fills the chunk's input channels; returns how many engine channels have a main input.
    int32_t stageInputs(BlockPlan& plan, int32_t start, int32_t length);
    void clearUnusedChannels(const BlockPlan& plan, int32_t inputsPresent, int32_t sidePresent);
    void writeOutputs(BlockPlan& plan, int32_t start, int32_t length);
    void sendHeldOutput(BlockPlan& plan);
    // Buffered mode: every input is its held samples followed by the block's host samples.
    void beginHeldInputs(BlockPlan& plan);
    void lookAheadInputs(BlockPlan& plan, int32_t position);
    void keepInputRest(BlockPlan& plan, int32_t consumed);
    void passThroughInputs(BlockPlan& plan);
};
