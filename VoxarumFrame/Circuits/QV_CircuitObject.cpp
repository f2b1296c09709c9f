// Circuit construction, children and parameters (routing, "Active" switches, "Sync Trigger").
#include "VoxarumFrame/Circuits/QV_CircuitObject.h"

#include <cstring>

#include "VoxarumFrame/Circuits/QV_AOMessage.h"
#include "VoxarumFrame/AudioMan/QV_AudioManServices.h"
#include "VoxarumFrame/Circuits/QV_MemoryRecord.h"
#include "VoxarumFrame/Parameters/QV_ParameterProcessor.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {

constexpr uint32_t kCircuitParameterFlags = QV_ParamFlag::k_automatableNotify;

const QV_ValueName kOffOn[] = {"Off", "On"};

// Adding 15 and clearing the low four bits rounds up: 33 becomes 48, and 48 stays.
int32_t circuitRoundUp16(int64_t bytes) { return static_cast<int32_t>((bytes + 15) & ~int64_t(15)); }

}  // namespace

// One record serves every switch until a circuit has its own parameterRecords. getParameterInfo
// hands it out with const cast away, so a write through that pointer would alter it for all
// circuits.
const QV_ParameterInfo& QV_CircuitObject::activeSwitchTemplate() {
    static const QV_ParameterInfo record =
        QV_ParameterInfo::fromRow({"#short", "Active %s", QV_ParamStyle::k_integer, 0, 1, 1, kCircuitParameterFlags});
    return record;
}

const QV_ParameterInfo& QV_CircuitObject::syncTriggerTemplate() {
    static const QV_ParameterInfo record = QV_ParameterInfo::fromRow(
        {"CiTr", "Sync Trigger", QV_ParamStyle::k_integer, 0, 1, 1,
         QV_ParamFlag::k_automatable | QV_ParamFlag::k_hidden});
    return record;
}

QV_CircuitObject::QV_CircuitObject(QV_AudioManServices* audioMan, const char* name, int32_t channels,
                                   int32_t channelOffsetBase)
    : QV_AudioObject(audioMan, name), channelCount(channels), channelOffsetBase(channelOffsetBase) {
    setLayout(QV_ModuleFlag::k_container | QV_ModuleFlag::k_midiChain, 0, channels, 0, 0);
}

QV_CircuitObject::~QV_CircuitObject() {
    if (parameterRecords) QV_FREE(parameterRecords);
}

void QV_CircuitObject::receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) {
    if (type == QV_Message_ProcessFunctionChanged) {
        if (CircuitRunTable* table = runTable(); table && table->records) {
            // The loop goes on after a match because a split child can have several records that
            // all need the new function. A null data refreshes every record that has a module.
            for (int32_t i = 0; i < table->moduleCount; ++i) {
                CircuitModule& record = table->records[i];
                if (record.module && (!data || record.module == data))
                    record.processFunction = record.module->getProcessFunction(processBlock);
            }
        }
    } else if (type == QV_Message_ParameterProcessorReady) {
        auto* processor = dynamic_cast<QV_ParameterProcessor*>(sender);
        if (processor && !processor->previousProcessor) processorHead = processor;
    }
    QV_AudioObject::receiveMessage(sender, type, argument, data);
    // Circuits may be numbered after their memory was set up; the run table follows.
    if (type == QV_Message_NumberCircuits)
        if (CircuitRunTable* table = runTable()) table->circuitGroup = circuitIndex;
}

