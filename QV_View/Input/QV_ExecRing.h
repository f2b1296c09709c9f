#pragma once
// The bounded lock-free hand-over of parameter ports from any thread to the GUI thread: many writers, one reader.
// A cell is free while its write sequence equals the position of its next write, and ready while its read
// sequence equals the position just written, so positions grow forever and a cell is found with a mask.
#include <atomic>
#include <cstdint>
#include <memory>

struct QV_ParameterPort;

class QV_ExecRing {
public:
    static constexpr uint64_t kCapacity = 2048;

    QV_ExecRing();
    QV_ExecRing(const QV_ExecRing&) = delete;
    QV_ExecRing& operator=(const QV_ExecRing&) = delete;

    // Any thread; never blocks or allocates. False when the ring is full (the port is not queued).
    bool push(QV_ParameterPort* port);
    // The reader's side: the oldest queued port, or null when none is ready.
    QV_ParameterPort* pop();

private:
    struct Cell {
        std::atomic<QV_ParameterPort*> payload{nullptr};
        std::atomic<uint64_t> writeSequence{0};
        std::atomic<uint64_t> readSequence{~uint64_t(0)};
    };

    static constexpr uint64_t kMask = kCapacity - 1;
    std::unique_ptr<Cell[]> cells_;
    // Writers and the reader each get a cache line of their own.
    alignas(64) std::atomic<uint64_t> enqueuePosition_{0};
    alignas(64) std::atomic<uint64_t> dequeuePosition_{0};
};
