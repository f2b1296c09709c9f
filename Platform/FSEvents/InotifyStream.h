#pragma once
// The inotify back end of the event streams: one watch per folder of each tree, grown and pruned as folders
// come and go. Events of one path inside the coalescing delay are merged into one, as the stream interface
// promises.

#include <chrono>
#include <string>
#include <unordered_map>
#include <vector>

#include "Platform/CoreFoundation/RunLoop.h"
#include "Platform/FSEvents/EventStream.h"

namespace Platform::FSEvents {

class InotifyStream : public Stream {
public:
    InotifyStream(std::vector<std::string> paths, double latency, uint32_t createFlags, Callback callback);
    ~InotifyStream() override;

    void schedule(CoreFoundation::RunLoop& loop) override;
    bool start() override;
    void stop() override;
    void invalidate() override;

private:
    // False when the folder itself could not be watched.
    bool watchTree(const std::string& folder, bool reportContents);
    // Roots that do not exist (yet) are waited for through their nearest existing ancestor.
    void waitForMissingRoots();
    void adoptRootsThatAppeared();
    void stopWaiting();
    void unwatchTree(const std::string& folder);
    void readEvents();
    void onReadable();
    void deliver();
    void addEvent(const std::string& path, uint32_t flags);
    void addRescanEvent(const std::string& path);

    std::vector<std::string> roots_;
    std::chrono::duration<double> latency_;
    uint32_t createFlags_;
    Callback callback_;
    CoreFoundation::RunLoop* loop_ = nullptr;
    bool invalidated_ = false;

    int descriptor_ = -1;
    CoreFoundation::RunLoop::SourceId source_ = 0;
    CoreFoundation::RunLoop::TimerId deliveryTimer_ = 0;
    CoreFoundation::RunLoop::TimePoint lastDelivery_{};
    std::unordered_map<int, std::string> folders_;  // watch descriptor -> folder path
    std::vector<std::string> missingRoots_;
    std::unordered_map<int, std::string> ancestors_;  // watch descriptor -> ancestor of a missing root

    std::vector<Event> pending_;
    std::unordered_map<std::string, size_t> pendingIndex_;
    uint64_t nextEventId_ = 1;
};

}  // namespace Platform::FSEvents
