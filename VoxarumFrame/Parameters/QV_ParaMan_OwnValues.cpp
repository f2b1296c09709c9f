// Where the parameter core's own parameters keep their values, their value texts, their data blocks and what
// a change of one of them does.
#include <cstring>

#include "VoxarumFrame/Circuits/QV_ModuleParameterTraits.h"
#include "VoxarumFrame/Parameters/QV_ParaMan.h"
#include "VoxarumFrame/Parameters/QV_ParameterCoreHost.h"
#include "VoxarumFrame/Parameters/QV_ParameterOptionNames.h"
#include "VoxarumFrame/Render/QV_ProcessBlock.h"
#include "VoxarumFrame/Product/QV_ProcessDescription.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {

// Ties each of the parameter core's own parameters to its storage and carries out what a change of
// it does. Own indices run in consecutive ranges: XY coordinates, meta slots in threes, usage
// words, matrix slots in fives, then the fixed settings. The methods test the range limits in
// ascending order and split what is left by division and remainder. A changed value passes through
// ownParameterChanged, which may replace a refused target with -1 before it updates the slot, the
// routing or the host. Storage that belongs to the block, the process block or the host yields
// null while its owner is absent.
enum MidiCommand : int32_t { kRemoveAssignments = 0, kSelect = 1, kAddToSelection = 3, kClearAssignments = 4 };

// Four bits of a level: 0 unused, 1 silent, 2 to 15 by level.
uint8_t levelNibble(float level) {
    if (level < 0.0f) return 0;
    // Without this limit a level of 1.2 would give 17, which needs five bits and would spill into
    // the neighbouring nibble when getParameterData packs two levels into a byte.
    if (level > 1.0f) level = 1.0f;
    if (level < 0.001f) return 1;
    // The cast cuts off the fraction: 0.5 gives 6.5, then 6, then 8. Full level gives 13 + 2 = 15,
    // the largest value four bits hold.
    return static_cast<uint8_t>(static_cast<int32_t>(level * 13.0f) + 2);
}

}  // namespace

// Takes the position within the fixed settings, not the own index. Callers must expect null, both
// for absent owners and for the settings in the default branch. Of those, getParameterData serves
// the levels and the update entry, and getValueStringListOfParameter serves the API and
// architecture texts.
void* QV_ParaMan::fixedPointer(int32_t which) {
    QV_ProcessBlock* pb = processBlock;
    QV_CoreDisplayValues* display = coreHost ? coreHost->getCoreDisplayValues() : nullptr;
    switch (which) {
        case kSBase: return pb ? &pb->swingBase : nullptr;
        case kSwing: return pb ? &pb->swingAmount : nullptr;
        case kSLite: return pb ? &pb->swingLight : nullptr;
        case kSTrig: return pb ? &pb->swingTrigger : nullptr;
        case kSelMod: return &selectedModule;
        case kPForm: return &patchFormat;
        case kPComp: return &patchCompression;
        case kPName: return &patchNamed;
        case kPFold: return patchFolder;
        case kPFile: return patchFile;
        case kGFile: return guiFile;
        case kGScale: return &guiScale;
        case kMetaA: return textBuffers[0];
        case kMetaD: return textBuffers[1];
        case kMetaH: return textBuffers[2];
        case kChLay: return pb ? &pb->channelLayout : nullptr;
        case kSurrO: return pb ? &pb->surroundOptions : nullptr;
        case kMidiLed: return display ? &display->midiActivity : nullptr;
        case kChanMet: return display ? &display->channelMeter : nullptr;
        case kLED: return &led;
        case kPAGE: return &page;
        case kMidiL: return &midiLearnMode;
        case kMidiT: return &midiLearnType;
        // Word 0 holds the argument and word 1 the command; ownParameterChanged reads them in that
        // layout.
        case kMidiC: return midiCommand;
        case kPagesOn: return &pagesOn;
        case kUIop: return &guiOpens;
        case kInVU: return display ? &display->inputVU : nullptr;
        case kInPeak: return display ? &display->inputPeak : nullptr;
        case kOutVU: return display ? &display->outputVU : nullptr;
        case kOutPeak: return display ? &display->outputPeak : nullptr;
        case kMidiA: return midiA;
        case kMidiP: return midiP;
        case kCPU: return &cpuLoad;
        case kMetaCat: return textBuffers[3];
        case kMetaF: return textBuffers[4];
        case kMetaCha: return textBuffers[5];
        case kNoInstance: return &noInstanceSave;
        case kOutDated: return &outDated;
        case kDFold: return displayFolder;
        case kCtrlA: return &controllers[0];
        case kCtrlB: return &controllers[1];
        case kCtrlC: return &controllers[2];
        case kCtrlD: return &controllers[3];
        case kMetaB: return textBuffers[6];
        case kBranchN: return branchName;
        case kHashSh: return commitHash;
        case kGScSet: return &guiScaleSet;
        case kModGrps: return display ? display->moduleGroups : nullptr;
        case kEditorW: return display ? &display->editorWidth : nullptr;
        case kEditorH: return display ? &display->editorHeight : nullptr;
        case kChOC: return &channelOutCount;
        case kLFE: return &lfeAvailable;
        case kCen: return &centerAvailable;
        case kMonoIn: return pb ? &pb->monoInput : nullptr;
        default: return nullptr;  // Levels, Rev, updCplx, API, Arch
    }
}

