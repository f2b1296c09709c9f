#pragma once
// The tracked allocator: every framework allocation carries its call site and is recorded, so that frees of
// unknown blocks are reported and, at process exit, allocations and frees can be compared.

#include <cstddef>
#include <cstdint>
#include <mutex>

class QV_MemoryRecord {
public:
    static constexpr int kTableSize = 10000;

    // The process-wide record. `alignment` is a power of two; a length of 0 is logged and gives null.
    static void* allocate(size_t length, size_t alignment, const char* file, int line);
    // As allocate, with every byte of the block zero. A large block comes as fresh pages that hold no memory
    // until they are written: a delay line takes memory only as far as it has been used.
    static void* allocateZeroed(size_t length, size_t alignment, const char* file, int line);
    // Frees a block of allocate(); `file` and `line` name the call site for reports. Null is logged and ignored.
    static void free(void* block, const char* file, int line);

    // The label ("file-line") stored in front of a block of allocate().
    static const char* labelOf(const void* block);

    // The same operations on one record of its own: the process keeps one behind allocate() and free(), and
    // tests make fresh ones so that they start from an empty table and their counts are exact.
    constexpr QV_MemoryRecord() = default;
    void* allocateBlock(size_t length, size_t alignment, const char* file, int line, bool zeroed = false);
    void freeBlock(void* block, const char* file, int line);
    // The exit report: compares allocations with frees and makes the record inactive, so that frees after it
    // are reported as late frees. The process-wide record runs it as an exit handler.
    void closeDown();

    int recordedBlocks() const;
    int outstanding() const;

    QV_MemoryRecord(const QV_MemoryRecord&) = delete;
    QV_MemoryRecord& operator=(const QV_MemoryRecord&) = delete;

private:
    bool recordBlock(void* block);
    bool forgetBlock(void* block);

    // Several threads allocate (audio set-up, scanning, loading): one lock guards the table and every count.
    mutable std::mutex lock_;
    void* table_[kTableSize] = {};
    int32_t currentIndex_ = 0;
    int32_t recordedBlocks_ = 0;
    uint32_t allocations_ = 0;  // unsigned so that a very long session wraps instead of overflowing
    uint32_t frees_ = 0;
    bool active_ = false;
    int32_t outstanding_ = 0;  // over the whole process, active or not
};

// Releases a platform object; a null object is only logged.
void kr_CF_Release(const void* object, const char* file, int line);

#define QV_ALLOCATE(length) QV_MemoryRecord::allocate((length), 16, __FILE__, __LINE__)
#define QV_ALLOCATE_ZEROED(length) QV_MemoryRecord::allocateZeroed((length), 16, __FILE__, __LINE__)
#define QV_FREE(block) QV_MemoryRecord::free((block), __FILE__, __LINE__)
