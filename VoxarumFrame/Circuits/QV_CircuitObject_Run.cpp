// Running a circuit for a chunk (audio thread): run steps, modulation on a parameter copy, source values,
// direct parameter modulations and the run list.
#include <cstring>

#include "VoxarumFrame/Circuits/QV_CircuitObject.h"
#include "VoxarumFrame/Parameters/QV_ParameterProcessor.h"
#include "VoxarumFrame/Render/QV_ProcessBlock.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {

// Runs a circuit's children for one chunk. The process entry starts switches that were waiting,
// notes the chunk's range, applies direct modulations to their target values, runs the steps in
// run order and then puts those values back. A child with modulation goes through a path that
// applies its links to a stack copy or to its own block, runs it or its bypass fade, and publishes
// its source values for later readers. The run list is built separately and also prepares
// parameter processors and nested circuits.
float sourceValueAt(const QV_ProcessBlock* processBlock, int32_t section, int32_t valueIndex) {
    // Section 0 counts as no source, so an unassigned or out-of-range section contributes nothing
    // to a modulation.
    if (section <= 0 || section >= processBlock->sectionCount) return 0.0f;
    return processBlock->modulationBuffer[section * QV_ProcessBlock::kSectionFloats + valueIndex];
}

// Out of line, so that the walk below calls nothing on its usual path and keeps no registers.
[[gnu::noinline, gnu::cold]] float reportSectionMismatch(QV_AudioObject* module, int32_t source, float* slot) {
    QV_STD::printMessage("ALERT! ModSource value <-> buffer section mismatch %s %d", module->getName(), source);
    *slot = 0.0f;
    return 0.0f;
}

}  // namespace

// Copies the last value each source of the module wrote in this chunk into currentValues. Sources
// and buffer sections are numbered in parallel: the j-th source writes to the j-th section after
// firstBufferSection. Number 0 is skipped on either side.
void QV_CircuitObject::collectSourceValues(QV_AudioObject* module, int32_t start, int32_t length,
                                           QV_ProcessBlock* processBlock) {
    const int32_t count = module->numModSources;
    if (count <= 0 || !processBlock || !processBlock->modulationBuffer) return;
    const int32_t valueIndex = QV_lastValueIndex(start, length);
    const int32_t sectionCount = processBlock->sectionCount;
    for (int32_t j = 0; j < count; ++j) {
        const int32_t source = module->firstModSource + j;
        const int32_t section = module->firstBufferSection + j;
        if (section <= 0 || section >= sectionCount) continue;
        if (source <= 0 || source >= QV_ProcessBlock::kMaxSourceValues) continue;
        float* slot = processBlock->modulationBuffer + section * QV_ProcessBlock::kSectionFloats + valueIndex;
        const float value = *slot;
        // The marker is an exact float that stands for a mismatch, not a value. Reporting it also
        // zeroes the slot, so the same marker is not reported again unless something writes it
        // anew.
        processBlock->currentValues[source] =
            value == QV_CircuitObject::kSectionMismatchMarker ? reportSectionMismatch(module, source, slot) : value;
    }
}

// Kept out of the inline runModule, whose plain path runs for every child of every voice in every chunk and
// need not carry this path's stack frame.
void QV_CircuitObject::runModulatedModule(QV_CircuitObject* circuit, int32_t start, int32_t length,
                                          CircuitModule* record, QV_ProcessBlock* processBlock) {
    QV_AudioObject* module = record->module;
    void* ownBlock = record->parameters;
    alignas(16) uint8_t tmpParams[QV_CircuitObject::kTmpParamsSize];
    void* target = ownBlock;
    // For a container preProcess is not called at all. When it returns false, target stays the
    // module's own block and the modulation is done in place.
    if (!module->isContainer() && module->preProcess(start, length, record, processBlock)) {
        int32_t size = module->getParameterSize();
        if (size > QV_CircuitObject::kTmpParamsSize) {
            // Too large for the copy: modulate the module's own block and put the values back after the run.
            QV_STD::printMessage("ALERT! QV_CircuitObject::runModule param size of %s larger than sizeof tmpParams: %d",
                                 module->getName(), size);
        } else if (ownBlock && size > 0) {
            memcpy(tmpParams, ownBlock, size_t(size));
            // The process function reads its parameters through the record, so pointing the record
            // at the copy lets it see modulated values while the own block keeps the unmodulated
            // ones.
            record->parameters = tmpParams;
            target = tmpParams;
        }
    }
    // Only a module modulated in its own block needs its values put back; the stack copy is simply
    // dropped.
    const bool modulatedInPlace = target == ownBlock;
    QV_ParameterProcessor* restoreHandle =
        circuit->applyModulation(start, length, module, target, record->voiceIndex, processBlock);
    if (record->isFading()) QV_CircuitObject::runBypassFade(&start, &length, record, processBlock);
    else if (record->processFunction) record->processFunction(&start, &length, record, processBlock);

    // Must follow the run, which writes the source values. The process function was given the
    // addresses of start and length, so a range it changed is the one used here.
    QV_CircuitObject::collectSourceValues(module, start, length, processBlock);
    if (modulatedInPlace && restoreHandle) circuit->restoreModulation(module, restoreHandle, processBlock);
    // The copy lives on this stack frame, so the record may not keep pointing at it after the
    // return.
    record->parameters = ownBlock;
}

