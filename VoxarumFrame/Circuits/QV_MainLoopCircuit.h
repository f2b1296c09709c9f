#pragma once
// The top-level circuit of an audio manager, "main: Main Output": runs the global modules (the voice circuit
// among them), publishes six controller sources (mod wheel, pitch wheel, controls A-D) smoothed chunk by
// chunk, holds the output level the renders apply and the "Randomize" action, and owns the registry of the
// product's parameter modulators.

#include <memory>

#include "VoxarumFrame/Circuits/QV_CircuitObject.h"
#include "VoxarumFrame/Midi/QV_ControllerSmoothing.h"
#include "VoxarumFrame/Parameters/QV_ParameterModulatorRegistry.h"

class QV_MainLoopCircuit : public QV_CircuitObject {
public:
    static constexpr int32_t kOwnParameters = 3;
    static constexpr int32_t kControllers = 6;
    enum Controller { kModWheel, kPitchWheel, kControlA, kControlB, kControlC, kControlD };

    // The main circuit's instance state: the circuit's chunk record, then the controller state.
    struct State {
        ChunkState chunk;
        int32_t reserved[6];
        QV_ControllerSmoothing controllers[kControllers];
    };

    // Behind the run table: the values of "Random" and "Randomize" and the first of the six sections.
    struct ExtraArea {
        float random;
        int32_t randomize;  // a list parameter: the parameter core stores it as int32
        int32_t firstSection;
    };

    QV_MainLoopCircuit(QV_AudioManServices* audioMan, int32_t channels, int32_t channelOffsetBase);
    // Overrides release their own resources; the base frees the parameter-modulator registry, then the circuit.
    ~QV_MainLoopCircuit() override;

    void receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) override;
    int32_t getStateSize() override { return sizeof(State); }
    int32_t getParameterSize() override;
    QV_ParameterInfo* getParameterInfo(int32_t index) override;
    int32_t getValueStringList(int32_t index, const QV_ValueName** list) override;
    void* getParameterPointer(int32_t index) override;
    void parameterChanged(int32_t index) override;
    QV_ProcessFunction getProcessFunction(QV_ProcessBlock* processBlock) override;
    void getModSourceName(int32_t output, QV_ModSourceName* slot) override;
    void memoryAssigned(QV_ProcessBlock* processBlock) override;
    // Controller values that reach the main circuit along the MIDI chain.
    void handleEventValues(int32_t type, int32_t id, int32_t timestamp, float field1, float field2) override;

    // Overrides set a controller target from a value event (types 4, 5, 18-21; others are ignored).
    virtual void setControllerValue(int32_t type, int32_t id, float field1, float field2);
    virtual int32_t getOwnParameterCount() { return kOwnParameters; }
    // Overrides choose process function A (non-zero, the one in use) or B (0).
    virtual void setProcessMode(int32_t mode) { processMode = mode; }
    // Overrides return the output level in percent, 100 while the override is set.
    virtual float getOutputLevel() { return outputLevelOverride ? 100.0f : outputLevel; }
    virtual void setOutputLevelOverride(bool on) { outputLevelOverride = on ? 1 : 0; }
    virtual QV_ParameterModulatorRegistry* getParameterModulators() { return registry.get(); }

    // Process function A: controller smoothing, then the run list.
    static void processRunList(int32_t* start, int32_t* length, CircuitModule* ownRecord,
                               QV_ProcessBlock* processBlock);
    // Process function B: every run step, with the steady controller smoothing; not used by the product.
    static void processAllSteps(int32_t* start, int32_t* length, CircuitModule* ownRecord,
                                QV_ProcessBlock* processBlock);

    State* state() const { return reinterpret_cast<State*>(stateRegion); }
    ExtraArea* extraArea() const;

    float outputLevel = 0.0f;
    int32_t processMode = 1;
    uint8_t outputLevelOverride = 0;
    uint8_t modWheelChannelFilter = 0;

private:
    float* controllerSection(QV_ProcessBlock* processBlock, int32_t controller) const;

    std::unique_ptr<QV_ParameterModulatorRegistry> registry;
};
