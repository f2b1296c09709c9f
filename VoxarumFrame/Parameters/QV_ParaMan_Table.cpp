// The one-time build of the parameter table, the parameter block, the modulation-source tables and the
// published order, run on the main thread during engage once the modules are numbered.
#include <algorithm>
#include <climits>
#include <cstring>
#include <numeric>
#include <unordered_map>

#include "VoxarumFrame/Circuits/QV_AOMessage.h"
#include "VoxarumFrame/PatchState/QV_CustomParams.h"
#include "VoxarumFrame/Circuits/QV_MemoryRecord.h"
#include "VoxarumFrame/Circuits/QV_ModuleParameterTraits.h"
#include "VoxarumFrame/Parameters/QV_ParaMan.h"
#include "VoxarumFrame/Parameters/QV_ParameterCoreHost.h"
#include "VoxarumFrame/Render/QV_ProcessBlock.h"
#include "VoxarumFrame/Product/QV_ProcessDescription.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {

constexpr const char* kTableAllocationSite = "VoxarumFrame/QV_ParaMan";
// This marker has all the flag bits below set, so an entry must be compared with it before its
// flags are tested.
constexpr uint32_t kUnfilledSource = 0xFFFFFFF;
constexpr uint32_t kSourceBipolar = 0x1;
constexpr uint32_t kSourceInL2 = 0x2;
constexpr uint32_t kSourceInL4 = 0x4;
constexpr uint32_t kSourceDefaultFlagged = 0x100000;
constexpr uint32_t kSourceCompact = 0x400000;
constexpr uint32_t kSourceDefaultMarked = 0x800000;
constexpr size_t kMaxListEntries = 128;
constexpr int32_t kKindFromL2 = 14;
constexpr int32_t kKindFromL4 = 2;
constexpr uint32_t kEmptyUsageWord = 0x3F800000;  // 1.0f: an empty set in the mantissa
const char* const kControllerPreferences[4] = {"Control A Default", "Control B Default", "Control C Default",
                                               "Control D Default"};

template <typename T>
T* allocateArray(int32_t count) {
    // A count of 0 still asks for one element, so an empty table gets a real address. The memory
    // comes back zeroed, or null if the allocation fails.
    size_t bytes = sizeof(T) * size_t(count > 0 ? count : 1);
    void* memory = QV_MemoryRecord::allocate(bytes, 16, kTableAllocationSite, __LINE__);
    if (memory) memset(memory, 0, bytes);
    return static_cast<T*>(memory);
}

// The kind is the four bits 16 to 19, so 0xE0000 gives 14. Bit 20 is already
// kSourceDefaultFlagged.
int32_t sourceKindOfFlags(uint32_t flags) { return static_cast<int32_t>((flags >> 16) & 0xF); }

// Replaces the record's set of allowed values. Members 5 and 40 set bit 5 of word 0 and bit 8 of
// word 1, and a default of 0 moves to 5, the first member. An empty list switches the restriction
// off and leaves the default alone.
void allowOnly(QV_ParameterInfo& record, const std::vector<int32_t>& members) {
    for (uint32_t& word : record.allowedValues) word = 0;
    for (int32_t value : members)
        if (value >= 0 && value < 128) record.allowedValues[value / 32] |= 1u << (value % 32);
    record.hasAllowedValues = members.empty() ? 0 : 1;
    if (record.defaultValue == 0.0f && !members.empty()) record.defaultValue = float(members.front());
}

}  // namespace

