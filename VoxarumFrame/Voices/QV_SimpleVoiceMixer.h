#pragma once
// The last per-voice module of a voice: scales the voice's audio by its amplifier source, pans it and adds it
// into two output channels, with per-note volume and pan expressions, a 64-sample fade-in at note start and a
// 448-sample fade-out when the voice is stolen. It raises the run record's finished flag when the voice may end.
//
// Threads: construction and parameter records on the engaging thread; everything else on the render thread,
// without allocation or locks.

#include <cstdint>

#include "VoxarumFrame/Scripts/ExpressionHandler.h"
#include "VoxarumFrame/Circuits/QV_AudioObject.h"

class QV_SimpleVoiceMixer : public QV_AudioObject {
public:
    static constexpr uint32_t kFlags = 0x60010;
    static constexpr int32_t kParameters = 9;
    static constexpr int32_t kMaxVoices = 32;
    static constexpr int32_t kStealUnits = 28;
    static constexpr int32_t kFinished = 0x20;  // in the run record's flags

    enum Param : int32_t { kPan = 0, kVol, kGate, kVCA, kModSrc, kModDpt, kPanSrc, kPanDpt, kAttS };

    struct Parameters {
        float pan;
        float vol;
        int32_t gate;
        int32_t vca;
        int32_t modSrc;
        float modDpt;
        int32_t panSrc;
        float panDpt;
        int32_t outputChannel;
        int32_t channels;
        int32_t linkIndex;
        int32_t attackSmooth;
        int32_t panDirect;
    };

    struct VoiceState {
        int32_t startPending;
        float leftGain;
        float rightGain;
        float level;
        int32_t stealCountdown;
        float stealLevel;
        float attackRamp;
        float modulationDepth;
        float fadedVca[16];
    };

    struct VoiceNote {
        int32_t note;
        int32_t channel;
        int32_t noteId;
    };

    QV_SimpleVoiceMixer(QV_AudioManServices* audioMan, const char* name, int32_t channels, int32_t outputChannel);

    int32_t getStateSize() override { return sizeof(VoiceState); }
    int32_t getParameterSize() override { return sizeof(Parameters); }
    QV_ParameterInfo* getParameterInfo(int32_t index) override;
    int32_t getValueStringList(int32_t index, const QV_ValueName** list) override;
    void* getParameterPointer(int32_t index) override;
    void parameterChanged(int32_t index) override;
    QV_ProcessFunction getProcessFunction(QV_ProcessBlock* processBlock) override;
    void setSampleRate(QV_ProcessBlock* processBlock) override;
    void memoryAssigned(QV_ProcessBlock* processBlock) override;

    bool handleEvent(QV_MidiEvent& event, int32_t& timestamp) override;
    void handleGateValues(int32_t* voice, int32_t* state, float* velocity, float* pitch,
                          QV_ProcessBlock* processBlock) override;
    bool handleGate(QV_GateEvent& gate, QV_ProcessBlock* processBlock) override;
    bool beginCall(CircuitModule* record, QV_ProcessBlock* processBlock, int32_t start, int32_t length) override;
    void endCall() override { callPlan.active = false; }

    void setLink(int32_t index, QV_AudioObject* object);
    bool isUnlinked() const { return link == nullptr; }
    void* getLinkedParameterBlock() const;
    int32_t getAttackSmooth() const;
    void setPanDirect(bool value) { panDirect = value ? 1 : 0; }

    static void processMono(int32_t* start, int32_t* length, CircuitModule* record, QV_ProcessBlock* processBlock);
    static void processStereo(int32_t* start, int32_t* length, CircuitModule* record,
                              QV_ProcessBlock* processBlock);

    Parameters* parameters() const { return reinterpret_cast<Parameters*>(parameterRegion); }
    VoiceState* voiceState(int32_t voice) const;
    const VoiceNote& voiceNote(int32_t voice) const { return voiceNotes[voice]; }
    ExpressionHandler& panExpressions() { return panHandler; }
    ExpressionHandler& volumeExpressions() { return volumeHandler; }

private:
    void render(int32_t start, int32_t length, CircuitModule* record, QV_ProcessBlock* processBlock, bool stereo);

    int32_t channels;
    int32_t outputChannel;
    int32_t linkIndex = 0;
    uint8_t panDirect = 0;
    QV_AudioObject* link = nullptr;
    VoiceNote voiceNotes[kMaxVoices];
    ExpressionHandler panHandler;
    ExpressionHandler volumeHandler;
    QV_ProcessBlock* block = nullptr;  // for the unit counter when expressions arrive

    // What every voice's render over one voice-circuit call takes from the parameters and the call alone: where
    // its sources and channels lie and the modulation depth. Worked out in beginCall, used while active.
    struct CallPlan {
        bool active = false;
        const Parameters* parameters = nullptr;
        const QV_ProcessBlock* block = nullptr;
        int32_t start = 0;
        int32_t length = 0;
        bool stereo = false;
        const float* pan = nullptr;
        const float* vca = nullptr;
        const float* mod = nullptr;
        int32_t vcaSection = 0;
        float depth = 0.0f;
        // Without a pan source the gains' targets are the same for every voice without note expressions.
        bool fixedTarget = false;
        float target[2] = {};
        bool channelsValid = false;
        float* in[2] = {};
        float* out[2] = {};

        bool serves(const Parameters* p, const QV_ProcessBlock* b, int32_t s, int32_t l, bool st) const {
            return active && parameters == p && block == b && start == s && length == l && stereo == st;
        }
    };
    CallPlan callPlan;
};
