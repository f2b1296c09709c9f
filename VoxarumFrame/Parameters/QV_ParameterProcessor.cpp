/*
 * Adds computed amounts to float parameters of other modules and puts the old values back
 * afterwards. prepareBlock compares the ids in the processor's own values with the bound links,
 * calls bindTarget for those that changed and hangs each bound link into its target module's list.
 * applyLink reaches performSlot through such a link, and performSlot leaves the address and old
 * value of its write in per-entry arrays for restore. Those arrays hold one write per entry, so
 * applying an entry again before restore forgets the earlier write.
 */
#include "VoxarumFrame/Parameters/QV_ParameterProcessor.h"

#include <cmath>
#include <cstring>

#include "VoxarumFrame/Circuits/QV_AOMessage.h"
#include "VoxarumFrame/AudioMan/QV_AudioManServices.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/Render/QV_ProcessBlock.h"
#include "VoxarumFrame/Base/QV_STD.h"

QV_ParameterProcessor::QV_ParameterProcessor(QV_AudioManServices* audioMan, const char* name,
                                             QV_ParameterProcessor* previous)
    : QV_AudioObject(audioMan, name), previousProcessor(previous) {
    // An existing successor of `previous` is left alone, since overwriting it would cut the
    // processors behind it out of the chain; setSampleRate appends this one later.
    if (previous && !previous->nextProcessor) previous->nextProcessor = this;
    for (int32_t e = 0; e < kMaxEntries; ++e) {
        // With its owner and index stored, a link found in a target's list is enough for applyLink
        // to reach the right processor and entry.
        links[e].processor = this;
        links[e].entry = e;
    }
}

void QV_ParameterProcessor::setSampleRate(QV_ProcessBlock* processBlock) {
    // A processor constructed behind one that already had a successor is not in the chain yet.
    if (!nextProcessor && previousProcessor) {
        // With A -> B in place and C constructed behind A, the walk ends with `last` at B, so B
        // gets C as successor and C's previousProcessor moves from A to B. Finding this processor
        // already linked clears `last`; appending it again would make it its own successor.
        QV_ParameterProcessor* last = previousProcessor;
        for (QV_ParameterProcessor* walk = previousProcessor; walk; walk = walk->nextProcessor) {
            if (walk->nextProcessor == this) {
                previousProcessor = walk;
                last = nullptr;
                break;
            }
            last = walk;
        }
        if (last) {
            last->nextProcessor = this;
            previousProcessor = last;
            return;
        }
    }
    if (!announced) {
        announced = 1;
        sendToRegistry(0, QV_Message_ParameterProcessorReady, 0, nullptr);
    }
}

int32_t QV_ParameterProcessor::getTargetId(int32_t entry) {
    // Entry 2 reads own value 6; before the block exists, the id bound last is given instead.
    const int32_t* own = ownIntValues();
    return own ? own[4 + entry] : links[entry].targetParameter;
}

void QV_ParameterProcessor::prepareBlock(QV_ProcessBlock* processBlock) {
    const int32_t* own = ownIntValues();
    int32_t count = getEntryCount();
    for (int32_t e = 0; e < count && e < kMaxEntries; ++e) {
        ModulationLink& link = links[e];
        // bindTarget stores even a refused id in targetParameter, so a bad id is tried and
        // reported once and not at every preparation.
        if (own && own[4 + e] != link.targetParameter) bindTarget(audioMan, own[4 + e], e);
        if (!link.targetModule) continue;
        // Cleared first because the link may still point to a neighbour from the preceding
        // preparation. The target returns the link this one follows, and both directions are then
        // joined here.
        link.next = nullptr;
        link.previous = link.targetModule->addModulationLink(&link, processBlock ? processBlock->unitCounter : 0);
        if (link.previous) link.previous->next = &link;
    }
}

void QV_ParameterProcessor::bindTarget(QV_AudioManServices* audioManager, int32_t parameterId, int32_t entry) {
    ModulationLink& link = links[entry];
    // The old target must get its addUser(false) before the pointer is dropped, or its
    // addUser(true) would stay unpaired.
    if (link.targetModule) {
        link.targetModule->addUser(false);
        link.targetModule = nullptr;
    }
    link.targetParameter = parameterId;
    link.targetRecord = nullptr;
    if (parameterId <= 0) return;

    QV_ParameterInfo* record = audioManager ? audioManager->getParameterInfo(parameterId, false) : nullptr;
    // There are two ways to qualify: an assignable float, or a record both automatable and host
    // modulatable, whatever its style. Either one implies a record and therefore a manager, so
    // getModule needs no null test.
    bool continuousLearnable =
        record && record->style == QV_ParamStyle::k_float && (record->flags & QV_ParamFlag::k_assignable);
    bool hostModulatable = record && (record->flags & QV_ParamFlag::k_automatable) &&
                           (record->flags2 & QV_ParamFlag2::k_hostModulatable);
    QV_AudioObject* module = nullptr;
    if (continuousLearnable || hostModulatable) module = audioManager->getModule(record->moduleID);
    if (!module) {
        // Each 1 marks a failed test, in the order record, float style, assignable. A refused
        // assignable record of another style prints 0 1 0, while 0 0 0 means the record passed but
        // its module was not found.
        QV_STD::printMessage("ALERT! - Wrong parameter for QV_ParameterProcessor %d %d %d", record ? 0 : 1,
                             record && record->style == QV_ParamStyle::k_float ? 0 : 1,
                             record && (record->flags & QV_ParamFlag::k_assignable) ? 0 : 1);
        return;
    }
    link.targetRecord = record;
    link.targetModule = module;
    module->addUser(true);
}

