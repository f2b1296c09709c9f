#pragma once
// Naming the calling thread, for debuggers and crash reports.

namespace Platform::Darwin {

// Names the calling thread; returns 0 on success, else the platform's error number. Linux keeps at most
// 15 bytes of a name, so longer names are cut there (at a character boundary of UTF-8) instead of refused.
int setCurrentThreadName(const char* name);

}  // namespace Platform::Darwin
