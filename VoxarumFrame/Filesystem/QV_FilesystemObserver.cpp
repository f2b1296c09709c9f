// Observer life cycle: which folders are watched, the links below them, and the platform stream.
#include "VoxarumFrame/Filesystem/QV_FilesystemObserver.h"

#include <boost/filesystem.hpp>

#include <algorithm>

#include "Platform/CoreFoundation/RunLoop.h"
#include "VoxarumFrame/Filesystem/QV_FilesystemSupport.h"
#include "VoxarumFrame/Text/QV_FormattedLog.h"

namespace fs = boost::filesystem;

namespace QV_FilesystemObserver {

bool Observer::observe(const path& folder) { return observe(std::vector<path>{folder}); }

void Observer::addListener(Listener* listener) {
    if (std::find(listeners.begin(), listeners.end(), listener) == listeners.end()) listeners.push_back(listener);
}

void Observer::removeListener(Listener* listener) {
    auto it = std::find(listeners.begin(), listeners.end(), listener);
    if (it != listeners.end()) listeners.erase(it);
}

FSEventObserver* FSEventObserver::create(bool reportOwnChanges, double latencySeconds) {
    return create(reportOwnChanges, latencySeconds, &Platform::FSEvents::createStream);
}

FSEventObserver* FSEventObserver::create(bool reportOwnChanges, double latencySeconds,
                                         Platform::FSEvents::StreamFactory streamFactory) {
    // The constructor is private, so create() is the only way in; the caller owns the returned
    // pointer and has to delete it.
    return new FSEventObserver(reportOwnChanges, latencySeconds, std::move(streamFactory));
}

FSEventObserver::FSEventObserver(bool reportOwnChanges, double latencySeconds,
                                 Platform::FSEvents::StreamFactory streamFactory)
    : latency(latencySeconds), reportOwnChanges(reportOwnChanges), streamFactory(std::move(streamFactory)) {}

// The stream's callback holds this object's address, so the stream must be gone before the members
// are.
FSEventObserver::~FSEventObserver() { stop(); }

// Replaces whatever was watched before; true means a stream is running. Every false return leaves
// no stream behind, so isObserving() agrees with the result.
bool FSEventObserver::observe(const std::vector<path>& folders) {
    // Copied first: refresh() hands in this very list.
    std::vector<path> requested = folders;
    watched.clear();
    for (const path& folder : requested) {
        try {
            // A path that exists but is no folder is left out silently; one that cannot be
            // examined throws, is logged, and does not keep the others from being recorded.
            if (fs::is_directory(folder)) watched.push_back(folder);
        } catch (const std::exception& e) {
            QV_FormattedLog::print("error during filterForDirs for path '{}': {}", folder.string(), e.what());
        }
    }
    // The old stream ends before mapping is refilled, so none is running while the link pairs
    // change. It also ends when the new watch then fails.
    stop();

    std::vector<path> watchList = detail::getSymLinkPathsAndUpdateMapping(requested, mapping);
    // Empty when no folders were given or when gathering the links failed. The folders recorded in
    // watched stay, so a later refresh() can try again.
    if (watchList.empty()) return false;

    std::vector<std::string> paths;
    for (const path& p : watchList) paths.push_back(p.string());
    uint32_t flags = Platform::FSEvents::CreateFlag::FileEvents | Platform::FSEvents::CreateFlag::NoDefer;
    if (!reportOwnChanges) flags |= Platform::FSEvents::CreateFlag::IgnoreSelf;
    stream = streamFactory(paths, latency, flags, [this](const std::vector<Platform::FSEvents::Event>& events) {
        // The run loop is the caller: nothing may unwind into it.
        try {
            handleEvents(events);
        } catch (const std::exception& e) {
            QV_FormattedLog::print("ERROR: Caught exception while handling file events: {}", e.what());
        } catch (...) {
            QV_FormattedLog::print("ERROR: Caught exception while handling file events: {}", "unknown");
        }
    });
    if (!stream) return false;
    // The stream needs its run loop before it is started; batches then arrive on the main one.
    stream->schedule(Platform::CoreFoundation::RunLoop::main());
    if (!stream->start()) {
        // Releases the stream that would not start, otherwise isObserving() would still say true.
        stop();
        return false;
    }
    return true;
}

// Does nothing without a stream, so it can be called repeatedly, as observe() and the destructor
// do. The order is fixed: stop delivery, detach from the run loop, then release.
bool FSEventObserver::stop() {
    if (stream) {
        stream->stop();
        stream->invalidate();
        stream.reset();
    }
    return true;
}

bool FSEventObserver::refresh() { return observe(watched); }

namespace detail {

// On an error both the result and mapping are empty, which observe() turns into false.
std::vector<path> getSymLinkPathsAndUpdateMapping(const std::vector<path>& folders,
                                                  std::vector<std::pair<path, path>>& mapping) {
    mapping.clear();
    boost::system::error_code error;
    // The filter keeps a link only at the first visit to its real folder, so two links to one
    // folder do not put it on the watch list twice.
    std::vector<QV_FilesystemSupport::DirEntry> links = QV_FilesystemSupport::collectDirectories(
        folders, error,
        [](const QV_FilesystemSupport::DirEntry& entry) { return entry.isSymlink && !entry.alreadyVisited; });
    if (error) {
        QV_FormattedLog::print("Error collecting sym links: {}", error.message());
        return {};
    }
    std::vector<path> watchList;
    for (const path& folder : folders) {
        // A given folder that is itself a gathered link is watched through its real folder alone.
        // With /m/b linking to /x/b, the list gets /x/b from the loop below and not /m/b, and
        // mapping gets (/x/b, /m/b).
        bool isGatheredLink = std::any_of(links.begin(), links.end(),
                                          [&](const QV_FilesystemSupport::DirEntry& e) { return e.path == folder; });
        if (!isGatheredLink) watchList.push_back(folder);
    }
    for (const QV_FilesystemSupport::DirEntry& link : links) {
        watchList.push_back(link.canonicalPath);
        mapping.emplace_back(link.canonicalPath, link.path);
    }
    return watchList;
}

}  // namespace detail

}  // namespace QV_FilesystemObserver
