/*
 * Holds the log messages of audio threads in a fixed set of slots until another thread writes them
 * out. The log writer claims a slot, appends pieces to it and publishes it; a later drain on a
 * non-audio thread writes the waiting slots in claim order and frees them. The audio side takes no
 * lock and allocates nothing, and when no slot is free the message is dropped and counted. A
 * per-thread depth, raised by AudioThreadLogScope, decides which side a thread is on.
 */
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>

#include "VoxarumFrame/Base/QV_LogAudioThread.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace QV_STD {
namespace logging {

constexpr int kMessages = 32;
constexpr size_t kMessageSize = 512;

// A slot goes from Free to Filling to Waiting and back to Free. While it is Filling, only the
// thread that claimed it may touch its other fields.
enum State : int { Free = 0, Filling = 1, Waiting = 2 };

struct DeferredMessage {
    std::atomic<int> state{Free};
    uint64_t order = 0;
    size_t length = 0;
    char text[kMessageSize];
};

namespace {
DeferredMessage gMessages[kMessages];
std::atomic<uint64_t> gNextOrder{0};
std::atomic<int32_t> gLeftOut{0};
std::atomic<bool> gWaiting{false};
}  // namespace

DeferredMessage* claimDeferredMessage() {
    const uint64_t order = gNextOrder.fetch_add(1, std::memory_order_relaxed);
    for (int i = 0; i < kMessages; ++i) {
        // The search starts at a slot derived from the order and wraps: order 40 tries slot 8
        // first, then 9, and after 31 slot 0.
        DeferredMessage& message = gMessages[(order + uint64_t(i)) % kMessages];
        int expected = Free;
        // Acquire pairs with the drain's release of Free, so the slot is not refilled before its
        // old text has been written.
        if (message.state.compare_exchange_strong(expected, Filling, std::memory_order_acquire)) {
            message.order = order;
            message.length = 0;
            return &message;
        }
    }
    gLeftOut.fetch_add(1, std::memory_order_relaxed);
    // The count is written out by the next drain, even when no message waits by then.
    gWaiting.store(true, std::memory_order_release);
    return nullptr;
}

void appendToDeferredMessage(DeferredMessage* message, const char* piece) {
    // One byte is reserved for the zero, so at most 511 characters are kept; the rest of a longer
    // message is cut.
    const size_t room = kMessageSize - 1 - message->length;
    const size_t length = std::min(std::strlen(piece), room);
    std::memcpy(message->text + message->length, piece, length);
    message->length += length;
}

void publishDeferredMessage(DeferredMessage* message) {
    // A message cut at the ring's size still ends its line.
    if (message->length == kMessageSize - 1 && message->text[message->length - 1] != '\n')
        message->text[message->length - 1] = '\n';
    message->text[message->length] = 0;
    // The release makes the text and order visible to a drain that sees Waiting. The flag follows
    // the state, so a drain that sees the flag also finds the message.
    message->state.store(Waiting, std::memory_order_release);
    gWaiting.store(true, std::memory_order_release);
}

void drainDeferredMessages(void (*write)(const char* piece)) {
    // The audio thread returns before the exchange, leaving the flag for others. Clearing it
    // before the scan means a message published during the scan raises it again for the next
    // drain.
    if (isAudioThreadForLog() || !gWaiting.exchange(false, std::memory_order_acq_rel)) return;
    static std::mutex draining;
    // write runs under this lock, so it must not lead back into a drain that would take it again.
    std::lock_guard<std::mutex> guard(draining);
    DeferredMessage* waiting[kMessages];
    int count = 0;
    for (DeferredMessage& message : gMessages)
        if (message.state.load(std::memory_order_acquire) == Waiting) waiting[count++] = &message;
    // Slots are collected by position, which differs from claim order once the ring has wrapped.
    std::sort(waiting, waiting + count, [](const DeferredMessage* a, const DeferredMessage* b) { return a->order < b->order; });
    for (int i = 0; i < count; ++i) {
        write(waiting[i]->text);
        // Freed only after the write, since a claimer may overwrite the text at once.
        waiting[i]->state.store(Free, std::memory_order_release);
    }
    if (const int32_t leftOut = gLeftOut.exchange(0, std::memory_order_relaxed)) {
        char note[96];
        QV_STD::snprintf(note, sizeof note, "NOTE: %d log lines of the audio thread were left out\n", leftOut);
        write(note);
    }
}

// Must not run while a message is being filled or drained, because it frees slots whatever their
// state.
void resetDeferredMessages() {
    for (DeferredMessage& message : gMessages) message.state.store(Free, std::memory_order_relaxed);
    gLeftOut.store(0);
    gWaiting.store(false);
}

}  // namespace logging

namespace {
// A depth rather than a flag, so leaving an inner scope does not end the outer one. Each scope
// must end on the thread that began it.
thread_local int gAudioDepth = 0;
}  // namespace

AudioThreadLogScope::AudioThreadLogScope() noexcept { ++gAudioDepth; }
AudioThreadLogScope::~AudioThreadLogScope() { --gAudioDepth; }

bool isAudioThreadForLog() { return gAudioDepth > 0; }

}  // namespace QV_STD