void QV_CircuitObject::add(QV_Tree* child) {
    auto* module = dynamic_cast<QV_AudioObject*>(child);
    if (!module) return;
    int32_t childChannels = module->getNumChannels();
    // A child that is too wide is not attached at all, so it takes no record, switch or parameter.
    if (childChannels > channelCount) {
        QV_STD::printMessage("CIRCUIT ERROR: AudioObject %s needs more Channels than available! %d vs %d",
                             module->getName(), childChannels, channelCount);
        return;
    }
    QV_AudioObject::add(child);
    if ((module->flags & QV_ModuleFlag::k_perChannel) && splitByChannels) {
        // A two-channel child in an eight-channel circuit gives four instances, each counted as a
        // record of its own. A child reporting no channels is treated as one channel wide, which
        // avoids a division by zero.
        int32_t instances = channelCount / (childChannels > 0 ? childChannels : 1);
        module->setStateCopies(instances);
        moduleCount += instances;
    } else {
        moduleCount += 1;
    }
    // A split child still gets a single switch for all its instances.
    if (module->flags & QV_ModuleFlag::k_hasActiveSwitch) {
        ++numParameters;
        ++activeSwitchCount;
    }
}

int32_t QV_CircuitObject::runTableSize() const {
    // Every record brings one run-order entry with it. The counts come from add, so a child added
    // after the table was allocated with this size would have no room in it.
    int64_t bytes = sizeof(CircuitRunTable) + int64_t(activeSwitchCount) * sizeof(ActiveSwitch) +
                    int64_t(moduleCount) * (sizeof(CircuitModule) + sizeof(int32_t));
    return circuitRoundUp16(bytes);
}

int32_t QV_CircuitObject::getParameterSize() { return runTableSize(); }

void QV_CircuitObject::reset() {
    CircuitRunTable* table = runTable();
    if (!table || !table->records) return;
    for (int32_t i = 0; i < table->moduleCount; ++i) {
        CircuitModule& record = table->records[i];
        // Fills gaps only: a function already set is kept here, unlike in the handling of
        // QV_Message_ProcessFunctionChanged.
        if (!record.processFunction && record.module)
            record.processFunction = record.module->getProcessFunction(processBlock);
    }
}

void QV_CircuitObject::setSyncTrigger(bool on) {
    // Without this test a repeated call would add or remove the parameter in numParameters twice.
    if ((syncTrigger != 0) == on) return;
    syncTrigger = on ? 1 : 0;
    numParameters += on ? 1 : -1;
}

int32_t QV_CircuitObject::addRoutingParameter(int32_t optionCount, const char* longName, float defaultValue) {
    // The count before the append becomes the new routing index. The first parameter is CrcR, the
    // second CrcR2; four options give the range 0 to 3.
    int32_t n = getRoutingCount();
    if (n >= CircuitRunTable::kMaxRouting) {
        QV_STD::printMessage("QV_CircuitObject::addRoutingParameter: %s holds at most 8 routing parameters", name);
        return -1;
    }
    char shortText[8] = "CrcR";
    char longText[60] = "Circuit Routing";
    if (n > 0) {
        QV_STD::snprintf(shortText, sizeof shortText, "CrcR%d", n + 1);
        QV_STD::snprintf(longText, sizeof longText, "Circuit Routing %d", n + 1);
    }
    if (longName && longName[0]) QV_STD::snprintf(longText, sizeof longText, "%s", longName);
    RoutingParameter parameter;
    parameter.optionCount = optionCount;
    QV_ParameterInfo::copyChecked(
        parameter.record, QV_ParameterInfo::fromRow({shortText, longText, QV_ParamStyle::k_integer, 0,
                                                     static_cast<float>(optionCount - 1), defaultValue,
                                                     kCircuitParameterFlags}));
    // Growing the vector can move its elements, so pointers that getParameterInfo gave out for
    // earlier routing records may go stale. Routing parameters precede the switches in index
    // order, so each new one also moves the switch indices up by one.
    routing.push_back(parameter);
    ++numParameters;
    return n;
}

// The array has to stay alive while the circuit refers to it and hold at least optionCount
// entries, because getValueStringList returns the pointer with that count.
void QV_CircuitObject::setRoutingNames(int32_t routingIndex, const QV_ValueName* names) {
    if (routingIndex >= 0 && routingIndex < getRoutingCount()) routing[routingIndex].names = names;
}

