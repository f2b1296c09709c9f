#pragma once
// Base of the modules that modulate other modules' parameters (modulation matrices, parameter modulators).
// Circuits drive them: once per run-list build each prepares its block (binding targets and registering its
// links with the target modules); before a target runs, the circuit has each link's processor add its
// amount; after the run, the processors put the values back, last processor first.

#include "VoxarumFrame/QV_AudioObject.h"
#include "VoxarumFrame/QV_ModulationLink.h"

class QV_ParameterProcessor : public QV_AudioObject {
public:
    using QV_AudioObject::QV_AudioObject;

    // Overrides bind changed targets and register this block's links with the modules they modulate.
    virtual void prepareBlock(QV_ProcessBlock* processBlock) = 0;
    // Overrides add the link's amount to the target value inside `targetBlock` (the block the module runs
    // with); true when a value was written that must be restored.
    virtual bool applyLink(ModulationLink* link, int32_t voiceSlot, int32_t valueIndex, QV_ProcessBlock* processBlock,
                           void* targetBlock, int32_t depth) = 0;
    // Overrides write back the values they changed in the module's parameters.
    virtual void restore(QV_AudioObject* module) = 0;

    QV_ParameterProcessor* nextProcessor = nullptr;
    QV_ParameterProcessor* previousProcessor = nullptr;
};
