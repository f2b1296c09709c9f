#pragma once
// One zeroed, 16-byte aligned block from the tracked allocator, released with its holder. For small working
// records (filter coefficients) that SSE code reads with aligned loads.

#include <cstddef>
#include <cstring>
#include <utility>

#include "VoxarumFrame/Circuits/QV_MemoryRecord.h"

class QV_AlignedBy {
public:
    QV_AlignedBy() = default;
    explicit QV_AlignedBy(size_t bytes) : block_(bytes ? QV_ALLOCATE(bytes) : nullptr), bytes_(block_ ? bytes : 0) {
        if (block_) std::memset(block_, 0, bytes_);
    }
    ~QV_AlignedBy() {
        if (block_) QV_FREE(block_);
    }
    QV_AlignedBy(const QV_AlignedBy&) = delete;
    QV_AlignedBy& operator=(const QV_AlignedBy&) = delete;
    QV_AlignedBy(QV_AlignedBy&& other) noexcept
        : block_(std::exchange(other.block_, nullptr)), bytes_(std::exchange(other.bytes_, 0)) {}
    QV_AlignedBy& operator=(QV_AlignedBy&& other) noexcept {
        if (this != &other) {
            if (block_) QV_FREE(block_);
            block_ = std::exchange(other.block_, nullptr);
            bytes_ = std::exchange(other.bytes_, 0);
        }
        return *this;
    }

    void* data() const { return block_; }
    template <typename T>
    T* as() const {
        return static_cast<T*>(block_);
    }
    size_t size() const { return bytes_; }

private:
    void* block_ = nullptr;
    size_t bytes_ = 0;
};
