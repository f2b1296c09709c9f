// Circuit set-up once its memory is assigned: parameter records, run table, run records and the run order.
#include <cstdio>
#include <cstring>
#include <new>

#include "VoxarumFrame/Circuits/QV_CircuitObject.h"
#include "VoxarumFrame/Circuits/QV_MemoryRecord.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {

// Lays out a circuit's assigned memory and fills it from the list of child modules. The run table
// is followed by the active switches, the module records, the run order and an aligned extra area,
// all in one block. Parameter records are allocated first, since binding a switch to its child
// also names that switch's parameter. By default every record runs in child order; a caller can
// shorten that order and append modules by name, or change a record's channel offsets.
uint8_t* alignUp16(uint8_t* pointer) {
    return reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(pointer) + 15) & ~uintptr_t(15));
}

// Keeps the low eight bits, so offsets have to lie within 0 to 255: 256 would become 0.
uint8_t toByte(int32_t value) { return static_cast<uint8_t>(value); }

}  // namespace

void QV_CircuitObject::memoryAssigned(QV_ProcessBlock* block) {
    // Parameter records: routing parameters, one "Active" record per switch, then "Sync Trigger".
    if (parameterRecords) QV_FREE(parameterRecords);
    parameterRecords = nullptr;
    int32_t routingCount = getRoutingCount();
    // The order fixes the indices: with 2 routing parameters, 3 switches and a sync trigger, the
    // switches take records 2 to 4 and the trigger record 5. setUpRecords relies on the switches
    // starting at routingCount.
    parameterRecordCount = routingCount + activeSwitchCount + (syncTrigger ? 1 : 0);
    if (parameterRecordCount > 0) {
        parameterRecords =
            static_cast<QV_ParameterInfo*>(QV_ALLOCATE(sizeof(QV_ParameterInfo) * size_t(parameterRecordCount)));
        int32_t n = 0;
        // This loop follows routing itself, so getRoutingCount must agree with its size or the
        // records after it shift.
        for (const RoutingParameter& parameter : routing)
            new (&parameterRecords[n++]) QV_ParameterInfo(parameter.record);
        for (int32_t k = 0; k < activeSwitchCount; ++k, ++n) {
            new (&parameterRecords[n]) QV_ParameterInfo(activeSwitchTemplate());
            // Provisional: setUpRecords replaces it with the index of the module record the switch
            // is bound to.
            parameterRecords[n].ParamID = n;
        }
        if (syncTrigger) new (&parameterRecords[n]) QV_ParameterInfo(syncTriggerTemplate());
    }

    // Has to be set before setUpRecords, which hands it to the children when asking for their
    // process functions.
    processBlock = block;
    CircuitRunTable* table = runTable();
    if (!table) return;
    // The parts are placed one after another behind the table, so the assigned block must hold all
    // of them, plus up to 15 bytes for aligning the extra area.
    uint8_t* cursor = reinterpret_cast<uint8_t*>(table + 1);
    table->activeSwitches = nullptr;
    if (activeSwitchCount > 0) {
        table->activeSwitches = reinterpret_cast<ActiveSwitch*>(cursor);
        for (int32_t k = 0; k < activeSwitchCount; ++k) new (&table->activeSwitches[k]) ActiveSwitch();
        cursor += sizeof(ActiveSwitch) * size_t(activeSwitchCount);
    }
    table->records = reinterpret_cast<CircuitModule*>(cursor);
    cursor += sizeof(CircuitModule) * size_t(moduleCount);
    table->runOrder = reinterpret_cast<int32_t*>(cursor);
    cursor += sizeof(int32_t) * size_t(moduleCount);
    table->extraArea = alignUp16(cursor);
    table->moduleCount = moduleCount;
    table->runCount = moduleCount;
    table->circuitGroup = circuitIndex;
    // An empty list until buildRunList fills it.
    table->runList[0] = CircuitRunTable::kEndOfList;
    setUpRecords();
}

