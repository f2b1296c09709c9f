/*
 * Computes the size of one memory block and divides it into a header and its arrays. sizeFor and
 * carve run the same walk: without a base address it only adds up sizes, with one it yields the
 * addresses that are stored in the header. Both calls therefore need the same counts, and an array
 * added to the walk is measured and placed by the same line.
 */
#include "VoxarumFrame/Parameters/QV_ParameterBlock.h"

#include <new>

namespace {

// Walks the block's arrays in their fixed order; with a null base it only measures.
class Carver {
public:
    explicit Carver(uint8_t* base) : base(base) {}

    template <typename T>
    T* take(int64_t count) {
        // Rounds up to the type's alignment: offset 13 becomes 16 for an 8-byte type. Only the
        // offset is aligned, so the base must be aligned for the strictest type itself.
        offset = (offset + alignof(T) - 1) & ~(alignof(T) - 1);
        T* at = base ? reinterpret_cast<T*>(base + offset) : nullptr;
        // A negative count takes no space, just like zero.
        offset += sizeof(T) * static_cast<size_t>(count > 0 ? count : 0);
        return at;
    }
    size_t size() const { return (offset + 15) & ~size_t(15); }

private:
    uint8_t* base;
    size_t offset = 0;
};

// One bit per glide slot: 0 slots need no word, 64 need one, 65 need two.
int32_t pendingWords(int32_t smoothed) { return (smoothed + 63) / 64; }

// One order for measuring and carving, so that the size always matches the layout.
void layOut(Carver& carver, QV_ParameterBlock* block, const QV_ParameterBlockCounts& c) {
    int64_t n = c.parameters;
    // Widened before multiplying, so a large product cannot overflow 32 bits.
    int64_t metaSlots = int64_t(c.xyCount) * c.metaPerXY;
    // Reserves the header's place at offset 0, where carve has already constructed it.
    carver.take<QV_ParameterBlock>(1);
    float* values = carver.take<float>(n);
    void** pointers = carver.take<void*>(n);
    int32_t* slotOf = carver.take<int32_t>(n);
    int32_t* active = carver.take<int32_t>(c.smoothed);
    QV_GlideSlot* slots = carver.take<QV_GlideSlot>(c.smoothed);
    QV_MetaSlot* meta = carver.take<QV_MetaSlot>(metaSlots);
    int32_t* touched = carver.take<int32_t>(n);
    int32_t* order = carver.take<int32_t>(n);
    int32_t* targets = carver.take<int32_t>(c.metaTargets);
    int32_t* published = carver.take<int32_t>(n);
    int32_t* xy = carver.take<int32_t>(c.xyCount);
    int32_t* offsets = carver.take<int32_t>(c.sources);
    int32_t* widths = carver.take<int32_t>(c.sources);
    int32_t* compact = carver.take<int32_t>(c.sources);
    auto* pending = carver.take<std::atomic<uint64_t>>(pendingWords(c.smoothed));
    QV_MatrixRecord* matrix = carver.take<QV_MatrixRecord>(c.matrixSlots);
    auto* deferred = carver.take<std::atomic<uint32_t>>(n);
    if (!block) return;

    block->records = nullptr;
    block->count = c.parameters;
    block->values = values;
    block->valuePointers = pointers;
    block->smoothingSlotOf = slotOf;
    block->activeSmoothing = active;
    block->smoothingSlots = slots;
    block->xyCount = c.xyCount;
    block->metaSlotsPerXY = c.metaPerXY;
    block->metaSlots = meta;
    block->metaTouched = touched;
    block->metaOrder = order;
    block->metaTargetCount = c.metaTargets;
    block->metaTargets = targets;
    block->publishedMap = published;
    block->xyParameters = xy;
    block->sourceCount = c.sources;
    block->sourceOffsets = offsets;
    block->sourceWidths = widths;
    block->compactToSource = compact;
    block->pendingGlides = pending;
    block->pendingWordCount = pendingWords(c.smoothed);
    block->matrix = matrix;
    block->matrixSlotCount = c.matrixSlots;
    // Raw memory holds no atomic objects, so each is constructed in place at zero. The plain
    // arrays are not written here; entries that mean "none" by -1 have to be filled in afterwards.
    for (int32_t i = 0; i < block->pendingWordCount; ++i) new (&pending[i]) std::atomic<uint64_t>(0);
    block->deferredChanges = deferred;
    for (int64_t i = 0; i < n; ++i) new (&deferred[i]) std::atomic<uint32_t>(0);
}

}  // namespace

size_t QV_ParameterBlock::sizeFor(const QV_ParameterBlockCounts& counts) {
    Carver carver(nullptr);
    layOut(carver, nullptr, counts);
    return carver.size();
}

QV_ParameterBlock* QV_ParameterBlock::carve(void* memory, const QV_ParameterBlockCounts& counts) {
    // Constructed before the walk, which writes into it; the empty braces zero the members the
    // walk does not set, such as the counters.
    auto* block = new (memory) QV_ParameterBlock{};
    Carver carver(static_cast<uint8_t*>(memory));
    layOut(carver, block, counts);
    return block;
}
