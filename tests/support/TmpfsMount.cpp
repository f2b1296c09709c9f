/*
 * Mounts a tmpfs on a folder for the object's lifetime. The constructor needs root, makes the
 * folder, tries for a private mount namespace and mounts; a failure other than the namespace's is
 * told in why_.
 */
#include "support/TmpfsMount.h"

#include <dirent.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace {

// Gives 0 when /proc cannot be read, which the caller treats like several threads.
size_t threadsOfThisProcess() {
    size_t count = 0;
    if (DIR* tasks = ::opendir("/proc/self/task")) {
        while (const dirent* entry = ::readdir(tasks))
            if (entry->d_name[0] != '.') ++count;
        ::closedir(tasks);
    }
    return count;
}

// A namespace taken by one thread of several would leave the others, and what they start, outside it.
bool inOwnMountNamespace() {
    // Tried once per process; later mounts reuse the answer.
    static const bool own = [] {
        if (threadsOfThisProcess() != 1) return false;
        if (::unshare(CLONE_NEWNS) != 0) return false;
        // Nothing mounted from here on reaches the machine's mounts.
        return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    }();
    return own;
}

}  // namespace

TmpfsMount::TmpfsMount(const std::string& folder, const std::string& options) : folder_(folder) {
    if (::geteuid() != 0) {
        why_ = "a mount needs root";
        return;
    }
    std::error_code made;
    std::filesystem::create_directories(folder_, made);
    if (made) {
        why_ = "no folder at " + folder_ + ": " + made.message();
        return;
    }
    // The result is ignored because the mount goes ahead either way.
    inOwnMountNamespace();
    if (::mount("tmpfs", folder_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
        why_ = "mount tmpfs at " + folder_ + ": " + std::strerror(errno);
        return;
    }
    mounted_ = true;
}

TmpfsMount::~TmpfsMount() {
    // MNT_DETACH unmounts even while files there are still open.
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
}
