// The global allocation functions of the test programs that count heap use (see HeapCounter.h).
#include "support/HeapCounter.h"

#include <cstdlib>
#include <new>

std::atomic<long> gHeapAllocations{0};

#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VOXARUM_COUNT_THROUGH_SANITIZER_HOOK 1
#endif
#endif

#ifdef VOXARUM_COUNT_THROUGH_SANITIZER_HOOK
// Clang's ThreadSanitizer links its own operator new into the program ahead of any other (its shared runtime, which
// would let ours win, does not start here), so a replacement would never run; its allocation hook sees every
// allocation instead, malloc's too, which counts as heap use all the same.
#include <sanitizer/allocator_interface.h>

namespace {
void countAllocation(const volatile void*, std::size_t) { gHeapAllocations.fetch_add(1, std::memory_order_relaxed); }
void ignoreRelease(const volatile void*) {}
[[maybe_unused]] const int gHookInstalled = __sanitizer_install_malloc_and_free_hooks(countAllocation, ignoreRelease);
}  // namespace
#else
void* operator new(std::size_t size) {
    gHeapAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// The nothrow form too (std::stable_sort's buffer uses it): it must free through the same delete as the rest.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    gHeapAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#endif