bool QV_ParameterProcessor::applyLink(ModulationLink* link, int32_t voiceSlot, int32_t valueIndex,
                                      QV_ProcessBlock* processBlock, void* targetBlock, int32_t depth) {
    // Processors that modulate this one change this copy only, for this one application.
    alignas(16) uint8_t local[kBlockBytes];
    if (const void* own = getParameterBlock()) std::memcpy(local, own, kBlockBytes);
    else std::memset(local, 0, kBlockBytes);

    // The qualified call bypasses this class's override, which answers false. Past depth 3 the
    // modulating processors are skipped, but this link's own amount is still added.
    if (depth <= kMaxNestingDepth && QV_AudioObject::decideInUse()) {
        ModulationLink* last = QV_AudioObject::getRestoreList();
        int32_t applied = 0;
        for (ModulationLink* own = QV_AudioObject::getFirstModulationLink();
             own && applied < ModulationLink::kMaxAppliedLinks; own = own->next, ++applied) {
            // The nested processors write to `local`, so they must finish before performSlot
            // computes from it.
            if (own->processor) own->processor->applyLink(own, voiceSlot, valueIndex, processBlock, local, depth + 1);
            if (own == last) break;
        }
    }
    performSlot(link->targetModule, voiceSlot, link->entry, valueIndex, processBlock, targetBlock, local);
    return true;
}

float QV_ParameterProcessor::percentScale(const QV_ParameterInfo* record) {
    // A range of 0 to 200 gives 2 per percent; -50 to 50 gives 1, halved to 0.5, so that 100 %
    // leads from the centre to one end.
    float scale = (record->maxValue - record->minValue) * 0.01f;
    if (record->minValue == -record->maxValue) scale *= 0.5f;
    return scale;
}

bool QV_ParameterProcessor::performSlot(QV_AudioObject* module, int32_t voiceSlot, int32_t e, int32_t valueIndex,
                                        QV_ProcessBlock* processBlock, void* targetBlock, const void* ownValues) {
    // Cleared ahead of the early returns, so that restore does not write back a value left from an
    // earlier call.
    writtenAddresses[e] = nullptr;
    const ModulationLink& link = links[e];
    QV_ParameterInfo* record = link.targetRecord;
    if (!module || !record || !targetBlock) return true;

    // A module flagged this way is measured against its parent's block. The offset found there is
    // reused in `targetBlock`, which must therefore have the same layout.
    QV_AudioObject* base = module;
    if ((module->flags & QV_ModuleFlag::k_linksKeptByParent) && module->parentModule()) base = module->parentModule();
    auto* value = static_cast<uint8_t*>(module->getParameterPointer(record->moduleParamIndex));
    auto* block = static_cast<uint8_t*>(base->getParameterBlock());
    int32_t size = base->getParameterSize();
    uint64_t offset = value && block ? uint64_t(value - block) : ~uint64_t(0);
    if (offset + 4 > uint64_t(int64_t(size))) {
        QV_STD::printMessage("Param %d Module %s - %s is outside param data struct", record->ParamID,
                             module->getName(), record->longName);
        QV_STD::printMessage("paramSize %d, offsetInParamdata %d", size, int32_t(offset));
        return true;
    }

    float* p = reinterpret_cast<float*>(static_cast<uint8_t*>(targetBlock) + offset);
    float lo = record->minValue, hi = record->maxValue;
    float scale = percentScale(record);
    float w = *p;
    bool clamp = module->queryEnabled();
    float a = computeEntry(module, voiceSlot, e, valueIndex, processBlock, p, ownValues);

    // The amount is kept as computed, before clamping: with clamping on, a range of 0 to 1, w =
    // 0.9 and a = 0.3, the target becomes 1.0 while amounts holds 0.3 and savedValues 0.9.
    writtenAddresses[e] = p;
    savedValues[e] = w;
    amounts[e] = a;
    scales[e] = scale;

    float v = w + a;
    if (clamp) {
        // Comparisons rather than std::min/max so that a NaN survives to be caught below.
        if (v > hi) v = hi;
        if (lo > v) v = lo;
    }
    if (std::isnan(v)) {
        QV_STD::printMessage("isnan %s QV_ModMatrix::performSlot %s %s %d %d %f -> %f", getName(), module->getName(),
                             record->longName, e, valueIndex, double(w), double(v));
        // The DSP must never see the NaN: this run gets the unmodulated value.
        v = w;
    }
    *p = v;
    return true;
}

void QV_ParameterProcessor::restore(QV_AudioObject* module) {
    // Backwards, because two entries may share a target: if entry 0 changed 0.5 to 0.7 and entry 1
    // changed 0.7 to 0.8, undoing 1 and then 0 ends at 0.5, while the other order would leave 0.7.
    for (int32_t e = getEntryCount() - 1; e >= 0; --e) {
        if (e >= kMaxEntries) continue;
        if (writtenAddresses[e] && links[e].targetModule == module) {
            *writtenAddresses[e] = savedValues[e];
            writtenAddresses[e] = nullptr;
        }
    }
}
