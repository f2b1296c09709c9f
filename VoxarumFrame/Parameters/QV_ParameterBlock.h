#pragma once
// The parameter core's region of the process memory: every parameter's current value and value address, the
// glide slots, the meta slots of the XY controls, the published order, the modulation-matrix records and the
// per-source arrays. Sized once at engage and carved out of one block, so the render path reaches everything
// through plain arrays and never allocates.
//
// Threads: host automation sets values on the audio thread, the editor and the state reader on the main thread,
// and the core's processing function advances glides and meta offsets on the audio thread. Every cell that more
// than one thread touches is accessed through std::atomic_ref (relaxed; each cell stands alone) or is a
// std::atomic. The list of glides under way belongs to the audio thread alone: other threads only raise a
// glide's bit in `pendingGlides`, which the processing function collects. While audio runs, what a change from
// another thread does to its module waits in `deferredChanges` for the start of the next block.

#include <atomic>
#include <cstddef>
#include <cstdint>

struct QV_ParameterInfo;

// One smoothed parameter's glide.
struct QV_GlideSlot {
    int32_t id;
    float step;         // added once per processing call
    int32_t remaining;  // steps to go; -1 or 0 when idle
    float target;
    int32_t running;    // set when a glide is requested, cleared when it ends
    int32_t listed;     // audio thread only: the slot is in the list of glides under way
};

// One assignment of an XY axis to a target parameter.
struct QV_MetaSlot {
    int32_t target;  // parameter id, -1 for none
    float down;      // range used while the axis is at or below 0
    float up;        // range used while the axis is above 0
    float offset;    // offset last applied
};

// One slot of the core's modulation matrix.
struct QV_MatrixRecord {
    int32_t source;
    int32_t target;  // parameter id, -1 for none
    float depth;
    int32_t viaSource;
    float viaDepth;
};

// What a change left for the audio thread still has to do.
namespace QV_DeferredChange {
inline constexpr uint32_t kApply = 1;      // write the value into the module's field, then notify as a set does
inline constexpr uint32_t kNotify = 2;     // only notify the module (a glide writes the field itself)
inline constexpr uint32_t kGlideField = 4; // a glide that was stopped: its float field takes the value first
inline constexpr uint32_t kKinds = 7;
inline constexpr uint32_t kCountStep = 8;
}  // namespace QV_DeferredChange

// The counts the block is sized for.
struct QV_ParameterBlockCounts {
    int32_t parameters = 0;   // N
    int32_t smoothed = 0;     // S
    int32_t xyCount = 0;      // A
    int32_t metaPerXY = 0;    // B
    int32_t metaTargets = 0;  // M
    int32_t sources = 0;      // g, entry 0 being "none"
    int32_t matrixSlots = 0;  // E
};

struct QV_ParameterBlock {
    QV_ParameterInfo* records;
    int32_t count;
    float* values;
    void** valuePointers;
    // Glides under way; -1 while a compact state is applied (sets are then immediate).
    std::atomic<int32_t> activeSmoothingCount;
    int32_t* smoothingSlotOf;  // per parameter, -1 when it does not glide
    int32_t* activeSmoothing;  // slots under way, audio thread only
    QV_GlideSlot* smoothingSlots;
    int32_t xyCount;
    int32_t metaSlotsPerXY;
    QV_MetaSlot* metaSlots;
    std::atomic<int32_t> metaDirty;
    int32_t* metaTouched;  // render scratch: per parameter, non-zero once reached in this call
    int32_t* metaOrder;    // render scratch: targets reached in this call
    int32_t metaTargetCount;
    int32_t* metaTargets;
    int32_t* publishedMap;
    int32_t* xyParameters;
    std::atomic<uint8_t> metaRefreshRequested;

    // Glide requests from any thread, one bit per glide slot, collected by the processing function.
    std::atomic<uint64_t>* pendingGlides;
    int32_t pendingWordCount;
    std::atomic<int32_t> pendingGlideRequests;
    // Changes left for the audio thread, one cell per parameter: QV_DeferredChange kinds in the low bits and a
    // count of the sets above them, so that a set arriving while the audio thread applies one is never taken
    // for the one applied. `changesDeferred` is raised after a cell.
    std::atomic<uint32_t>* deferredChanges;
    std::atomic<uint8_t> changesDeferred;
    QV_MatrixRecord* matrix;
    int32_t matrixSlotCount;
    int32_t sourceCount;
    int32_t* sourceOffsets;
    int32_t* sourceWidths;
    int32_t* compactToSource;

    // Bytes a block for these counts needs, header and arrays.
    static size_t sizeFor(const QV_ParameterBlockCounts& counts);
    // Lays a block out in `memory` (at least sizeFor bytes, 16-byte aligned, zeroed by the engine) and returns it.
    static QV_ParameterBlock* carve(void* memory, const QV_ParameterBlockCounts& counts);

    float loadValue(int32_t id) const { return std::atomic_ref<float>(values[id]).load(std::memory_order_relaxed); }
    void storeValue(int32_t id, float value) {
        std::atomic_ref<float>(values[id]).store(value, std::memory_order_relaxed);
    }
};

// Relaxed access to one cell shared between threads.
template <typename T>
inline T QV_loadShared(const T& cell) {
    return std::atomic_ref<T>(const_cast<T&>(cell)).load(std::memory_order_relaxed);
}
template <typename T>
inline void QV_storeShared(T& cell, T value) {
    std::atomic_ref<T>(cell).store(value, std::memory_order_relaxed);
}
