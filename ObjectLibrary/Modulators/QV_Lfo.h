#pragma once
// The framework's low-frequency oscillator: a per-voice modulation source with tempo-synced or free rates,
// gate-driven trigger modes, a delayed fade-in and depth and rate modulation. The generators that fill its
// modulation sections live in QV_LfoGenerators.cpp; this class holds configuration, parameters, value texts,
// gate handling and the fields the generators share across voices.
//
// Everything but construction, set-up and the parameter-record queries runs on the audio thread.

#include <cstdint>

#include "ObjectLibrary/Modulators/QV_LfoRecords.h"
#include "VoxarumFrame/Circuits/QV_AudioObject.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

class QV_Lfo : public QV_AudioObject {
public:
    static constexpr uint32_t kFlags = 0x01040020;
    static constexpr int32_t kExtendedParameters = 13;
    static constexpr int32_t kPlainParameters = 7;

    QV_Lfo(QV_AudioManServices* audioMan, const char* name, bool extended, bool symmetric);

    void receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) override;
    int32_t getStateSize() override { return int32_t(sizeof(QV_LfoVoiceState)); }
    int32_t getParameterSize() override { return int32_t(sizeof(QV_LfoParameters)); }
    // Fills and returns one scratch record owned by the module: main thread only (engage and the interfaces
    // read records there); callers copy it before the next query.
    QV_ParameterInfo* getParameterInfo(int32_t index) override;
    QV_ValueString getAlternativeValueString(int32_t index, float value, int flags) override;
    // "Rate" reads in hertz, its modulation depth in octaves.
    QV_ValueString getValueString(int32_t index, float value, int flags) override;
    int32_t getValueStringList(int32_t index, const QV_ValueName** list) override;
    void* getParameterPointer(int32_t index) override;
    void parameterChanged(int32_t) override {}
    const char* const* getParameterGroupList() override;
    const char* const* getParamStr8Overrides() override;
    QV_ProcessFunction getProcessFunction(QV_ProcessBlock* processBlock) override;
    bool isSingleInstance() override;
    void setSampleRate(QV_ProcessBlock* processBlock) override;
    void getModSourceName(int32_t output, QV_ModSourceName* slot) override;
    void memoryAssigned(QV_ProcessBlock* processBlock) override;
    void handleGateValues(int32_t* voice, int32_t* state, float* velocity, float* pitch,
                          QV_ProcessBlock* processBlock) override;

    bool beginCall(CircuitModule* record, QV_ProcessBlock* processBlock, int32_t start, int32_t length) override;
    void endCall() override { callPlan.active = false; }

    void handleGateEvent(int32_t voice, int32_t gateState, float velocity, float pitch,
                         QV_ProcessBlock* processBlock);
    void setProcessMode(int32_t mode) { processMode = mode; }
    void setFadeCurve(int32_t curve) { fadeCurve = curve; }
    void setSquareStartsHigh(bool on) { squareStartsHigh = on; }
    void setFadeTimeScale(float seconds) { fadeTimeScale = seconds; }
    void setDelayTimeScale(float seconds) { delayTimeScale = seconds; }
    void setFadeTimeLinear(float value) { fadeTimeLinear = value; }
    void setFreeRunning(int32_t on) { freeRunning = on != 0; }
    void notifyTrigger(bool high, int32_t voice, bool force);

    bool isExtended() const { return extended; }
    bool isSymmetric() const { return symmetric; }
    bool isFreeRunning() const { return freeRunning; }
    bool startsSquareHigh() const { return squareStartsHigh; }
    QV_LfoParameters* parameters() { return reinterpret_cast<QV_LfoParameters*>(parameterRegion); }
    // The record of a voice copy; voice 0's copy doubles as the shared record of "single" mode.
    QV_LfoVoiceState* voiceState(int32_t voice);
    // Phase, smoothing, random pair, half flag and fade back to a fresh start.
    void restartRecord(QV_LfoVoiceState* record);
    float drawRandom(float minimum, float maximum);
    // Messages 81/82 to every object of the instance; the argument is the voice or -1 for a shared LFO.
    void sendGateMessage(bool on, int32_t argument);
    int64_t currentUnitCounter();

    // Shared with the generators (audio thread only).
    float meterValue = 0.0f;
    int64_t lastGateOnUnit = 0;
    int32_t singleOwner = -1;
    int64_t singleComputedUntil = 0;
    int32_t singleLastResetVoice = 0;
    int32_t restartPending = 0;
    bool freeRunningReported = false;
    QV_LfoCallPlan callPlan;

private:
    bool extended;
    bool symmetric;
    bool freeRunning = false;
    int32_t processMode = 0;
    int32_t fadeCurve = 0;
    bool squareStartsHigh = false;
    float fadeTimeLinear = 0.0f;
    float fadeTimeScale = 1.0f;
    float delayTimeScale = 0.0f;
    QV_ParameterInfo scratch;
};