void* QV_ParaMan::getParameterPointer(int32_t index) {
    if (index < 0 || index >= numParameters) return nullptr;
    if (index < xyCount) return &xyValues[index];
    if (index < usageIndex()) {
        int32_t k = index - firstMetaIndex();
        // The first of each three is the target, which has no pointer here: it is set through
        // assignMetaSlot, which also releases the previous target. For example k = 4 is slot 1,
        // remainder 1, so its up amount.
        if (!block || k % 3 == 0) return nullptr;
        QV_MetaSlot& slot = block->metaSlots[k / 3];
        return k % 3 == 1 ? static_cast<void*>(&slot.up) : static_cast<void*>(&slot.down);
    }
    if (index < firstMatrixIndex()) {
        if (!processBlock) return nullptr;
        // Asking for the first usage word also records its full id, so this look-up has a side
        // effect.
        if (index == usageIndex()) modU1Id = ownId(index);
        return &processBlock->usageWords[index - usageIndex()];
    }
    if (index < firstFixedIndex()) {
        int32_t k = index - firstMatrixIndex();
        if (!block) return nullptr;
        // Five parameters share a record: k = 7 is record 1, remainder 2, so its depth. Remainder
        // 0 is the target and yields null, because a new target must also renew the routing.
        QV_MatrixRecord& record = block->matrix[k / 5];
        switch (k % 5) {
            case 1: return &record.source;
            case 2: return &record.depth;
            case 3: return &record.viaSource;
            case 4: return &record.viaDepth;
            default: return nullptr;
        }
    }
    return fixedPointer(index - firstFixedIndex());
}

int32_t QV_ParaMan::getValueStringList(int32_t index, const QV_ValueName** list) {
    return getValueStringListOfParameter(ownId(index), list);
}

int32_t QV_ParaMan::getValueTextCount(int32_t id) {
    const QV_ValueName* list = nullptr;
    return getValueStringListOfParameter(id, &list);
}

// Takes a full id, unlike getValueStringList. Ids of other modules are settled first, and only the
// core's own ids get past that block. A return of 0 means the parameter has no value texts.
int32_t QV_ParaMan::getValueStringListOfParameter(int32_t id, const QV_ValueName** list) {
    *list = nullptr;
    if (table && id >= 0 && id < parameterCount && !isOwnId(id)) {
        const QV_ParameterInfo& record = table[id];
        // A source selector takes the shared source texts only while its maximum stays within
        // sourceCount; with a larger maximum it is treated like an ordinary parameter.
        if ((record.flags & QV_ParamFlag::k_modSource) && record.maxValue <= float(sourceCount))
            return selectorValueTexts(record, list);
        if (record.style != QV_ParamStyle::k_integer) return 0;
        QV_AudioObject* module = moduleOf(id);
        return module ? module->getValueStringList(record.moduleParamIndex, list) : 0;
    }
    int32_t index = id - parameterOffset;
    if (index < 0 || index >= numParameters) return 0;
    if (table && (table[id].flags & QV_ParamFlag::k_modSource) && table[id].maxValue <= float(sourceCount))
        return selectorValueTexts(table[id], list);
    if (index < firstFixedIndex()) return 0;
    int32_t which = index - firstFixedIndex();
    // These two settings have a single text each, so the text buffer itself is handed out as a
    // list of one entry.
    if (which == kAPI) {
        *list = reinterpret_cast<const QV_ValueName*>(apiText);
        return 1;
    }
    if (which == kArch) {
        *list = reinterpret_cast<const QV_ValueName*>(archText);
        return 1;
    }
    const QV_ProcessDescription* info = coreHost ? coreHost->getPluginInfo() : nullptr;
    QV_OptionNames names = QV_coreOptionNames(fixedRecord(which).shortName, info ? info->channelsPerBusMax : 0);
    *list = names.names;
    return names.count;
}

// Runs the change action again for the value already stored. The action gets a local copy, so a
// correction it makes does not go back into the stored value from here.
void QV_ParaMan::parameterChanged(int32_t index) {
    int32_t id = ownId(index);
    float value = block && id >= 0 && id < parameterCount ? block->loadValue(id) : 0.0f;
    ownParameterChanged(index, &value, 0.0f);
}

