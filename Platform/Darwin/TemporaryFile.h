#pragma once
// The temporary file a writer fills beside its target before the file takes the target's name. Its name says what
// it is (the target's name, a random part, ".tmp"), so that scans pass it over; from the moment it exists until it
// is renamed, its writer holds an advisory lock on it, so that a cleaner removes only what a killed writer left.
#include <sys/types.h>

#include <string>
#include <string_view>

namespace Platform::Darwin {

struct TemporaryFile {
    int descriptor = -1;  // open for writing and locked; -1 when none could be made
    std::string path;
    int error = 0;  // why none could be made
};

// "<target>.xxxx-xxxx-xxxx.tmp" in the target's folder, created exclusively with the given permission bits (less
// the process's umask). A cleaner that removes it between its creation and its lock is met by making another.
TemporaryFile createTemporaryBeside(const std::string& target, mode_t mode);

// Whether a file name is one of the temporary names writers give their files: the names above, and the probe a
// save makes to see whether it may write (".<name>.<8 hex digits>.tmp").
bool isTemporaryName(std::string_view fileName);

// Renames onto a name that must be free: when anything has that name at the moment of the rename, nothing moves and
// EEXIST is returned. Atomic where the file system can refuse a taken name itself (or link a file under it);
// elsewhere checked just before. Zero on success, else the error number.
int renameToFreeName(int fromFolder, const char* from, int toFolder, const char* to);

}  // namespace Platform::Darwin
