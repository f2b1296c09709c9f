/*
 * Queries an item once with stat and turns the numeric owner and group ids into names through the
 * system's account databases.
 */
#include "Platform/Foundation/FileAttributes.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace Platform::Foundation {
namespace {

long bufferSize(int name) {
    long size = sysconf(name);
    // sysconf gives -1 when the system states no limit, which would be useless as a buffer size.
    return size > 0 ? size : 16384;
}

std::string ownerName(uid_t uid) {
    std::vector<char> buffer(bufferSize(_SC_GETPW_R_SIZE_MAX));
    passwd entry{};
    passwd* found = nullptr;
    // A missing account is reported as success with a null result, so both are checked. The name
    // points into the buffer and is copied out before that goes.
    if (getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_name) return {};
    return found->pw_name;
}

std::string groupName(gid_t gid) {
    std::vector<char> buffer(bufferSize(_SC_GETGR_R_SIZE_MAX));
    group entry{};
    group* found = nullptr;
    if (getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->gr_name) return {};
    return found->gr_name;
}

}  // namespace

std::optional<FileAttributes> attributesOfItem(const std::string& path) {
    struct stat info {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0) return std::nullopt;
    FileAttributes attributes;
    // Drops the file type bits and keeps set-id and sticky bits: 0100644 becomes 0644.
    attributes.posixPermissions = info.st_mode & 07777;
    attributes.ownerAccountName = ownerName(info.st_uid);
    attributes.groupOwnerAccountName = groupName(info.st_gid);
    return attributes;
}

}  // namespace Platform::Foundation
