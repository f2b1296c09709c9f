#pragma once
// The global delay module "Delay: Delay" of the main circuit: parameters, memory and the process entry around
// the signal path in Crelk_DelayDSP.

#include <cstdint>

#include "Projects/Talvin3/Effects/Crelk_DelayDSP.h"
#include "Projects/Talvin3/Effects/Crelk_EffectModule.h"
#include "VoxarumFrame/Circuits/QV_ResidentBlock.h"
#include "VoxarumFrame/DSP/QV_AlignedBy.h"

class Crelk_Delay : public Crelk_EffectModule {
public:
    static constexpr int32_t kParameterCount = Crelk_DelayDSP::k_parameterCount;

    Crelk_Delay(QV_AudioManServices* audioMan, const char* name);

    int32_t getStateSize() override { return sizeof(Crelk_DelayDSP); }
    int32_t getValueStringList(int32_t index, const QV_ValueName** list) override;
    // The filters read in the hertz of their corners.
    QV_ValueString getValueString(int32_t index, float value, int flags) override;
    void parameterChanged(int32_t index) override {}
    QV_ProcessFunction getProcessFunction(QV_ProcessBlock* processBlock) override { return &Crelk_Delay::process; }
    // Marks the signal path for a reset on its next run; at a new rate (off the audio thread), sizes its lines.
    void setSampleRate(QV_ProcessBlock* processBlock) override;
    // Starts the signal path record in the state region.
    void memoryAssigned(QV_ProcessBlock* processBlock) override;
    bool isReadyToRun() override { return mainLines_.isResident(); }
    void makeReadyToRun() override { mainLines_.makeResident(); }
    void requestReadyToRun() override { mainLines_.requestResident(); }

    // The circuit's entry: units *start .. *start + *length - 1 of the chunk.
    static void process(int32_t* start, int32_t* length, CircuitModule* record, QV_ProcessBlock* processBlock);

    static const QV_ValueName kModeNames[3];
    static const QV_ValueName kNoteLengthNames[Crelk_DelayDSP::kNoteLengthCount];

private:
    void sizeLines(float sampleRate);
    void createLines(bool holdsSignal);

    Crelk_DelayDSP* signalPath_ = nullptr;
    QV_ResidentBlock mainLines_;
    float linesRate_ = 0.0f;
    int32_t mainCapacity_ = 0;
    QV_AlignedBy diffuserStorage_;
};
