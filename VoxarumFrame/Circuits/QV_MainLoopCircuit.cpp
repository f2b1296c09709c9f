// The main circuit's parameters, controller sources, messages and its two process functions.
#include "VoxarumFrame/Circuits/QV_MainLoopCircuit.h"

#include <cstdio>
#include <cstring>

#include "VoxarumFrame/Circuits/QV_AOMessage.h"
#include "VoxarumFrame/Events/QV_EventType.h"
#include "VoxarumFrame/Parameters/QV_ModSourceName.h"
#include "VoxarumFrame/Render/QV_ProcessBlock.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {

// The row order is a contract: getParameterPointer and parameterChanged address these parameters
// by the literal indices 0, 1 and 2. The records are filled once, on the first call, and later
// calls return the same table.
const QV_ParameterInfo* ownParameters() {
    using namespace QV_ParamStyle;
    using namespace QV_ParamFlag;
    static const QV_ParameterRow rows[QV_MainLoopCircuit::kOwnParameters] = {
        {"CcOp", "Output", k_float, 0, 200, 100, k_smoothedAutomatable},
        {"RnDm", "Random", k_float, 0, 100, 10, k_fine | k_smoothed | k_displayOnly},
        {"RnDmB", "Randomize", k_integer, 0, 1, 0, k_notifyModule | k_displayOnly | k_hostRescan},
    };
    static QV_ParameterInfo records[QV_MainLoopCircuit::kOwnParameters];
    static const QV_ParameterInfo* const built =
        QV_ParameterInfo::fillTable(records, rows, QV_MainLoopCircuit::kOwnParameters);
    return built;
}

struct ControllerName {
    const char* name;
    uint32_t code;
};

// Indexed by source output, so the entries must stay in the order of the Controller enum: output 0
// is the mod wheel and output 1 the pitch wheel. The four controls share one code and differ only
// by name.
constexpr ControllerName kControllerNames[QV_MainLoopCircuit::kControllers] = {
    {"ModWhl", 0x60002}, {"PitchW", 0x50003}, {"CtrlA", 0x7000a},
    {"CtrlB", 0x7000a},  {"CtrlC", 0x7000a},  {"CtrlD", 0x7000a},
};

// The messages 56 carries for the audio manager: the main loop's notice, passed on with argument 69.
constexpr int32_t kMainLoopNoticeRequest = 1;
constexpr int32_t kMainLoopNoticeForward = 69;

}  // namespace

QV_MainLoopCircuit::QV_MainLoopCircuit(QV_AudioManServices* audioMan, int32_t channels, int32_t channelOffsetBase)
    : QV_CircuitObject(audioMan, "main: Main Output", channels, channelOffsetBase),
      registry(std::make_unique<QV_ParameterModulatorRegistry>()) {
    setLayout(QV_ModuleFlag::k_container | QV_ModuleFlag::k_midiChain, kOwnParameters, channels, kControllers,
              kControllers);
}

QV_MainLoopCircuit::~QV_MainLoopCircuit() = default;

// Null as long as there is no run table, so callers have to check the result before they touch the
// values.
QV_MainLoopCircuit::ExtraArea* QV_MainLoopCircuit::extraArea() const {
    CircuitRunTable* table = runTable();
    return table ? static_cast<ExtraArea*>(table->extraArea) : nullptr;
}

// The extra area is rounded up to a multiple of 16 bytes: its three 4-byte fields take 12, and (12
// + 15) & ~15 gives 16.
int32_t QV_MainLoopCircuit::getParameterSize() {
    return runTableSize() + static_cast<int32_t>((sizeof(ExtraArea) + 15) & ~size_t(15));
}

// The circuit's own parameters come first and the base class's follow, shifted by three: index 2
// is answered here, index 3 becomes index 0 of the base class. The other parameter methods use the
// same shift.
QV_ParameterInfo* QV_MainLoopCircuit::getParameterInfo(int32_t index) {
    if (index >= 0 && index < kOwnParameters) return const_cast<QV_ParameterInfo*>(&ownParameters()[index]);
    return QV_CircuitObject::getParameterInfo(index - kOwnParameters);
}

// For the circuit's own parameters the result is 0 and `list` is left unwritten.
int32_t QV_MainLoopCircuit::getValueStringList(int32_t index, const QV_ValueName** list) {
    if (index >= 0 && index < kOwnParameters) return 0;
    return QV_CircuitObject::getValueStringList(index - kOwnParameters, list);
}

