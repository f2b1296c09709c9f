#pragma once
// The per-voice attack-decay-sustain-release modulation source. The module owns the sources it reads and its
// usage bit; the stages themselves live in Talvin3_EnvelopeGenerator.

#include <cstdint>

#include "Projects/Talvin3/Envelopes/Talvin3_EnvelopeGenerator.h"
#include "Projects/Talvin3/Envelopes/Talvin3_EnvelopeTypes.h"
#include "Projects/Talvin3/Modulation/Talvin3_ModSourceLookup.h"
#include "VoxarumFrame/Circuits/QV_AudioObject.h"

class Talvin3_Envelope : public QV_AudioObject {
public:
    static constexpr uint32_t kFlags = 0x40020;  // runs only while used; linked into the gate chain
    static constexpr int32_t kParameterCount = 11;
    static constexpr uint32_t kSourceCode = 0x590000;

    Talvin3_Envelope(QV_AudioManServices* audioMan, const char* name);

    // Old patches stored "Stretch" under the type number of "Gain".
    void receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) override;
    int32_t getStateSize() override { return int32_t(sizeof(Talvin3_EnvelopeVoice)); }
    int32_t getParameterSize() override { return int32_t(sizeof(Talvin3_EnvelopeParameters)); }
    void reset() override;
    QV_ParameterInfo* getParameterInfo(int32_t index) override;
    int32_t getValueStringList(int32_t index, const QV_ValueName** list) override;
    // Attack, decay and release read as the time their stage takes.
    QV_ValueString getValueString(int32_t index, float value, int flags) override;
    void* getParameterPointer(int32_t index) override;
    QV_ProcessFunction getProcessFunction(QV_ProcessBlock* processBlock) override;
    void setSampleRate(QV_ProcessBlock* processBlock) override;
    void getModSourceName(int32_t output, QV_ModSourceName* slot) override;
    void handleGateValues(int32_t* voice, int32_t* state, float* velocity, float* pitch,
                          QV_ProcessBlock* processBlock) override;
    bool beginCall(CircuitModule* record, QV_ProcessBlock* processBlock, int32_t start, int32_t length) override;
    void endCall() override { callPlan.active = false; }

    // A gate-on (states 1 and 3) starts the voice's envelope at its next call.
    virtual void handleGateEvent(int32_t voice, int32_t state);

    static void process(int32_t* start, int32_t* length, CircuitModule* entry, QV_ProcessBlock* processBlock);

    Talvin3_EnvelopeVoice* voiceState(int32_t voice);
    Talvin3_EnvelopeParameters* parameters() {
        return reinterpret_cast<Talvin3_EnvelopeParameters*>(parameterRegion);
    }

    int32_t gateSection = 0;
    int32_t triggerSection = 0;
    int32_t velocitySection = 0;
    int32_t keyFollowSection = 0;
    int32_t releaseSection = 0;
    double endThreshold = 9.999999747378752e-05;

    // What every voice's run over one voice-circuit call takes from the parameters and the call alone: the
    // places of its input sections and of its output and activity flag. Worked out in beginCall, used while active.
    struct CallPlan {
        bool active = false;
        const void* parameters = nullptr;
        const QV_ProcessBlock* block = nullptr;
        int32_t start = 0;
        int32_t length = 0;
        Talvin3_EnvelopeInputs inputs;
        float* out = nullptr;
        int32_t* activity = nullptr;
        int32_t ignoredActivity = 0;  // where the activity goes when the block keeps no flags

        bool serves(const void* p, const QV_ProcessBlock* b, int32_t s, int32_t l) const {
            return active && parameters == p && block == b && start == s && length == l;
        }
    };
    CallPlan callPlan;

    static Talvin3_ModSourceFinder sourceFinder;
};
