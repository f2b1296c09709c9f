#include "Platform/FSEvents/FileChangeWatch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <string_view>

#include "Platform/FSEvents/InotifyDrain.h"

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
    drainInotify(descriptor_, [&](uint32_t mask, std::string_view name) {
        if (mask & kWatchGone) lost_ = true;
        // The kernel dropped events: any of them may have been ours.
        if (mask & IN_Q_OVERFLOW) changed = true;
        if (name.substr(0, name_.size()) == name_) changed = true;
        return true;
    });
    return changed || lost_;
}

}  // namespace Platform::FSEvents