void QV_CircuitObject::setUpRecords() {
    CircuitRunTable* table = runTable();
    int32_t routingCount = getRoutingCount();
    int32_t switches = 0;
    int32_t index = 0;
    // All records are constructed before any is filled, so those that no child claims still hold
    // their defaults.
    for (int32_t i = 0; i < moduleCount; ++i) {
        new (&table->records[i]) CircuitModule();
        table->runOrder[i] = i;
    }

    for (QV_AudioObject* child = firstChildModule(); child && index < moduleCount; child = child->nextModule()) {
        bool split = splitByChannels && (child->flags & QV_ModuleFlag::k_perChannel);
        int32_t childChannels = child->getNumChannels() > 0 ? child->getNumChannels() : 1;
        // A split child gets one record per group of its channels: 8 channels and a 2-channel
        // child give 4 records. The division rounds down, so 5 channels give 2, and a child wider
        // than the circuit gets none.
        int32_t instances = split ? channelCount / childChannels : 1;
        for (int32_t j = 0; j < instances && index < moduleCount; ++j, ++index) {
            CircuitModule& record = table->records[index];
            record.module = child;
            record.processFunction = child->getProcessFunction(processBlock);
            record.parameters = child->getParameterBlock();
            if (splitByChannels) {
                // Copies of a split child share module and parameters but have their own state.
                // With 2 channels each, copies 0 to 3 work at offsets 0, 2, 4 and 6. Children of a
                // circuit split by channels are not bound to switches, as the loop continues
                // before that.
                record.instanceState = child->getStateForCopy(split ? j : 0);
                record.inputOffset = toByte(split ? j * childChannels : 0);
                record.outputOffset = record.inputOffset;
                continue;
            }
            record.instanceState = child->getStateForCopy(0);
            record.inputOffset = toByte(child->getInChannelOffset() + channelOffsetBase);
            record.outputOffset = toByte(child->getOutChannelOffset() + channelOffsetBase);
            if ((child->flags & QV_ModuleFlag::k_hasActiveSwitch) && table->activeSwitches && parameterRecords &&
                switches < activeSwitchCount) {
                table->activeSwitches[switches].state = 0;
                table->activeSwitches[switches].recordIndex = index;
                // The n-th switch belongs to the n-th parameter record after the routing ones;
                // both refer to the module by its record index.
                QV_ParameterInfo& info = parameterRecords[routingCount + switches];
                info.ParamID = index;
                info.moduleParamIndex = index;
                char childShort[7] = {};
                // At most six characters are copied and the array starts zeroed, so the name is
                // always terminated: "Reverb2" becomes "Reverb".
                memcpy(childShort, child->getShortName(), strnlen(child->getShortName(), sizeof childShort - 1));
                memset(info.shortName, 0, sizeof info.shortName);
                QV_STD::snprintf(info.shortName, sizeof info.shortName, "#%s", childShort);
                memset(info.longName, 0, sizeof info.longName);
                QV_STD::snprintf(info.longName, sizeof info.longName, "Active %s", childShort);
                ++switches;
            }
        }
    }
    if (splitByChannels && index < moduleCount)
        std::printf("ERROR: %d CircuitModules set up, %d expected\n", index, moduleCount);
    // The number of switches really bound, which may be lower than the number there is room for.
    table->activeSwitchCount = switches;
}

// Cuts the run order to its first count entries, limited to 0 up to moduleCount. Set-up leaves the
// order full, so it has to be shortened before setModule can append anything.
void QV_CircuitObject::setRunCount(int32_t count) {
    CircuitRunTable* table = runTable();
    if (!table) return;
    table->runCount = count < 0 ? 0 : (count > table->moduleCount ? table->moduleCount : count);
}

// Tries the full name first, then the short name. A split child has several records, of which the
// first is returned; a module found by name without a record in this circuit gives null.
CircuitModule* QV_CircuitObject::findRecord(const char* moduleName) {
    CircuitRunTable* table = runTable();
    QV_AudioObject* child = firstChildModule();
    QV_AudioObject* module = child ? child->findModuleByFullName(moduleName) : nullptr;
    if (!module && child) module = child->findModuleByShortName(moduleName);
    if (!module || !table || !table->records) return nullptr;
    for (int32_t i = 0; i < table->moduleCount; ++i)
        if (table->records[i].module == module) return &table->records[i];
    return nullptr;
}

void QV_CircuitObject::setModule(const char* moduleName, int32_t inputOffset, int32_t outputOffset) {
    CircuitModule* record = findRecord(moduleName);
    CircuitRunTable* table = runTable();
    // A found record implies a run table, so the table can be read after the first test.
    if (!record || table->runCount >= table->moduleCount) {
        QV_STD::printMessage("QV_CircuitObject::setModule( '%s' ) failed\n", moduleName ? moduleName : "");
        return;
    }
    // The distance from the first record is the index the run order needs. Naming a module twice
    // appends it twice, and it then runs twice per chunk with the offsets given last.
    table->runOrder[table->runCount++] = static_cast<int32_t>(record - table->records);
    record->inputOffset = toByte(inputOffset);
    record->outputOffset = toByte(outputOffset);
}

// Changes only the offsets and leaves the run order alone, so it also works while the order is
// full. With a split child, only its first record is changed.
bool QV_CircuitObject::setChannelOffsets(const char* moduleName, int32_t inputOffset, int32_t thirdOffset,
                                         int32_t outputOffset) {
    CircuitModule* record = findRecord(moduleName);
    if (!record) {
        QV_STD::printMessage("Error: QV_CircuitObject::setChannelOffsets() no module %s found",
                             moduleName ? moduleName : "");
        return false;
    }
    record->inputOffset = toByte(inputOffset);
    record->thirdOffset = toByte(thirdOffset);
    record->outputOffset = toByte(outputOffset);
    return true;
}
