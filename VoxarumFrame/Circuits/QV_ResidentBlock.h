#pragma once
// Memory that a module writes while it renders (delay lines), kept apart from the engine's process memory so that
// it can be sized to the sample rate. It comes as fresh zeroed pages, which cost no memory until they are used,
// and it is made resident, every page of it, before the module may run: the audio thread never meets a page of it
// for the first time, which would stop it for the kernel to find and clear one.
//
// Threads: allocate, release and makeResident on any thread but the audio thread (they may wait for the helper
// thread). requestResident is for the audio thread: it hands the work to a helper thread and returns at once,
// without allocating, locking or waiting. isResident on any thread; once it answers true, every page is resident.

#include <atomic>
#include <cstddef>
#include <cstdint>

class QV_ResidentBlock {
public:
    QV_ResidentBlock() = default;
    ~QV_ResidentBlock() { release(); }
    QV_ResidentBlock(const QV_ResidentBlock&) = delete;
    QV_ResidentBlock& operator=(const QV_ResidentBlock&) = delete;

    // Replaces the block with `bytes` zero bytes, 16-byte aligned, of which no page is resident yet (0: none).
    void allocate(size_t bytes);
    // As allocate when the size differs, and a block that was resident is made resident again at once (memory in
    // use stays ready); true when the block is new.
    bool resize(size_t bytes);
    void release();

    float* floats() const { return static_cast<float*>(data_); }
    size_t size() const { return bytes_; }

    bool isResident() const { return state_.load(std::memory_order_acquire) == kResident; }
    // Every page of the block is resident when this returns.
    void makeResident();
    // The helper thread makes the block resident soon; isResident tells when it has.
    void requestResident();

private:
    friend class QV_ResidentBlockHelper;
    enum State : uint8_t { kEmpty, kFresh, kRequested, kResident };

    void touchPages();

    void* data_ = nullptr;
    size_t bytes_ = 0;
    std::atomic<uint8_t> state_{kEmpty};
    // The helper's list of blocks, guarded by its lock.
    QV_ResidentBlock* previous_ = nullptr;
    QV_ResidentBlock* next_ = nullptr;
};
