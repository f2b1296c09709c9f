#pragma once
// The bounded lock-free queue through which other threads ask a pane for a layer: many producers, one consumer
// (the pane's timer on the GUI thread). A cell is free for the producer of round n when its write sequence is that
// producer's index, and readable when its read sequence is the reader's index; a full ring drops the request.
// No lock, no allocation after construction.
#include <atomic>
#include <cstdint>

class QV_LayerRequestRing {
public:
    static constexpr int64_t kCapacity = 64;

    QV_LayerRequestRing() {
        for (int64_t i = 0; i < kCapacity; ++i) {
            cells_[i].writeSequence.store(i, std::memory_order_relaxed);
            cells_[i].readSequence.store(-1, std::memory_order_relaxed);
        }
    }
    QV_LayerRequestRing(const QV_LayerRequestRing&) = delete;
    QV_LayerRequestRing& operator=(const QV_LayerRequestRing&) = delete;

    // Any thread. False when the ring is full (the request is dropped).
    bool push(int32_t layer) {
        int64_t index = writeIndex_.load(std::memory_order_relaxed);
        for (;;) {
            Cell& cell = cells_[index & (kCapacity - 1)];
            if (cell.writeSequence.load(std::memory_order_acquire) != index) {
                // Either the ring is full, or another producer took this index meanwhile.
                const int64_t now = writeIndex_.load(std::memory_order_relaxed);
                if (now == index) return false;
                index = now;
                continue;
            }
            if (writeIndex_.compare_exchange_weak(index, index + 1, std::memory_order_relaxed)) {
                cell.layer.store(layer, std::memory_order_relaxed);
                cell.readSequence.store(index, std::memory_order_release);
                return true;
            }
        }
    }

    // The consumer only. False when nothing is queued.
    bool pop(int32_t* layer) {
        int64_t index = readIndex_.load(std::memory_order_relaxed);
        for (;;) {
            Cell& cell = cells_[index & (kCapacity - 1)];
            if (cell.readSequence.load(std::memory_order_acquire) != index) return false;
            if (readIndex_.compare_exchange_weak(index, index + 1, std::memory_order_relaxed)) {
                *layer = cell.layer.load(std::memory_order_relaxed);
                cell.writeSequence.store(index + kCapacity, std::memory_order_release);
                return true;
            }
        }
    }

    // The consumer only: forgets every queued request.
    void discard() {
        int32_t layer = 0;
        while (pop(&layer)) {
        }
    }

private:
    struct Cell {
        std::atomic<int32_t> layer{0};
        std::atomic<int64_t> writeSequence{0};
        std::atomic<int64_t> readSequence{-1};
    };
    // Producers, the consumer and the cells each keep a cache line of their own.
    alignas(64) Cell cells_[kCapacity];
    alignas(64) std::atomic<int64_t> writeIndex_{0};
    alignas(64) std::atomic<int64_t> readIndex_{0};
};