// Applies the module's links in list order to block and returns the processor from which
// restoreModulation must start, or null if nothing has to be restored. The walk ends after the
// link that getRestoreList gives, at the end of the list, or at kMaxAppliedLinks; links without a
// processor count towards that limit.
QV_ParameterProcessor* QV_CircuitObject::applyModulation(int32_t start, int32_t length, QV_AudioObject* module,
                                                         void* block, int32_t voiceIndex,
                                                         QV_ProcessBlock* given) {
    QV_ProcessBlock* pb = given ? given : processBlock;
    if (!module->isInUse() || module->isContainer()) return nullptr;
    // Four values are kept per unit of length, and the chunk's last one is used: start 2 and
    // length 2 give (2 + 2) * 4 - 1 = 15. An empty range reads value 0.
    int32_t valueIndex = length == 0 ? 0 : (start + length) * 4 - 1;
    ModulationLink* last = module->getRestoreList();
    bool restoreNeeded = false;
    int32_t applied = 0;
    for (ModulationLink* link = module->getFirstModulationLink();
         link && applied < ModulationLink::kMaxAppliedLinks; link = link->next, ++applied) {
        // The |= does not short-circuit, so later links are still applied once one of them has
        // asked for a restore.
        if (link->processor) restoreNeeded |= link->processor->applyLink(link, voiceIndex, valueIndex, pb, block, 0);
        if (link == last) break;
    }
    return restoreNeeded && last ? last->processor : nullptr;
}

void QV_CircuitObject::restoreModulation(QV_AudioObject* module, QV_ParameterProcessor* handle,
                                         QV_ProcessBlock* processBlock) {
    if (!handle || !module->isInUse() || module->isContainer()) return;
    for (QV_ParameterProcessor* processor = handle; processor; processor = processor->previousProcessor)
        processor->restore(module);
}

// Changes target values for the whole run of the circuit, remembering each old value in its
// modulation. Needs a run table, which process checks beforehand, and must be paired with
// restoreDirectModulations, or the offsets would add up from chunk to chunk.
void QV_CircuitObject::applyDirectModulations(int32_t start, int32_t length, QV_ProcessBlock* pb) {
    int32_t count = pb->directModulationCount;
    int32_t group = runTable()->circuitGroup;
    if (count <= 0 || !pb->directModulations || group < 0 || group >= pb->circuitCount) return;
    int32_t valueIndex = QV_lastValueIndex(start, length);
    // Each circuit group owns a slice of count entries: with 5 modulations, group 2 starts at
    // entry 10.
    const int32_t* list = pb->applyLists + int64_t(group) * count;
    for (int32_t n = 0; n < pb->applyCounts[group]; ++n) {
        QV_DirectModulation& modulation = pb->directModulations[list[n]];
        if (!modulation.targetValue) continue;
        modulation.savedValue = *modulation.targetValue;
        float factor = 1.0f;
        if (modulation.via != 0) {
            float depth = modulation.viaDepth * 0.01f;
            // The via source scales the modulation by as much as viaDepth, a percentage, allows. A
            // depth of 25 and a via value of 0.5 give 0.75 + 0.25 * 0.5 = 0.875; depth 0 leaves
            // the factor at 1, and depth 100 makes it the via value itself.
            factor = 1.0f - depth + depth * sourceValueAt(pb, modulation.via, valueIndex);
        }
        float value = modulation.savedValue +
                      modulation.scale * modulation.amount * factor * sourceValueAt(pb, modulation.source, valueIndex);
        if (value < modulation.minimum) value = modulation.minimum;
        if (value > modulation.maximum) value = modulation.maximum;
        *modulation.targetValue = value;
        // Stored after clamping, because the restore compares the target with exactly what was
        // written.
        modulation.appliedValue = value;
        modulation.applied = 1;
    }
}

