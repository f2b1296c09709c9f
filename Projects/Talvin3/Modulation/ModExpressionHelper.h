#pragma once
// Turns per-note expressions from the host (tuning, brightness, expression...) into per-voice offsets of
// existing modulation sources: each voice adds the value stored for its note to the source's buffer values.
//
// Threads: construction and addExpression on the main thread before engage; events, gates and processing on
// the render thread, without allocation.

#include <cstdint>
#include <memory>
#include <vector>

#include "VoxarumFrame/Scripts/ExpressionHandler.h"
#include "VoxarumFrame/Circuits/QV_AudioObject.h"

class ModExpressionHelper : public QV_AudioObject {
public:
    static constexpr uint32_t kFlags = 0x60010;
    static constexpr int32_t kMaxVoices = 32;

    struct ModExpression {
        virtual ~ModExpression() = default;
        int32_t eventType = 0;
        ExpressionHandler store;
        char name[64] = {};
        int32_t source = 0;
        double scale = 1.0;
        int32_t hold = 0;
        double voiceValues[kMaxVoices] = {};
    };

    struct VoiceIdentity {
        int32_t note;
        int32_t channel;
        int32_t noteId;
        int32_t state;
    };

    ModExpressionHelper(QV_AudioManServices* audioMan, const char* name);
    ~ModExpressionHelper() override;

    void receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) override;
    int32_t getStateSize() override { return 0; }
    int32_t getParameterSize() override { return 0; }
    void reset() override;
    void process(int32_t start, int32_t length, CircuitModule* entry, QV_ProcessBlock* processBlock) override;
    QV_ProcessFunction getProcessFunction(QV_ProcessBlock* processBlock) override;
    bool restsForCall(CircuitModule*, QV_ProcessBlock*) override { return voicesWithValues == 0 && quietFor(0); }
    void setSampleRate(QV_ProcessBlock* processBlock) override;
    void memoryAssigned(QV_ProcessBlock* processBlock) override { block = processBlock; }

    void addExpression(const char* sourceName, int32_t eventType, bool hold, double scale = 1.0);
    bool handleEvent(QV_MidiEvent& event, int32_t& timestamp) override;
    bool handleGate(QV_GateEvent& gate, QV_ProcessBlock* processBlock) override;

    int32_t expressionCount() const { return static_cast<int32_t>(expressions.size()); }
    ModExpression& expression(int32_t index) { return *expressions[index]; }
    const VoiceIdentity& identity(int32_t voice) const { return identities[voice]; }

private:
    uint64_t now() const;
    bool identitySoundsElsewhere(const QV_GateEvent& gate) const;
    static void processVoice(int32_t* start, int32_t* length, CircuitModule* entry, QV_ProcessBlock* processBlock);
    bool quietFor(int32_t voice) const;

    VoiceIdentity identities[kMaxVoices];
    std::vector<std::unique_ptr<ModExpression>> expressions;
    QV_ProcessBlock* block = nullptr;
    // Bit v: some expression holds a value other than 0 for voice v.
    uint32_t voicesWithValues = 0;
};
