#include "Platform/FSEvents/FolderChangeWatch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <string_view>

#include "Platform/FSEvents/InotifyDrain.h"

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
    drainInotify(descriptor_, [this](uint32_t mask, std::string_view name) {
        if (!(mask & kLost)) {
            if (!(mask & IN_ISDIR)) return true;
            if (ignored_ && !name.empty() && ignored_(name)) return true;
        }
        changed_ = true;
        return false;
    });
}

}  // namespace Platform::FSEvents