int32_t QV_CircuitObject::getRouting(int32_t routingIndex) {
    CircuitRunTable* table = runTable();
    if (!table || routingIndex < 0 || routingIndex >= getRoutingCount()) return 0;
    return table->routingValues[routingIndex];
}

QV_ParameterInfo* QV_CircuitObject::getParameterInfo(int32_t index) {
    if (index < 0) return nullptr;
    // Once parameterRecords exists, it alone answers. Before that the order is routing, switches,
    // Sync Trigger: with two routing parameters and three switches, 0 and 1 are routing, 2 to 4
    // switches and 5 the trigger.
    if (parameterRecords) return index < parameterRecordCount ? &parameterRecords[index] : nullptr;
    int32_t routingCount = getRoutingCount();
    if (index < routingCount) return &routing[index].record;
    int32_t past = index - routingCount;
    if (past < activeSwitchCount) return const_cast<QV_ParameterInfo*>(&activeSwitchTemplate());
    if (syncTrigger && past == activeSwitchCount) return const_cast<QV_ParameterInfo*>(&syncTriggerTemplate());
    return nullptr;
}

int32_t QV_CircuitObject::getValueStringList(int32_t index, const QV_ValueName** list) {
    int32_t routingCount = getRoutingCount();
    if (index >= 0 && index < routingCount && routing[index].names) {
        *list = routing[index].names;
        return routing[index].optionCount;
    }
    if (index - routingCount < activeSwitchCount) {
        *list = kOffOn;
        return 2;
    }
    return 0;
}

void* QV_CircuitObject::getParameterPointer(int32_t index) {
    CircuitRunTable* table = runTable();
    if (!table || index < 0) return nullptr;
    int32_t routingCount = getRoutingCount();
    if (index < routingCount) return &table->routingValues[index];
    int32_t k = index - routingCount;
    if (table->activeSwitches && k < table->activeSwitchCount) return &table->activeSwitches[k].state;
    // Sync Trigger has no value in the run table and ends here, so getParameterValue reports 0 for
    // it.
    return nullptr;
}

void QV_CircuitObject::parameterChanged(int32_t index) {
    int32_t routingCount = getRoutingCount();
    if (index >= 0 && index < routingCount) {
        if (audioMan) audioMan->routingChanged(this, index, getRouting(index));
        return;
    }
    int32_t k = index - routingCount;
    CircuitRunTable* table = runTable();
    if (table && table->activeSwitches && k >= 0 && k < table->activeSwitchCount) {
        switchChanged(k);
        return;
    }
    // The index of Sync Trigger belongs to neither group above, so the message is held back while
    // that parameter exists.
    if (!syncTrigger) QV_STD::printMessage("ALERT: QV_CircuitObject got bypass info for non-existing Module\n");
}

QV_ProcessFunction QV_CircuitObject::getProcessFunction(QV_ProcessBlock* processBlock) {
    return QV_CircuitObject::process;
}

bool QV_CircuitObject::isModuleActive(int32_t id) {
    // The enclosing modules are asked first, each circuit passing its own id upward, so one
    // switched-off circuit above makes the answer false.
    if (QV_AudioObject* parent = parentModule())
        if (!parent->isModuleActive(moduleId)) return false;
    // 0 or the circuit's own id asks about the circuit itself, which the parents have already
    // settled.
    if (id == 0 || id == moduleId) return true;
    CircuitRunTable* table = runTable();
    if (!table || !table->records) return false;
    // Searches the run order rather than the record list, so a child that no step runs counts as
    // inactive. Only modules in this circuit's own records are compared, and for a split child the
    // first record found decides.
    for (int32_t step = 0; step < table->runCount; ++step) {
        int32_t index = table->runOrder[step];
        if (index < 0 || index >= table->moduleCount) continue;
        CircuitModule& record = table->records[index];
        if (record.module && record.module->getModuleId() == id) return record.isSwitchedOn();
    }
    return false;
}
