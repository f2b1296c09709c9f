#include "Platform/FSEvents/FolderChangeWatch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace Platform::FSEvents {

namespace {

// Files coming and going are not asked about: only the folder tree.
constexpr uint32_t kMask = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_MOVE_SELF | IN_DELETE_SELF |
                           IN_ONLYDIR;
// The watched folder itself went, or the kernel lost events or the watch: nothing seen since can be trusted.
constexpr uint32_t kLost = IN_MOVE_SELF | IN_DELETE_SELF | IN_Q_OVERFLOW | IN_IGNORED | IN_UNMOUNT;

}  // namespace

FolderChangeWatch::FolderChangeWatch(NameFilter ignored)
    : descriptor_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), ignored_(ignored) {}

FolderChangeWatch::~FolderChangeWatch() {
    if (descriptor_ >= 0) close(descriptor_);  // releases every watch at once
}

bool FolderChangeWatch::add(const std::string& folder) {
    return descriptor_ >= 0 && inotify_add_watch(descriptor_, folder.c_str(), kMask) >= 0;
}

bool FolderChangeWatch::changed() {
    if (!changed_ && descriptor_ >= 0) readEvents();
    return changed_;
}

void FolderChangeWatch::readEvents() {
    alignas(inotify_event) char buffer[16 * 1024];
    for (;;) {
        const ssize_t length = read(descriptor_, buffer, sizeof buffer);
        if (length < 0 && errno == EINTR) continue;
        if (length <= 0) return;  // nothing queued (EAGAIN)
        for (ssize_t at = 0; at < length;) {
            inotify_event event;
            std::memcpy(&event, buffer + at, sizeof event);
            const char* name = buffer + at + sizeof(inotify_event);
            at += ssize_t(sizeof(inotify_event) + event.len);
            if (event.mask & kLost) {
                changed_ = true;
                return;
            }
            if (!(event.mask & IN_ISDIR)) continue;
            if (ignored_ && event.len > 0 && ignored_(std::string_view(name, strnlen(name, event.len)))) continue;
            changed_ = true;
            return;
        }
    }
}

}  // namespace Platform::FSEvents
