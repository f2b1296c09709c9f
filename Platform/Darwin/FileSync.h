#pragma once
// Forcing a written file's bytes onto the disk before it replaces an older file.

#include <cstdio>

namespace Platform::Darwin {

// Flushes the stream's buffer and asks the system to write the file's data to the device; false when either
// step fails.
bool syncFile(std::FILE* file);

}  // namespace Platform::Darwin