void QV_ParaMan::buildParameterTable(QV_ProcessBlock* pb) {
    processBlock = pb;
    moduleTable = pb ? pb->moduleTable : nullptr;
    moduleCount = pb ? pb->moduleCount : 0;
    getParameterSize();

    QV_ASSERT(parameterRegion, "Parameter core built before its memory was assigned");
    block = QV_ParameterBlock::carve(parameterRegion, blockCounts());
    if (pb) pb->usageWords[0] = pb->usageWords[1] = kEmptyUsageWord;

    table = allocateArray<QV_ParameterInfo>(parameterCount);
    block->records = table;
    for (int32_t m = 0; m < matrixSlotCount; ++m) block->matrix[m].target = -1;

    // The sources come first because copyRecords takes the ranges and defaults of selectors from
    // the source lists. The core host then adjusts finished records, before their order and flags
    // decide the published list and their defaults are applied.
    buildSourceTables();
    copyRecords();
    if (coreHost) coreHost->configureParameters();
    buildPublishedOrder();
    for (int32_t s = 0; s < xyCount * metaSlotsPerXY; ++s) block->metaSlots[s].target = -1;
    applyDefaults();

    int32_t layout = ownId(fixedIndex(kChLay));
    // The flag argument 1 makes setParam immediate, so the value does not glide. The layout
    // becomes 2 only if it is still 0 after the defaults and the host has not set its layout flag.
    if (coreHost && !coreHost->getHostLayoutFlag() && getParameterValue(layout, false) == 0.0f)
        setParam(layout, 1, 2.0f);

    for (int32_t m = 0; m < moduleCount; ++m) {
        QV_AudioObject* module = moduleTable[m];
        if (!module || !(module->flags & QV_ModuleFlag::k_alwaysActive) || module->numModSources <= 0) continue;
        // A module with firstModSource 10 and three sources marks 10, 11 and 12. The mark outlasts
        // later calls of updateSourceUsage, which reset ordinary counters.
        for (int32_t s = 0; s < module->numModSources; ++s) markSourceAlwaysUsed(module->firstModSource + s);
    }

    for (int32_t k = 0; k < 4; ++k) {
        static constexpr Fixed kControllers[4] = {kCtrlA, kCtrlB, kCtrlC, kCtrlD};
        int32_t id = ownId(fixedIndex(kControllers[k]));
        // The range must be widened before setParam runs, since setParam clamps to maxValue. A
        // stored preference becomes both the default and the current value.
        table[id].maxValue = float(controllerNames.size()) - 1.0f;
        int32_t number = 0;
        if (coreHost && coreHost->getPreferenceNumber(kControllerPreferences[k], &number)) {
            table[id].defaultValue = float(number);
            setParam(id, 1, float(number));
        }
    }
    setupWatchedMeters();
}

// The source table, the per-source arrays and the lists derived from the source flags.
void QV_ParaMan::buildSourceTables() {
    sourceNames = allocateArray<QV_ModSourceName>(sourceCount);
    for (int32_t j = 0; j < sourceCount; ++j) {
        strcpy(sourceNames[j].name, j == 0 ? "none" : "undefined");
        // Placeholders go in before the modules are asked for their names, so a source that nobody
        // fills can still be recognised afterwards.
        sourceNames[j].code = j == 0 ? kSourceInL2 : kUnfilledSource;
        sourceNames[j].lastValue = 0;
    }
    if (registry) {
        sendToRegistry(QV_MessageMask_All, QV_Message_FillModSourceNames, 1, sourceNames);
    } else if (QV_AudioObject* root = mainCircuit()) {
        root->receiveMessage(this, QV_Message_FillModSourceNames, 1, sourceNames);
    }

    uint32_t bipolar[2] = {0, 0};
    std::vector<int32_t> compact;
    bool flaggedNoted = false;
    int32_t offset = 0;
    firstOfKind.fill(0);
    for (int32_t j = 0; j < sourceCount; ++j) {
        const QV_ModSourceName& entry = sourceNames[j];
        // Offsets are a running sum of the widths: widths 0, 4 and 2 give offsets 0, 0 and 4. This
        // happens before the skip below, so unfilled entries also get a valid offset, with width
        // 0.
        block->sourceOffsets[j] = offset;
        block->sourceWidths[j] = entry.lastValue;
        offset += entry.lastValue;
        // Lists hold real sources: not "none", and not entries that no module filled.
        if (j == 0 || entry.code == kUnfilledSource) continue;
        uint32_t flags = entry.code;
        // Here the bit number is the source number itself: source 22 is bit 22 of the first mask
        // and source 23 is bit 0 of the second. The usage words count from source 1, so the two
        // layouts are not interchangeable.
        if (flags & kSourceBipolar) bipolar[j <= 22 ? 0 : 1] |= 1u << (j <= 22 ? j : j - 23);
        if ((flags & kSourceInL2) && listL2.size() < kMaxListEntries) listL2.push_back(j);
        if ((flags & kSourceInL4) && listL4.size() < kMaxListEntries) listL4.push_back(j);
        // 0 can stand for "none found yet" because source 0 never gets this far.
        if (firstOfKind[sourceKindOfFlags(flags)] == 0) firstOfKind[sourceKindOfFlags(flags)] = j;
        if ((flags & kSourceDefaultMarked) && firstMarkedSource == 0) firstMarkedSource = j;
        if (flags & kSourceCompact) {
            if ((flags & kSourceDefaultFlagged) && !flaggedNoted) {
                // This is a position in the compact list, not a source number. Position 0 is a
                // valid result, hence the separate bool to tell that one was found.
                firstFlaggedCompact = static_cast<int32_t>(compact.size());
                flaggedNoted = true;
            }
            compact.push_back(j);
        }
    }

    compactSourceCount = static_cast<int32_t>(compact.size());
    compactSources = allocateArray<QV_ModSourceName>(compactSourceCount);
    for (int32_t k = 0; k < compactSourceCount; ++k) {
        // Names and source numbers share one index, so a selector's value k finds its text in
        // compactSources and its source in compactToSource.
        compactSources[k] = sourceNames[compact[k]];
        block->compactToSource[k] = compact[k];
    }
    if (processBlock) {
        processBlock->modSourceNames = sourceNames;
        processBlock->bipolarMasks[0] = bipolar[0];
        processBlock->bipolarMasks[1] = bipolar[1];
        processBlock->vcaSourceCount = compactSourceCount;
        processBlock->vcaSources = block->compactToSource;
        // copyRecords appends to this list afterwards, so the count has to start from 0 here.
        processBlock->vcaSelectorCount = 0;
    }
}

