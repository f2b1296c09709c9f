#pragma once
// What the delay and reverb modules share around their signal paths: the module shape and parameter access,
// where a run's stereo pair lies in the chunk buffers, whether their lines may be written, and the placement of
// the signal path record in the module's state memory.

#include <cstdint>
#include <cstring>
#include <new>

#include "VoxarumFrame/Circuits/QV_AudioObject.h"
#include "VoxarumFrame/Circuits/QV_CircuitModule.h"
#include "VoxarumFrame/Circuits/QV_ResidentBlock.h"
#include "VoxarumFrame/AudioMan/QV_AudioManServices.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/Render/QV_ProcessBlock.h"
#include "VoxarumFrame/Base/QV_STD.h"

// A stereo module of the main circuit whose parameters are a static table and one 4-byte value each.
class Crelk_EffectModule : public QV_AudioObject {
public:
    int32_t getParameterSize() override { return 4 * parameterCount_; }
    QV_ParameterInfo* getParameterInfo(int32_t index) override {
        return index >= 0 && index < parameterCount_ ? &parameterTable_[index] : nullptr;
    }
    void* getParameterPointer(int32_t index) override {
        return parameterRegion && index >= 0 && index < parameterCount_ ? parameterRegion + 4 * index : nullptr;
    }

protected:
    Crelk_EffectModule(QV_AudioManServices* audioMan, const char* name, QV_ParameterInfo* table, int32_t count)
        : QV_AudioObject(audioMan, name), parameterTable_(table), parameterCount_(count) {
        setLayout(QV_ModuleFlag::k_perChannel, count, 2, 0, 0);
    }

private:
    QV_ParameterInfo* parameterTable_;
    int32_t parameterCount_;
};

namespace Crelk {

// The input and output pair of a run of units start .. start + length - 1 (each channel index names the left
// channel; the right one follows).
struct StereoRun {
    float* inLeft;
    float* inRight;
    float* outLeft;
    float* outRight;
};

inline StereoRun stereoRun(const CircuitModule* record, QV_ProcessBlock* processBlock, int32_t start) {
    float* chunks = processBlock->chunkBuffers;
    const int32_t offset = start * 16;
    auto channel = [&](int32_t index) { return chunks + index * QV_ProcessBlock::kChunkSamples + offset; };
    return {channel(record->inputOffset), channel(record->inputOffset + 1), channel(record->outputOffset),
            channel(record->outputOffset + 1)};
}

// Whether the module may write its lines in this run. Where the audio runs they were made resident off the audio
// thread before the circuit switched the module on; should they not be, the helper thread is asked and the run
// passes its input through instead. An offline render (no running audio) makes them resident itself.
inline bool linesResident(QV_ResidentBlock& lines, QV_AudioObject* module) {
    if (lines.isResident() || !lines.floats()) return true;
    QV_AudioManServices* audioMan = module->getAudioMan();
    if (audioMan && audioMan->onRunningAudioThread()) {
        lines.requestResident();
        return false;
    }
    lines.makeResident();
    return true;
}

// The run's input pair becomes its output unchanged.
inline void passThrough(const StereoRun& run, int32_t chunks) {
    const size_t bytes = sizeof(float) * size_t(chunks) * 16;
    if (run.outLeft != run.inLeft) std::memmove(run.outLeft, run.inLeft, bytes);
    if (run.outRight != run.inRight) std::memmove(run.outRight, run.inRight, bytes);
}

// Starts a fresh signal path record in the module's state region (zero-filled and 16-byte aligned by the
// engine). Returns null when there is no region yet.
template <typename Path>
Path* placeSignalPath(QV_AudioObject* module) {
    void* region = module->getStateForCopy(0);
    if (!region) return nullptr;
    QV_ASSERT((reinterpret_cast<uintptr_t>(region) & 15) == 0, "effect state must be 16-byte aligned");
    return new (region) Path();
}

}  // namespace Crelk
