#pragma once
// The tracked allocator: every framework allocation carries its call site and is recorded.

#include <cstddef>

class QV_MemoryRecord {
public:
    static void* allocate(size_t length, size_t alignment, const char* file, int line);
    static void free(void* block, const char* file, int line);
};

#define QV_ALLOCATE(length) QV_MemoryRecord::allocate((length), 16, __FILE__, __LINE__)
#define QV_FREE(block) QV_MemoryRecord::free((block), __FILE__, __LINE__)
