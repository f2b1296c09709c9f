#pragma once
// The global plate reverb module "Reverb: Reverb" of the main circuit: parameters, memory and the process entry
// around the signal path in Crelk_ReverbDSP.

#include <cstdint>

#include "Projects/Talvin3/Effects/Crelk_ReverbDSP.h"
#include "Projects/Talvin3/Effects/Crelk_EffectModule.h"
#include "VoxarumFrame/Circuits/QV_ResidentBlock.h"
#include "VoxarumFrame/DSP/QV_AlignedBy.h"

class Crelk_Reverb : public Crelk_EffectModule {
public:
    static constexpr int32_t kParameterCount = Crelk_ReverbDSP::k_parameterCount;

    Crelk_Reverb(QV_AudioManServices* audioMan, const char* name);

    int32_t getStateSize() override { return sizeof(Crelk_ReverbDSP); }
    // "Decay" reads as the time the tail takes to fall by 60 dB at the present "Size".
    QV_ValueString getValueString(int32_t index, float value, int flags) override;
    QV_ProcessFunction getProcessFunction(QV_ProcessBlock* processBlock) override { return &Crelk_Reverb::process; }
    // Marks the signal path for a reset on its next run; at a new rate (off the audio thread), sizes its lines.
    void setSampleRate(QV_ProcessBlock* processBlock) override;
    // Starts the signal path record in the state region.
    void memoryAssigned(QV_ProcessBlock* processBlock) override;
    bool isReadyToRun() override { return lines_.isResident(); }
    void makeReadyToRun() override { lines_.makeResident(); }
    void requestReadyToRun() override { lines_.requestResident(); }

    // The circuit's entry: units *start .. *start + *length - 1 of the chunk.
    static void process(int32_t* start, int32_t* length, CircuitModule* record, QV_ProcessBlock* processBlock);

private:
    void sizeLines(float sampleRate);
    void createLines(bool holdsSignal);

    Crelk_ReverbDSP* signalPath_ = nullptr;
    QV_ResidentBlock lines_;
    Crelk_ReverbDSP::Layout layout_;
    float linesRate_ = 0.0f;
    QV_AlignedBy highPassCoefficients_;
    QV_AlignedBy lowPassCoefficients_;
};
