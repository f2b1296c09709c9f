/*
 * Files each usable modulation into two flat index tables, one for applying and one for restoring,
 * with a row of directModulationCount places per circuit group. A pass zeroes the row counts and
 * then appends record indexes, so running it again replaces the earlier lists. The apply group
 * comes from id order, the restore group from the chain of parent modules.
 */
#include "VoxarumFrame/Parameters/QV_DirectModulationTables.h"

#include "VoxarumFrame/AudioMan/QV_AudioManServices.h"
#include "VoxarumFrame/Circuits/QV_AudioObject.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/Render/QV_ProcessBlock.h"

namespace {

int32_t groupOfId(const QV_ProcessBlock* pb, int32_t id) {
    for (int32_t g = 0; g < pb->circuitCount; ++g)
        if (pb->circuitIds[g] == id) return g;
    return -1;
}

// The group of the module itself or of its nearest enclosing circuit group.
int32_t enclosingGroup(const QV_ProcessBlock* pb, int32_t moduleIndex) {
    // Without a usable table entry there is no parent chain to climb, so only a group with this
    // very id can match.
    if (!pb->moduleTable || moduleIndex < 0 || moduleIndex >= pb->moduleCount) return groupOfId(pb, moduleIndex);
    for (QV_AudioObject* module = pb->moduleTable[moduleIndex]; module; module = module->parentModule()) {
        int32_t group = groupOfId(pb, module->getModuleId());
        if (group >= 0) return group;
    }
    return -1;
}

}  // namespace

void QV_rebuildDirectModulationTables(QV_ProcessBlock* pb, QV_AudioManServices* audioMan) {
    if (!pb) return;
    const int32_t groups = pb->circuitCount;
    const int32_t count = pb->directModulationCount;
    // Done before the early return, so that missing services or records leave empty lists.
    for (int32_t g = 0; g < groups; ++g) {
        pb->applyCounts[g] = 0;
        pb->restoreCounts[g] = 0;
    }
    if (!audioMan || !pb->directModulations) return;
    for (int32_t i = 0; i < count; ++i) {
        QV_DirectModulation& modulation = pb->directModulations[i];
        if (modulation.target < 0) continue;
        float* address = audioMan->getParameterValueAddress(modulation.target);
        QV_ParameterInfo* record = audioMan->getParameterInfo(modulation.target, false);
        if (!record || record->style != QV_ParamStyle::k_float) continue;
        int32_t applyGroup = -1;
        // Relies on circuitIds ascending, as it stops at the first larger id: with ids 2, 5, 9,
        // module 7 gets group 1 and module 1 gets none.
        for (int32_t g = 0; g < groups && pb->circuitIds[g] <= record->moduleID; ++g) applyGroup = g;
        int32_t restoreGroup = enclosingGroup(pb, record->moduleID);
        // Applied without a group to restore it, the value would drift a little further every chunk.
        if (applyGroup < 0 || restoreGroup < 0) continue;
        // With 8 records, the row of group 2 starts at 16. A record enters a table at most once,
        // so a row cannot overflow into the next.
        pb->applyLists[int64_t(applyGroup) * count + pb->applyCounts[applyGroup]++] = i;
        pb->restoreLists[int64_t(restoreGroup) * count + pb->restoreCounts[restoreGroup]++] = i;
        modulation.targetValue = address;
        modulation.minimum = record->minValue;
        modulation.maximum = record->maxValue;
        // A range of -24 to 24 gives 0.48 per percent.
        modulation.scale = (record->maxValue - record->minValue) * 0.01f;
    }
}
