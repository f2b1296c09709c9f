// The set and read paths of values and binary data. setParam runs on whatever thread sets a value, the audio
// thread included: it allocates nothing and takes no lock. While audio runs, a set on another thread stores the
// core's value and leaves the module's side (its field, notification, broadcast) to the audio thread: the render
// reads those without a lock.
#include <cmath>
#include <cstring>

#include "VoxarumFrame/Circuits/QV_AOMessage.h"
#include "VoxarumFrame/Parameters/QV_ParaMan.h"
#include "VoxarumFrame/Parameters/QV_ParameterCoreHost.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {

constexpr uint32_t kImmediateMask = 0xFF;

}  // namespace

// The lock bit of a record may change on the main thread while the audio thread sets the value.
uint32_t QV_ParaMan::flagsOf(int32_t id) const { return QV_loadShared(table[id].flags); }

void QV_ParaMan::setParam(int32_t id, int32_t flagBits, float v, float extra) {
    if (!table || !block || id < 0 || id >= parameterCount) {
        QV_STD::printMessage("Can't set Parmeter with ID %d\n", id);
        return;
    }
    const bool applying =
        applyingState.load(std::memory_order_relaxed) || stateInfoLevel.load(std::memory_order_relaxed) > 0;
    bool immediate = applying || block->activeSmoothingCount.load(std::memory_order_relaxed) == -1 ||
                     (static_cast<uint32_t>(flagBits) & kImmediateMask) != 0;
    // A state restore changes the modules at once: the reader relies on what they answer on the way.
    const bool restoring = applying || stateReads.load(std::memory_order_relaxed) > 0;
    const bool handOver = !restoring && coreHost && coreHost->changesWaitForAudioThread();
    const QV_ParameterInfo& record = table[id];
    const uint32_t flags = flagsOf(id);
    if (QV_ParamStyle::isBinary(record.style)) return;
    if (record.style == QV_ParamStyle::k_meter) {
        QV_STD::printMessage("QV_ParaMan::setParam k_meter %d %s\n", id, record.longName);
        return;
    }
    // A NaN compares false with both limits and would reach the modules; the value is kept instead.
    if (std::isnan(v)) return;
    if (v > record.maxValue) {
        v = record.maxValue;
    } else if (v < record.minValue) {
        if (strcmp(record.longName, "Revision") == 0)
            QV_STD::printMessage("Preset for rev %d loaded into rev %d, %s", static_cast<int32_t>(v),
                                 static_cast<int32_t>(record.minValue), record.longName);
        else
            QV_STD::printMessage("value < pinfo.minValue %s %f < %f", record.longName, double(v),
                                 double(record.minValue));
        v = record.minValue;
    }

    void* pointer = QV_loadShared(block->valuePointers[id]);
    bool notifies = !pointer || (flags & QV_ParamFlag::k_notifyModule);
    int32_t slotIndex = block->smoothingSlotOf[id];
    if (!(flags & QV_ParamFlag::k_smoothed) || slotIndex < 0) {
        block->storeValue(id, v);
        finishSet(id, v, extra, handOver);
        return;
    }

    QV_GlideSlot& slot = block->smoothingSlots[slotIndex];
    bool underWay = QV_loadShared(slot.running) != 0;
    if (!underWay && QV_loadShared(slot.remaining) > 0) {
        // A glide that ended without leaving the list state behind: stop it where its target is.
        QV_storeShared(slot.remaining, 0);
        QV_storeShared(slot.step, 0.0f);
        QV_storeShared(slot.target, v);
        block->storeValue(id, v);
    }
    float factor = 0.02f;
    int32_t steps = kGlideSteps;
    if (immediate) {
        block->storeValue(id, v);
        factor = 1.0f;
        steps = 1;
    }
    float difference = v - block->loadValue(id);
    if (difference == 0.0f && !underWay) {
        block->metaDirty.store(1, std::memory_order_relaxed);
        immediate = true;
    }
    if (flags & QV_ParamFlag::k_cyclic) {
        float other = difference > 0.0f ? difference - record.maxValue : difference + record.maxValue;
        if (std::fabs(other) < std::fabs(difference)) difference = other;
    }
    if (v != QV_loadShared(slot.target)) {
        QV_storeShared(slot.step, factor * difference);
        QV_storeShared(slot.remaining, steps);
        QV_storeShared(slot.target, v);
    }

    if (underWay) {
        // The processing function may be ending this glide right now; asking again makes it list the slot on
        // its next call, so the new target is reached even if that ending overwrote the slot's count.
        requestGlide(slotIndex);
        if (immediate) {
            block->storeValue(id, v);
            finishSet(id, v, extra, handOver);
        } else if (notifies && handOver) {
            deferChange(id, QV_DeferredChange::kNotify);
        } else if (notifies) {
            float value = block->loadValue(id);
            notifyModule(id, &value, extra);
        }
        return;
    }
    if (immediate) {
        QV_storeShared(slot.remaining, 0);
        QV_storeShared(slot.step, 0.0f);
        block->storeValue(id, v);
        if (handOver) deferChange(id, QV_DeferredChange::kGlideField);
        else if (pointer) QV_storeShared(*static_cast<float*>(pointer), v);
        finishSet(id, v, extra, handOver);
        return;
    }
    requestGlide(slotIndex);
    if (notifies && handOver) {
        deferChange(id, QV_DeferredChange::kNotify);
    } else if (notifies) {
        float value = block->loadValue(id);
        notifyModule(id, &value, extra);
    }
}