// The output level is a member of the object and can always be reached, while the other two values
// live in the extra area and give null until that exists.
void* QV_MainLoopCircuit::getParameterPointer(int32_t index) {
    ExtraArea* extra = extraArea();
    switch (index) {
        case 0: return &outputLevel;
        case 1: return extra ? &extra->random : nullptr;
        case 2: return extra ? &extra->randomize : nullptr;
        default: return QV_CircuitObject::getParameterPointer(index - kOwnParameters);
    }
}

void QV_MainLoopCircuit::parameterChanged(int32_t index) {
    if (index >= kOwnParameters) {
        QV_CircuitObject::parameterChanged(index - kOwnParameters);
        return;
    }
    ExtraArea* extra = extraArea();
    // The action reads its trigger from the extra area, so the new value must be stored before
    // this call. Setting the parameter to 0 does nothing.
    if (index == 2 && extra && extra->randomize != 0) {
        // Runs on whatever thread set the parameter, the audio thread included: randomizing allocates
        // nothing, but tells the host about every parameter it changes.
        std::fputs("randomizing...\n", stdout);
        randomizeAll(extra->random);
    }
}

// The mode is read only when the function is asked for, so a later setProcessMode shows in the
// next answer, not in a pointer already handed out.
QV_ProcessFunction QV_MainLoopCircuit::getProcessFunction(QV_ProcessBlock* processBlock) {
    return processMode != 0 ? processRunList : processAllSteps;
}

void QV_MainLoopCircuit::getModSourceName(int32_t output, QV_ModSourceName* slot) {
    // Clearing the whole field first leaves no bytes of an earlier, longer name behind the
    // terminator.
    memset(slot->name, 0, sizeof slot->name);
    if (output >= 0 && output < kControllers) {
        QV_STD::snprintf(slot->name, sizeof slot->name, "%s", kControllerNames[output].name);
        slot->code = kControllerNames[output].code;
    } else {
        QV_STD::snprintf(slot->name, sizeof slot->name, "%s %d", getLongName(), output);
        slot->code = QV_ModSourceName::kCodeGeneric;
    }
    slot->lastValue = 1;
}

void QV_MainLoopCircuit::memoryAssigned(QV_ProcessBlock* block) {
    QV_CircuitObject::memoryAssigned(block);
    if (ExtraArea* extra = extraArea()) extra->firstSection = firstBufferSection;
}

// Gives the start of a controller's section in the shared modulation buffer, or null if there is
// no buffer or the section is out of range. With firstBufferSection 3, controller 2 uses section
// 5, which needs a sectionCount of at least 6.
float* QV_MainLoopCircuit::controllerSection(QV_ProcessBlock* pb, int32_t controller) const {
    int32_t section = firstBufferSection + controller;
    if (!pb || !pb->modulationBuffer || section <= 0 || section >= pb->sectionCount) return nullptr;
    return pb->modulationBuffer + section * QV_ProcessBlock::kSectionFloats;
}

void QV_MainLoopCircuit::receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) {
    // A reset clears all three places that hold a controller value: the smoothing state, the
    // buffer section and the published current value. Leaving one out would let an old value
    // survive the reset there.
    if (type == QV_Message_Reset) {
        if (State* own = state())
            for (QV_ControllerSmoothing& controller : own->controllers) controller = QV_ControllerSmoothing();
        QV_ProcessBlock* pb = processBlock;
        for (int32_t i = 0; i < kControllers; ++i) {
            if (float* section = controllerSection(pb, i))
                memset(section, 0, sizeof(float) * QV_ProcessBlock::kSectionFloats);
            int32_t source = firstModSource + i;
            if (pb && source > 0 && source < QV_ProcessBlock::kMaxSourceValues) pb->currentValues[source] = 0.0f;
        }
    } else if (type == QV_Message_MainLoopNotice && argument == kMainLoopNoticeRequest) {
        // The forwarded notice carries 69 instead of 1, so it would not match this branch if it
        // arrived here again.
        sendToRegistry(QV_MessageMask_AudioManager, QV_Message_MainLoopNotice, kMainLoopNoticeForward, data);
    }
    QV_CircuitObject::receiveMessage(sender, type, argument, data);
}

// The timestamp is not used: a new target counts from the next chunk that is smoothed.
void QV_MainLoopCircuit::handleEventValues(int32_t type, int32_t id, int32_t timestamp, float field1,
                                           float field2) {
    setControllerValue(type, id, field1, field2);
}

