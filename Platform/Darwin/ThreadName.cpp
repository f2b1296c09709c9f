#include "Platform/Darwin/ThreadName.h"

#include <pthread.h>

#include <cerrno>
#include <cstring>

namespace Platform::Darwin {

namespace {
// The kernel's limit for a thread name, without its terminating zero.
constexpr size_t kMaxNameBytes = 15;
}  // namespace

int setCurrentThreadName(const char* name) {
    if (!name) return EINVAL;
    char cut[kMaxNameBytes + 1];
    size_t length = strnlen(name, kMaxNameBytes + 1);
    if (length > kMaxNameBytes) {
        length = kMaxNameBytes;
        // Do not end the name inside a multi-byte character: step back over continuation bytes.
        while (length > 0 && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80) --length;
    }
    memcpy(cut, name, length);
    cut[length] = 0;
    return pthread_setname_np(pthread_self(), cut);
}

}  // namespace Platform::Darwin
