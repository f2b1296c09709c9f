// Parameter access of modules: local values, the walk over a subtree's parameters, and randomizing.
#include <cmath>
#include <cstring>

#include "VoxarumFrame/AudioMan/QV_AudioManServices.h"
#include "VoxarumFrame/Circuits/QV_AudioObject.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {

// Parameters that randomizing leaves alone: mod-source selectors, hidden, locked, instance settings, excluded
// from last-touched tracking, internal and the like.
constexpr uint32_t kNotRandomized = QV_ParamFlag::k_hidden | QV_ParamFlag::k_displayOnly | QV_ParamFlag::k_locked |
                                    QV_ParamFlag::k_instanceSetting | QV_ParamFlag::k_noMidiLearn |
                                    QV_ParamFlag::k_internal;
// A renumbered flag that changes the combined mask stops the build here, rather than silently
// changing what randomizing touches.
static_assert(kNotRandomized == 0x11008D00);

// The module that owns subtree parameter `index` (this module, its children's subtrees, its following
// siblings in turn); `index` becomes the owner's local index.
QV_AudioObject* parameterOwner(QV_AudioObject* start, int32_t& index) {
    // The walk subtracts each module's count as it passes, also inside the recursive call, so when
    // a child's subtree has no match, index is already reduced by that subtree's total. With
    // counts of 3 here, 2 in a child and 4 in the next sibling, index 6 becomes 3, then 1, and the
    // sibling owns it as local index 1.
    if (index < 0) return nullptr;
    for (QV_AudioObject* module = start; module; module = module->nextModule()) {
        if (index < module->numParameters) return module;
        index -= module->numParameters;
        if (QV_AudioObject* child = module->firstChildModule())
            if (QV_AudioObject* owner = parameterOwner(child, index)) return owner;
    }
    return nullptr;
}

float roundHalfAwayFromZero(float value) {
    // 0.49999997f is the largest float below 0.5. With 0.5 itself, an input just below a half
    // would sum to 1 and round up; here it truncates to 0, while 2.5 gives 3 and -2.5 gives -3.
    return std::trunc(value + std::copysign(0.49999997f, value));
}

}  // namespace

float QV_AudioObject::getParameterValue(int32_t index) {
    void* pointer = getParameterPointer(index);
    if (!pointer) return 0.0f;
    QV_ParameterInfo* record = getParameterInfo(index);
    // The memory is untyped, so the style decides how its four bytes are read. A parameter without
    // a record is taken as an integer.
    if (record && record->style != QV_ParamStyle::k_integer) {
        float value;
        memcpy(&value, pointer, sizeof value);
        return value;
    }
    int32_t value;
    memcpy(&value, pointer, sizeof value);
    return static_cast<float>(value);
}

void QV_AudioObject::setParameter(int32_t index, bool notifyHost, float value) {
    if (!audioMan) return;
    int32_t id = parameterOffset + index;
    audioMan->setParameterValue(id, false, value);
    if (notifyHost) audioMan->callHost(QV_HostCode::k_parameterChanged, static_cast<uint32_t>(id));
}

float QV_AudioObject::getParameter(int32_t index) {
    return audioMan ? audioMan->getParameterValue(parameterOffset + index, false) : 0.0f;
}

int32_t QV_AudioObject::countParameters(bool withSubtree) {
    // Covers the same walk as parameterOwner, following siblings included, so 0 to count - 1 are
    // the indices that walk can resolve.
    int32_t count = numParameters;
    if (!withSubtree) return count;
    if (QV_AudioObject* child = firstChildModule()) count += child->countParameters(true);
    if (QV_AudioObject* sibling = nextModule()) count += sibling->countParameters(true);
    return count;
}

int32_t QV_AudioObject::copyParameterInfo(int32_t index, QV_ParameterInfo* out) {
    QV_AudioObject* owner = parameterOwner(this, index);
    if (!owner) return -1;
    // The ids are written after the copy because the copy would overwrite them. If the owner has
    // no record, the rest of out keeps what the caller had there, and the module id is still
    // returned.
    if (QV_ParameterInfo* record = owner->getParameterInfo(index)) *out = *record;
    out->moduleID = owner->moduleId;
    out->moduleParamIndex = index;
    return owner->moduleId;
}

QV_ParameterInfo* QV_AudioObject::getParameterInfoInSubtree(int32_t index) {
    QV_AudioObject* owner = parameterOwner(this, index);
    if (!owner) return nullptr;
    QV_ParameterInfo* record = owner->getParameterInfo(index);
    if (!record) {
        QV_STD::printMessage("getParameterInfo ( %d ) is NULL in %s", index, owner->name);
        QV_ASSERT(record, "Object does not return ParameterInfo for declared numer of parameters");
    }
    return record;
}

void* QV_AudioObject::getParameterPointerInSubtree(int32_t index) {
    QV_AudioObject* owner = parameterOwner(this, index);
    return owner ? owner->getParameterPointer(index) : nullptr;
}

// Runs on whatever thread sets "Randomize", possibly the audio thread: it allocates nothing, but tells the
// host about every parameter it changes.
void QV_AudioObject::randomize(float amount) {
    if (!audioMan) return;
    for (int32_t i = 0; i < numParameters; ++i) {
        int32_t id = audioMan->findParameterIndex(moduleId, i);
        if (id < 0) continue;
        QV_ParameterInfo* record = audioMan->getParameterInfo(id, false);
        if (!record || (record->flags & kNotRandomized)) continue;

        float current = audioMan->getParameterValue(id, false);
        float value;
        if (record->style == QV_ParamStyle::k_float) {
            float target = audioMan->getRandomInRange(record->minValue, record->maxValue);
            // amount is a percentage of the way to the random target: with current 0.2, target 0.6
            // and amount 25 the result is 0.3.
            value = current + 0.01f * amount * (target - current);
            if (record->minValue == record->maxValue)
                QV_STD::printMessage("ParamInfo %s -> %f (%f)", record->shortName, value, record->maxValue);
        } else if (record->style == QV_ParamStyle::k_integer) {
            // One draw decides between three outcomes. For amount 50, a draw below 50 picks a
            // random value, 50 to 100 keeps the current one and above 100 goes back to the
            // default. An amount above 100 can let the random value win over the default, since
            // that test comes second.
            float chance = audioMan->getRandomInRange(0.0f, 150.0f);
            value = current;
            if (chance > 100.0f) value = record->defaultValue;
            if (amount > chance)
                value = roundHalfAwayFromZero(audioMan->getRandomInRange(record->minValue, record->maxValue));
            if (value > record->maxValue)
                QV_STD::printMessage("int ParamInfo %s -> %f (%f)", record->shortName, value, record->maxValue);
        } else {
            continue;
        }
        audioMan->setParameterValue(id, false, value);
        audioMan->callHost(QV_HostCode::k_parameterChanged, static_cast<uint32_t>(id));
    }
}

void QV_AudioObject::randomizeAll(float amount) {
    // The recursion also follows siblings, so a call on one module reaches the modules after it as
    // well as those below. The module itself comes last.
    if (QV_AudioObject* child = firstChildModule()) child->randomizeAll(amount);
    if (QV_AudioObject* sibling = nextModule()) sibling->randomizeAll(amount);
    randomize(amount);
}
