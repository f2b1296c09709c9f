/*
 * Passes event records from writing threads to the render through two pools that trade roles.
 * store() reserves and fills a slot while holding the spin flag, and swap() takes the same flag,
 * so no record is half written when the pools change places. The filled part of the swapped pool
 * becomes the read range, which sortReadRange() orders with a stable merge sort using a
 * preallocated scratch buffer.
 */
#include "VoxarumFrame/Events/QV_EventPools.h"

#include <algorithm>
#include <immintrin.h>
#include <thread>

#include "VoxarumFrame/Base/QV_STD.h"

namespace {

// Stamps compare unsigned: a negative stamp sorts after every real one instead of before the block.
inline uint32_t stampOf(const QV_MidiEvent& event) { return static_cast<uint32_t>(event.timestamp); }

// Also the first merge width: the merge passes rely on runs of exactly this length being sorted
// already.
constexpr int32_t kInsertionRun = 16;

void insertionSortRuns(QV_MidiEvent* records, int32_t count) {
    for (int32_t start = 0; start < count; start += kInsertionRun) {
        const int32_t end = std::min(start + kInsertionRun, count);
        for (int32_t i = start + 1; i < end; ++i) {
            if (stampOf(records[i]) >= stampOf(records[i - 1])) continue;
            QV_MidiEvent moving = records[i];
            int32_t j = i;
            // The strict comparison stops at an equal stamp, so records with the same stamp keep
            // their queue order.
            for (; j > start && stampOf(records[j - 1]) > stampOf(moving); --j) records[j] = records[j - 1];
            records[j] = moving;
        }
    }
}

constexpr int kSpinsBeforeYield = 64;

}  // namespace

QV_EventPools::QV_EventPools()
    : poolA(new QV_MidiEvent[kPoolSize]),
      poolB(new QV_MidiEvent[kPoolSize]),
      sortScratch(new QV_MidiEvent[kPoolSize]),
      readPool(poolA.get()),
      writePool(poolB.get()),
      readStart(poolA.get()),
      readStop(poolA.get()) {}

void QV_EventPools::takeFlag() {
    for (;;) {
        // Must be reset on each try, because a failed exchange overwrites it with the value it
        // found.
        int64_t expected = 0;
        if (queueFlag.compare_exchange_weak(expected, 1, std::memory_order_acquire, std::memory_order_relaxed)) return;
        // Wait with plain reads until the holder lets go, so that waiting writers do not keep stealing the line.
        // A holder that stays longer than a few hundred cycles was preempted: give it the processor.
        for (int spins = 0; queueFlag.load(std::memory_order_relaxed) != 0; ++spins) {
            if (spins < kSpinsBeforeYield) _mm_pause();
            else std::this_thread::yield();
        }
    }
}

bool QV_EventPools::store(const QV_MidiEvent& event, int32_t timestamp, int32_t* distance) {
    takeFlag();
    // Relaxed order is enough, since the flag's acquire and release order the accesses. The index
    // keeps counting past the pool's end until the next swap.
    const uint32_t slot = writeIndex.fetch_add(1, std::memory_order_relaxed);
    const bool fits = slot < static_cast<uint32_t>(kPoolSize);
    if (fits) {
        writePool[slot] = event;
        writePool[slot].timestamp = timestamp;
    }
    releaseFlag();
    // With 3072 records, slot 3072 gives 0 and slot 3074 gives -2. On success the distance is left
    // untouched.
    if (!fits && distance) *distance = static_cast<int32_t>(kPoolSize - static_cast<int64_t>(slot));
    return fits;
}

void QV_EventPools::swap() {
    takeFlag();
    std::swap(readPool, writePool);
    // Failed stores were counted as well, so the count is capped to keep readStop inside the pool.
    const uint32_t written = std::min(writeIndex.load(std::memory_order_relaxed), static_cast<uint32_t>(kPoolSize));
    writeIndex.store(0, std::memory_order_relaxed);
    readStart = readPool;
    readStop = readPool + written;
    releaseFlag();
}

void QV_EventPools::mergeRuns(QV_MidiEvent* from, QV_MidiEvent* to, int32_t count, int32_t width) {
    for (int32_t low = 0; low < count; low += 2 * width) {
        // The last pair may be short: with 40 records and width 16, the second pair has 32 to 40
        // on the left and nothing on the right. It is still copied, because the next pass reads
        // only the target.
        const int32_t middle = std::min(low + width, count);
        const int32_t high = std::min(low + 2 * width, count);
        int32_t left = low, right = middle, out = low;
        // Taking the left record on equal stamps keeps queue order.
        while (left < middle && right < high)
            to[out++] = stampOf(from[right]) < stampOf(from[left]) ? from[right++] : from[left++];
        while (left < middle) to[out++] = from[left++];
        while (right < high) to[out++] = from[right++];
    }
}

void QV_EventPools::sortReadRange() {
    const int32_t count = static_cast<int32_t>(readStop - readStart);
    if (std::is_sorted(readStart, readStop,
                       [](const QV_MidiEvent& a, const QV_MidiEvent& b) { return stampOf(a) < stampOf(b); }))
        return;
    insertionSortRuns(readStart, count);
    QV_MidiEvent* from = readStart;
    QV_MidiEvent* to = sortScratch.get();
    for (int32_t width = kInsertionRun; width < count; width *= 2) {
        mergeRuns(from, to, count, width);
        std::swap(from, to);
    }
    // After an odd number of passes the result lies in the scratch buffer: 20 records take one
    // pass and are copied back, 40 take two and are already in place.
    if (from != readStart) std::copy(from, from + count, readStart);
}