float QV_ParaMan::acceptedOwnTarget(int32_t index, float value) const {
    const int32_t v = static_cast<int32_t>(value);
    // -1 means unassigned and is accepted before the range test, which would refuse it.
    if (v == -1) return value;
    const bool meta = index < usageIndex();
    // With 8 axes of 4 slots, a meta target must have an id of at least 3 * 8 * 4 = 96. A matrix
    // target must not lie below the index of the matrix parameter itself.
    const int32_t lowest = meta ? 3 * xyCount * metaSlotsPerXY : index;
    bool accepted = v >= lowest && v < parameterCount && table && table[v].style == QV_ParamStyle::k_float;
    // Matrix targets must also belong to a module that has an index in the traits; meta targets
    // need no such index.
    if (accepted && !meta) accepted = QV_ModuleParameterTraits::moduleIndexOf(moduleOf(v)) != -1;
    return accepted ? value : -1.0f;
}

void QV_ParaMan::ownParameterChanged(int32_t index, float* value, float extra) {
    if (index < xyCount) return;
    if (index < usageIndex()) {
        // The offset is 3 * (axis * slots + slot) + kind. With 4 slots per axis, k = 17 gives 17 /
        // 3 = 5, so axis 1, slot 1, and remainder 2, the down amount.
        int32_t k = index - firstMetaIndex();
        int32_t axis = k / 3 / metaSlotsPerXY;
        int32_t slot = (k / 3) % metaSlotsPerXY;
        // A new up or down amount assigns the same target again, so that the amount is limited to
        // the target's range and the offset is worked out anew.
        if (k % 3 != 0) {
            QV_MetaSlot* meta = getMetaSlot(axis, slot);
            assignMetaSlot(axis, slot, meta ? QV_loadShared(meta->target) : -1);
            return;
        }
        *value = acceptedOwnTarget(index, *value);
        // Uses the corrected value, so a refused target clears the slot.
        assignMetaSlot(axis, slot, static_cast<int32_t>(*value));
        return;
    }
    if (index < firstMatrixIndex()) return;
    if (index < firstFixedIndex()) {
        int32_t k = index - firstMatrixIndex();
        if (k % 5 != 0 || !block) return;
        *value = acceptedOwnTarget(index, *value);
        // The target is stored before the host renews the routing, so a renewal that reads the
        // matrix finds the new one.
        QV_storeShared(block->matrix[k / 5].target, static_cast<int32_t>(*value));
        if (coreHost) coreHost->renewModulationRouting();
        return;
    }
    switch (index - firstFixedIndex()) {
        case kCtrlA:
        case kCtrlB:
            if (coreHost)
                coreHost->callHost(QV_HostCode::k_midiAssignChanged, static_cast<uint32_t>(*value));
            break;
        case kPFile:
            if (!suppressFileNotify && coreHost) coreHost->callHost(QV_HostCode::k_programChanged, 0);
            break;
        case kMidiC: {
            if (!coreHost) break;
            int32_t argument = QV_loadShared(midiCommand[0]);
            // Command numbers without a case, such as 2, do nothing.
            switch (QV_loadShared(midiCommand[1])) {
                case kRemoveAssignments: coreHost->removeMidiAssignments(argument); break;
                case kSelect: coreHost->setSelection(argument); break;
                case kAddToSelection: coreHost->addToSelection(argument); break;
                case kClearAssignments: coreHost->clearMidiAssignments(); break;
                default: break;
            }
            break;
        }
        default:
            break;
    }
    (void)extra;
}

// Returns member buffers that the next call for the same parameter overwrites, so the caller has
// to use the bytes before asking again.
void* QV_ParaMan::getParameterData(int32_t index) {
    int32_t which = index - firstFixedIndex();
    if (index >= firstFixedIndex() && which == kLevels) {
        for (int32_t i = 0; i < 16; ++i) {
            uint8_t a = coreHost ? levelNibble(coreHost->getLevelMeterA(i)) : 0;
            uint8_t b = coreHost ? levelNibble(coreHost->getLevelMeterB(i)) : 0;
            // Meter A takes the high four bits and meter B the low four: nibbles 8 and 1 give 129.
            // Without a host each byte is 0, which reads as unused.
            levelBytes[i] = static_cast<uint8_t>(a << 4 | b);
        }
        return levelBytes;
    }
    if (index >= firstFixedIndex() && which == kUpdCplx) {
        // Hands out at most one waiting id per call. Zero marks an empty entry and also tells the
        // caller that nothing waits.
        updateBytes = 0;
        for (auto& entry : updateQueue) {
            // The editor asks on every tick and mostly finds the queue empty: an empty entry costs a plain read,
            // not a locked exchange.
            if (entry.load(std::memory_order_relaxed) == 0) continue;
            // Taking and emptying in one step keeps an id written since the plain read from being
            // lost; the test below covers an entry emptied in between.
            int32_t id = entry.exchange(0, std::memory_order_relaxed);
            if (id != 0) {
                updateBytes = id;
                lastUpdateTaken = id;
                break;
            }
        }
        return &updateBytes;
    }
    QV_STD::printMessage("QV_ParaMan::getParameterData ( int id ) wrong id!!!|n");
    return nullptr;
}
