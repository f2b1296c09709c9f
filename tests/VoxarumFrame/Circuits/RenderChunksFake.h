/*
 * Lets a test drive the chunked render one host block at a time and see what it did. The
 * constructor ties a circuit with one probe module, the event link, the event queue and the hooks
 * to fields of one object. setHostBlock then points the process block at host buffers, the
 * inherited renderChunks works on them, and the test reads the outputs and the recorded calls.
 * Records pile up over the blocks until a test clears them, and the input signal runs on from
 * block to block, so a delay across a block border shows in the sample values.
 */
#pragma once
// An audio manager with the chunked render over a test engine: an empty main circuit (its channels pass the
// staged input through), a recording external event queue, and the render's neighbours kept in fields.
#include <memory>
#include <vector>

#include "tests/VoxarumFrame/AudioMan/AudioManEventsFake.h"
#include "tests/VoxarumFrame/Circuits/EngineTestSupport.h"
#include "VoxarumFrame/Render/QV_AudioManRender.h"
#include "VoxarumFrame/Circuits/QV_MainLoopCircuit.h"

// Records the units of every run it gets.
class UnitProbe : public TestModule {
public:
    explicit UnitProbe(QV_AudioManServices* audioMan) : TestModule(audioMan, "Probe: Probe") {}
    void process(int32_t start, int32_t length, CircuitModule* entry, QV_ProcessBlock* pb) override {
        // Lengths arrive in units of 16 samples, so a 64-sample chunk is recorded as 4.
        units.push_back(length);
        layoutCodes.push_back(entry->layoutCode);
    }
    std::vector<int32_t> units;
    std::vector<int32_t> layoutCodes;
};

class RenderingAudioMan : public EventsAudioManOf<QV_AudioManRender> {
public:
    // The engine takes the two counts in the other order: (6, 12) means six host outputs over an
    // engine and circuit with twelve channels.
    RenderingAudioMan(int32_t outputs, int32_t channels) : engine(channels, outputs), outputs(outputs) {
        circuit = new QV_MainLoopCircuit(&engine.audioMan, channels, 0);
        probe = new UnitProbe(&engine.audioMan);
        circuit->add(probe);
        engine.engage(circuit);
        processBlock = engine.pb;
        processBlock->sampleRateDouble = 48000.0;
        processBlock->secondsPerSample = 1.0 / 48000.0;
        processBlock->tempo = 120.0;
        holdBuffers = engine.holdBuffers;
        // The level is in percent, so 100 together with a previous gain of 1 starts without a
        // ramp, and tests can compare outputs with inputs exactly.
        circuit->outputLevel = 100.0f;
        previousOutputGain = 1.0f;
        setPresetFadeStage(presetFade_FadeIn);
        nextEventLink = &link;
        setEventListener(&chunks);
        // The hooks, like the link and listener pointers above, hold addresses inside this object,
        // so it must not be copied or moved after construction.
        hooks.mainCircuit.bind<&RenderingAudioMan::mainCircuit>(this);
        hooks.mainOutputCount.bind<&RenderingAudioMan::mainOutputCount>(this);
        hooks.runStopWatch.bind<&RenderingAudioMan::runStopWatch>(this);
        hooks.stopWatchLoad.bind<&RenderingAudioMan::stopWatchLoad>(this);
        hooks.parameterCoreBlockEnd.bind<&RenderingAudioMan::blockEnd>(this);
        hooks.parameterCoreLoadReport.bind<&RenderingAudioMan::loadReport>(this);
    }

    QV_MainLoopCircuit* mainCircuit() { return circuit; }
    int32_t mainOutputCount() { return outputs; }
    bool runStopWatch(int32_t mode, uint32_t, double) {
        watchModes.push_back(mode);
        return true;
    }
    float stopWatchLoad() { return 12.5f; }
    void blockEnd(uint32_t samples) { blockEnds.push_back(samples); }
    void loadReport(float load) { loads.push_back(load); }
    void measureLevels(int32_t which, int32_t channels, int32_t samples) override {
        meters.push_back({which, channels, samples});
    }
    // Room for every record of `count` blocks, so that recording allocates nothing.
    void reserveRecords(size_t count) {
        for (auto* records : {&watchModes, &probe->units, &probe->layoutCodes}) records->reserve(count * 16);
        blockEnds.reserve(count);
        loads.reserve(count);
        meters.reserve(count * 2);
        link.events.reserve(count * 256);
        link.values.reserve(count * 256);
        chunks.ranges.reserve(count * 16);
    }

    // Host buffers for `inputs` and `outputs` channels of `length` samples, inputs counting up per channel; in
    // place, each input channel is also the output buffer of the same index.
    void setHostBlock(int32_t length, int32_t inputs, bool inPlace = false) {
        // Reassigning may move the sample memory, so the pointers below are set anew on each call.
        // The -7 fill makes output samples that the render never wrote stand out.
        hostInputs.assign(16, std::vector<float>(size_t(length)));
        hostOutputs.assign(16, std::vector<float>(size_t(length), -7.0f));
        for (int32_t c = 0; c < 16; ++c) {
            // Channel 2 of a second block, after one of 100 samples, starts at 2100. Floats hold
            // whole numbers of this size exactly, which lets tests compare with plain equality.
            for (int32_t i = 0; i < length; ++i) hostInputs[c][i] = float(c * 1000 + nextInput + i);
            if (inPlace && c < inputs) hostOutputs[c] = hostInputs[c];
            processBlock->mainInputs[c] = c < inputs ? (inPlace ? hostOutputs[c] : hostInputs[c]).data() : nullptr;
            processBlock->outputs[c] = c < outputs ? hostOutputs[c].data() : nullptr;
        }
        // Moves on here and not in the render, so a test that needs the start position of a block
        // must read it before this call.
        nextInput += length;
        processBlock->blockLength = uint32_t(length);
        processBlock->mainInputCount = inputs;
        processBlock->outputCount = outputs;
    }

    using QV_AudioManRender::holdBuffers;
    using QV_AudioManRender::inputPending;
    using QV_AudioManRender::previousOutputGain;

    TestEngine engine;
    QV_MainLoopCircuit* circuit;
    UnitProbe* probe;
    int32_t outputs;
    RecordingLink link;
    RecordingEventQueue chunks;
    std::vector<int32_t> watchModes;
    std::vector<uint32_t> blockEnds;
    std::vector<float> loads;
    struct MeterCall {
        int32_t which, channels, samples;
        bool operator==(const MeterCall&) const = default;
    };
    std::vector<MeterCall> meters;
    std::vector<std::vector<float>> hostInputs;
    std::vector<std::vector<float>> hostOutputs;
    int32_t nextInput = 0;
};
