#pragma once
// A stand-in voice circuit for one LFO or noise module: process block with a modulation buffer, per-voice
// state copies, a parameter block, run records per voice and a listener that records framework messages.
#include <cstring>
#include <memory>
#include <vector>

#include "ObjectLibrary/Modulators/QV_Lfo.h"
#include "tests/VoxarumFrame/Circuits/EngineTestSupport.h"
#include "VoxarumFrame/Objects/QV_ObjectRegistry.h"

struct SentMessage {
    uint32_t type;
    int32_t argument;
};

class MessageListener : public QV_Object {
public:
    void receiveMessage(QV_Object*, uint32_t type, int32_t argument, void*) override {
        if (type == QV_Message_LfoGateOn || type == QV_Message_LfoGateOff) messages.push_back({type, argument});
    }
    int count(uint32_t type) const {
        int n = 0;
        for (const SentMessage& m : messages) n += m.type == type;
        return n;
    }
    std::vector<SentMessage> messages;
};

struct alignas(16) AlignedBlock {
    QV_ProcessBlock block;
};

// Declare the audio manager before the module and the rig after it, so that they go in the right order.
class ModuleRig {
public:
    static constexpr int32_t kSections = 8;
    static constexpr int32_t kSection = 2;  // first section of the module under test

    ModuleRig(FakeAudioMan& audioMan, QV_AudioObject* module, int32_t voices, float sampleRate = 48000.0f)
        : module(module), voices(voices), audioMan(audioMan) {
        holder = std::make_unique<AlignedBlock>();
        std::memset(&holder->block, 0, sizeof holder->block);
        block().sampleRate = sampleRate;
        block().samplePeriod = 1.0f / sampleRate;
        block().sampleRateDouble = sampleRate;
        block().secondsPerSample = 1.0 / double(sampleRate);
        block().tempo = 120.0;
        block().modulationBuffer = buffer.data();
        block().sectionCount = kSections;
        audioMan.processBlock = &block();
        stride = (module->getStateSize() + 15) & ~15;
        state.assign(size_t(stride) * voices / 4 + 4, 0u);
        parameters.assign(size_t(module->getParameterSize()) / 4 + 4, 0u);
        module->stateRegion = reinterpret_cast<uint8_t*>(state.data());
        module->parameterRegion = module->getParameterSize() ? reinterpret_cast<uint8_t*>(parameters.data()) : nullptr;
        module->stateWords = module->getStateSize() / 4;
        module->replicaCount = voices;
        module->replicaStride = stride;
        module->firstModSource = kSection;
        module->firstBufferSection = kSection;
        module->setRegistry(&host);
        listener.setRegistry(&host);
        module->memoryAssigned(&block());
        entries = std::vector<CircuitModule>(size_t(voices));
        for (int32_t v = 0; v < voices; ++v) {
            entries[v].instanceState = reinterpret_cast<uint8_t*>(state.data()) + size_t(v) * stride;
            entries[v].parameters = module->parameterRegion;
            entries[v].module = module;
            entries[v].voiceIndex = uint8_t(v);
        }
        module->setSampleRate(&block());
        function = module->getProcessFunction(&block());
    }
    ~ModuleRig() {
        module->setRegistry(nullptr);
        listener.setRegistry(nullptr);
    }

    QV_ProcessBlock& block() { return holder->block; }
    // Runs one voice over units start ... start + count - 1 of the current chunk; returns its values of output k.
    std::vector<float> run(int32_t voice, int32_t start = 0, int32_t count = 4, int32_t output = 0) {
        step(voice, start, count);
        float* section = buffer.data() + (kSection + output) * QV_ProcessBlock::kSectionFloats;
        return std::vector<float>(section + 4 * start, section + 4 * (start + count));
    }
    // The same without collecting the values (allocates nothing).
    void step(int32_t voice, int32_t start = 0, int32_t count = 4) {
        int32_t s = start, n = count;
        function(&s, &n, &entries[voice], &block());
    }
    void nextChunk() { block().unitCounter += 4; }
    // Runs voice 0 over whole chunks and collects n values of output k.
    std::vector<float> collect(size_t n, int32_t voice = 0, int32_t output = 0) {
        std::vector<float> values;
        while (values.size() < n) {
            std::vector<float> chunk = run(voice, 0, 4, output);
            values.insert(values.end(), chunk.begin(), chunk.end());
            nextChunk();
        }
        values.resize(n);
        return values;
    }

    QV_AudioObject* module;
    int32_t voices;
    int32_t stride = 0;
    FakeAudioMan& audioMan;
    QV_ObjectRegistry host{16};
    MessageListener listener;
    std::unique_ptr<AlignedBlock> holder;
    std::vector<float> buffer = std::vector<float>(kSections * QV_ProcessBlock::kSectionFloats, 0.0f);
    std::vector<uint32_t> state;
    std::vector<uint32_t> parameters;
    std::vector<CircuitModule> entries;
    QV_ProcessFunction function = nullptr;
};

// An LFO with its audio manager and rig; `configure` runs before memory is handed out.
struct LfoUnderTest {
    template <typename Configure>
    LfoUnderTest(const char* name, bool extended, bool symmetric, int32_t voices, Configure configure) {
        lfo = std::make_unique<QV_Lfo>(&audioMan, name, extended, symmetric);
        configure(*lfo);
        rig = std::make_unique<ModuleRig>(audioMan, lfo.get(), voices);
    }
    QV_LfoParameters& p() { return *lfo->parameters(); }
    QV_LfoVoiceState& state(int32_t voice) { return *lfo->voiceState(voice); }
    void gate(int32_t voice, int32_t gateState = 1) { lfo->handleGateEvent(voice, gateState, 1.0f, 60.0f, &rig->block()); }

    FakeAudioMan audioMan;
    std::unique_ptr<QV_Lfo> lfo;
    std::unique_ptr<ModuleRig> rig;
};

// The product's set-up of its two LFOs.
inline void productSetup(QV_Lfo& lfo) {
    lfo.setProcessMode(2);
    lfo.setDelayTimeScale(1.6f);
    lfo.setFadeTimeScale(3.4f);
    lfo.setFadeTimeLinear(1.0f);
}
