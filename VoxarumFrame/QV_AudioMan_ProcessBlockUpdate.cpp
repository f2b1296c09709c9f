// The direct-modulation tables of the process block: which circuit group applies each record before its run and
// which one takes it back afterwards. Rebuilt on request before a block, on the audio thread; nothing here
// allocates.
#include "VoxarumFrame/QV_AudioMan.h"
#include "VoxarumFrame/QV_AudioObject.h"
#include "VoxarumFrame/QV_ParameterInfo.h"
#include "VoxarumFrame/QV_ProcessBlock.h"

namespace {

int32_t groupOfId(const QV_ProcessBlock& pb, int32_t id) {
    for (int32_t g = 0; g < pb.circuitCount; ++g)
        if (pb.circuitIds[g] == id) return g;
    return -1;
}

}  // namespace

void QV_AudioMan::updateProcessBlock() {
    setRunListCountdown(0);
    processBlockUpdateRequested.store(false, std::memory_order_relaxed);
    QV_ProcessBlock* pb = processBlock;
    if (!pb) return;
    const int32_t groups = pb->circuitCount;
    const int32_t count = pb->directModulationCount;
    for (int32_t g = 0; g < groups; ++g) {
        pb->applyCounts[g] = 0;
        pb->restoreCounts[g] = 0;
    }
    for (int32_t i = 0; i < count; ++i) {
        QV_DirectModulation& modulation = pb->directModulations[i];
        if (modulation.target < 0) continue;
        QV_ParameterInfo* record = getParameterInfo(modulation.target, false);
        if (!record || record->style != QV_ParamStyle::k_float) continue;
        const int32_t owner = record->moduleID;
        // Groups are sorted by module id: the owner's group is the last one that starts at or before it.
        int32_t apply = -1;
        for (int32_t g = 0; g < groups && pb->circuitIds[g] <= owner; ++g) apply = g;
        if (apply < 0) continue;
        int32_t restore = -1;
        QV_AudioObject* module = owner >= 0 && owner < moduleCount && moduleTable ? moduleTable[owner] : nullptr;
        for (; module && restore < 0; module = module->parentModule()) restore = groupOfId(*pb, module->getModuleId());

        pb->applyLists[apply * count + pb->applyCounts[apply]++] = i;
        if (restore >= 0) pb->restoreLists[restore * count + pb->restoreCounts[restore]++] = i;
        modulation.targetValue = getParameterValueAddress(modulation.target);
        modulation.minimum = record->minValue;
        modulation.maximum = record->maxValue;
        modulation.scale = (record->maxValue - record->minValue) * 0.01f;
    }
}
