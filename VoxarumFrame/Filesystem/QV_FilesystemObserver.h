#pragma once
// Follows what happens to folders outside the plug-in (files copied in, folders renamed or moved, presets
// deleted) and hands listeners clean notifications, or tells them to rescan when a batch cannot be explained.
// Everything runs on the main thread: the event streams deliver on the main run loop.
#include <boost/filesystem/path.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Platform/FSEvents/EventStream.h"

namespace QV_FilesystemObserver {

using boost::filesystem::path;

class Listener {
public:
    virtual void fileCreated(const path& path, bool isDirectory) = 0;
    virtual void fileRemoved(const path& path, bool isDirectory) = 0;
    virtual void fileModified(const path& path, bool isDirectory) = 0;
    virtual void fileRenamed(const path& from, const path& to, bool isDirectory) = 0;
    virtual void fileMoved(const path& from, const path& to, bool isDirectory) = 0;
    // A batch of notifications follows.
    virtual void beginFileEvents() = 0;
    // inconclusive: the notifications do not describe everything that happened; rescan.
    virtual void endFileEvents(bool inconclusive) = 0;

protected:
    ~Listener() = default;
};

class Observer {
public:
    virtual ~Observer() = default;
    virtual bool observe(const std::vector<path>& folders) = 0;
    virtual bool observe(const path& folder);
    // Always true.
    virtual bool stop() = 0;
    // Not owned; a listener already registered is not added twice. Listeners are called in registration order.
    virtual void addListener(Listener* listener);
    // Removes the first occurrence; an unknown listener is ignored. Safe from inside a notification.
    virtual void removeListener(Listener* listener);
    // Watches the same folders again, with the links below them found anew.
    virtual bool refresh() = 0;

protected:
    std::vector<Listener*> listeners;
};

class FSEventObserver : public Observer {
public:
    // latency: the coalescing delay in seconds. reportOwnChanges false asks the platform to leave out this
    // process's own changes where it can (not on Linux; see the event stream).
    static FSEventObserver* create(bool reportOwnChanges, double latencySeconds);
    // The same with another source of event streams (tests feed batches through a fake).
    static FSEventObserver* create(bool reportOwnChanges, double latencySeconds,
                                   Platform::FSEvents::StreamFactory streamFactory);
    ~FSEventObserver() override;

    bool observe(const std::vector<path>& folders) override;
    using Observer::observe;
    bool stop() override;
    bool refresh() override;

    // The stream's callback: decodes one delivered batch and notifies the listeners.
    void handleEvents(const std::vector<Platform::FSEvents::Event>& events);

    const std::vector<path>& watchedFolders() const { return watched; }
    const std::vector<std::pair<path, path>>& linkMapping() const { return mapping; }
    bool isObserving() const { return stream != nullptr; }

private:
    FSEventObserver(bool reportOwnChanges, double latencySeconds, Platform::FSEvents::StreamFactory streamFactory);

    std::unique_ptr<Platform::FSEvents::Stream> stream;
    double latency;
    bool reportOwnChanges;
    std::vector<path> watched;
    std::vector<std::pair<path, path>> mapping;  // (real folder, link path)
    Platform::FSEvents::StreamFactory streamFactory;
};

namespace detail {

// The paths to hand to the platform: the given folders that are not themselves gathered links, then the real
// folder of every link found below them. Refills mapping with (real folder, link path) pairs.
std::vector<path> getSymLinkPathsAndUpdateMapping(const std::vector<path>& folders,
                                                  std::vector<std::pair<path, path>>& mapping);

// An event path inside the real folder of a watched link, reported under the link's path.
path mapBack(const std::string& eventPath, const std::vector<std::pair<path, path>>& mapping);

// The names of the set event flags in ascending bit order, joined by ", ".
std::string flagText(uint32_t flags);

}  // namespace detail

}  // namespace QV_FilesystemObserver
