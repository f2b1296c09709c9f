/*
 * Turns the index slots a script has set into a row of the core's state table or a module of the
 * host, then reads or writes one attribute of it. Slots are resolved afresh on every access, so a
 * changed slot counts from the next read or write. Reads of parameters end in the two attribute
 * helpers; writes go through setFloat, accept kValue alone and reach the core through
 * applyStateValue. Parameter ids pass validId before the table is indexed.
 */
#include "VoxarumFrame/Objects/QV_ObjectProperties.h"

#include <cmath>
#include <cstring>

#include "VoxarumFrame/Circuits/QV_AudioObject.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/PatchState/QV_PatchStateCore.h"
#include "VoxarumFrame/Parameters/QV_ParameterCoreHost.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {

using namespace QV_PathAttribute;


// asFloat matters only to attributes without a case here. Callers fetch it for value, min and max
// and pass 0 otherwise, so an unknown attribute reads 0.
int32_t readIntAttribute(const QV_ParameterInfo& record, int32_t attribute, float asFloat) {
    switch (attribute) {
        case kType: return record.style & 0xFF;
        case kId: return record.ParamID;
        case kModuleId: return record.moduleID;
        case kModSource: {
            // The three bits are tested together: k_modSource has to be set and both default-first
            // bits clear, so an integer parameter with k_modSource and k_defaultFirstMarked reads
            // 0.
            constexpr uint32_t kBits =
                QV_ParamFlag::k_modSource | QV_ParamFlag::k_defaultFirstFlagged | QV_ParamFlag::k_defaultFirstMarked;
            return record.style == QV_ParamStyle::k_integer && (record.flags & kBits) == QV_ParamFlag::k_modSource;
        }
        // Truncates toward zero, so 2.9 reads 2 and -2.9 reads -2. Converting NaN or infinity to
        // an integer is undefined in C++, hence the 0.
        default: return std::isfinite(asFloat) ? int32_t(asFloat) : 0;
    }
}

float readFloatAttribute(QV_PatchStateCore* core, int32_t id, int32_t attribute) {
    const QV_ParameterInfo& record = core->stateTable()[id];
    switch (attribute) {
        case kValue: return core->stateValue(id);
        case kMin: return record.minValue;
        case kMax: return record.maxValue;
        default: return float(readIntAttribute(record, attribute, 0));
    }
}

bool validId(QV_PatchStateCore* core, int32_t id) {
    return id >= 0 && id < core->stateParameterCount() && core->stateTable();
}

// The 1-based position a slot chooses in a dimension of `count` entries (0 or below: the first), -1 past it.
int32_t positionIn(int32_t slot, int32_t count) {
    // With count 4, slots 0 and 1 both give 0, slot 4 gives 3 and slot 5 gives -1.
    int32_t position = slot <= 0 ? 1 : slot;
    return position > count ? -1 : position - 1;
}

}  // namespace

int32_t QV_PathAttribute::fromWord(const char* word) {
    // The order has to follow the attribute constants, since a match returns its place plus one:
    // "min" stands at 2 and returns 3, which is kMin. kValue has no word.
    static constexpr const char* kWords[] = {"type", "id", "min", "max", "moduleID", "modSource"};
    for (int32_t i = 0; i < 6; ++i)
        if (strcmp(word, kWords[i]) == 0) return i + 1;
    return -1;
}

QV_AudioObject* QV_moduleFromList(const int32_t* moduleIds, int32_t moduleCount, int32_t slot,
                                  QV_ParameterCoreHost* host) {
    int32_t id;
    // In the any-module form the slot is itself a zero-based id, so slot 3 asks for module 3. With
    // a list {4, 7} the slot is one-based: 0 or 1 gives module 4, 2 gives 7 and 3 gives null.
    if (moduleIds[0] == -1) {
        if (slot < 0 || slot >= host->getModuleCount()) return nullptr;
        id = slot;
    } else {
        int32_t position = positionIn(slot, moduleCount);
        if (position < 0) return nullptr;
        id = moduleIds[position];
    }
    return host->getModuleById(id);
}

QV_GlobalProperty::QV_GlobalProperty(Kind kind, QV_PatchStateCore* core, QV_ParameterCoreHost* host)
    : kind(kind), core(core), host(host) {
    valueKind = 1;
}

int32_t QV_GlobalProperty::getInt() {
    return kind == kNumModules ? host->getModuleCount() : core->stateParameterCount();
}

QV_ParamProperty::QV_ParamProperty(QV_PatchStateCore* core) : core(core) {}

int32_t QV_ParamProperty::targetId() {
    // Here slot 1 is the id itself, counted from 0, and the other slots are ignored.
    if (wholeTable) return validId(core, indexSlots[1]) ? indexSlots[1] : -1;
    int32_t module = 0;
    int32_t parameter = 0;
    int32_t sub = 0;
    // A dimension with fewer than two entries never looks at its slot and stays at position 0, so
    // a leftover index there cannot spoil the address.
    if (moduleCount >= 2) {
        QV_STD::printMessage("ModuleIndex %d!\n", indexSlots[0] - 1);
        module = positionIn(indexSlots[0], moduleCount);
    }
    if (count >= 2) {
        QV_STD::printMessage("ParamIndex %d!\n", indexSlots[1] - 1);
        parameter = positionIn(indexSlots[1], count);
    }
    if (count2 >= 2) {
        QV_STD::printMessage("SubParamIndex %d!\n", indexSlots[2] - 1);
        sub = positionIn(indexSlots[2], count2);
    }
    // Must come before firstIds is read, which a position of -1 would index out of bounds.
    if (module < 0 || parameter < 0 || sub < 0) return -1;
    // With firstIds {100, 200}, strides 3 and 1 and large enough counts, slots 2, 3, 2 give 200 +
    // 2 * 3 + 1 * 1 = 207.
    int32_t id = firstIds[module] + parameter * stride + sub * stride2;
    return validId(core, id) ? id : -1;
}

