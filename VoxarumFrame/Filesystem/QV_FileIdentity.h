#pragma once
// What tells one version of a file from another without reading it: the device and inode (a rename puts another
// file under the name), the size and the modification time to the nanosecond (a write in place). A writer that
// keeps part of a file compares the identity it read with the one it is about to replace.
#include <cstdint>
#include <string>

struct QV_FileIdentity {
    bool exists = false;
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = 0;
    int64_t modifiedNs = 0;

    // The file the name leads to now (links followed); exists is false when there is none or it cannot be seen.
    static QV_FileIdentity of(const std::string& path);
    // The entry name in the folder open at folder (links followed).
    static QV_FileIdentity of(int folder, const char* name);

    bool operator==(const QV_FileIdentity&) const = default;
};
