#pragma once
// A fake event-stream back end that records what the observer asks of it and lets a test deliver batches by
// hand, and a listener that writes down every call as one line of text.
#include <memory>
#include <string>
#include <vector>

#include "VoxarumFrame/Filesystem/QV_FilesystemObserver.h"

namespace ObserverFixtures {

struct FakeStream : Platform::FSEvents::Stream {
    std::vector<std::string> paths;
    double latency = 0;
    uint32_t createFlags = 0;
    Platform::FSEvents::Callback callback;
    bool started = false;
    bool* released = nullptr;  // set when the observer lets go of the stream

    ~FakeStream() override {
        if (released) *released = true;
    }
    void schedule(Platform::CoreFoundation::RunLoop&) override {}
    bool start() override { return started = true; }
    void stop() override { started = false; }
    void invalidate() override {}
};

// Owns nothing: the observer owns its stream; the fake keeps a pointer to the latest one while it lives.
struct FakeBackEnd {
    FakeStream* latest = nullptr;
    bool latestReleased = false;
    int made = 0;

    Platform::FSEvents::StreamFactory factory() {
        return [this](const std::vector<std::string>& paths, double latency, uint32_t flags,
                      Platform::FSEvents::Callback callback) {
            auto stream = std::make_unique<FakeStream>();
            stream->paths = paths;
            stream->latency = latency;
            stream->createFlags = flags;
            stream->callback = std::move(callback);
            latestReleased = false;
            stream->released = &latestReleased;
            latest = stream.get();
            ++made;
            return stream;
        };
    }
    void deliver(const std::vector<Platform::FSEvents::Event>& events) { latest->callback(events); }
};

struct RecordingListener : QV_FilesystemObserver::Listener {
    std::vector<std::string> calls;

    static std::string kind(bool isDirectory) { return isDirectory ? "dir" : "file"; }
    void fileCreated(const QV_FilesystemObserver::path& p, bool d) override {
        calls.push_back("created " + kind(d) + " " + p.string());
    }
    void fileRemoved(const QV_FilesystemObserver::path& p, bool d) override {
        calls.push_back("removed " + kind(d) + " " + p.string());
    }
    void fileModified(const QV_FilesystemObserver::path& p, bool d) override {
        calls.push_back("modified " + kind(d) + " " + p.string());
    }
    void fileRenamed(const QV_FilesystemObserver::path& from, const QV_FilesystemObserver::path& to, bool d) override {
        calls.push_back("renamed " + kind(d) + " " + from.string() + " -> " + to.string());
    }
    void fileMoved(const QV_FilesystemObserver::path& from, const QV_FilesystemObserver::path& to, bool d) override {
        calls.push_back("moved " + kind(d) + " " + from.string() + " -> " + to.string());
    }
    void beginFileEvents() override { calls.push_back("begin"); }
    void endFileEvents(bool inconclusive) override { calls.push_back(inconclusive ? "end rescan" : "end"); }
};

}  // namespace ObserverFixtures
