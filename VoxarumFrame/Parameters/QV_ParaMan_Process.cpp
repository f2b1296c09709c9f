// What the parameter core does once per processing call on the audio thread (meta refresh, glides, meta
// offsets), the meta assignments of the XY axes and the watched meters.
#include <bit>
#include <cmath>

#include "VoxarumFrame/Circuits/QV_CircuitModule.h"
#include "VoxarumFrame/Circuits/QV_MemoryRecord.h"
#include "VoxarumFrame/Parameters/QV_ParaMan.h"
#include "VoxarumFrame/Parameters/QV_ParameterChangeListener.h"
#include "VoxarumFrame/Base/QV_STD.h"

// Does the parameter core's share of each processing call and looks after meta assignments and
// watched meters. The function handed out here finds the core in the module record and runs
// processBlockStep, which restores released meta targets, takes in requested glides, advances them
// and adds the meta offsets last. Other threads hand over glides and deferred changes through
// atomic cells, bits and flags in the block. Deferred changes and meter polling are not part of
// that step; they have entry points of their own.
QV_ProcessFunction QV_ParaMan::getProcessFunction(QV_ProcessBlock*) { return &QV_ParaMan::process; }

void QV_ParaMan::process(int32_t*, int32_t*, CircuitModule* record, QV_ProcessBlock*) {
    if (auto* core = static_cast<QV_ParaMan*>(record->module)) core->processBlockStep();
}

// The order matters: the refresh and the glides write the plain stored value into a module's
// field, so the offsets have to be added after both or they would be overwritten.
void QV_ParaMan::processBlockStep() {
    trace("in");
    if (block) {
        // The request is cleared before the work starts, so one that arrives during the refresh is
        // served by the next call.
        if (block->metaRefreshRequested.exchange(0, std::memory_order_relaxed)) writeMetaTargets(false);
        collectGlideRequests();
        advanceGlides();
        applyMetaOffsets();
    }
    trace("out");
}

// Any thread: the cell's count moves on with every set, so the audio thread clears only the sets it applied.
void QV_ParaMan::deferChange(int32_t id, uint32_t kind) {
    std::atomic<uint32_t>& cell = block->deferredChanges[id];
    uint32_t seen = cell.load(std::memory_order_relaxed);
    // The kinds gather until the cell is cleared. If the step were 8, a first set of kind 2 would
    // give 10 and a second of kind 1 would give 19, holding both kinds. A failed exchange reloads
    // seen, so no other thread's set is lost.
    while (!cell.compare_exchange_weak(seen, (seen + QV_DeferredChange::kCountStep) | kind, std::memory_order_release,
                                       std::memory_order_relaxed)) {
    }
    // Raised after the cell, with release order, so that whoever takes the flag in
    // applyDeferredChanges also sees the cell.
    block->changesDeferred.store(1, std::memory_order_release);
}

// The module's field is written before its cell clears: a reader that finds the cell clear finds the field
// current. A set that arrives meanwhile changes the cell, and is applied again, at most a few times per block.
void QV_ParaMan::applyDeferredChanges() {
    // The flag is taken before the scan: a set that lands behind the scan raises it again and is
    // found by the next call.
    if (!block || !block->changesDeferred.exchange(0, std::memory_order_acquire)) return;
    constexpr int kAttempts = 4;
    for (int32_t id = 0; id < parameterCount; ++id) {
        std::atomic<uint32_t>& cell = block->deferredChanges[id];
        uint32_t seen = cell.load(std::memory_order_acquire);
        // An empty cell counts as cleared, which skips the loop and keeps the flag at the end from
        // being raised for it.
        bool cleared = seen == 0;
        for (int attempt = 0; !cleared && attempt < kAttempts; ++attempt) {
            const uint32_t kinds = seen & QV_DeferredChange::kKinds;
            void* pointer = QV_loadShared(block->valuePointers[id]);
            if ((kinds & QV_DeferredChange::kGlideField) && pointer)
                QV_storeShared(*static_cast<float*>(pointer), block->loadValue(id));
            // When both kinds are set, applying takes the place of notifying. Each attempt loads
            // the value afresh, so a repeat works with the latest one.
            if (kinds & QV_DeferredChange::kApply) {
                applyToModule(id, 0.0f);
            } else if (kinds & QV_DeferredChange::kNotify) {
                float value = block->loadValue(id);
                notifyModule(id, &value, 0.0f);
            }
            // On failure seen receives the cell's new content, and the next attempt works from
            // those kinds.
            cleared = cell.compare_exchange_strong(seen, 0, std::memory_order_acq_rel, std::memory_order_acquire);
        }
        // A cell still changing after four attempts is left for the next call, which bounds the
        // time spent here.
        if (!cleared) block->changesDeferred.store(1, std::memory_order_relaxed);
    }
}

