#include "VoxarumFrame/Circuits/QV_MemoryRecord.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "Platform/CoreFoundation/ObjectRelease.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {

// Sits directly in front of every block: where the region (and its label) starts, and what was asked for.
struct BlockHeader {
    const char* label;
    uint64_t length;
    int32_t marker;  // 0 from allocation on
};

const char* const kProductName = "Pindra3";

BlockHeader* headerOf(const void* block) {
    return reinterpret_cast<BlockHeader*>(const_cast<void*>(block)) - 1;
}

// The part of the path after its last separator; the first and the last character are never taken as one.
const char* fileNameOf(const char* path) {
    size_t length = strlen(path);
    if (length < 3) return path;
    for (size_t i = length - 2; i >= 1; --i) {
        if (path[i] == '/' || path[i] == '\\') return path + i + 1;
    }
    return path;
}

// Late frees are thinned out as they grow in number, so a teardown of thousands of blocks stays readable.
bool isReportedLateFree(int remaining) {
    return remaining <= 4 || (remaining <= 90 && remaining % 10 == 0) || remaining % 100 == 0;
}

}  // namespace

void* QV_MemoryRecord::allocateBlock(size_t length, size_t alignment, const char* file, int line, bool zeroed) {
    if (length == 0) {
        QV_STD::printMessage("Allocating 0 bytes in %s - %d", file, line);
        return nullptr;
    }
    const char* name = fileNameOf(file);
    char lineText[16];
    const size_t lineLength = size_t(QV_STD::snprintf(lineText, sizeof lineText, "%d", line));
    const size_t labelSize = strlen(name) + 1 + lineLength + 1;

    // Below the header's own alignment the header could not be read safely; a larger alignment serves too.
    if (alignment < alignof(BlockHeader)) alignment = alignof(BlockHeader);
    const size_t overhead = labelSize + sizeof(BlockHeader) + 2 * alignment;
    const bool sizeFits = alignment <= SIZE_MAX / 4 && length <= SIZE_MAX - overhead;
    // calloc clears only memory that was in use before: fresh pages from the system stay untouched.
    void* raw = !sizeFits ? nullptr : zeroed ? std::calloc(1, overhead + length) : std::malloc(overhead + length);
    char* region = static_cast<char*>(raw);
    QV_ASSERT(region != nullptr, "Out of Memory?");

    QV_STD::snprintf(region, labelSize, "%s-%s", name, lineText);

    const uintptr_t start = reinterpret_cast<uintptr_t>(region);
    const uintptr_t earliest = start + labelSize + sizeof(BlockHeader);
    const uintptr_t aligned = (earliest + alignment - 1) & ~uintptr_t(alignment - 1);
    char* block = region + (aligned - start);
    *headerOf(block) = BlockHeader{region, length, 0};

    std::lock_guard<std::mutex> guard(lock_);
    ++outstanding_;
    if (!active_) {
        memset(table_, 0, sizeof table_);
        currentIndex_ = 0;
        recordedBlocks_ = 0;
        allocations_ = 0;
        frees_ = 0;
        active_ = true;
    }
    ++allocations_;
    recordBlock(block);
    return block;
}

void QV_MemoryRecord::freeBlock(void* block, const char* file, int line) {
    if (!block) {
        QV_STD::printMessage("freeing NULL in %s %d", file, line);
        return;
    }
    const BlockHeader header = *headerOf(block);
    bool known = true;
    bool late = false;
    int remaining = 0;
    {
        std::lock_guard<std::mutex> guard(lock_);
        remaining = --outstanding_;
        if (active_) {
            ++frees_;
            known = forgetBlock(block);
        } else {
            late = true;
        }
    }
    // Logged outside the lock: the log must never wait for, or re-enter, the allocator.
    if (!known) QV_STD::printMessage("free on non-existant memory block %s", file);
    if (late) {
        if (remaining == 0) {
            QV_STD::printMessage("0 allocations left, all memory purged by %s", kProductName);
        } else if (isReportedLateFree(remaining)) {
            if (header.marker != 0) {
                QV_STD::printMessage("%d allocations left", remaining);
            } else {
                QV_STD::printMessage("%d late free %X - %s", remaining,
                                     unsigned(reinterpret_cast<uintptr_t>(block)), header.label);
            }
        }
    }
    std::free(const_cast<char*>(header.label));
}

void QV_MemoryRecord::closeDown() {
    bool wasActive;
    uint32_t allocations, frees;
    {
        std::lock_guard<std::mutex> guard(lock_);
        wasActive = active_;
        allocations = allocations_;
        frees = frees_;
        active_ = false;
    }
    if (wasActive) {
        QV_STD::printMessage("QV_MemoryRecord closing down with %d allocations vs %d freed", int(allocations),
                             int(frees));
    }
}

// Probes forward from the last position; a full table leaves the block unrecorded but usable.
bool QV_MemoryRecord::recordBlock(void* block) {
    // A full table would be walked once round to the same place: skip the walk.
    if (recordedBlocks_ == kTableSize) return false;
    int index = currentIndex_;
    for (int examined = 0; examined < kTableSize; ++examined) {
        index = index + 1 == kTableSize ? 0 : index + 1;
        if (!table_[index]) {
            table_[index] = block;
            currentIndex_ = index;
            ++recordedBlocks_;
            return true;
        }
    }
    currentIndex_ = index;
    return false;
}

// Probes backward from the last position, where the most recent allocation sits.
bool QV_MemoryRecord::forgetBlock(void* block) {
    int index = currentIndex_;
    for (int examined = 0; examined < kTableSize; ++examined) {
        if (table_[index] == block) {
            table_[index] = nullptr;
            currentIndex_ = index;
            --recordedBlocks_;
            return true;
        }
        if (examined + 1 < kTableSize) index = index == 0 ? kTableSize - 1 : index - 1;
    }
    currentIndex_ = index;
    return false;
}

int QV_MemoryRecord::recordedBlocks() const {
    std::lock_guard<std::mutex> guard(lock_);
    return recordedBlocks_;
}

int QV_MemoryRecord::outstanding() const {
    std::lock_guard<std::mutex> guard(lock_);
    return outstanding_;
}

const char* QV_MemoryRecord::labelOf(const void* block) { return headerOf(block)->label; }

namespace {

// Frees keep arriving from static destructors after the exit report, so the record must never be destroyed
// and must be usable before any constructor has run.
static_assert(std::is_trivially_destructible_v<QV_MemoryRecord>);
constinit QV_MemoryRecord gProcessRecord;

void closeDownProcessRecord() { gProcessRecord.closeDown(); }
[[maybe_unused]] const bool gExitReportRegistered = (std::atexit(&closeDownProcessRecord), true);

}  // namespace

void* QV_MemoryRecord::allocate(size_t length, size_t alignment, const char* file, int line) {
    return gProcessRecord.allocateBlock(length, alignment, file, line);
}

void* QV_MemoryRecord::allocateZeroed(size_t length, size_t alignment, const char* file, int line) {
    return gProcessRecord.allocateBlock(length, alignment, file, line, true);
}

void QV_MemoryRecord::free(void* block, const char* file, int line) { gProcessRecord.freeBlock(block, file, line); }

void kr_CF_Release(const void* object, const char* file, int line) {
    if (!object) {
        QV_STD::printMessage("kr_CF_Releaseing NULL in %s %d", file, line);
        return;
    }
    Platform::CoreFoundation::release(object);
}
