/*
 * Turns inotify events for a set of folder trees into batches of path events on a run loop.
 * start() watches the trees and registers the descriptor; when it becomes readable, readEvents()
 * translates what is queued, keeps the watches in step with folders that come and go, and merges
 * changes by path into pending_, which deliver() hands to the callback from a timer. folders_ maps
 * watch numbers to paths, and ancestors_ holds the watches that wait for missing roots. schedule()
 * must come before start(), and no method here takes a lock.
 */
#include "Platform/FSEvents/InotifyStream.h"

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

namespace Platform::FSEvents {

namespace {

constexpr uint32_t kWatchMask = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_MODIFY | IN_CLOSE_WRITE |
                                IN_ATTRIB | IN_ONLYDIR | IN_DONT_FOLLOW;

// "/a/b//" becomes "/a/b", while "/" stays. Roots are later compared with watched paths as plain
// strings, so both must be spelled alike.
std::string withoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

bool isSymbolicLink(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

uint32_t kindFlags(uint32_t mask) {
    uint32_t flags = 0;
    if (mask & IN_CREATE) flags |= EventFlag::ItemCreated;
    if (mask & IN_DELETE) flags |= EventFlag::ItemRemoved;
    if (mask & (IN_MOVED_FROM | IN_MOVED_TO)) flags |= EventFlag::ItemRenamed;
    if (mask & (IN_MODIFY | IN_CLOSE_WRITE)) flags |= EventFlag::ItemModified;
    // Permission and time-stamp changes count as attribute changes: they never alter a preset's content, and
    // reporting them as inode changes would make every chmod or touch force a full rescan.
    if (mask & IN_ATTRIB) flags |= EventFlag::ItemXattrMod;
    return flags;
}

}  // namespace

std::unique_ptr<Stream> createStream(const std::vector<std::string>& paths, double latency, uint32_t createFlags,
                                     Callback callback) {
    return std::make_unique<InotifyStream>(paths, latency, createFlags, std::move(callback));
}

InotifyStream::InotifyStream(std::vector<std::string> paths, double latency, uint32_t createFlags, Callback callback)
    : latency_(latency > 0 ? latency : 0.0), createFlags_(createFlags), callback_(std::move(callback)) {
    for (std::string& path : paths) roots_.push_back(withoutTrailingSlash(std::move(path)));
}

// The loop's descriptor and timer callbacks capture this, so they must be unregistered before the
// object goes.
InotifyStream::~InotifyStream() { invalidate(); }

void InotifyStream::schedule(CoreFoundation::RunLoop& loop) {
    if (!invalidated_) loop_ = &loop;
}

bool InotifyStream::start() {
    if (invalidated_ || loop_ == nullptr) return false;
    if (descriptor_ >= 0) return true;
    descriptor_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (descriptor_ < 0) return false;
    // Roots may be links the caller resolved itself; they are followed, folders inside them are not.
    for (const std::string& root : roots_)
        if (!watchTree(root, false)) missingRoots_.push_back(root);
    waitForMissingRoots();
    source_ = loop_->addDescriptor(descriptor_, [this] { onReadable(); });
    // Dated back by one delay, so that with NoDefer the first change after the start counts as
    // overdue and goes out without waiting.
    lastDelivery_ = loop_->now() - std::chrono::duration_cast<CoreFoundation::RunLoop::Clock::duration>(latency_);
    // Watching the trees queues an event only where watches or memory ran out. The descriptor may
    // never become readable to announce it, so a timer is set here.
    if (!pending_.empty()) deliveryTimer_ = loop_->addTimer(0, 0, [this] { deliver(); });
    return true;
}

void InotifyStream::stop() {
    if (loop_ != nullptr) {
        // The loop lets go before the descriptor is closed, since the system may give its number
        // to another file at once.
        if (source_ != 0) loop_->removeDescriptor(source_);
        if (deliveryTimer_ != 0) loop_->removeTimer(deliveryTimer_);
    }
    source_ = 0;
    deliveryTimer_ = 0;
    if (descriptor_ >= 0) close(descriptor_);  // releases every watch at once
    descriptor_ = -1;
    folders_.clear();
    missingRoots_.clear();
    ancestors_.clear();
    pending_.clear();
    pendingIndex_.clear();
}

void InotifyStream::invalidate() {
    stop();
    loop_ = nullptr;
    invalidated_ = true;
}

// With reportContents the entries found are also reported as created. False means the folder
// itself could not be watched; failures further down do not reach the caller.
bool InotifyStream::watchTree(const std::string& folder, bool reportContents) {
    bool isRoot = false;
    for (const std::string& root : roots_) isRoot = isRoot || root == folder;
    uint32_t mask = isRoot ? (kWatchMask & ~IN_DONT_FOLLOW) : kWatchMask;
    // The watch comes before the listing, so an entry made in between is listed, queued as an
    // event, or both; addEvent() merges the two within a batch. Adding a folder twice gives back
    // the number it already has.
    int watch = inotify_add_watch(descriptor_, folder.c_str(), mask);
    if (watch < 0) {
        // Out of watches (or memory): what happens below this folder would go unseen, so ask for a rescan.
        if (errno == ENOSPC || errno == ENOMEM) addRescanEvent(folder);
        return false;
    }
    folders_[watch] = folder;

    std::error_code error;
    std::filesystem::directory_iterator it(folder, std::filesystem::directory_options::skip_permission_denied, error);
    for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        std::string path = it->path().string();
        std::error_code statusError;
        auto status = it->symlink_status(statusError);
        bool isFolder = !statusError && std::filesystem::is_directory(status);
        // Entries made before the watch existed would otherwise never be reported.
        if (reportContents) {
            uint32_t type = std::filesystem::is_symlink(status) ? EventFlag::ItemIsSymlink
                            : isFolder                         ? EventFlag::ItemIsDir
                                                               : EventFlag::ItemIsFile;
            addEvent(path, EventFlag::ItemCreated | type);
        }
        if (isFolder) watchTree(path, reportContents);
    }
    return true;
}

void InotifyStream::waitForMissingRoots() {
    for (const std::string& root : missingRoots_) {
        std::string ancestor = root;
        struct stat info;
        // Climbs from the root's parent to the nearest existing folder: for "/a/b/c" with only
        // "/a" present it tries "/a/b", then stops at "/a". A relative name such as "x" ends at
        // ".".
        do {
            size_t slash = ancestor.find_last_of('/');
            // Appending, assigning and resizing in place: GCC 12 reports a string built from a literal as an
            // overlapping copy (-Wrestrict), here and where an event's name is added below.
            if (slash == std::string::npos) ancestor.assign(1, '.');
            else ancestor.resize(slash == 0 ? 1 : slash);  // a top-level name's parent is "/"
        } while (ancestor != "/" && ancestor != "." && !(stat(ancestor.c_str(), &info) == 0 && S_ISDIR(info.st_mode)));
        // Added to whatever the ancestor's watch already listens for: it may be a folder of a watched tree.
        int watch =
            inotify_add_watch(descriptor_, ancestor.c_str(), IN_CREATE | IN_MOVED_TO | IN_ONLYDIR | IN_MASK_ADD);
        if (watch >= 0) ancestors_[watch] = ancestor;
    }
}

void InotifyStream::stopWaiting() {
    // A number that is also in folders_ serves a watched tree, and removing it would blind that
    // tree.
    for (const auto& [watch, ancestor] : ancestors_)
        if (folders_.count(watch) == 0) inotify_rm_watch(descriptor_, watch);
    ancestors_.clear();
}

// A new folder in an ancestor may be only the next step towards a root. With "/a/b/c" missing and
// "/a" watched, making "/a/b" leaves the root missing, and the wait moves on to "/a/b".
void InotifyStream::adoptRootsThatAppeared() {
    stopWaiting();
    std::vector<std::string> stillMissing;
    for (const std::string& root : missingRoots_) {
        struct stat info;
        bool appeared = stat(root.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
        if (appeared && watchTree(root, true)) addEvent(root, EventFlag::ItemCreated | EventFlag::ItemIsDir);
        else stillMissing.push_back(root);
    }
    missingRoots_.swap(stillMissing);
    waitForMissingRoots();
}

void InotifyStream::unwatchTree(const std::string& folder) {
    // The slash keeps "/a/bc" watched when "/a/b" is dropped.
    std::string below = folder + "/";
    for (auto it = folders_.begin(); it != folders_.end();) {
        if (it->second == folder || it->second.compare(0, below.size(), below) == 0) {
            inotify_rm_watch(descriptor_, it->first);
            it = folders_.erase(it);
        } else {
            ++it;
        }
    }
}

// A path has one entry per batch: flags add up, the id becomes the newest, and the position stays
// that of the first change. A file created (0x10100) and then modified (0x11000) goes out once
// with 0x11100. Ids within a batch may therefore be out of order.
void InotifyStream::addEvent(const std::string& path, uint32_t flags) {
    uint64_t id = nextEventId_++;
    auto found = pendingIndex_.find(path);
    if (found != pendingIndex_.end()) {
        pending_[found->second].flags |= flags;
        pending_[found->second].id = id;
        return;
    }
    pendingIndex_.emplace(path, pending_.size());
    pending_.push_back(Event{path, flags, id});
}

void InotifyStream::addRescanEvent(const std::string& path) { addEvent(path, EventFlag::MustScanSubDirs); }

void InotifyStream::readEvents() {
    alignas(inotify_event) char buffer[16384];
    for (;;) {
        ssize_t length = read(descriptor_, buffer, sizeof buffer);
        if (length <= 0) return;
        for (ssize_t offset = 0; offset < length;) {
            const auto* raw = reinterpret_cast<const inotify_event*>(buffer + offset);
            // Stepped here because branches below leave by continue. len counts the padding after
            // the name, so the next event starts aligned.
            offset += static_cast<ssize_t>(sizeof(inotify_event) + raw->len);

            // An overflow carries watch number -1, which matches no folder, so it is handled
            // before the lookups.
            if (raw->mask & IN_Q_OVERFLOW) {
                addRescanEvent(roots_.empty() ? std::string("/") : roots_.front());
                continue;
            }
            // No continue here: one watch can serve both as an ancestor and as a folder of a
            // watched tree, and the event is then needed below too.
            if (ancestors_.count(raw->wd) != 0) {
                if (raw->mask & IN_IGNORED) ancestors_.erase(raw->wd);
                else if (raw->mask & IN_ISDIR) adoptRootsThatAppeared();
            }
            auto folder = folders_.find(raw->wd);
            // Also passes over events still queued for watches that unwatchTree() or stopWaiting()
            // has removed.
            if (folder == folders_.end()) continue;
            if (raw->mask & IN_IGNORED) {
                // A root that went away is waited for again, as if it had never existed.
                if (std::find(roots_.begin(), roots_.end(), folder->second) != roots_.end()) {
                    missingRoots_.push_back(folder->second);
                    folders_.erase(folder);
                    stopWaiting();
                    waitForMissingRoots();
                } else {
                    folders_.erase(folder);
                }
                continue;
            }
            std::string path = folder->second;
            if (raw->len > 0 && raw->name[0] != '\0') path.append(1, '/').append(raw->name);
            if (raw->mask & IN_UNMOUNT) {
                addEvent(path, EventFlag::Unmount);
                continue;
            }
            uint32_t flags = kindFlags(raw->mask);
            if (flags == 0) continue;

            bool isFolder = (raw->mask & IN_ISDIR) != 0;
            if (isFolder) {
                flags |= EventFlag::ItemIsDir;
            } else if ((raw->mask & (IN_CREATE | IN_MOVED_TO)) && isSymbolicLink(path)) {
                flags |= EventFlag::ItemIsSymlink;
            } else {
                flags |= EventFlag::ItemIsFile;
            }
            addEvent(path, flags);

            if (isFolder && (raw->mask & IN_CREATE)) watchTree(path, true);
            if (isFolder && (raw->mask & IN_MOVED_TO)) watchTree(path, false);
            // A watch follows the folder, not its name: kept after a move, it would go on
            // reporting changes under the old path.
            if (isFolder && (raw->mask & IN_MOVED_FROM)) unwatchTree(path);
        }
    }
}

void InotifyStream::onReadable() {
    readEvents();
    if (pending_.empty() || deliveryTimer_ != 0) return;
    auto sinceLast = loop_->now() - lastDelivery_;
    bool immediately = (createFlags_ & CreateFlag::NoDefer) && sinceLast >= latency_;
    // With NoDefer and a delay of 0.5 s, a change 2 s after the last batch goes out at once; one
    // 0.1 s after it waits the full 0.5 s, not the remaining 0.4 s.
    double delay = immediately ? 0.0 : latency_.count();
    deliveryTimer_ = loop_->addTimer(delay, 0, [this] { deliver(); });
}

void InotifyStream::deliver() {
    deliveryTimer_ = 0;
    // Takes in what the loop has not read yet, so that it goes out with this batch.
    readEvents();
    if (pending_.empty()) return;
    std::vector<Event> batch;
    batch.swap(pending_);
    pendingIndex_.clear();
    lastDelivery_ = loop_->now();
    // A listener may stop the observer and so destroy this stream while the batch is handled.
    Callback callback = callback_;
    // This stays the last statement, as no member may be touched once the stream could be gone.
    callback(batch);
}

}  // namespace Platform::FSEvents
