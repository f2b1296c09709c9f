#pragma once
// The small lock of very short critical sections: one 32-bit word, 0 when free. Not recursive.

#include <atomic>
#include <cstdint>
#include <thread>

namespace Platform::Darwin {

inline void lockWord(std::atomic<uint32_t>& word) {
    for (;;) {
        uint32_t expected = 0;
        if (word.compare_exchange_weak(expected, 1, std::memory_order_acquire, std::memory_order_relaxed)) return;
        // Wait on plain loads so the cache line is not hammered, and let the holder run.
        while (word.load(std::memory_order_relaxed) != 0) std::this_thread::yield();
    }
}

inline void unlockWord(std::atomic<uint32_t>& word) { word.store(0, std::memory_order_release); }

}  // namespace Platform::Darwin