// The records, value pointers, glide slots, XY and meta-target lists.
void QV_ParaMan::copyRecords() {
    QV_AudioObject* root = mainCircuit();
    std::unordered_map<void*, int32_t> firstWithPointer;
    // No module ID should equal this start value, so the first record always opens a new module,
    // even with ID -1.
    int32_t previousModule = INT_MIN;
    QV_AudioObject* module = nullptr;
    int32_t base = 0;
    int32_t slotCount = 0;
    int32_t xyFound = 0;
    int32_t targetsFound = 0;

    for (int32_t j = 0; j < parameterCount; ++j) {
        QV_ParameterInfo& record = table[j];
        record = QV_ParameterInfo();
        if (root) root->copyParameterInfo(j, &record);
        record.ParamID = j;

        void* pointer = root ? root->getParameterPointerInSubtree(j) : nullptr;
        if (pointer) {
            auto [at, inserted] = firstWithPointer.emplace(pointer, j);
            if (!inserted)
                QV_STD::printMessage("Parm %d %s same ptr as param %d %s", j, record.longName, at->second,
                                     table[at->second].longName);
        } else if (record.flags & QV_ParamFlag::k_smoothed) {
            QV_STD::printMessage("ALERT! Can't smooth %d/%s with NULL pointer", j, record.longName);
            // A glide needs a field to write to. Without the flag, setParam stores the value
            // directly.
            record.flags &= ~QV_ParamFlag::k_smoothed;
        }
        block->valuePointers[j] = pointer;

        if (record.moduleID != previousModule) {
            // The ID is kept as the module gave it, since the XY branch below rewrites
            // record.moduleID. Each change of ID passes j to the module as its parameter offset,
            // so a module's parameters must lie next to each other.
            previousModule = record.moduleID;
            module = record.moduleID >= 0 && record.moduleID < moduleCount ? moduleTable[record.moduleID] : nullptr;
            if (module) module->setParameterOffset(j);
            base = QV_ModuleParameterTraits::orderingBaseOf(module);
        }
        // Orders below the module's base are raised to it: with base 2000, 5 becomes 2000. A
        // negative order compares as a very large unsigned number and is kept.
        if (module && static_cast<uint32_t>(record.order) < static_cast<uint32_t>(base)) record.order = base;

        if (record.flags & QV_ParamFlag::k_modSource) prepareSelector(record, module);
        if ((record.flags & QV_ParamFlag::k_compactSourceList) && pointer && processBlock &&
            processBlock->vcaSelectorCount < QV_ProcessBlock::kMaxVcaSelectors)
            processBlock->vcaSelectors[processBlock->vcaSelectorCount++] = static_cast<int32_t*>(pointer);

        if ((record.flags & QV_ParamFlag::k_smoothed) && slotCount < smoothedCount) {
            block->smoothingSlotOf[j] = slotCount;
            QV_GlideSlot& slot = block->smoothingSlots[slotCount];
            slot = QV_GlideSlot{j, 0.0f, -1, 0.0f, 0, 0};
            block->activeSmoothing[slotCount] = 0;
            ++slotCount;
        } else {
            // Flag and slot index must agree. A parameter that finds no free slot loses the flag
            // as well, and its changes then take effect without a glide.
            record.flags &= ~QV_ParamFlag::k_smoothed;
            block->smoothingSlotOf[j] = -1;
        }

        if (record.style == QV_ParamStyle::k_target) record.maxValue = float(parameterCount - 1);
        if (record.style == QV_ParamStyle::k_xy && xyFound < xyCount) {
            block->xyParameters[xyFound] = j;
            // The XY parameter now belongs to this object, with its XY number as index, so its
            // changes arrive at ownParameterChanged.
            record.moduleParamIndex = xyFound++;
            record.moduleID = moduleId;
            // After the loop this is one past the last XY parameter found.
            firstMetaParameter = j + 1;
        }
        if (record.style == QV_ParamStyle::k_float && (record.flags & QV_ParamFlag::k_assignable) &&
            targetsFound < metaTargetCount)
            block->metaTargets[targetsFound++] = j;
        if (record.curvation != 0.5f)
            QV_STD::printMessage("Parameter '%s' from module '%s' has curvation value of %f", record.longName,
                                 module ? module->getName() : "", double(record.curvation));
    }
    block->metaTargetCount = targetsFound;
    xyParameterCount = xyFound;
}