void QV_ParaMan::finishSet(int32_t id, float v, float extra, bool handOver) {
    const QV_ParameterInfo& record = table[id];
    QV_AudioObject* module = moduleOf(id);
    if (QV_ParamStyle::isWholeNumber(record.style)) {
        v = std::floor(v + 0.5f);
        // The core's own selectors answer at once even when their effect waits: hosts read the value back.
        if (handOver && module == this && record.style == QV_ParamStyle::k_target)
            v = acceptedOwnTarget(record.moduleParamIndex, v);
        block->storeValue(id, v);
    }
    if (handOver && (module != this || ownChangeTouchesRender(record.moduleParamIndex))) {
        deferChange(id, QV_DeferredChange::kApply);
        return;
    }
    applyToModule(id, extra);
}

void QV_ParaMan::applyToModule(int32_t id, float extra) {
    const QV_ParameterInfo& record = table[id];
    const uint32_t flags = flagsOf(id);
    void* pointer = QV_loadShared(block->valuePointers[id]);
    const float v = block->loadValue(id);
    if (QV_ParamStyle::isWholeNumber(record.style)) {
        if (pointer) {
            QV_storeShared(*static_cast<int32_t*>(pointer), static_cast<int32_t>(v));
            QV_AudioObject* module = moduleOf(id);
            if ((flags & QV_ParamFlag::k_modSource) && module &&
                (module->isActive() || (module->flags & QV_ModuleFlag::k_activeWhileSourceUsed)))
                updateSourceUsage(false);
        }
    } else if (record.style == QV_ParamStyle::k_float && pointer) {
        QV_storeShared(*static_cast<float*>(pointer), v);
    }
    if (!pointer || (flags & QV_ParamFlag::k_notifyModule)) {
        float value = block->loadValue(id);
        notifyModule(id, &value, extra);
    }
    if (flags & QV_ParamFlag::k_broadcastChange)
        if (QV_AudioObject* module = moduleOf(id))
            module->sendToRegistry(QV_MessageMask_All, QV_Message_ProcessFunctionChanged, module->getModuleId(),
                                   module);
}

void QV_ParaMan::notifyModule(int32_t id, float* value, float extra) {
    const QV_ParameterInfo& record = table[id];
    QV_AudioObject* module = moduleOf(id);
    if (!module) return;
    float before = *value;
    if (module == this) {
        ownParameterChanged(record.moduleParamIndex, value, extra);
    } else {
        module->parameterChanged(record.moduleParamIndex);
        // A target selector may be rewritten by its module; what it keeps becomes the core's value.
        void* pointer = QV_loadShared(block->valuePointers[id]);
        if (record.style == QV_ParamStyle::k_target && pointer)
            *value = float(QV_loadShared(*static_cast<int32_t*>(pointer)));
    }
    if (record.style == QV_ParamStyle::k_target && *value != before) block->storeValue(id, *value);
}

