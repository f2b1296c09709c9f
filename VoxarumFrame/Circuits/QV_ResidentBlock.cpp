#include "VoxarumFrame/Circuits/QV_ResidentBlock.h"

#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <new>
#include <semaphore>
#include <thread>

#include "VoxarumFrame/Base/QV_ProcessUtilities.h"
#include "VoxarumFrame/Circuits/QV_MemoryRecord.h"

// The thread that makes blocks resident for the audio thread. It runs while any block exists, so that a module
// unloaded with the last instance leaves no thread behind in its code.
class QV_ResidentBlockHelper {
public:
    static QV_ResidentBlockHelper& instance() {
        // Never destroyed, as blocks may be released by static destructors after this file's own; and not on the
        // heap, where a host that unloads the plug-in would find it lost.
        alignas(QV_ResidentBlockHelper) static unsigned char storage[sizeof(QV_ResidentBlockHelper)];
        static QV_ResidentBlockHelper* const helper = new (storage) QV_ResidentBlockHelper;
        return *helper;
    }

    // Serialises the start and the stop of the thread, which allocate and release decide on.
    std::mutex lifecycle;
    // Guards the list and every touch of a block's pages: a block is never freed while the helper touches it.
    std::mutex lock;
    std::counting_semaphore<> wake{0};

    void add(QV_ResidentBlock* block) {
        block->previous_ = nullptr;
        block->next_ = first;
        if (first) first->previous_ = block;
        first = block;
        ++count;
    }
    void remove(QV_ResidentBlock* block) {
        if (block->previous_) block->previous_->next_ = block->next_;
        else first = block->next_;
        if (block->next_) block->next_->previous_ = block->previous_;
        block->previous_ = block->next_ = nullptr;
        --count;
    }

    // Under `lifecycle`, after the list changed.
    void startOrStop() {
        bool needed;
        {
            std::lock_guard<std::mutex> guard(lock);
            needed = count > 0;
            stopping = !needed && thread.joinable();
        }
        if (needed && !thread.joinable()) {
            thread = std::thread([this] { run(); });
        } else if (!needed && thread.joinable()) {
            wake.release();
            thread.join();
        }
    }

private:
    void run() {
        QV_STD::setThreadName("vost resident");
        for (;;) {
            wake.acquire();
            std::lock_guard<std::mutex> guard(lock);
            if (stopping) return;
            for (QV_ResidentBlock* block = first; block; block = block->next_) {
                if (block->state_.load(std::memory_order_relaxed) != QV_ResidentBlock::kRequested) continue;
                block->touchPages();
                block->state_.store(QV_ResidentBlock::kResident, std::memory_order_release);
            }
        }
    }

    QV_ResidentBlock* first = nullptr;
    int32_t count = 0;
    bool stopping = false;
    std::thread thread;
};

void QV_ResidentBlock::allocate(size_t bytes) {
    QV_ResidentBlockHelper& helper = QV_ResidentBlockHelper::instance();
    std::lock_guard<std::mutex> life(helper.lifecycle);
    {
        std::lock_guard<std::mutex> guard(helper.lock);
        if (data_) {
            helper.remove(this);
            QV_FREE(data_);
        }
        data_ = bytes ? QV_ALLOCATE_ZEROED(bytes) : nullptr;
        bytes_ = data_ ? bytes : 0;
        state_.store(data_ ? kFresh : kEmpty, std::memory_order_release);
        if (data_) helper.add(this);
    }
    helper.startOrStop();
}

bool QV_ResidentBlock::resize(size_t bytes) {
    if (data_ && bytes == bytes_) return false;
    const bool wasResident = isResident();
    allocate(bytes);
    if (wasResident) makeResident();
    return true;
}

void QV_ResidentBlock::release() {
    if (data_) allocate(0);
}

void QV_ResidentBlock::makeResident() {
    if (!data_ || isResident()) return;
    std::lock_guard<std::mutex> guard(QV_ResidentBlockHelper::instance().lock);
    if (state_.load(std::memory_order_relaxed) == kResident) return;
    touchPages();
    state_.store(kResident, std::memory_order_release);
}

void QV_ResidentBlock::requestResident() {
    uint8_t fresh = kFresh;
    if (state_.compare_exchange_strong(fresh, kRequested, std::memory_order_acq_rel))
        QV_ResidentBlockHelper::instance().wake.release();
}

// One write into every page: the block holds only zeros while it is not resident, so writing a zero changes
// nothing but where the page lives.
void QV_ResidentBlock::touchPages() {
    static const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE) > 0 ? sysconf(_SC_PAGESIZE) : 4096);
    const uintptr_t start = reinterpret_cast<uintptr_t>(data_);
    const uintptr_t end = start + bytes_;
    for (uintptr_t at = start & ~(page - 1); at < end; at += page)
        *reinterpret_cast<volatile char*>(std::max(at, start)) = 0;
}
