#pragma once
// What both voice renderers do at the start of a process call: unpack the module record, keep the chunk range
// within one 64-sample chunk, note the render for the plot, read modulation values and prepare the effect slots.

#include <algorithm>
#include <cstdint>

#include "Projects/Talvin3/Oscillator/Talvin3_Oscillator.h"
#include "VoxarumFrame/Circuits/QV_CircuitModule.h"
#include "VoxarumFrame/Render/QV_ProcessBlock.h"

struct Talvin3_VoiceCall {
    static constexpr int32_t kMaxChunks = 4;

    Talvin3_VoiceCall(const int32_t* start, const int32_t* length, CircuitModule* record, QV_ProcessBlock* block)
        : osc(static_cast<Talvin3_Oscillator*>(record->module)),
          params(static_cast<const Talvin3_OscParameters*>(record->parameters)),
          voice(static_cast<OscillatorVoiceState*>(record->instanceState)),
          pb(block),
          firstChunk(std::clamp<int32_t>(*start, 0, kMaxChunks)),
          chunkCount(std::clamp<int32_t>(*length, 0, kMaxChunks - firstChunk)) {}

    bool valid() const { return osc && params && voice && pb; }
    // Notes the render for the plot: the renderers' first step once the call is valid. Kept out of the
    // constructor, where the call out made the validity check read the places again.
    void noteRender() const { osc->waveGenerator.noteVoiceRender(pb->unitCounter); }

    // Value k of a modulation source; 0 for no source or one the buffer does not hold.
    float modulation(int32_t source, int32_t k) const {
        if (source <= 0 || source >= pb->sectionCount || !pb->modulationBuffer) return 0.0f;
        return pb->modulationBuffer[source * QV_ProcessBlock::kSectionFloats + k];
    }

    // Both effect states learn the update rate and the sample rate; selected effects look for their triggers.
    // The places are read once into locals: the call lives in memory, and a lookup would make each be read again.
    void prepareEffectSlots(float updateRate) const {
        OscillatorVoiceState* const v = voice;
        const Talvin3_OscParameters* const p = params;
        const float sampleRate = pb->sampleRate;
        for (int slot = 0; slot < 2; ++slot) {
            v->fxState[slot].updateRate = updateRate;
            v->fxState[slot].sampleRate = sampleRate;
            // 0 is the empty slot: no effect, no trigger to look for, no lookup.
            if (p->fx[slot].fx == 0) continue;
            if (Y3_OscFX* fx = osc->getFX(p->fx[slot].fx))
                fx->scanTrigger(pb->modulationBuffer, firstChunk, chunkCount, pb->sectionCount, p->fx[slot],
                                v->fxState[slot]);
        }
    }

    Talvin3_Oscillator* osc;
    const Talvin3_OscParameters* params;
    OscillatorVoiceState* voice;
    QV_ProcessBlock* pb;
    int32_t firstChunk;
    int32_t chunkCount;
};

// What both renderers' per-call passes share: the call, its voice and the voice's input and output pair in the
// chunk buffer.
struct Talvin3_VoicePass {
    Talvin3_VoicePass(const Talvin3_VoiceCall& voiceCall, const CircuitModule* record)
        : call(voiceCall),
          osc(voiceCall.osc),
          v(*voiceCall.voice),
          p(*voiceCall.params),
          pb(voiceCall.pb),
          plotted(record->voiceIndex == voiceCall.pb->currentVoice),
          inLeft(voiceCall.pb->chunkBuffers + record->inputOffset * QV_ProcessBlock::kChunkSamples),
          inRight(inLeft + QV_ProcessBlock::kChunkSamples),
          outLeft(voiceCall.pb->chunkBuffers + record->outputOffset * QV_ProcessBlock::kChunkSamples),
          outRight(outLeft + QV_ProcessBlock::kChunkSamples) {}

    const Talvin3_VoiceCall& call;
    Talvin3_Oscillator* osc;
    OscillatorVoiceState& v;
    const Talvin3_OscParameters& p;
    QV_ProcessBlock* pb;
    const bool plotted;  // the voice the editor's plot follows
    const float* inLeft;
    const float* inRight;
    float* outLeft;
    float* outRight;
};