// Slot 70 is bit 6 of word 1. The bit is set before the counter moves, because
// collectGlideRequests looks at the words only when the counter is not zero.
void QV_ParaMan::requestGlide(int32_t slot) {
    QV_storeShared(block->smoothingSlots[slot].running, 1);
    block->pendingGlides[slot / 64].fetch_or(uint64_t(1) << (slot % 64), std::memory_order_release);
    block->pendingGlideRequests.fetch_add(1, std::memory_order_release);
}

// Moves the glides other threads asked for into the audio thread's list; a slot is listed at most once.
void QV_ParaMan::collectGlideRequests() {
    // A count of -1 asks for a fresh start: the listed marks are cleared along with the list, or
    // their slots could never enter it again.
    if (block->activeSmoothingCount.load(std::memory_order_relaxed) == -1) {
        for (int32_t k = 0; k < smoothedCount; ++k) block->smoothingSlots[k].listed = 0;
        block->activeSmoothingCount.store(0, std::memory_order_relaxed);
    }
    if (block->pendingGlideRequests.exchange(0, std::memory_order_acquire) == 0) return;
    int32_t count = block->activeSmoothingCount.load(std::memory_order_relaxed);
    for (int32_t w = 0; w < block->pendingWordCount; ++w) {
        uint64_t bits = block->pendingGlides[w].exchange(0, std::memory_order_acquire);
        while (bits) {
            // Takes the lowest set bit and then clears it: with bits 2 and 6 set in word 1, slots
            // 66 and 70 come out in turn.
            int32_t slot = w * 64 + std::countr_zero(bits);
            bits &= bits - 1;
            QV_GlideSlot& glide = block->smoothingSlots[slot];
            // A slot already in the list keeps its place and follows its new step and target,
            // since advanceGlides reads both from the slot every time.
            if (glide.listed || count >= smoothedCount) continue;
            glide.listed = 1;
            block->activeSmoothing[count++] = slot;
        }
    }
    block->activeSmoothingCount.store(count, std::memory_order_relaxed);
}

// Moves each listed glide by one step per call. From 0 with step 10, target 30 and 3 remaining,
// the calls give 10, 20 and then 30. The last value is the target itself, not a sum, so rounding
// errors do not remain.
void QV_ParaMan::advanceGlides() {
    int32_t count = block->activeSmoothingCount.load(std::memory_order_relaxed);
    for (int32_t k = 0; k < count;) {
        int32_t slotIndex = block->activeSmoothing[k];
        QV_GlideSlot& slot = block->smoothingSlots[slotIndex];
        const QV_ParameterInfo& record = table[slot.id];
        int32_t remaining = QV_loadShared(slot.remaining);
        QV_storeShared(slot.remaining, remaining - 1);
        float value;
        // A glide with nothing remaining, or a negative count, also ends here and jumps straight
        // to its target.
        bool finished = remaining <= 1;
        if (!finished) {
            value = block->loadValue(slot.id) + QV_loadShared(slot.step);
            // Cyclic parameters wrap by one span: in a range of 0 to 360, 355 plus a step of 10
            // gives 365 and becomes 5. This relies on a step being no longer than the span.
            if (flagsOf(slot.id) & QV_ParamFlag::k_cyclic) {
                float span = record.maxValue - record.minValue;
                if (value < record.minValue) value += span;
                else if (value > record.maxValue) value -= span;
            }
        } else {
            QV_storeShared(slot.remaining, -1);
            value = QV_loadShared(slot.target);
        }
        block->storeValue(slot.id, value);
        if (void* pointer = QV_loadShared(block->valuePointers[slot.id]))
            QV_storeShared(*static_cast<float*>(pointer), value);
        if (finished) {
            slot.listed = 0;
            QV_storeShared(slot.running, 0);
            // The last entry fills the gap, and k stays put so that the moved entry still gets its
            // step in this call.
            block->activeSmoothing[k] = block->activeSmoothing[--count];
        } else {
            ++k;
        }
    }
    block->activeSmoothingCount.store(count, std::memory_order_relaxed);
}

