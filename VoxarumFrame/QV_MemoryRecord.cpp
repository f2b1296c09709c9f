// Temporary allocator: replaced by the recording allocator of the foundation runtime.
#include "VoxarumFrame/QV_MemoryRecord.h"

#include <cstdlib>

void* QV_MemoryRecord::allocate(size_t length, size_t alignment, const char*, int) {
    if (length == 0) return nullptr;
    return aligned_alloc(alignment, (length + alignment - 1) / alignment * alignment);
}
void QV_MemoryRecord::free(void* block, const char*, int) { std::free(block); }
