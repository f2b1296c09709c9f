/*
 * Builds a file's identity from a single status query, which both lookups share.
 */
#include "VoxarumFrame/Filesystem/QV_FileIdentity.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace {

QV_FileIdentity fromStat(const struct stat& status) {
    QV_FileIdentity identity;
    identity.exists = true;
    identity.device = uint64_t(status.st_dev);
    identity.inode = uint64_t(status.st_ino);
    identity.size = int64_t(status.st_size);
    // Joins seconds and nanoseconds into one number: 2 s and 5 ns become 2000000005.
    identity.modifiedNs = int64_t(status.st_mtim.tv_sec) * 1000000000 + int64_t(status.st_mtim.tv_nsec);
    return identity;
}

}  // namespace

QV_FileIdentity QV_FileIdentity::of(const std::string& path) { return of(AT_FDCWD, path.c_str()); }

QV_FileIdentity QV_FileIdentity::of(int folder, const char* name) {
    struct stat status {};
    // Every failure returns the default identity, so two failed lookups compare equal; check
    // exists as well.
    if (::fstatat(folder, name, &status, 0) != 0) return {};
    return fromStat(status);
}