void QV_ParaMan::applyMetaOffsets() {
    if (xyCount == 0) {
        block->metaDirty.store(0, std::memory_order_relaxed);
        return;
    }
    int32_t reached = 0;
    // Axes take the XY coordinates in id order; the search starts at id 1 and ends when none is left.
    int32_t next = 0;
    if (next < xyParameterCount && block->xyParameters[next] == 0) ++next;
    for (int32_t axis = 0; axis < xyCount && next < xyParameterCount; ++axis) {
        int32_t xy = block->xyParameters[next++];
        float x = block->loadValue(xy);
        for (int32_t s = 0; s < metaSlotsPerXY; ++s) {
            QV_MetaSlot& slot = block->metaSlots[axis * metaSlotsPerXY + s];
            int32_t target = QV_loadShared(slot.target);
            if (target < 0 || target >= parameterCount) continue;
            // Full travel of 100 gives the whole amount: up 40 at x = 50 adds 20, and down -30 at
            // x = -50 adds -15.
            float offset = x > 0.0f ? QV_loadShared(slot.up) * x * 0.01f : QV_loadShared(slot.down) * x * -0.01f;
            QV_storeShared(slot.offset, offset);
            auto* pointer = static_cast<float*>(QV_loadShared(block->valuePointers[target]));
            if (!pointer) continue;
            // The first offset for a target starts from the stored value, later ones add to the
            // field. That way several axes sum up, and offsets do not pile up from call to call.
            if (!block->metaTouched[target]) {
                block->metaTouched[target] = 1;
                block->metaOrder[reached++] = target;
                QV_storeShared(*pointer, block->loadValue(target) + offset);
            } else {
                QV_storeShared(*pointer, QV_loadShared(*pointer) + offset);
            }
        }
    }
    block->metaDirty.store(0, std::memory_order_relaxed);
    // Limits apply only after all offsets are summed. In a range of 0 to 100, 60 + 80 - 50 gives
    // 90, while limiting after each step would give 50. The touched marks are reset for the next
    // call.
    for (int32_t k = 0; k < reached; ++k) {
        int32_t target = block->metaOrder[k];
        block->metaTouched[target] = 0;
        auto* pointer = static_cast<float*>(QV_loadShared(block->valuePointers[target]));
        float value = QV_loadShared(*pointer);
        const QV_ParameterInfo& record = table[target];
        if (value < record.minValue) value = record.minValue;
        if (value > record.maxValue) value = record.maxValue;
        QV_storeShared(*pointer, value);
    }
}

// A target of -2 keeps the assignment and only renews the offset; other negative or too large ids
// clear the slot. A missing slot makes the call do nothing.
void QV_ParaMan::assignMetaSlot(int32_t axis, int32_t slotIndex, int32_t target) {
    QV_MetaSlot* slot = getMetaSlot(axis, slotIndex);
    if (!slot) return;
    block->metaDirty.store(1, std::memory_order_relaxed);
    int32_t xy = axis < xyParameterCount ? block->xyParameters[axis] : -1;
    float x = xy >= 0 ? getParameterValue(xy, false) : 0.0f;
    if (target != -2) {
        int32_t previous = QV_loadShared(slot->target);
        if (target < 0 || target >= parameterCount) {
            target = -1;
            if (previous >= 0) releaseMetaTarget(previous);
        } else {
            setParam(target, 0, getParameterValue(target, false), kMetaExtra);
            float range = table[target].maxValue - table[target].minValue;
            int32_t slotParameter = ownId(firstMetaIndex() + 3 * (axis * metaSlotsPerXY + slotIndex));
            // The up and down records follow the slot's target record. Their limits become the
            // target's full span both ways: a target from -100 to 100 gives -200 to 200.
            for (int32_t k = 1; k <= 2 && slotParameter + k < parameterCount; ++k) {
                table[slotParameter + k].minValue = -range;
                table[slotParameter + k].maxValue = range;
            }
            // Amounts left from an earlier target are cut to the new span: 150 becomes 100 for a
            // target from 0 to 100.
            QV_storeShared(slot->up, std::fmax(-range, std::fmin(range, QV_loadShared(slot->up))));
            QV_storeShared(slot->down, std::fmax(-range, std::fmin(range, QV_loadShared(slot->down))));
            if (previous >= 0 && previous != target) releaseMetaTarget(previous);
        }
        QV_storeShared(slot->target, target);
    }
    float offset = x > 0.0f ? 0.01f * x * QV_loadShared(slot->up) : -0.01f * x * QV_loadShared(slot->down);
    QV_storeShared(slot->offset, offset);
    if (xy >= 0) setParam(xy, 0, x, kMetaExtra);
}