void QV_MainLoopCircuit::setControllerValue(int32_t type, int32_t id, float field1, float field2) {
    int32_t controller;
    switch (type) {
        case QVET_PitchWheel: controller = kPitchWheel; break;
        case QVET_ModWheel:
            // With the filter on, only mod wheel events with id 0 get through; with it off, every
            // id does.
            if (id != 0 && modWheelChannelFilter) return;
            controller = kModWheel;
            break;
        case QVET_CtrlA: controller = kControlA; break;
        case QVET_CtrlB: controller = kControlB; break;
        case QVET_CtrlC: controller = kControlC; break;
        case QVET_CtrlD: controller = kControlD; break;
        default: return;
    }
    State* own = state();
    // Without instance state the value is dropped, not kept for later.
    if (!own) return;
    // Only the target moves here; the process functions bring the controller towards it chunk by
    // chunk. The rate left from the previous target is cleared with it.
    own->controllers[controller].target = field2;
    own->controllers[controller].rate = 0.0f;
}

void QV_MainLoopCircuit::processRunList(int32_t* start, int32_t* length, CircuitModule* ownRecord,
                                        QV_ProcessBlock* pb) {
    auto* circuit = static_cast<QV_MainLoopCircuit*>(ownRecord->module);
    CircuitRunTable* table = circuit->runTable();
    State* own = circuit->state();
    if (!table || !own) return;
    if (circuit->hasSwitchesWaiting()) circuit->startReadySwitches(ownRecord, pb);
    // The chunk is noted as it came in, because the modules below receive `start` and `length` as
    // pointers.
    own->chunk.length = *length;
    own->chunk.start = *start;

    for (int32_t i = 0; i < kControllers; ++i) {
        QV_ControllerSmoothing& controller = own->controllers[i];
        float* section = circuit->controllerSection(pb, i);
        // A controller without a section is skipped entirely: it is neither smoothed nor
        // published.
        if (!section) continue;
        controller.smoothChunk(pb->smoothingMode, pb->samplePeriod, *start, *length, section);
        int32_t source = circuit->firstModSource + i;
        if (source > 0 && source < QV_ProcessBlock::kMaxSourceValues) pb->currentValues[source] = controller.current;
    }

    // The controllers are smoothed before this point, so modulation is applied after their
    // sections are written. It must be paired with the restore at the end; the loop therefore
    // leaves by break, and an early return in between would skip the restore.
    circuit->applyDirectModulations(*start, *length, pb);
    for (int32_t n = 0; n < CircuitRunTable::kRunListSize; ++n) {
        uint8_t index = table->runList[n];
        // The end mark 0xFF is 255, above the list size of 128, so the first test stops there; the
        // second stops at an index without a record. A list of 2, 0, 255 runs records 2 and 0.
        if (index >= CircuitRunTable::kRunListSize || index >= table->moduleCount) break;
        CircuitModule* record = &table->records[index];
        // Copied for every chunk, so a change of the circuit's layout reaches its modules before
        // they run.
        record->layoutCode = ownRecord->layoutCode;
        record->speakerMap = ownRecord->speakerMap;
        // Modulated entries are left entirely to runModule; the reset, fade and source steps below
        // serve the others.
        if (table->runListModulated[n]) {
            runModule(circuit, *start, *length, record, pb);
            continue;
        }
        applyPendingReset(record, pb);
        // The fade is tested before the switch, so a fading module goes through runBypassFade
        // whichever way it is switched. A module that is off and not fading is not processed, but
        // its sources are still collected.
        if (record->isFading()) runBypassFade(start, length, record, pb);
        else if (record->isSwitchedOn() && record->processFunction)
            record->processFunction(start, length, record, pb);
        // Most modules of the main loop have no sources: their walk then costs no call.
        if (record->module->numModSources > 0) collectSources(record->module, *start, *length, pb);
    }
    circuit->restoreDirectModulations(pb);
}

// Unlike processRunList, this leaves the choice and order of modules to runAllSteps and smooths
// the controllers without consulting the smoothing mode. Modulation is again applied before the
// modules and restored after them.
void QV_MainLoopCircuit::processAllSteps(int32_t* start, int32_t* length, CircuitModule* ownRecord,
                                         QV_ProcessBlock* pb) {
    auto* circuit = static_cast<QV_MainLoopCircuit*>(ownRecord->module);
    State* own = circuit->state();
    if (!circuit->runTable() || !own) return;
    if (circuit->hasSwitchesWaiting()) circuit->startReadySwitches(ownRecord, pb);
    circuit->trace("in");
    for (int32_t i = 0; i < kControllers; ++i)
        if (float* section = circuit->controllerSection(pb, i))
            own->controllers[i].smoothChunkSteady(pb->samplePeriod, *start, *length, section);
    circuit->applyDirectModulations(*start, *length, pb);
    circuit->runAllSteps(*start, *length, ownRecord->layoutCode, pb);
    circuit->restoreDirectModulations(pb);
    circuit->trace("out");
}
