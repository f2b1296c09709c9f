// The compact binary snapshot of every savable value, and the patch version.
#include <cstring>

#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/PatchState/QV_PatchState.h"
#include "VoxarumFrame/PatchState/QV_PatchStateCore.h"
#include "VoxarumFrame/Parameters/QV_ParameterCoreHost.h"

namespace {

// A record is a 16-bit payload length, a 16-bit id and the payload; a length of 0 in place of a
// record ends the list.
constexpr int32_t kRecordHeader = 4;
constexpr int32_t kTerminator = 2;

// The low byte goes first whatever the byte order of the machine: 0x1234 is stored as 0x34, 0x12,
// and getU16 puts it together again.
void putU16(uint8_t* at, uint32_t value) {
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

uint32_t getU16(const uint8_t* at) { return uint32_t(at[0]) | uint32_t(at[1]) << 8; }

void putU32(uint8_t* at, uint32_t value) {
    for (int k = 0; k < 4; ++k) at[k] = static_cast<uint8_t>(value >> (8 * k));
}

uint32_t getU32(const uint8_t* at) {
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

// Payloads are padded so that the next record starts on a four-byte boundary: 4 stays 4, 5 becomes
// 8. Writer and reader must round alike, or the reader loses its place after the first padded
// payload.
int32_t roundUp4(int32_t value) { return (value + 3) & ~3; }

bool isSkipped(const QV_ParameterInfo& record) {
    using namespace QV_ParamFlag;
    return record.style == QV_ParamStyle::k_meter || (record.flags & (k_hidden | k_displayOnly | k_instanceSetting));
}

bool isFloatRecord(int32_t style) {
    using namespace QV_ParamStyle;
    return QV_ParamStyle::isPlainValue(style);
}

// The length field has 16 bits; a larger capacity would be stored cut down and the reader would
// step to the wrong place.
bool fitsSixteenBits(int32_t capacity) { return capacity >= 0 && capacity <= 0xFFFF; }

}  // namespace

// Writes the version record first, then one record for each value that is neither skipped nor part
// of an inactive module. The result points into stateBuffer, which getStateInfo also uses, so it
// holds only until the next call that grows, clears or releases that buffer.
const uint8_t* QV_PatchState::getCompactState(int32_t* outSize) {
    int32_t count = core->stateParameterCount();
    QV_ParameterInfo* table = core->stateTable();
    // The snapshot lives in the state buffer; size it first so that no savable value is left out.
    int64_t need = 8 + kTerminator + 20;
    for (int32_t id = 0; table && id < count; ++id) {
        int32_t capacity = static_cast<int32_t>(table[id].maxValue);
        // A plain value takes 8 bytes but is counted as 10, because the loop below also demands
        // room for a terminator before it writes one. Skipped values are counted too, which only
        // makes the buffer larger.
        need += QV_ParamStyle::isBinary(table[id].style) ? kRecordHeader + roundUp4(capacity) + kTerminator : 10;
    }
    growStateBuffer(static_cast<int32_t>(need), 0);

    uint8_t* buffer = reinterpret_cast<uint8_t*>(stateBuffer);
    int32_t space = stateLength;
    int32_t position = 0;
    core->currentModuleId() = -1;
    if (space >= 13) {
        putU16(buffer, 4);
        putU16(buffer + 2, kVersionRecordId);
        putU32(buffer + 4, static_cast<uint32_t>(patchVersion));
        position = 8;
        putU16(buffer + position, 0);
    }
    bool moduleActive = true;
    int32_t lastModule = -1;
    for (int32_t id = 0; table && id < count; ++id) {
        const QV_ParameterInfo& record = table[id];
        if (isSkipped(record)) continue;
        // The module is looked up only when the id changes from one record to the next. A record
        // without a module object counts as active.
        if (record.moduleID != lastModule) {
            lastModule = record.moduleID;
            QV_AudioObject* module = host->getModuleById(record.moduleID);
            moduleActive = !module || module->isActive();
        }
        // Values of an inactive module get no record, so loading the snapshot leaves those
        // parameters as they are.
        if (!moduleActive) continue;
        int32_t left = space - position;
        if (QV_ParamStyle::isBinary(record.style)) {
            int32_t capacity = static_cast<int32_t>(record.maxValue);
            if (!fitsSixteenBits(capacity) || capacity + kRecordHeader + kTerminator > left) continue;
            const void* data = host->getParameterValueComplex(id);
            putU16(buffer + position, static_cast<uint32_t>(capacity));
            putU16(buffer + position + 2, static_cast<uint32_t>(id));
            // Without data the payload is written as zeros, so that the record still has the
            // length it announces.
            if (data) memcpy(buffer + position + kRecordHeader, data, size_t(capacity));
            else memset(buffer + position + kRecordHeader, 0, size_t(capacity));
            putU16(buffer + position + kRecordHeader + capacity, 0);
            position = roundUp4(position + kRecordHeader + capacity);
        } else if (isFloatRecord(record.style)) {
            if (left < kRecordHeader + 4 + kTerminator) continue;
            float value = core->stateValue(id);
            uint32_t bits;
            memcpy(&bits, &value, 4);
            putU16(buffer + position, 4);
            putU16(buffer + position + 2, static_cast<uint32_t>(id));
            putU32(buffer + position + 4, bits);
            // The terminator is written at the new position and the next record's length
            // overwrites it, so the list is closed after every step.
            position += 8;
            putU16(buffer + position, 0);
        }
    }
    *outSize = (position | 3) + 17;
    // With the version record alone the position is 8 and the size (8 | 3) + 17 = 28. The 20 bytes
    // behind the position are zero from growStateBuffer and were included in the size asked for.
    return buffer;
}

// No size is passed in: the walk ends at the record of length 0, so the data must carry one.
// Parameters without a record keep their values, and null data applies nothing but still sends
// both broadcasts.
void QV_PatchState::setCompactState(const uint8_t* data) {
    core->broadcast(kMessageStateApplied, 0);
    bool wasApplying = core->isApplyingState();
    core->setApplyingState(true);
    core->stopGlides();

    int32_t count = core->stateParameterCount();
    QV_ParameterInfo* table = core->stateTable();
    const uint8_t* record = data;
    while (record) {
        int32_t length = static_cast<int32_t>(getU16(record));
        if (length == 0) break;
        uint32_t id = getU16(record + 2);
        const uint8_t* payload = record + kRecordHeader;
        // The step is taken before the record is judged, so each continue below moves on. A length
        // of 5 advances 4 + 8 = 12 bytes.
        record += kRecordHeader + roundUp4(length);
        if (id == kVersionRecordId) {
            if (length >= 4) setPatchVersion(static_cast<int32_t>(getU32(payload)), false);
            continue;
        }
        if (id >= kFirstReservedId || !table || int32_t(id) >= count) continue;
        const QV_ParameterInfo& info = table[id];
        // A locked parameter keeps its present value even when the snapshot holds another.
        if (info.flags & QV_ParamFlag::k_locked) continue;
        if (isFloatRecord(info.style) && length >= 4) {
            uint32_t bits = getU32(payload);
            float value;
            memcpy(&value, &bits, 4);
            core->applyStateValue(static_cast<int32_t>(id), value);
        } else if (QV_ParamStyle::isBinary(info.style) && length >= static_cast<int32_t>(info.maxValue)) {
            // Length 0 asks for the whole capacity, which the record holds.
            core->applyStateComplex(static_cast<int32_t>(id), payload, 0);
        }
    }

    core->suspendGlides();
    // The earlier flag is put back instead of false, because this call may run inside another one
    // that is applying state.
    core->setApplyingState(wasApplying);
    core->broadcast(kMessageStateApplied, kLoadedRevision);
}

void QV_PatchState::setPatchVersion(int32_t version, bool quiet) {
    // The comparison needs the host's old version, so it comes before the new one is stored. With
    // quiet set the version changes without a broadcast.
    if (!quiet && version != host->getBlockPatchVersion()) core->broadcast(kMessagePatchVersion, version);
    patchVersion = version;
    host->setBlockPatchVersion(version);
}
