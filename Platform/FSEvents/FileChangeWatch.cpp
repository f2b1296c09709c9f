#include "Platform/FSEvents/FileChangeWatch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace Platform::FSEvents {

namespace {

constexpr uint32_t kFileChangeEvents =
    IN_MODIFY | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_MOVE_SELF | IN_DELETE_SELF | IN_ONLYDIR;
// The folder itself went: nothing that happens to the file can be seen any more.
constexpr uint32_t kWatchGone = IN_MOVE_SELF | IN_DELETE_SELF | IN_IGNORED | IN_UNMOUNT;

}  // namespace

FileChangeWatch::FileChangeWatch(const std::string& path) {
    const size_t slash = path.rfind('/');
    name_ = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name_.empty()) return;
    const std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
    descriptor_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (descriptor_ >= 0 && inotify_add_watch(descriptor_, folder.c_str(), kFileChangeEvents) < 0) {
        close(descriptor_);
        descriptor_ = -1;
    }
}

FileChangeWatch::~FileChangeWatch() {
    if (descriptor_ >= 0) close(descriptor_);
}

bool FileChangeWatch::changed() {
    bool changed = !looked_;
    looked_ = true;
    if (!isAvailable()) return true;
    // Drained whole: a change answered now is not answered again at the next look.
    alignas(inotify_event) char buffer[8 * 1024];
    for (;;) {
        const ssize_t length = read(descriptor_, buffer, sizeof buffer);
        if (length < 0 && errno == EINTR) continue;
        if (length <= 0) break;  // nothing queued (EAGAIN)
        for (ssize_t at = 0; at < length;) {
            inotify_event event;
            std::memcpy(&event, buffer + at, sizeof event);
            const char* name = buffer + at + sizeof(inotify_event);
            at += ssize_t(sizeof(inotify_event) + event.len);
            if (event.mask & kWatchGone) lost_ = true;
            // The kernel dropped events: any of them may have been ours.
            if (event.mask & IN_Q_OVERFLOW) changed = true;
            if (event.len > 0 && std::strncmp(name, name_.c_str(), name_.size()) == 0) changed = true;
        }
    }
    return changed || lost_;
}

}  // namespace Platform::FSEvents
