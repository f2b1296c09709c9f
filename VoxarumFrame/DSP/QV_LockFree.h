#pragma once
// A versioned double buffer: one writer thread hands whole values to one reader thread without a lock.
// The writer fills the older copy and only then stamps it with the next version; the reader takes the copy
// with the newer stamp. A reader never sees a half-written value as long as no second write lands while it
// still uses the copy it took.

#include <atomic>
#include <cstdint>

#include "VoxarumFrame/Base/QV_STD.h"

template <typename T>
class QV_LockFree {
public:
    QV_LockFree() = default;
    explicit QV_LockFree(const T& value) : copies_{value, value} {}
    QV_LockFree(const QV_LockFree&) = delete;
    QV_LockFree& operator=(const QV_LockFree&) = delete;

    // Writer side. The release store of the stamp publishes the copied bytes to an acquiring reader.
    void write(const T& value) {
        const int older = olderIndex();
        copies_[older] = value;
        const int32_t previous = counter_;
        counter_ = previous + 1;
        versions_[older].store(counter_, std::memory_order_release);
        checkOtherVersion(1 - older, previous);
    }

    // Checked apart from write so that the failure always names the same place.
    void checkOtherVersion(int other, int32_t previous) const {
        QV_ASSERT(versions_[other].load(std::memory_order_relaxed) <= previous, "VersionWritten too low");
    }

    // Reader side: the newer copy.
    const T& read() const { return copies_[newerIndex()]; }

    int32_t version(int copy) const { return versions_[copy].load(std::memory_order_relaxed); }
    int32_t writeCounter() const { return counter_; }

private:
    int olderIndex() const {
        return versions_[0].load(std::memory_order_relaxed) >= versions_[1].load(std::memory_order_relaxed) ? 1 : 0;
    }
    int newerIndex() const {
        return versions_[0].load(std::memory_order_acquire) <= versions_[1].load(std::memory_order_acquire) ? 1 : 0;
    }

    T copies_[2]{};
    std::atomic<int32_t> versions_[2]{0, 1};  // copy 1 counts as newer until the first write
    int32_t counter_ = 1;  // touched by the writer only
};