QV_ParameterInfo* QV_ParaMan::getParameterInfo(int32_t index, bool published) {
    if (!table || !block) return nullptr;
    if (published) index = index >= 0 && index < publishedCount ? block->publishedMap[index] : -1;
    return index >= 0 && index < parameterCount ? &table[index] : nullptr;
}

void QV_ParaMan::setParameterValue(int32_t index, bool published, float value) {
    if (published && block) index = index >= 0 && index < publishedCount ? block->publishedMap[index] : -1;
    setParam(index, 0, value);
}

float QV_ParaMan::getParameterValue(int32_t index, bool published) {
    if (!table || !block) return 0.0f;
    if (published) {
        if (index < 0 || index >= publishedCount) return 0.0f;
        index = block->publishedMap[index];
    }
    if (index < 0 || index >= parameterCount) return 0.0f;
    const QV_ParameterInfo& record = table[index];
    const uint32_t flags = flagsOf(index);
    void* pointer = QV_loadShared(block->valuePointers[index]);
    int32_t slot = block->smoothingSlotOf[index];
    if ((flags & QV_ParamFlag::k_smoothed) && slot >= 0)
        return QV_loadShared(block->smoothingSlots[slot].target);
    // A value still waiting for the audio thread is in the core only; the module's field has it once the cell
    // is clear.
    if (record.style == QV_ParamStyle::k_integer && pointer &&
        block->deferredChanges[index].load(std::memory_order_acquire) == 0)
        return float(QV_loadShared(*static_cast<int32_t*>(pointer)));
    if (record.style == QV_ParamStyle::k_meter && pointer) return QV_loadShared(*static_cast<float*>(pointer));
    return block->loadValue(index);
}

void QV_ParaMan::setParameterValueComplex(int32_t id, const void* data, int32_t length) {
    if (!data) {
        QV_STD::printMessage("QV_ParaMan::setParameterValueComplex with NULL data");
        return;
    }
    if (!table || id < 0 || id >= parameterCount) {
        QV_STD::printMessage("WTF? QV_ParaMan::setParameterValueComplex Param %d is NULL", id);
        return;
    }
    const QV_ParameterInfo& record = table[id];
    if (!QV_ParamStyle::isBinary(record.style)) return;
    int32_t capacity = static_cast<int32_t>(record.maxValue);
    QV_AudioObject* module = moduleOf(id);
    if (record.style != QV_ParamStyle::k_text && length > capacity) {
        QV_STD::printMessage("ALERT! PARAMAN COMPLEX PARAM TOO BIG (%d - %d) - %s %s", length, capacity,
                             module ? module->getName() : "", record.longName);
        return;
    }
    int32_t count = length == 0 ? capacity : (length < capacity ? length : capacity);
    if (count < 0) count = 0;
    if (record.style == QV_ParamStyle::k_text) {
        size_t textLength = strnlen(static_cast<const char*>(data), size_t(count));
        if (textLength >= size_t(count)) {
            QV_STD::printMessage("ALERT! QV_AudioMan::setParameterValueComplex text too long for %s (%d)",
                                 record.longName, count);
            QV_STD::printBacktrace();
            return;
        }
        // Only the text and its terminator are read: the caller's buffer may end there.
        count = static_cast<int32_t>(textLength) + 1;
    }
    if (!module) return;
    void* pointer = module->getParameterPointer(record.moduleParamIndex);
    if (pointer) {
        // The storage is live: what the module would refuse must not reach it, or it stays in every later save.
        if (!module->acceptsComplexParameter(record.moduleParamIndex, data, count)) return;
        memcpy(pointer, data, size_t(count));
        if (!(record.flags & QV_ParamFlag::k_notifyModule)) return;
    }
    if (module == this) {
        float value = 0.0f;
        ownParameterChanged(record.moduleParamIndex, &value, 0.0f);
        return;
    }
    module->setParameterComplex(record.moduleParamIndex, data, count);
    if (record.flags & QV_ParamFlag::k_notifyModule) module->parameterChanged(record.moduleParamIndex);
}