// applyMetaOffsets writes only to assigned targets, so a released field would keep its last
// offset. The request has the next processing step write the stored value back.
void QV_ParaMan::releaseMetaTarget(int32_t target) {
    setParam(target, 0, getParameterValue(target, false), kMetaExtra);
    block->metaRefreshRequested.store(1, std::memory_order_relaxed);
}

void QV_ParaMan::clearMetaAssignments() {
    for (int32_t axis = 0; axis < xyCount; ++axis)
        for (int32_t slot = 0; slot < metaSlotsPerXY; ++slot) assignMetaSlot(axis, slot, -1);
}

void QV_ParaMan::refreshMetaTargets() { writeMetaTargets(true); }

// The processing function refreshes without the report lines: the audio thread does not log.
void QV_ParaMan::writeMetaTargets(bool report) {
    if (!block) return;
    for (int32_t k = 0; k < block->metaTargetCount; ++k) {
        int32_t id = block->metaTargets[k];
        auto* pointer = static_cast<float*>(QV_loadShared(block->valuePointers[id]));
        if (!pointer) {
            if (report) QV_STD::printMessage("ALERT! Metaparam has nullptr %d: %s", id, table[id].longName);
            continue;
        }
        float old = QV_loadShared(*pointer);
        float value = block->loadValue(id);
        if (old != value) {
            if (report) QV_STD::printMessage("Updating %s %f -> %f", table[id].longName, double(old), double(value));
            QV_storeShared(*pointer, value);
        }
    }
}

void QV_ParaMan::setupWatchedMeters() {
    if (!table) return;
    int32_t count = 0;
    for (int32_t j = 0; j < parameterCount; ++j)
        if (table[j].style == QV_ParamStyle::k_meter) ++count;
    if (watchedIds) QV_FREE(watchedIds);
    if (watchedLast) QV_FREE(watchedLast);
    // A table without meters still asks for one element, because pollWatchedMeters takes a null
    // list to mean that nothing was set up.
    watchedIds = static_cast<int32_t*>(QV_ALLOCATE(sizeof(int32_t) * size_t(count > 0 ? count : 1)));
    watchedLast = static_cast<float*>(QV_ALLOCATE(sizeof(float) * size_t(count > 0 ? count : 1)));
    watchedCount = 0;
    for (int32_t j = 0; j < parameterCount; ++j) {
        if (table[j].style != QV_ParamStyle::k_meter) continue;
        watchedIds[watchedCount] = j;
        watchedLast[watchedCount++] = 0.0f;
    }
    // Only an interval of 0 gets the default. A negative one stays and keeps polling switched off.
    if (watchInterval == 0) watchInterval = kDefaultWatchInterval;
    watchCounter = 0;
}

void QV_ParaMan::pollWatchedMeters(int32_t samples) {
    if (!watchedIds || watchInterval <= 0) return;
    watchCounter += samples;
    if (watchCounter < watchInterval) return;
    for (int32_t k = 0; k < watchedCount; ++k) {
        int32_t id = watchedIds[k];
        float value = getParameterValue(id, false);
        // Written this way so that a NaN always counts as changed.
        if (!(value == watchedLast[k])) {
            if (changeListener) changeListener->parameterChanged(id, value);
            watchedLast[k] = value;
        }
    }
    // Keeps the remainder so that the rhythm does not drift: at an interval of 1000, 900 + 256
    // polls once and leaves 156. A call that spans several intervals still polls once.
    watchCounter %= watchInterval;
}