float QV_ParamProperty::getFloat() {
    int32_t id = targetId();
    return id < 0 ? 0.0f : readFloatAttribute(core, id, attribute);
}

int32_t QV_ParamProperty::getInt() {
    int32_t id = targetId();
    if (id < 0) return 0;
    const QV_ParameterInfo& record = core->stateTable()[id];
    float asFloat = attribute == kValue || attribute == kMin || attribute == kMax ? getFloat() : 0;
    return readIntAttribute(record, attribute, asFloat);
}

void QV_ParamProperty::setFloat(float value) {
    if (attribute != kValue) return;
    int32_t id = targetId();
    if (id < 0) return;
    const QV_ParameterInfo& record = core->stateTable()[id];
    if (record.style == QV_ParamStyle::k_meter || QV_ParamStyle::isBinary(record.style)) return;
    // The value of such a parameter is the id of another one. It is clamped to the record's range
    // and truncated: with a range of 0 to 500, 12.7 becomes 12 and 900 becomes 500. The write is
    // dropped unless that id names an assignable float parameter.
    if (record.style == QV_ParamStyle::k_target) {
        // fmax returns its other operand for a NaN, so without this test a NaN would quietly
        // select the id at minValue.
        if (std::isnan(value)) return;
        value = std::trunc(std::fmin(std::fmax(value, record.minValue), record.maxValue));
        int32_t chosen = int32_t(value);
        if (!validId(core, chosen)) return;
        const QV_ParameterInfo& target = core->stateTable()[chosen];
        if (target.style != QV_ParamStyle::k_float || !(target.flags & QV_ParamFlag::k_assignable)) return;
    }
    constexpr uint32_t kReadOnly = QV_ParamFlag::k_hidden | QV_ParamFlag::k_displayOnly |
                                   QV_ParamFlag::k_instanceSetting | QV_ParamFlag::k_internal;
    if ((record.flags & kReadOnly) || (record.flags2 & QV_ParamFlag2::k_noPropertyWrite)) return;
    QV_STD::printMessage("setting Parameter %d (%s) to %.2f\n", id, record.longName, double(value));
    core->applyStateValue(id, value);
}

QV_AnyModuleProperty::QV_AnyModuleProperty(QV_PatchStateCore* core, QV_ParameterCoreHost* host)
    : core(core), host(host) {
    valueKind = 1;
}

QV_AudioObject* QV_AnyModuleProperty::getTarget() {
    return QV_moduleFromList(moduleIds, moduleCount, indexSlots[0], host);
}

int32_t QV_AnyModuleProperty::getInt() {
    QV_AudioObject* module = getTarget();
    if (!module) {
        QV_STD::printMessage("NO MODULE FOUND! %d\n", indexSlots[0]);
        return 0;
    }
    switch (kind) {
        case kActive: return module->isActive() ? 1 : 0;
        case kId: return module->getModuleId();
        default: return module->getNumParameters(0);
    }
}

QV_AnyParamProperty::QV_AnyParamProperty(QV_PatchStateCore* core, QV_ParameterCoreHost* host)
    : core(core), host(host) {}

QV_ParameterInfo* QV_AnyParamProperty::getTarget() {
    QV_AudioObject* module = QV_moduleFromList(moduleIds, moduleCount, indexSlots[0], host);
    if (!module) return nullptr;
    int32_t number = indexSlots[1];
    int32_t parameters = module->getNumParameters(0);
    // The number is zero-based, unlike the module list's slots, and is bounded by the module's own
    // parameter count. With offset 40, number 3 gives id 43.
    if (number < 0 || number >= parameters) return nullptr;
    int32_t id = module->getParameterOffset() + number;
    if (!validId(core, id)) return nullptr;
    QV_ParameterInfo* record = &core->stateTable()[id];
    QV_STD::printMessage("Module '%s' has %d Params, %d is '%s'\n", module->getName(), parameters, id,
                         record->longName);
    return record;
}

float QV_AnyParamProperty::getFloat() {
    QV_ParameterInfo* record = getTarget();
    // The record points into the state table, so its distance from the table's start is the
    // parameter id again.
    return record ? readFloatAttribute(core, int32_t(record - core->stateTable()), attribute) : 0.0f;
}

int32_t QV_AnyParamProperty::getInt() {
    QV_ParameterInfo* record = getTarget();
    if (!record) return 0;
    float asFloat = attribute == kValue || attribute == kMin || attribute == kMax
                        ? readFloatAttribute(core, int32_t(record - core->stateTable()), attribute)
                        : 0;
    return readIntAttribute(*record, attribute, asFloat);
}

void QV_AnyParamProperty::setFloat(float value) {
    if (attribute != kValue) return;
    QV_ParameterInfo* record = getTarget();
    if (!record) return;
    if (record->style == QV_ParamStyle::k_meter || QV_ParamStyle::isBinary(record->style)) return;
    if (record->flags & (QV_ParamFlag::k_hidden | QV_ParamFlag::k_displayOnly)) return;
    core->applyStateValue(int32_t(record - core->stateTable()), value);
}
