#pragma once
// File-system event streams: the changes below a list of folders, delivered in batches on a run loop after a
// coalescing delay. Event flags and creation flags keep the values the observer's decoding relies on.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Platform::CoreFoundation {
class RunLoop;
}

namespace Platform::FSEvents {

namespace EventFlag {
constexpr uint32_t MustScanSubDirs = 0x1;
constexpr uint32_t UserDropped = 0x2;
constexpr uint32_t KernelDropped = 0x4;
constexpr uint32_t EventIdsWrapped = 0x8;
constexpr uint32_t HistoryDone = 0x10;
constexpr uint32_t RootChanged = 0x20;
constexpr uint32_t Mount = 0x40;
constexpr uint32_t Unmount = 0x80;
constexpr uint32_t ItemCreated = 0x100;
constexpr uint32_t ItemRemoved = 0x200;
constexpr uint32_t ItemInodeMetaMod = 0x400;
constexpr uint32_t ItemRenamed = 0x800;
constexpr uint32_t ItemModified = 0x1000;
constexpr uint32_t ItemFinderInfoMod = 0x2000;
constexpr uint32_t ItemChangeOwner = 0x4000;
constexpr uint32_t ItemXattrMod = 0x8000;
constexpr uint32_t ItemIsFile = 0x10000;
constexpr uint32_t ItemIsDir = 0x20000;
constexpr uint32_t ItemIsSymlink = 0x40000;
constexpr uint32_t ItemIsOwnEvent = 0x80000;
constexpr uint32_t ItemIsHardLink = 0x100000;
constexpr uint32_t ItemIsLastHardLink = 0x200000;
constexpr uint32_t ItemCloned = 0x400000;
}  // namespace EventFlag

namespace CreateFlag {
constexpr uint32_t NoDefer = 0x2;
constexpr uint32_t IgnoreSelf = 0x8;
constexpr uint32_t FileEvents = 0x10;
}  // namespace CreateFlag

struct Event {
    std::string path;
    uint32_t flags = 0;
    uint64_t id = 0;
};

// Called on the run loop the stream is scheduled on, once per batch.
using Callback = std::function<void(const std::vector<Event>& events)>;

class Stream {
public:
    virtual ~Stream() = default;
    // Deliveries happen from this loop's pump once the stream has been started.
    virtual void schedule(CoreFoundation::RunLoop& loop) = 0;
    // False when nothing could be watched.
    virtual bool start() = 0;
    // Stops deliveries; pending events are dropped.
    virtual void stop() = 0;
    // Leaves the run loop and releases the watches; the stream cannot be started again.
    virtual void invalidate() = 0;
};

// Events from now on for the folders and everything below them. latency is the coalescing delay in seconds;
// with NoDefer a batch goes out at the first pump after the first event, and later events wait for the delay.
//
// IgnoreSelf cannot be honoured here (the kernel does not say which process made a change): own changes are
// reported like any other, so listeners must treat a notification of a change they made themselves as harmless.
std::unique_ptr<Stream> createStream(const std::vector<std::string>& paths, double latency, uint32_t createFlags,
                                     Callback callback);

// What observers call to make their stream; tests replace it with a fake that they feed by hand.
using StreamFactory = std::function<std::unique_ptr<Stream>(const std::vector<std::string>& paths, double latency,
                                                            uint32_t createFlags, Callback callback)>;

}  // namespace Platform::FSEvents
