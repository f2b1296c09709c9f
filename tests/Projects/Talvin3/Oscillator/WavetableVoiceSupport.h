#pragma once
// One oscillator voice driven straight through the wavetable process function, with a modulation buffer large
// enough for a "Trigger" source and an input pair the voice adds onto.

#include <algorithm>
#include <cmath>

#include "Projects/Talvin3/Oscillator/Talvin3_Oscillator.h"
#include "tests/VoxarumFrame/Circuits/EngineTestSupport.h"
#include "VoxarumFrame/Circuits/QV_CircuitModule.h"
#include "VoxarumFrame/Render/QV_ProcessBlock.h"

namespace wtvoice {

struct Rig {
    static constexpr int32_t kTriggerSource = 7;
    static constexpr int32_t kPair = 2;  // input and output pair: the two circuit channels after the outputs

    explicit Rig(float sampleRate = 48000.0f) {
        auto* circuit = new TestModule(&engine.audioMan, "VCC: Voices");
        circuit->childCopies = 2;
        osc = new Talvin3_Oscillator(&engine.audioMan, "OSC1: Oscillator 1", 0, -12);
        circuit->add(osc);
        engine.engage(circuit, 16);
        engine.pb->sampleRate = sampleRate;
        engine.pb->samplePeriod = 1.0f / sampleRate;
        engine.pb->currentVoice = -1;
        osc->preProcess(engine.pb);  // pairs the morphs of the default curves
        osc->triggerSourceIndex = kTriggerSource;
        Talvin3_OscParameters& p = params();
        p.Voices = 1;
        p.Detune = 0.0f;
        p.Vol = 100.0f;
        p.Pan = 0.0f;
        p.Width = 0.0f;
        p.Reso = 0;
        p.PhsRst = 1;
        p.PhasOff = 0.0f;
        p.Pitch = 0.0f;
        record.module = osc;
        record.parameters = osc->parameters();
        record.instanceState = osc->voiceState(0);
        record.inputOffset = kPair;
        record.outputOffset = kPair;
        record.voiceIndex = 0;
    }

    Talvin3_OscParameters& params() { return *osc->parameters(); }
    OscillatorVoiceState& voice() { return *osc->voiceState(0); }
    float* left() { return engine.channel(kPair); }
    float* right() { return engine.channel(kPair + 1); }
    float* modulation(int32_t source) {
        return engine.pb->modulationBuffer + source * QV_ProcessBlock::kSectionFloats;
    }
    void noteOn() {
        voice().resetPending = 1;
        voice().triggerPending = 1;
    }
    void fillInput(float value) {
        std::fill(left(), left() + QV_ProcessBlock::kChunkSamples, value);
        std::fill(right(), right() + QV_ProcessBlock::kChunkSamples, value);
    }
    void run(int32_t start = 0, int32_t length = 4) {
        if (params().Render == 1) Talvin3_Oscillator::processAdditive(&start, &length, &record, engine.pb);
        else Talvin3_Oscillator::processWavetable(&start, &length, &record, engine.pb);
        engine.pb->unitCounter += length;
    }
    // Table samples per sample of an unmodulated lane playing the default key.
    float increment() const {
        const float key = 64.0f - 12.0f;
        return 440.0f * std::exp2((key - 69.0f) / 12.0f) / engine.pb->sampleRate * 2048.0f;
    }

    TestEngine engine;
    Talvin3_Oscillator* osc = nullptr;
    CircuitModule record;
};

}  // namespace wtvoice
