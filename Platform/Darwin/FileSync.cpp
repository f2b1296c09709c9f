/*
 * Empties stdio's buffer before fsync, which covers only what the kernel already holds.
 */
#include "Platform/Darwin/FileSync.h"

#include <unistd.h>

namespace Platform::Darwin {

bool syncFile(std::FILE* file) {
    if (!file || std::fflush(file) != 0) return false;
    return ::fsync(::fileno(file)) == 0;
}

}  // namespace Platform::Darwin