// Range and default of a modulation-source selector.
void QV_ParaMan::prepareSelector(QV_ParameterInfo& record, QV_AudioObject* module) {
    const QV_ProcessDescription* info = coreHost ? coreHost->getPluginInfo() : nullptr;
    if (!info || !info->hasModSources)
        QV_STD::printMessage(
            "%s has Modsoucres, please add\nProcessDescription.hasModSources = true;\nto constructor to enable CTRL "
            "A/B preferences",
            info ? info->name : "");
    // A maximum of 0 means that the module left the range open; another maximum is kept here.
    if (record.maxValue == 0.0f) {
        record.maxValue = float(sourceCount - 1);
        // Copies of a module that produces sources would otherwise pick their own outputs.
        if (module && module->numModSources > 0 && module->replicaCount >= 2) {
            // With firstModSource 20 and three sources, a copy may select up to 19, or up to 22 if
            // k_ownSources is set.
            int32_t last = module->firstModSource - 1;
            if (record.flags2 & QV_ParamFlag2::k_ownSources) last += module->numModSources;
            record.maxValue = float(last);
        }
    }
    record.minValue = 0.0f;
    int32_t kind = sourceKindOfFlags(record.flags);
    if (kind != 0 && firstOfKind[kind] != 0) record.defaultValue = float(firstOfKind[kind]);
    // From here later rules override earlier ones. Values of a compact selector are list
    // positions, so its range and flagged default must be positions too.
    if (record.flags & QV_ParamFlag::k_compactSourceList) record.maxValue = float(compactSourceCount - 1);
    if (record.flags & QV_ParamFlag::k_defaultFirstFlagged) record.defaultValue = float(firstFlaggedCompact);
    if (record.flags & QV_ParamFlag::k_defaultFirstMarked) record.defaultValue = float(firstMarkedSource);
    // The lists come last so that a default of 0 is replaced only if no rule above chose one. An
    // empty listL2 lifts the restriction, while an empty listL4 leaves the record's own set
    // untouched.
    if (kind == kKindFromL2) allowOnly(record, listL2);
    if (kind == kKindFromL4 && !listL4.empty()) allowOnly(record, listL4);
}

// Ordering bases, then the stable order by ordering number.
void QV_ParaMan::buildPublishedOrder() {
    for (int32_t i = 0; i < parameterCount; ++i) {
        QV_ParameterInfo& record = table[i];
        int32_t base = QV_ModuleParameterTraits::orderingBaseOf(moduleOf(i));
        // This repeats the raising of low orders after the core host has had its turn. A base of 0
        // leaves the record as it is.
        if (base != 0 && static_cast<uint32_t>(record.order) <= 999u) record.order = base;
        if (record.ParamID != i)
            QV_STD::printMessage("ALERT! params_Info[ i ].ParamID %d != Param %d", record.ParamID, i);
    }
    std::vector<int32_t> sorted(static_cast<size_t>(parameterCount));
    std::iota(sorted.begin(), sorted.end(), 0);
    // Equal orders must stay in ID order, or published indices would not be predictable. Orders
    // 10, 5 and 10 for IDs 0 to 2 sort as 1, 0, 2; if ID 0 is not automatable, ID 1 is published
    // as 0, ID 2 as 1, and ID 0 gets -1.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [this](int32_t a, int32_t b) { return table[a].order < table[b].order; });
    publishedCount = 0;
    for (int32_t id : sorted) {
        if (table[id].flags & QV_ParamFlag::k_automatable) {
            table[id].publishedIndex = publishedCount;
            block->publishedMap[publishedCount++] = id;
        } else {
            table[id].publishedIndex = -1;
        }
    }
}

// Defaults through the ordinary set path, so that modules see them as changes.
void QV_ParaMan::applyDefaults() {
    for (int32_t j = 0; j < parameterCount; ++j) {
        // The 1 makes each set immediate, and kDefaultsExtra travels along to the notification.
        // Pointers, ranges and glide slots must already be in place.
        if (QV_ParamStyle::isPlainValue(table[j].style)) setParam(j, 1, table[j].defaultValue, kDefaultsExtra);
    }
}

void QV_ParaMan::setCustomPublishedMap(const CustomParamTable* custom) {
    if (custom) setCustomPublishedMap(*custom);
}

void QV_ParaMan::applyCustomPublished(int32_t publishedIndex, int32_t id, const char* name) {
    if (!block || id < 0 || id >= parameterCount) return;
    block->publishedMap[publishedIndex] = id;
    // Map and record point at each other, so both change together.
    table[id].publishedIndex = publishedIndex;
    // A null or empty name keeps the name that the record already has.
    if (name && name[0]) {
        memset(table[id].longName, 0, sizeof table[id].longName);
        strncpy(table[id].longName, name, 22);
    }
}
