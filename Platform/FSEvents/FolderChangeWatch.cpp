#include "Platform/FSEvents/FolderChangeWatch.h"

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <string_view>
#include <thread>

#include "Platform/FSEvents/InotifyDrain.h"

namespace Platform::FSEvents {

namespace {

// Files coming and going are not asked about: only the folder tree.
constexpr uint32_t kMask = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_MOVE_SELF | IN_DELETE_SELF |
                           IN_ONLYDIR;
// The watched folder itself went, or the kernel lost events or the watch: nothing seen since can be trusted.
constexpr uint32_t kLost = IN_MOVE_SELF | IN_DELETE_SELF | IN_Q_OVERFLOW | IN_IGNORED | IN_UNMOUNT;
// Longer than a tick of the clock the file system stamps its times with; a clock set back may make a folder's last
// change look later than now, and the look is then taken as it is.
constexpr auto kTickWaitLimit = std::chrono::milliseconds(100);

bool isBefore(const timespec& a, const timespec& b) {
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

}  // namespace

FolderChangeWatch::FolderChangeWatch(NameFilter ignored, bool useInotify)
    : descriptor_(useInotify ? inotify_init1(IN_NONBLOCK | IN_CLOEXEC) : -1), ignored_(ignored) {}

FolderChangeWatch::~FolderChangeWatch() {
    if (descriptor_ >= 0) close(descriptor_);  // releases every watch at once
}

bool FolderChangeWatch::add(const std::string& folder) {
    if (descriptor_ >= 0 && inotify_add_watch(descriptor_, folder.c_str(), kMask) >= 0) return true;
    UnwatchedFolder unwatched{folder, {}};
    if (!lookBeforeAnyChange(folder, unwatched.look)) return false;
    unwatched_.push_back(std::move(unwatched));
    return true;
}

bool FolderChangeWatch::changed() {
    if (!changed_ && descriptor_ >= 0) readEvents();
    if (!changed_) changed_ = anUnwatchedFolderChanged();
    return changed_;
}

bool FolderChangeWatch::lookAt(const std::string& folder, Look& look) {
    struct stat status {};
    if (::stat(folder.c_str(), &status) != 0) return false;
    look = {uint64_t(status.st_dev),         uint64_t(status.st_ino),         int64_t(status.st_ctim.tv_sec),
            int64_t(status.st_ctim.tv_nsec), int64_t(status.st_mtim.tv_sec), int64_t(status.st_mtim.tv_nsec)};
    return true;
}

// The file system stamps a change with the time of its clock's current tick: a folder that changed within the
// tick of the look would keep its times through a move away and back later in that tick. The look is taken again
// until the clock is past the folder's last change, so that any change after it stamps other times.
bool FolderChangeWatch::lookBeforeAnyChange(const std::string& folder, Look& look) {
    const auto giveUp = std::chrono::steady_clock::now() + kTickWaitLimit;
    for (;;) {
        timespec now {};
        clock_gettime(CLOCK_REALTIME_COARSE, &now);
        if (!lookAt(folder, look)) return false;
        if (isBefore({time_t(look.changedSeconds), long(look.changedNanoseconds)}, now) ||
            std::chrono::steady_clock::now() > giveUp)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

bool FolderChangeWatch::anUnwatchedFolderChanged() const {
    Look now;
    for (const UnwatchedFolder& folder : unwatched_)
        if (!lookAt(folder.path, now) || !(now == folder.look)) return true;
    return false;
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
