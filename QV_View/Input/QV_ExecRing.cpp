/*
 * Hands port pointers over through a ring of cells without locks. A writer claims a position by
 * compare-exchange, stores the port and publishes it through the cell's read sequence; pop claims
 * the position, takes the port and frees the cell through its write sequence.
 */
#include "QV_View/Input/QV_ExecRing.h"

static_assert((QV_ExecRing::kCapacity & (QV_ExecRing::kCapacity - 1)) == 0, "the cell is found with a mask");

QV_ExecRing::QV_ExecRing() : cells_(std::make_unique<Cell[]>(kCapacity)) {
    // Cell i starts free for position i, while its read sequence of all ones marks nothing as
    // ready.
    for (uint64_t i = 0; i < kCapacity; ++i) cells_[i].writeSequence.store(i, std::memory_order_relaxed);
}

bool QV_ExecRing::push(QV_ParameterPort* port) {
    uint64_t position = enqueuePosition_.load(std::memory_order_relaxed);
    for (;;) {
        Cell& cell = cells_[position & kMask];
        // Acquire pairs with the reader's release: it has taken the payload of the previous lap.
        if (cell.writeSequence.load(std::memory_order_acquire) != position) {
            const uint64_t now = enqueuePosition_.load(std::memory_order_relaxed);
            if (now == position) return false;  // the cell still waits for the reader: full
            position = now;                     // another writer moved on; look at its cell
            continue;
        }
        if (enqueuePosition_.compare_exchange_weak(position, position + 1, std::memory_order_relaxed)) {
            cell.payload.store(port, std::memory_order_relaxed);
            // Release order makes the payload visible before pop can see the position.
            cell.readSequence.store(position, std::memory_order_release);
            return true;
        }
    }
}

QV_ParameterPort* QV_ExecRing::pop() {
    uint64_t position = dequeuePosition_.load(std::memory_order_relaxed);
    for (;;) {
        Cell& cell = cells_[position & kMask];
        // A position claimed but not yet published also ends here, even if later cells are ready.
        if (cell.readSequence.load(std::memory_order_acquire) != position) return nullptr;
        if (dequeuePosition_.compare_exchange_weak(position, position + 1, std::memory_order_relaxed)) {
            QV_ParameterPort* port = cell.payload.load(std::memory_order_relaxed);
            // Frees the cell for the next lap: after position 5, cell 5 waits for position 2053.
            // The payload must be read before this, since a writer may then replace it.
            cell.writeSequence.store(position + kCapacity, std::memory_order_release);
            return port;
        }
    }
}
