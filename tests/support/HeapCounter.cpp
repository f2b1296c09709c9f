// The global allocation functions of the test programs that count heap use (see HeapCounter.h).
#include "support/HeapCounter.h"

#include <cstdlib>
#include <new>

std::atomic<long> gHeapAllocations{0};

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
