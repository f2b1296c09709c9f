#include "Platform/FSEvents/FileChangeWatch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <string_view>
#include <vector>

#include "Platform/FSEvents/InotifyDrain.h"

namespace Platform::FSEvents {

namespace {

constexpr uint32_t kFileChangeEvents =
    IN_MODIFY | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_MOVE_SELF | IN_DELETE_SELF | IN_ONLYDIR;
// The folder itself went: nothing that happens to the file can be seen any more.
constexpr uint32_t kWatchGone = IN_MOVE_SELF | IN_DELETE_SELF | IN_IGNORED | IN_UNMOUNT;

struct SharedInstance {
    std::mutex mutex;
    int descriptor = -1;
    std::vector<FileChangeWatch*> watches;
};

// Made on first use and never destroyed, so that a watch ended during the process's exit still finds it.
SharedInstance& shared() {
    static SharedInstance* instance = new SharedInstance;
    return *instance;
}

}  // namespace

FileChangeWatch::FileChangeWatch(const std::string& path) {
    const size_t slash = path.rfind('/');
    name_ = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name_.empty()) return;
    const std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
    SharedInstance& instance = shared();
    std::lock_guard<std::mutex> lock(instance.mutex);
    if (instance.descriptor < 0) instance.descriptor = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (instance.descriptor < 0) return;
    // What is queued happened before this watch began: it goes to the watches it belongs to, not to this one
    // when it joins a folder that is watched already.
    readSharedQueue(instance.descriptor);
    watch_ = inotify_add_watch(instance.descriptor, folder.c_str(), kFileChangeEvents);
    if (watch_ >= 0) instance.watches.push_back(this);
}

FileChangeWatch::~FileChangeWatch() {
    if (watch_ < 0) return;
    SharedInstance& instance = shared();
    std::lock_guard<std::mutex> lock(instance.mutex);
    instance.watches.erase(std::remove(instance.watches.begin(), instance.watches.end(), this),
                           instance.watches.end());
    const bool folderStillWatched = std::any_of(instance.watches.begin(), instance.watches.end(),
                                                [&](const FileChangeWatch* other) { return other->watch_ == watch_; });
    // Events of the folder still queued then concern no watch. The kernel numbers watches cyclically, so the
    // number does not come back for a later folder while they can still be read.
    if (!folderStillWatched) inotify_rm_watch(instance.descriptor, watch_);
}

bool FileChangeWatch::isAvailable() const {
    if (watch_ < 0) return false;
    std::lock_guard<std::mutex> lock(shared().mutex);
    return !lost_;
}

void FileChangeWatch::readSharedQueue(int descriptor) {
    std::vector<FileChangeWatch*>& watches = shared().watches;
    // Drained whole: a change answered now is not answered again at the next look.
    drainInotify(descriptor, [&](uint32_t mask, std::string_view name, int watch) {
        for (FileChangeWatch* each : watches) {
            // The kernel dropped events: any of them may have been anyone's.
            if (mask & IN_Q_OVERFLOW) each->seen_ = true;
            if (each->watch_ != watch) continue;
            if (mask & kWatchGone) each->lost_ = true;
            if (name.substr(0, each->name_.size()) == each->name_) each->seen_ = true;
        }
        return true;
    });
}

bool FileChangeWatch::changed() {
    bool changed = !looked_;
    looked_ = true;
    if (watch_ < 0) return true;
    SharedInstance& instance = shared();
    std::lock_guard<std::mutex> lock(instance.mutex);
    readSharedQueue(instance.descriptor);
    changed = changed || seen_;
    seen_ = false;
    return changed || lost_;
}

}  // namespace Platform::FSEvents
