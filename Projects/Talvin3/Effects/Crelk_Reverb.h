#pragma once
// The global plate reverb module "Reverb: Reverb" of the main circuit: parameters, memory and the process entry
// around the signal path in Crelk_ReverbDSP.

#include <cstdint>

#include "Projects/Talvin3/Effects/Crelk_ReverbDSP.h"
#include "Projects/Talvin3/Effects/Crelk_EffectModule.h"
#include "VoxarumFrame/DSP/QV_AlignedBy.h"

class Crelk_Reverb : public Crelk_EffectModule {
public:
    static constexpr int32_t kParameterCount = Crelk_ReverbDSP::k_parameterCount;

    Crelk_Reverb(QV_AudioManServices* audioMan, const char* name);

    int32_t getStateSize() override { return sizeof(Crelk_ReverbDSP); }
    // "Decay" reads as the time the tail takes to fall by 60 dB at the present "Size".
    QV_ValueString getValueString(int32_t index, float value, int flags) override;
    QV_ProcessFunction getProcessFunction(QV_ProcessBlock* processBlock) override { return &Crelk_Reverb::process; }
    // Marks the signal path for a reset on its next run; the first time, sets up its lines and tone filters.
    void setSampleRate(QV_ProcessBlock* processBlock) override;
    // Takes the shared memory for every line and starts the signal path record in the state region.
    void memoryAssigned(QV_ProcessBlock* processBlock) override;

    // The circuit's entry: units *start .. *start + *length - 1 of the chunk.
    static void process(int32_t* start, int32_t* length, CircuitModule* record, QV_ProcessBlock* processBlock);

private:
    void createLines();

    Crelk_ReverbDSP* signalPath_ = nullptr;
    void* sharedMemory_ = nullptr;
    QV_AlignedBy highPassCoefficients_;
    QV_AlignedBy lowPassCoefficients_;
};
