#pragma once
// Copying a file, between any two file systems (a folder on a tmpfs, a second disk): the system's own copy where it
// can make one, plain reads and writes where it refuses (as it does between file systems). The copy is written
// beside its target under a temporary name and takes the target's name only when it is whole, so a copy that fails
// (a full disk, an unreadable source) leaves nothing under the target's name, and the source is only read.
#include <string>

namespace Platform::Darwin {

enum class CopyTarget {
    MustBeFree,  // the copy fails with EEXIST when anything has the target's name, also one that appears meanwhile
    Replace,     // a file at the target's name is replaced in one step (a link there is replaced, not followed)
};

// Copies the bytes and the permission bits (less the process's umask) of the regular file at source to target.
// Returns 0 when the copy is in place, else the error number of the step that failed; `failure`, when given, then
// says which step failed on which path, as "writing '/mnt/b/Pad.kfp.1a2b-3c4d-5e6f.tmp': No space left on device".
// What is not a regular file (a folder, a named pipe, a device) is refused before a byte is read (EINVAL).
int copyFile(const std::string& source, const std::string& target, CopyTarget kind, std::string* failure = nullptr);

}  // namespace Platform::Darwin
