#pragma once
// Base of the modules that modulate other modules' parameters (modulation matrices, parameter modulators).
// Circuits drive them: once per run-list build each prepares its block (binding targets and registering its
// links with the target modules); before a target runs, the circuit has each link's processor add its
// amount; after the run, the processors put the values back, last processor first.
//
// A processor owns at most four entries. Own parameter value 4 + e holds the parameter id entry e should
// modulate; a change is picked up at the next preparation.

#include "VoxarumFrame/Circuits/QV_AudioObject.h"
#include "VoxarumFrame/Parameters/QV_ModulationLink.h"

class QV_ParameterProcessor : public QV_AudioObject {
public:
    static constexpr int kMaxEntries = 4;
    static constexpr int kBlockBytes = 128;
    // Processors modulating processors are followed this deep; further nesting is cut.
    static constexpr int kMaxNestingDepth = 3;

    // Joins the chain behind `previous` when that one has no successor yet.
    QV_ParameterProcessor(QV_AudioManServices* audioMan, const char* name, QV_ParameterProcessor* previous = nullptr);

    int32_t getStateSize() override { return 0; }
    int32_t getParameterSize() override { return kBlockBytes; }
    QV_ProcessFunction getProcessFunction(QV_ProcessBlock*) override { return nullptr; }
    // Relinks the chain and announces the processor to the circuits once.
    void setSampleRate(QV_ProcessBlock* processBlock) override;
    // Never run as a module: circuits must not walk links on a processor as on a target.
    bool decideInUse() override { return false; }

    // Overrides bind changed targets and register this block's links with the modules they modulate.
    virtual void prepareBlock(QV_ProcessBlock* processBlock);
    // Overrides bind entry `entry` to a parameter id (<= 0: unbound); unqualified parameters are refused.
    virtual void bindTarget(QV_AudioManServices* audioManager, int32_t parameterId, int32_t entry);
    // Overrides return the parameter id entry `entry` should be bound to.
    virtual int32_t getTargetId(int32_t entry);
    // Overrides return how many entries the processor has (at most kMaxEntries).
    virtual int32_t getEntryCount() { return 0; }
    // Overrides return the amount entry `entry` adds to the target value at `targetValue`.
    virtual float computeEntry(QV_AudioObject* module, int32_t voiceSlot, int32_t entry, int32_t valueIndex,
                               QV_ProcessBlock* processBlock, float* targetValue, const void* ownValues) {
        return 0.0f;
    }
    // Adds the entry's amount to its parameter inside `targetBlock`, clamped to the parameter's range.
    virtual bool performSlot(QV_AudioObject* module, int32_t voiceSlot, int32_t entry, int32_t valueIndex,
                             QV_ProcessBlock* processBlock, void* targetBlock, const void* ownValues);
    // Adds the link's amount to the target value inside `targetBlock` (the block the module runs with),
    // after processors that modulate this one have changed a copy of its own values.
    virtual bool applyLink(ModulationLink* link, int32_t voiceSlot, int32_t valueIndex, QV_ProcessBlock* processBlock,
                           void* targetBlock, int32_t depth);
    // Writes back the values this processor changed in the module's parameters, last entry first.
    virtual void restore(QV_AudioObject* module);

    ModulationLink* getLink(int32_t entry) { return &links[entry]; }
    float getAppliedAmount(int32_t entry) const { return amounts[entry]; }
    float getAppliedScale(int32_t entry) const { return scales[entry]; }

    QV_ParameterProcessor* nextProcessor = nullptr;
    QV_ParameterProcessor* previousProcessor = nullptr;

protected:
    // The processor's own parameter values (128 bytes), null before memory is assigned.
    int32_t* ownIntValues() { return reinterpret_cast<int32_t*>(getParameterBlock()); }
    // The range scale a matrix depth of 1 % means for the record: a symmetric range counts half.
    static float percentScale(const QV_ParameterInfo* record);

    float savedValues[kMaxEntries] = {};
    float* writtenAddresses[kMaxEntries] = {};
    float amounts[kMaxEntries] = {};
    float scales[kMaxEntries] = {1.0f, 1.0f, 1.0f, 1.0f};
    uint8_t announced = 0;
    ModulationLink links[kMaxEntries];
};
