#pragma once
// Counts every operator new of the test program. A test program whose files include this header links
// support/HeapCounter.cpp, which replaces the global allocation functions for the whole program.

#include <atomic>
#include <cstdlib>
#include <new>

extern std::atomic<long> gHeapAllocations;