void QV_CircuitObject::restoreDirectModulations(QV_ProcessBlock* pb) {
    int32_t count = pb->directModulationCount;
    int32_t group = runTable()->circuitGroup;
    if (count <= 0 || !pb->directModulations || group < 0 || group >= pb->circuitCount) return;
    const int32_t* list = pb->restoreLists + int64_t(group) * count;
    // Backwards, because modulations may share a target. If 10 became 12 and then 15, the later
    // one puts back 12 and the earlier one 10; forwards, the first comparison (15 against 12)
    // would fail and the target would stay at 12.
    for (int32_t n = pb->restoreCounts[group] - 1; n >= 0; --n) {
        QV_DirectModulation& modulation = pb->directModulations[list[n]];
        // A target changed by someone else during the run keeps the new value.
        if (modulation.applied && modulation.targetValue && *modulation.targetValue == modulation.appliedValue)
            *modulation.targetValue = modulation.savedValue;
        // Cleared even when the value was left alone, so a later restore without a matching apply
        // does nothing.
        modulation.applied = 0;
    }
}

void QV_CircuitObject::runAllSteps(int32_t start, int32_t length, uint8_t layoutCode, QV_ProcessBlock* pb) {
    CircuitRunTable* table = runTable();
    for (int32_t step = 0; step < table->runCount; ++step) {
        int32_t index = table->runOrder[step];
        if (index < 0 || index >= table->moduleCount) continue;
        CircuitModule* record = &table->records[index];
        // Children take over the layout code of the circuit's own record, so it must be set before
        // each run.
        record->layoutCode = layoutCode;
        runModule(this, start, length, record, pb);
    }
}

void QV_CircuitObject::process(int32_t* start, int32_t* length, CircuitModule* ownRecord, QV_ProcessBlock* pb) {
    auto* circuit = static_cast<QV_CircuitObject*>(ownRecord->module);
    if (!circuit->runTable()) return;
    // Done before any step, so a module that has become ready starts its fade in this same chunk.
    if (circuit->hasSwitchesWaiting()) circuit->startReadySwitches(ownRecord, pb);
    if (auto* state = static_cast<ChunkState*>(ownRecord->instanceState)) {
        state->length = *length;
        state->start = *start;
    }
    circuit->applyDirectModulations(*start, *length, pb);
    circuit->runAllSteps(*start, *length, ownRecord->layoutCode, pb);
    circuit->restoreDirectModulations(pb);
}

// Lists the children that are switched on or still fading, ended by kEndOfList; a switched-off
// child stays listed until its fade is over. Processors are prepared and nested circuits rebuilt
// even when switched off.
void QV_CircuitObject::buildRunList(CircuitModule* ownRecord, QV_ProcessBlock* pb) {
    CircuitRunTable* table = runTable();
    if (!table || !table->records) return;
    int32_t entries = 0;
    bool overflow = false;
    for (int32_t step = 0; step < table->runCount; ++step) {
        int32_t index = table->runOrder[step];
        if (index < 0 || index >= table->moduleCount) continue;
        CircuitModule* record = &table->records[index];
        QV_AudioObject* module = record->module;
        if (!module) continue;
        if (auto* processor = dynamic_cast<QV_ParameterProcessor*>(module)) processor->prepareBlock(pb);
        if ((record->isSwitchedOn() || record->isFading()) && record->processFunction) {
            // Indices are stored as bytes, and one equal to kEndOfList would be taken for the end
            // of the list. The entry limit also leaves room for the end mark.
            if (entries < CircuitRunTable::kMaxRunListEntries && index < CircuitRunTable::kEndOfList) {
                table->runList[entries] = static_cast<uint8_t>(index);
                // The same condition under which applyModulation does any work.
                table->runListModulated[entries] = module->isInUse() && !module->isContainer();
                ++entries;
            } else {
                overflow = true;
            }
        }
        if (module->isContainer())
            if (auto* child = dynamic_cast<QV_CircuitObject*>(module)) child->buildRunList(record, pb);
    }
    table->runList[entries] = CircuitRunTable::kEndOfList;
    if (overflow && !runListOverflowReported) {
        // Reported once: the list is rebuilt many times a second.
        runListOverflowReported = true;
        QV_STD::printMessage("ALERT! QV_CircuitObject::buildRunList %s runs at most 127 modules", name);
    }
}
